#include "AlgoSplitter_SameSurface.hxx"
#include "AlgoSplitter_LengthScale.hxx"

#include <Standard_Real.hxx>

#include <cmath>

namespace vorna {
namespace internal {

namespace {

// Expects an angle between 0 and pi, as gp_Dir gives it, so opposite directions show up near pi.
bool IsParallelOrAntiparallel(double angle, double tolerance)
{
    return angle <= tolerance || angle >= M_PI - tolerance;
}

} // namespace

bool IsSameAxisPosition(const gp_Ax1& first, const gp_Ax1& second)
{
    const double angle = first.Direction().Angle(second.Direction());
    return IsParallelOrAntiparallel(angle, THE_SPLITTER_AXIS_ANGLE_TOLERANCE) &&
           first.Location().Distance(second.Location()) <= SplitterLengthTolerance();
}

bool IsSameCylinder(Handle(Geom_CylindricalSurface) first, Handle(Geom_CylindricalSurface) second)
{
    if (first.IsNull() || second.IsNull()) {
        return false;
    }
    return first->Axis().IsCoaxial(second->Axis(), THE_SPLITTER_AXIS_ANGLE_TOLERANCE, SplitterLengthTolerance()) &&
           std::abs(first->Radius() - second->Radius()) < SplitterLengthTolerance();
}

bool IsSameCone(Handle(Geom_ConicalSurface) first, Handle(Geom_ConicalSurface) second)
{
    if (first.IsNull() || second.IsNull()) {
        return false;
    }
    const gp_Ax1 a1 = first->Axis();
    const gp_Ax1 a2 = second->Axis();
    if (a1.Location().Distance(a2.Location()) > SplitterLengthTolerance() ||
        std::abs(first->RefRadius() - second->RefRadius()) >= SplitterLengthTolerance()) {
        return false;
    }
    const double angle = a1.Direction().Angle(a2.Direction());
    if (angle <= THE_SPLITTER_AXIS_ANGLE_TOLERANCE) {
        return std::abs(first->SemiAngle() - second->SemiAngle()) < THE_SPLITTER_AXIS_ANGLE_TOLERANCE;
    }
    if (angle >= M_PI - THE_SPLITTER_AXIS_ANGLE_TOLERANCE) {
        // Reversing the axis and the sign of the semi-angle describes the same cone.
        return std::abs(first->SemiAngle() + second->SemiAngle()) < THE_SPLITTER_AXIS_ANGLE_TOLERANCE;
    }
    return false;
}

bool IsSameTorus(Handle(Geom_ToroidalSurface) first, Handle(Geom_ToroidalSurface) second)
{
    if (first.IsNull() || second.IsNull()) {
        return false;
    }
    return IsSameAxisPosition(first->Axis(), second->Axis()) &&
           std::abs(first->MajorRadius() - second->MajorRadius()) < SplitterLengthTolerance() &&
           std::abs(first->MinorRadius() - second->MinorRadius()) < SplitterLengthTolerance();
}

bool ArePlanesCoincident(const gp_Pln& first, const gp_Pln& second)
{
    const gp_Dir& n1 = first.Axis().Direction();
    const double angle = n1.Angle(second.Axis().Direction());
    const gp_Vec offset(first.Location(), second.Location());
    return IsParallelOrAntiparallel(angle, THE_SPLITTER_PLANE_ANGLE_TOLERANCE) &&
           std::abs(offset.Dot(gp_Vec(n1))) < SplitterLengthTolerance();
}

} // namespace internal
} // namespace vorna
