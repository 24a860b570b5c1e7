#include "ModelProjectorImpl_BRepPrecisionScale.hxx"
#include "ModelProjectorImpl_BRepBoundaryTolerance.hxx"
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

// The diagonal at which the projection's lengths are what their constants say; every
// other size scales them in proportion.
constexpr double THE_REFERENCE_DIAGONAL = 100.0;
// The diagonal at which the hidden-line thresholds' precision scale is taken (its
// logarithmic growth with the size would make the thresholds of large models grow
// faster than the models).
constexpr double THE_HIDING_DIAGONAL = 30.0;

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
    if (!(diagonal > 0.0) || !std::isfinite(diagonal)) {
        return 1.0;
    }
    return diagonal / THE_REFERENCE_DIAGONAL;
}

namespace {

// The mean over the edges of their tolerances: as stored when `lengthScale` is 0,
// else as placed (times the scale of their locations) and trusted up to the model's
// size (ModelProjectorImpl_TrustedTolerance).
double MeanEdgeTolerance(const TopoDS_Shape& shape, double lengthScale)
{
    double sum = 0.0;
    long count = 0;
    if (!shape.IsNull()) {
        for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
            sum +=
                lengthScale > 0.0 ? ModelProjectorImpl_TrustedTolerance(edge, lengthScale) : BRep_Tool::Tolerance(edge);
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

} // namespace

double ModelProjectorImpl_PrecisionScale(const TopoDS_Shape& shape)
{
    return ModelProjectorImpl_PrecisionScale(ModelProjectorImpl_ModelDiagonal(shape, true),
                                             MeanEdgeTolerance(shape, 0.0));
}

double ModelProjectorImpl_HidingScale(const TopoDS_Shape& shape, double lengthScale)
{
    if (!(lengthScale > 0.0) || !std::isfinite(lengthScale)) {
        return ModelProjectorImpl_PrecisionScale(shape);
    }
    // Brought to the size where the length scale is 1, then to the hiding diagonal.
    const double k = THE_HIDING_DIAGONAL / THE_REFERENCE_DIAGONAL / lengthScale;
    return ModelProjectorImpl_PrecisionScale(k * ModelProjectorImpl_ModelDiagonal(shape, true),
                                             k * MeanEdgeTolerance(shape, lengthScale));
}

} // namespace internal
} // namespace vorna
