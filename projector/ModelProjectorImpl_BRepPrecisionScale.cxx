/*
 * Measures a shape's bounding box and averages its edge tolerances, then turns the two numbers
 * into a logarithmic precision scale; a separate function derives a linear length factor from the
 * diagonal alone. The shape overload feeds the numeric one, taking the diagonal with tolerance
 * gaps included. A diagonal of 0 stands for a size that could not be measured, and both scale
 * functions handle it explicitly.
 */
#include "ModelProjectorImpl_BRepPrecisionScale.hxx"
#include "ModelProjectorImpl_CurveProjection2d.hxx"

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

double ModelProjectorImpl_PrecisionScale(double diagonal, double meanEdgeTolerance)
{
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(diagonal > 0.0)) {
        return 0.0;
    }
    const double l = std::log(diagonal);
    double f;
    if (l >= 2.5) {
        f = l;
    } else if (l >= 0.0) {
        f = l / 2.5;
    } else {
        f = 1.0 / (2.0 * std::max(1.0, std::abs(l)));
    }
    // For a diagonal of 100, f is about 4.6 and e is 4. A mean tolerance of 1e-7 gives a negative
    // g and the scale stays 4.6; a tolerance of 0.01 gives g of about 4.6 and a scale of about 21.
    const double e = 5.0 - std::trunc(f * 0.25);
    const double g = std::log(std::pow(10.0, e) * meanEdgeTolerance);
    // A mean tolerance of 0 makes g minus infinity, which also ends here with f.
    if (!(g >= 0.0)) {
        return f;
    }
    return f * std::max(1.0, g);
}

namespace {

// Diagonals from 1 to this keep the projection's lengths as they are.
constexpr double THE_LARGEST_PLAIN_DIAGONAL = 1e6;

double Diagonal(Bnd_Box box, bool withGaps)
{
    // Must come before Get, which throws on a void box.
    if (box.IsVoid() || box.IsOpen()) {
        return 0.0;
    }
    if (!withGaps) {
        box.SetGap(0.0);
    }
    // Get gives the bounds with the gap on both sides.
    double xmin, ymin, zmin, xmax, ymax, zmax;
    box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    const double diagonal =
        std::sqrt((xmax - xmin) * (xmax - xmin) + (ymax - ymin) * (ymax - ymin) + (zmax - zmin) * (zmax - zmin));
    // Bounds near OCCT's infinity are ordinary finite doubles, so isfinite alone would let them
    // through.
    return std::isfinite(diagonal) && diagonal < 0.5 * Precision::Infinite() ? diagonal : 0.0;
}

bool HasFiniteRange(const TopoDS_Edge& edge)
{
    double first = 0.0, last = 0.0;
    BRep_Tool::Range(edge, first, last);
    return ModelProjectorImpl_IsFiniteRange(first, last);
}

} // namespace

double ModelProjectorImpl_ModelDiagonal(const TopoDS_Shape& shape, bool withGaps)
{
    if (shape.IsNull()) {
        return 0.0;
    }
    Bnd_Box box;
    BRepBndLib::Add(shape, box, Standard_True);
    const double whole = Diagonal(box, withGaps);
    // A zero from a box that is not void means it is unbounded or has no extent; a lone point
    // measured without gaps also goes on and still ends with 0.
    if (whole > 0.0 || box.IsVoid()) {
        return whole;
    }
    // Unbounded parts: measure what is finite.
    Bnd_Box finite;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        Bnd_Box face;
        BRepBndLib::Add(faces.Current(), face, Standard_True);
        // An unbounded face is left out here, but its edges of finite range are still added by the
        // next loop.
        if (Diagonal(face, withGaps) > 0.0) {
            finite.Add(face);
        }
    }
    for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        if (HasFiniteRange(edge)) {
            Bnd_Box part;
            BRepBndLib::Add(edge, part, Standard_True);
            if (Diagonal(part, withGaps) > 0.0) {
                finite.Add(part);
            }
        }
    }
    return Diagonal(finite, withGaps);
}

double ModelProjectorImpl_LengthScale(double diagonal)
{
    if (!(diagonal > 0.0)) {
        return 1.0;
    }
    if (diagonal < 1.0) {
        return diagonal;
    }
    // The factor is continuous at both limits: a diagonal of 0.2 gives 0.2, 50 gives 1 and 5e6
    // gives 5.
    return diagonal > THE_LARGEST_PLAIN_DIAGONAL ? diagonal / THE_LARGEST_PLAIN_DIAGONAL : 1.0;
}

double ModelProjectorImpl_PrecisionScale(const TopoDS_Shape& shape)
{
    double sum = 0.0;
    long count = 0;
    if (!shape.IsNull()) {
        for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) {
            sum += BRep_Tool::Tolerance(TopoDS::Edge(edges.Current()));
            ++count;
        }
    }
    return ModelProjectorImpl_PrecisionScale(ModelProjectorImpl_ModelDiagonal(shape, true),
                                             count > 0 ? sum / static_cast<double>(count) : 0.0);
}

} // namespace internal
} // namespace vorna
