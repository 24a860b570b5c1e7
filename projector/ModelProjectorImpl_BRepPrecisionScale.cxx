#include "ModelProjectorImpl_BRepPrecisionScale.hxx"

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

double ModelProjectorImpl_PrecisionScale(double diagonal, double meanEdgeTolerance)
{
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
    const double e = 5.0 - std::trunc(f * 0.25);
    const double g = std::log(std::pow(10.0, e) * meanEdgeTolerance);
    if (!(g >= 0.0)) {
        return f;
    }
    return f * std::max(1.0, g);
}

double ModelProjectorImpl_PrecisionScale(const TopoDS_Shape& shape)
{
    double diagonal = 0.0;
    Bnd_Box box;
    if (!shape.IsNull()) {
        BRepBndLib::Add(shape, box, Standard_True);
    }
    if (!box.IsVoid()) {
        // Get gives the bounds with the gap on both sides.
        double xmin, ymin, zmin, xmax, ymax, zmax;
        box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
        diagonal = std::sqrt((xmax - xmin) * (xmax - xmin) + (ymax - ymin) * (ymax - ymin) + (zmax - zmin) * (zmax - zmin));
    }
    double sum = 0.0;
    long count = 0;
    if (!shape.IsNull()) {
        for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) {
            sum += BRep_Tool::Tolerance(TopoDS::Edge(edges.Current()));
            ++count;
        }
    }
    return ModelProjectorImpl_PrecisionScale(diagonal, count > 0 ? sum / static_cast<double>(count) : 0.0);
}

} // namespace internal
} // namespace vorna
