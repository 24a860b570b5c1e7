// Fixtures and result readers for the recognizer's tests.
#ifndef VORNA_TESTS_RECOGNIZERTESTSUPPORT_HXX
#define VORNA_TESTS_RECOGNIZERTESTSUPPORT_HXX

#include <ModelSimplifier/ModelSimplifier_ApproximateParametricRecognizerTool.hxx>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <functional>
#include <vector>

namespace vorna {
namespace test {

// At the default unit density the mass equals the volume. It is signed: a solid whose faces point
// inward gives a negative value, so a test for a positive volume also checks orientation.
inline double Volume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// The map keeps one entry per shared sub-shape, whatever its orientation. A box therefore counts
// 12 edges, although walking its faces meets 24.
inline int CountOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind)
{
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    return map.Extent();
}

// The bodies of the first part of a model whose root is one part.
inline std::vector<TopoDS_Shape> ResultBodies(const ModelData_Model& model)
{
    std::vector<TopoDS_Shape> bodies;
    // No root, or a null B-rep representation below, gives an empty list rather than a failure.
    if (model.Roots().empty()) {
        return bodies;
    }
    const ModelData_Part part = ModelData_Part::Cast(model.Roots().front());
    const ModelData_BRepRepresentation rep = part.BRepRepresentation();
    if (rep.IsNull()) {
        return bodies;
    }
    for (const ModelData_Body& body : rep.Get()) {
        bodies.push_back(body.ToOCC());
    }
    return bodies;
}

// Puts all the shapes into one representation of a single root part, the layout that ResultBodies
// reads back.
inline ModelData_Model SinglePartModel(const std::vector<TopoDS_Shape>& shapes)
{
    ModelData_Part part;
    ModelData_BRepRepresentation rep;
    for (const TopoDS_Shape& shape : shapes) {
        rep.Add(ModelData_Shape(shape));
    }
    part.AddRepresentation(rep);
    ModelData_Model model;
    model.AddRoot(part);
    return model;
}

// The recognizer's result on one shape: the compound of remaining faces and the solids.
struct Recognised
{
    TopoDS_Shape Remaining;
    std::vector<TopoDS_Shape> Solids;
};

inline Recognised Recognise(const TopoDS_Shape& shape)
{
    const std::vector<TopoDS_Shape> bodies =
        ResultBodies(ModelSimplifier_ApproximateParametricRecognizerTool().Perform(SinglePartModel({shape})));
    Recognised result;
    for (const TopoDS_Shape& body : bodies) {
        // Only the first compound becomes Remaining, which stays null if there is none. Later
        // compounds and bodies of other types go to Solids in result order.
        if (body.ShapeType() == TopAbs_COMPOUND && result.Remaining.IsNull()) {
            result.Remaining = body;
        } else {
            result.Solids.push_back(body);
        }
    }
    return result;
}

// Reflects through the plane x = 0, since the axis system's main direction is its normal: a box
// spanning x = 0 to 100 lands on -100 to 0. The last argument of the transform asks for copied
// geometry.
inline TopoDS_Shape Mirrored(const TopoDS_Shape& shape)
{
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    return BRepBuilderAPI_Transform(shape, mirror, true).Shape();
}

// A box with the edges chosen by `pick` (given the edge's midpoint) filleted.
inline TopoDS_Shape FilletedBox(double dx, double dy, double dz, double radius,
                                const std::function<bool(const gp_Pnt&)>& pick)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(dx, dy, dz).Shape();
    BRepFilletAPI_MakeFillet fillet(box);
    // The explorer reaches each box edge through both adjacent faces, so `pick` is asked twice per
    // edge and must depend on the point alone.
    for (TopExp_Explorer edges(box, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        double first, last;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        if (pick(curve->Value(0.5 * (first + last)))) {
            fillet.Add(radius, edge);
        }
    }
    return fillet.Shape();
}

// The drill runs from z = -5 to 45, past both faces of the 40-high block, so its end caps are not
// coplanar with them and the hole goes right through. The volume left is 240000 - 2560π, about
// 231957.5.
inline TopoDS_Shape HoledBlock()
{
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
    const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, 30, -5), gp_Dir(0, 0, 1)), 8, 50).Shape();
    return BRepAlgoAPI_Cut(block, drill).Shape();
}

} // namespace test
} // namespace vorna

#endif
