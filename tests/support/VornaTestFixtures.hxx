// Small OCCT fixtures and helpers shared by the test suites.
#ifndef VORNA_TESTS_FIXTURES_HXX
#define VORNA_TESTS_FIXTURES_HXX

#include <ModelData/ModelData_Model.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace vorna {
namespace test {

// An axis-aligned box solid from its minimum corner and sizes.
inline TopoDS_Shape MakeBox(double x, double y, double z, double dx, double dy, double dz)
{
    return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape();
}

// A cube of edge `size` with its minimum corner at (x, y, z).
inline TopoDS_Shape MakeCube(double x, double y, double z, double size)
{
    return MakeBox(x, y, z, size, size, size);
}

// A compound of the shapes, in their order.
inline TopoDS_Shape MakeCompound(const std::vector<TopoDS_Shape>& shapes)
{
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& shape : shapes) {
        builder.Add(compound, shape);
    }
    return compound;
}

// A part whose B-rep representation holds one body per shape.
template <typename... Shapes>
ModelData_Part MakePart(const std::string& name, const Shapes&... shapes)
{
    ModelData_Part part{Base_UTF16String(name)};
    ModelData_BRepRepresentation rep;
    (rep.Add(ModelData_Shape(shapes)), ...);
    part.AddRepresentation(rep);
    return part;
}

// A B-rep representation with one body per top-level sub-shape of a compound, or the
// shape itself as its one body.
inline ModelData_BRepRepresentation BodiesOf(const TopoDS_Shape& shape)
{
    ModelData_BRepRepresentation rep;
    if (shape.ShapeType() == TopAbs_COMPOUND) {
        for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
            rep.Add(ModelData_Shape(it.Value()));
        }
    } else {
        rep.Add(ModelData_Shape(shape));
    }
    return rep;
}

// A plate of side * side holes: a box of 10 * side by 10 * side by 5 with a vertical
// through hole of radius 3 at the centre of each 10 by 10 cell (one Boolean cut).
inline TopoDS_Shape MakeDrilledPlate(int side)
{
    BRep_Builder builder;
    TopoDS_Compound drills;
    builder.MakeCompound(drills);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const gp_Ax2 axis(gp_Pnt(5.0 + 10.0 * i, 5.0 + 10.0 * j, -1.0), gp_Dir(0, 0, 1));
            builder.Add(drills, BRepPrimAPI_MakeCylinder(axis, 3.0, 7.0).Shape());
        }
    }
    return BRepAlgoAPI_Cut(MakeBox(0, 0, 0, 10.0 * side, 10.0 * side, 5.0), drills).Shape();
}

// The ways BrokenCube breaks a cube: the geometry that users' data brings with NaN or
// infinite values inside the shape.
constexpr const char* THE_BROKEN_GEOMETRY[] = {"vertex at +inf", "vertex not a number", "edge pole at +inf",
                                               "surface pole not a number"};

// A copy of a cube of edge 1 with its minimum corner at (x, y, z), broken in one of the
// ways of THE_BROKEN_GEOMETRY: its first vertex moved to a non-finite point, its first
// edge given a Bezier curve with a pole at +inf, or its first face a B-spline surface
// with a NaN pole.
inline TopoDS_Shape BrokenCube(const std::string& how, double x = 2, double y = 2, double z = 2)
{
    const double inf = std::numeric_limits<double>::infinity();
    const TopoDS_Shape cube = BRepBuilderAPI_Copy(MakeCube(x, y, z, 1)).Shape();
    BRep_Builder builder;
    if (how == "vertex at +inf" || how == "vertex not a number") {
        const TopoDS_Vertex v = TopoDS::Vertex(TopExp_Explorer(cube, TopAbs_VERTEX).Current());
        builder.UpdateVertex(v, gp_Pnt(how == "vertex at +inf" ? inf : std::nan(""), y, z), 1e-7);
    } else if (how == "edge pole at +inf") {
        TColgp_Array1OfPnt poles(1, 3);
        poles(1) = gp_Pnt(x, y, z);
        poles(2) = gp_Pnt(inf, y, z);
        poles(3) = gp_Pnt(x + 1, y, z);
        const Handle(Geom_BezierCurve) curve = new Geom_BezierCurve(poles);
        builder.UpdateEdge(TopoDS::Edge(TopExp_Explorer(cube, TopAbs_EDGE).Current()), curve, 1e-7);
    } else if (how == "surface pole not a number") {
        // The unit square of the face's plane as a B-spline, one pole moved to NaN.
        const Handle(Geom_BSplineSurface) surface = GeomConvert::SurfaceToBSplineSurface(
            new Geom_RectangularTrimmedSurface(new Geom_Plane(gp_Pnt(x, y, z), gp_Dir(1, 0, 0)), 0.0, 1.0, 0.0, 1.0));
        surface->SetPole(1, 1, gp_Pnt(std::nan(""), y, z));
        builder.UpdateFace(TopoDS::Face(TopExp_Explorer(cube, TopAbs_FACE).Current()), surface, TopLoc_Location(),
                           1e-7);
    }
    return cube;
}

// `dir` when it holds the shared sample models (their README.md marks the folder), or
// empty: a missing folder, a file in its place or a folder without the models.
inline std::string ModelsDirAt(const std::string& dir)
{
    if (dir.empty()) {
        return std::string();
    }
    FILE* probe = std::fopen((dir + "/README.md").c_str(), "r");
    if (!probe) {
        return std::string();
    }
    std::fclose(probe);
    return dir;
}

// The folder of shared sample models (VORNA_MODELS_DIR), or empty when it is absent.
inline std::string ModelsDir()
{
#ifdef VORNA_MODELS_DIR
    return ModelsDirAt(VORNA_MODELS_DIR);
#else
    return std::string();
#endif
}

// What a corpus test says when it skips for want of the sample models.
inline std::string ModelsAbsentMessage()
{
#ifdef VORNA_MODELS_DIR
    const std::string where = VORNA_MODELS_DIR;
#else
    const std::string where = "(no VORNA_MODELS_DIR in this build)";
#endif
    return "the sample models folder " + where + " is absent: corpus test skipped";
}

} // namespace test
} // namespace vorna

// Skips the running test, with the one message every corpus test gives, when the sample
// models folder is absent (Google Test's GTEST_SKIP: use it in a test body).
#define VORNA_SKIP_WITHOUT_MODELS()                               \
    do {                                                          \
        if (::vorna::test::ModelsDir().empty()) {                 \
            GTEST_SKIP() << ::vorna::test::ModelsAbsentMessage(); \
        }                                                         \
    } while (false)

#endif
