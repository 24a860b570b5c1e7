#include "ModelProjectorImpl_BRepFlatFace.hxx"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>

namespace vorna {
namespace internal {

namespace {

bool IsRigid(const TopLoc_Location& location)
{
    return std::abs(location.Transformation().ScaleFactor() - 1.0) <= 1e-12;
}

// Whether every placement in the face and its sub-shapes keeps lengths: only then do
// the placed surfaces keep the parameters of the stored ones.
bool IsRigidThroughout(const TopoDS_Shape& shape)
{
    if (!shape.Location().IsIdentity() && !IsRigid(shape.Location())) {
        return false;
    }
    for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next()) {
        if (!IsRigidThroughout(it.Value())) {
            return false;
        }
    }
    return true;
}

class FlatCopy
{
public:
    explicit FlatCopy(const TopoDS_Face& face) : myFace(face) {}

    TopoDS_Face Build()
    {
        TopoDS_Face result;
        myBuilder.MakeFace(result, BRep_Tool::Surface(myFace), TopLoc_Location(), BRep_Tool::Tolerance(myFace));
        myBuilder.NaturalRestriction(result, BRep_Tool::NaturalRestriction(myFace));
        // The face's own orientation is put back at the end; its wires keep theirs.
        const TopoDS_Face forward = TopoDS::Face(myFace.Oriented(TopAbs_FORWARD));
        for (TopoDS_Iterator wires(forward); wires.More(); wires.Next()) {
            if (wires.Value().ShapeType() != TopAbs_WIRE) {
                continue;
            }
            TopoDS_Wire wire;
            myBuilder.MakeWire(wire);
            // The edges keep the orientation they are stored with: the wire's own
            // orientation is put back on the copied wire, and composing it into the
            // edges as well would turn every edge of a reversed wire around.
            for (TopoDS_Iterator edges(wires.Value(), Standard_False); edges.More(); edges.Next()) {
                if (edges.Value().ShapeType() != TopAbs_EDGE) {
                    continue;
                }
                const TopoDS_Edge& edge = TopoDS::Edge(edges.Value());
                myBuilder.Add(wire, Edge(edge, forward, result).Oriented(edge.Orientation()));
            }
            wire.Closed(BRep_Tool::IsClosed(wires.Value()));
            myBuilder.Add(result, wire.Oriented(wires.Value().Orientation()));
        }
        return TopoDS::Face(result.Oriented(myFace.Orientation()));
    }

private:
    TopoDS_Vertex Vertex(const TopoDS_Vertex& vertex)
    {
        if (const TopoDS_Shape* done = myVertices.Seek(vertex.Oriented(TopAbs_FORWARD))) {
            return TopoDS::Vertex(*done);
        }
        TopoDS_Vertex result;
        myBuilder.MakeVertex(result, BRep_Tool::Pnt(vertex), BRep_Tool::Tolerance(vertex));
        myVertices.Bind(vertex.Oriented(TopAbs_FORWARD), result);
        return result;
    }

    // The edge once per face: a seam met twice is the same copy, with both pcurves.
    TopoDS_Edge Edge(const TopoDS_Edge& edge, const TopoDS_Face& face, const TopoDS_Face& result)
    {
        const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
        if (const TopoDS_Shape* done = myEdges.Seek(forward)) {
            return TopoDS::Edge(*done);
        }
        const double tolerance = BRep_Tool::Tolerance(edge);
        TopoDS_Edge copy;
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(forward, first, last);
        if (curve.IsNull()) {
            myBuilder.MakeEdge(copy);
        } else {
            myBuilder.MakeEdge(copy, curve, TopLoc_Location(), tolerance);
        }
        double f2 = 0.0, l2 = 0.0;
        const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(forward, face, f2, l2);
        if (BRep_Tool::IsClosed(forward, face)) {
            double f3 = 0.0, l3 = 0.0;
            const Handle(Geom2d_Curve) other =
                BRep_Tool::CurveOnSurface(TopoDS::Edge(forward.Reversed()), face, f3, l3);
            myBuilder.UpdateEdge(copy, pcurve, other, result, tolerance);
        } else if (!pcurve.IsNull()) {
            myBuilder.UpdateEdge(copy, pcurve, result, tolerance);
        }
        if (!pcurve.IsNull()) {
            myBuilder.Range(copy, result, f2, l2);
        }
        if (curve.IsNull() && !pcurve.IsNull()) {
            first = f2;
            last = l2;
        }
        myBuilder.Range(copy, first, last, Standard_True);
        myBuilder.Degenerated(copy, BRep_Tool::Degenerated(edge));
        myBuilder.SameParameter(copy, BRep_Tool::SameParameter(edge));
        myBuilder.SameRange(copy, BRep_Tool::SameRange(edge));
        for (TopoDS_Iterator vertices(forward); vertices.More(); vertices.Next()) {
            if (vertices.Value().ShapeType() != TopAbs_VERTEX) {
                continue;
            }
            const TopoDS_Vertex& vertex = TopoDS::Vertex(vertices.Value());
            const TopoDS_Vertex placed = Vertex(vertex);
            myBuilder.Add(copy, placed.Oriented(vertex.Orientation()));
            if (vertex.Orientation() == TopAbs_FORWARD || vertex.Orientation() == TopAbs_REVERSED) {
                myBuilder.UpdateVertex(TopoDS::Vertex(placed.Oriented(vertex.Orientation())),
                                       BRep_Tool::Parameter(vertex, forward), copy, BRep_Tool::Tolerance(vertex));
            }
        }
        myEdges.Bind(forward, copy);
        return copy;
    }

    TopoDS_Face myFace;
    BRep_Builder myBuilder;
    TopTools_DataMapOfShapeShape myVertices;
    TopTools_DataMapOfShapeShape myEdges;
};

} // namespace

TopoDS_Face ModelProjectorImpl_BRepFlatFace(const TopoDS_Face& face)
{
    if (face.IsNull()) {
        return face;
    }
    // Faces with nothing placed are copied too: the copy still stores the pcurves
    // that would otherwise be projected onto a plane on every call.
    if (!IsRigidThroughout(face)) {
        return face; // folding would change the parameters
    }
    try {
        return FlatCopy(face).Build();
    } catch (const Standard_Failure&) {
        return face; // classified as stored
    }
}

} // namespace internal
} // namespace vorna
