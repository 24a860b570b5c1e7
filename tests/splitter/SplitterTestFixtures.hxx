// OCCT-built solids for the splitter's tests and benchmark, and their mirror images.
#ifndef VORNA_TESTS_SPLITTERTESTFIXTURES_HXX
#define VORNA_TESTS_SPLITTERTESTFIXTURES_HXX

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vorna {
namespace test {

inline TopoDS_Shape Box(double x, double y, double z, double dx, double dy, double dz)
{
    return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape();
}

inline TopoDS_Shape Cylinder(double x, double y, double z, double radius, double height)
{
    return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z), gp_Dir(0, 0, 1)), radius, height).Shape();
}

// The first solid inside a Boolean result.
inline TopoDS_Shape FirstSolid(const TopoDS_Shape& shape)
{
    TopExp_Explorer it(shape, TopAbs_SOLID);
    return it.More() ? it.Current() : shape;
}

// A 100 x 100 x 10 plate with a vertical through hole of radius 10 at its centre.
inline TopoDS_Shape PlateWithHole()
{
    return FirstSolid(BRepAlgoAPI_Cut(Box(0, 0, 0, 100, 100, 10), Cylinder(50, 50, -1, 10, 12)).Shape());
}

// A 100 x 100 x 20 block with a 40 x 40 x 10 rectangular pocket in its top face.
inline TopoDS_Shape BlockWithPocket()
{
    return FirstSolid(BRepAlgoAPI_Cut(Box(0, 0, 0, 100, 100, 20), Box(30, 30, 10, 40, 40, 11)).Shape());
}

// A 100 x 100 x 20 box with a cylindrical boss of radius 10 and height 15 on its top face.
inline TopoDS_Shape BoxWithBoss()
{
    return FirstSolid(BRepAlgoAPI_Fuse(Box(0, 0, 0, 100, 100, 20), Cylinder(50, 50, 20, 10, 15)).Shape());
}

// A 100 x 60 x 40 box with its four vertical edges filleted with radius 3.
inline TopoDS_Shape FilletedBox()
{
    const TopoDS_Shape box = Box(0, 0, 0, 100, 60, 40);
    BRepFilletAPI_MakeFillet fillet(box);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(box, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
        TopoDS_Vertex a, b;
        TopExp::Vertices(edge, a, b);
        const gp_Pnt pa = BRep_Tool::Pnt(a);
        const gp_Pnt pb = BRep_Tool::Pnt(b);
        if (std::abs(pa.X() - pb.X()) < 1e-9 && std::abs(pa.Y() - pb.Y()) < 1e-9) {
            fillet.Add(3.0, edge);
        }
    }
    return FirstSolid(fillet.Shape());
}

// An L-shaped block: a 100 x 60 x 20 base with a 40 x 60 x 30 riser on one end.
inline TopoDS_Shape LBlock()
{
    return FirstSolid(BRepAlgoAPI_Fuse(Box(0, 0, 0, 100, 60, 20), Box(0, 0, 20, 40, 60, 30)).Shape());
}

// The mirror image of a shape in the plane x = 0, with its geometry copied (OCCT's
// mirror keeps FORWARD faces on indirect surfaces).
inline TopoDS_Shape Mirrored(const TopoDS_Shape& shape)
{
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    return BRepBuilderAPI_Transform(shape, mirror, true).Shape();
}

inline double Volume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// The area of the shape's faces.
inline double Area(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
}

// The largest tolerance of the shape's edges.
inline double MaxEdgeTolerance(const TopoDS_Shape& shape)
{
    double tolerance = 0.0;
    for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
        tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(it.Current())));
    }
    return tolerance;
}

// The volume of the union of the shapes: rebuilt primitives are widened by 0.001 and
// overlap their neighbours by that much, so bodies are compared with the input fused.
// Bodies split from one solid touch along the faces of their cut (a cap on one side, the
// rebuilt primitive's own face, equal within tolerance, on the other): the exact fuse
// can lose such a body (it dropped both hub halves of the sample crank arm, 3733 of
// 38684, with only a warning), so the fuse runs with a fuzzy value of 1e-7 of the
// bodies' size, well below every tolerance the comparison allows. A failed fuse gives -1.
inline double FusedVolume(const std::vector<TopoDS_Shape>& shapes)
{
    if (shapes.empty()) {
        return 0.0;
    }
    if (shapes.size() == 1) {
        return Volume(shapes.front());
    }
    TopTools_ListOfShape arguments;
    TopTools_ListOfShape tools;
    arguments.Append(shapes.front());
    Bnd_Box box;
    BRepBndLib::Add(shapes.front(), box);
    for (std::size_t i = 1; i < shapes.size(); ++i) {
        tools.Append(shapes[i]);
        BRepBndLib::Add(shapes[i], box);
    }
    BRepAlgoAPI_Fuse fuse;
    fuse.SetArguments(arguments);
    fuse.SetTools(tools);
    fuse.SetFuzzyValue(box.IsVoid() ? 0.0 : 1e-7 * std::sqrt(box.SquareExtent()));
    fuse.Build();
    return fuse.IsDone() && !fuse.HasErrors() ? Volume(fuse.Shape()) : -1.0;
}

// True when the shape is a solid whose every shell is closed.
inline bool IsClosedSolid(const TopoDS_Shape& shape)
{
    if (shape.ShapeType() != TopAbs_SOLID) {
        return false;
    }
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        if (!BRep_Tool::IsClosed(it.Value())) {
            return false;
        }
    }
    return true;
}

inline int CountFaces(const TopoDS_Shape& shape)
{
    int count = 0;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        ++count;
    }
    return count;
}

} // namespace test
} // namespace vorna

#endif
