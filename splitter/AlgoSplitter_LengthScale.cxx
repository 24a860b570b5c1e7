#include "AlgoSplitter_LengthScale.hxx"

#include "AlgoSplitter_SameSurface.hxx"

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// Share of the solid's size taken as the length tolerance: far above the rounding of its
// coordinates (about 2e-16 of its size), and under the fixed floor for solids up to 1e5
// across, so that every model of usual size is judged with the fixed tolerances.
constexpr double THE_RELATIVE_LENGTH_TOLERANCE = 1e-12;

// Size under which the fixed steps and widenings shrink with the solid. The smallest
// solids the fixed 0.001 widening still serves are about 0.05 across (a boss ten times
// as tall as the widening); below that it would swallow the features it widens.
constexpr double THE_SMALL_SOLID_SIZE = 0.05;

struct Scale
{
    double Tolerance;
    double Factor;
};

const Scale THE_FIXED_SCALE = {THE_SPLITTER_LENGTH_TOLERANCE, 1.0};

thread_local const AlgoSplitter_LengthScale* theCurrentScale = nullptr;

// The size of the shape, the same wherever it is placed: twice the largest distance of a
// vertex from the vertices' centroid (the diagonal, for a box). The diagonal of the
// axis-aligned box would grow by up to 1.7 times as the shape turns, and a turned solid
// would then be split with other steps. A shape without vertices is measured by its box.
double SizeOf(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    if (vertices.IsEmpty()) {
        Bnd_Box box;
        BRepBndLib::Add(shape, box, false);
        return box.IsVoid() || box.IsOpen() ? 0.0 : std::sqrt(box.SquareExtent());
    }
    gp_XYZ centroid(0.0, 0.0, 0.0);
    for (int i = 1; i <= vertices.Extent(); ++i) {
        centroid += BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).XYZ();
    }
    centroid /= static_cast<double>(vertices.Extent());
    double reach = 0.0;
    for (int i = 1; i <= vertices.Extent(); ++i) {
        reach = std::max(reach, (BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).XYZ() - centroid).Modulus());
    }
    return 2.0 * reach;
}

// The tolerance and the step factor for the shape's size.
Scale ScaleOf(const TopoDS_Shape& shape)
{
    const double size = shape.IsNull() ? 0.0 : SizeOf(shape);
    if (!std::isfinite(size) || !(size > 0.0)) {
        return THE_FIXED_SCALE;
    }
    const double tolerance = std::max(THE_SPLITTER_LENGTH_TOLERANCE, THE_RELATIVE_LENGTH_TOLERANCE * size);
    const double factor =
        size < THE_SMALL_SOLID_SIZE ? size / THE_SMALL_SOLID_SIZE : tolerance / THE_SPLITTER_LENGTH_TOLERANCE;
    return {tolerance, factor};
}

} // namespace

AlgoSplitter_LengthScale::AlgoSplitter_LengthScale(const TopoDS_Shape& shape)
    : myPrevious(theCurrentScale), myTolerance(THE_SPLITTER_LENGTH_TOLERANCE), myFactor(1.0)
{
    const Scale scale = ScaleOf(shape);
    myTolerance = scale.Tolerance;
    myFactor = scale.Factor;
    theCurrentScale = this;
}

AlgoSplitter_LengthScale::~AlgoSplitter_LengthScale()
{
    theCurrentScale = myPrevious;
}

double SplitterLengthTolerance()
{
    return theCurrentScale != nullptr ? theCurrentScale->Tolerance() : THE_SPLITTER_LENGTH_TOLERANCE;
}

double SplitterLengthFactor()
{
    return theCurrentScale != nullptr ? theCurrentScale->Factor() : 1.0;
}

} // namespace internal
} // namespace vorna
