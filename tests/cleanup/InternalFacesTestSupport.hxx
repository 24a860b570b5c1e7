// Fixtures and checks shared by the internal-faces tests.
#ifndef VORNA_TESTS_INTERNALFACESTESTSUPPORT_HXX
#define VORNA_TESTS_INTERNALFACESTESTSUPPORT_HXX

#include "VornaOccurrences.hxx"
#include "VornaTestFixtures.hxx"

#include <ModelData/ModelData_Model.hxx>

#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <vector>

namespace vorna {
namespace test {

// A part with no BRep representation gives an empty list, so loops over the result need no null
// check of their own.
inline std::vector<ModelData_Body> Bodies(const ModelData_Part& part)
{
    std::vector<ModelData_Body> bodies;
    const ModelData_BRepRepresentation rep = part.BRepRepresentation();
    if (!rep.IsNull()) {
        for (const ModelData_Body& body : rep.Get()) {
            bodies.push_back(body);
        }
    }
    return bodies;
}

// The explorer reports a face once for each place it is used, so a face shared by two solids of
// `shape` appears twice here and counts twice in FaceCount.
inline std::vector<TopoDS_Face> Faces(const TopoDS_Shape& shape)
{
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        faces.push_back(TopoDS::Face(it.Current()));
    }
    return faces;
}

inline std::size_t FaceCount(const TopoDS_Shape& shape)
{
    return Faces(shape).size();
}

inline std::size_t FaceCount(const ModelData_Part& part)
{
    std::size_t n = 0;
    for (const ModelData_Body& body : Bodies(part)) {
        n += FaceCount(body.ToOCC());
    }
    return n;
}

// Whether `shape` holds a face with the same topology as `face` (location included).
inline bool HasFace(const TopoDS_Shape& shape, const TopoDS_Shape& face)
{
    for (const TopoDS_Face& f : Faces(shape)) {
        if (f.IsSame(face)) {
            return true;
        }
    }
    return false;
}

// Looks at the bodies as the part stores them; an occurrence's Trsf is not applied, so `face` must
// carry the location it has inside the part.
inline bool HasFace(const ModelData_Part& part, const TopoDS_Shape& face)
{
    for (const ModelData_Body& body : Bodies(part)) {
        if (HasFace(body.ToOCC(), face)) {
            return true;
        }
    }
    return false;
}

// The planar face of `shape` lying in the plane `coordinate` = value (1, 2, 3: x, y, z).
inline TopoDS_Face PlanarFaceAt(const TopoDS_Shape& shape, int coordinate, double value)
{
    for (const TopoDS_Face& face : Faces(shape)) {
        // The adaptor applies the face's location, so `value` is compared in the coordinates of
        // `shape`.
        BRepAdaptor_Surface surface(face);
        if (surface.GetType() != GeomAbs_Plane) {
            continue;
        }
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        // Two opposite corners of the parametric box are tested because one could lie in the plane
        // by chance: on a unit box with axis-aligned parameters, the side x = 0 has corners at z =
        // 0 and z = 1, so a search for z = 0 rejects it.
        const gp_Pnt a = surface.Value(u0, v0);
        const gp_Pnt b = surface.Value(u1, v1);
        // The tolerance grows with the coordinate: 1e-9 at value 0, about 1.1e-8 at value 10.
        const double tol = 1e-9 * (1.0 + std::abs(value));
        if (std::abs(a.Coord(coordinate) - value) <= tol && std::abs(b.Coord(coordinate) - value) <= tol) {
            return face;
        }
    }
    // A null face means that nothing matched; callers have to check for it before using the
    // result.
    return TopoDS_Face();
}

// What a tool must leave untouched: every part occurrence's bodies (same shapes) and
// each face's triangulation (the same object, or none).
struct ModelSnapshot
{
    std::vector<TopoDS_Shape> BodyShapes;
    std::vector<const Poly_Triangulation*> Triangulations;
    // Polygons on triangulations held by the edges.
    std::size_t EdgePolygons = 0;

    static ModelSnapshot Take(const ModelData_Model& model)
    {
        ModelSnapshot snapshot;
        for (const Occurrence& occurrence : Occurrences(model)) {
            for (const ModelData_Body& body : Bodies(occurrence.Part)) {
                snapshot.BodyShapes.push_back(body.ToOCC());
                for (const TopoDS_Face& face : Faces(body.ToOCC())) {
                    TopLoc_Location location;
                    // A face without a mesh still adds a null entry, which keeps the indices in
                    // step with the face order and lets ExpectSame notice a mesh that was added.
                    snapshot.Triangulations.push_back(BRep_Tool::Triangulation(face, location).get());
                }
                // Edges are visited once per use, so a box's 12 edges count as 24. The total only
                // has meaning against another snapshot counted the same way.
                for (TopExp_Explorer edges(body.ToOCC(), TopAbs_EDGE); edges.More(); edges.Next()) {
                    const Handle(BRep_TEdge) edge = Handle(BRep_TEdge)::DownCast(edges.Current().TShape());
                    for (BRep_ListIteratorOfListOfCurveRepresentation it(edge->Curves()); it.More(); it.Next()) {
                        snapshot.EdgePolygons += it.Value()->IsPolygonOnTriangulation() ? 1 : 0;
                    }
                }
            }
        }
        return snapshot;
    }

    void ExpectSame(const ModelSnapshot& other) const
    {
        // The size checks are fatal because the loops below index both lists with the same i.
        ASSERT_EQ(BodyShapes.size(), other.BodyShapes.size()) << "the input model's bodies changed";
        for (std::size_t i = 0; i < BodyShapes.size(); ++i) {
            // IsEqual demands the same underlying shape, location and orientation, so a
            // geometrically identical copy of a body fails here.
            EXPECT_TRUE(BodyShapes[i].IsEqual(other.BodyShapes[i])) << "body " << i << " of the input changed";
        }
        ASSERT_EQ(Triangulations.size(), other.Triangulations.size());
        for (std::size_t i = 0; i < Triangulations.size(); ++i) {
            EXPECT_EQ(Triangulations[i], other.Triangulations[i]) << "face " << i << ": triangulation changed";
        }
        EXPECT_EQ(EdgePolygons, other.EdgePolygons) << "polygons left on the edges";
    }
};

// Gives every planar face of `shape` a grid triangulation of n by n cells (with or
// without parameter nodes), oriented along the surface normal.
inline void AttachGridTriangulation(const TopoDS_Shape& shape, int n, bool withUV)
{
    BRep_Builder builder;
    for (const TopoDS_Face& face : Faces(shape)) {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        TopLoc_Location location;
        // This overload leaves the location out of the surface, so the nodes are computed in the
        // face's own frame, where a triangulation is stored; readers apply the location
        // themselves.
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
        // For n = 2 this is 9 nodes and 8 triangles, two per cell. n must be at least 1, since it
        // is also the divisor of the node spacing.
        Handle(Poly_Triangulation) mesh = new Poly_Triangulation((n + 1) * (n + 1), 2 * n * n, withUV);
        // Poly_Triangulation counts from 1, and j runs fastest: with n = 2, node(0, 0) is 1 and
        // node(1, 0) is 4.
        const auto node = [n](int i, int j) { return 1 + i * (n + 1) + j; };
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                const double u = u0 + (u1 - u0) * i / n;
                const double v = v0 + (v1 - v0) * j / n;
                mesh->SetNode(node(i, j), surface->Value(u, v));
                if (withUV) {
                    mesh->SetUVNode(node(i, j), gp_Pnt2d(u, v));
                }
            }
        }
        int t = 1;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                // Both triangles turn from u towards v, which gives the surface normal; the face's
                // orientation flag is not consulted. With n = 2 the first cell becomes (1, 4, 5)
                // and (1, 5, 2).
                mesh->SetTriangle(t++, Poly_Triangle(node(i, j), node(i + 1, j), node(i + 1, j + 1)));
                mesh->SetTriangle(t++, Poly_Triangle(node(i, j), node(i + 1, j + 1), node(i, j + 1)));
            }
        }
        // The mesh goes into the underlying shape, so other shapes sharing this face see it too,
        // although `shape` is passed as const.
        builder.UpdateFace(face, mesh);
    }
}

} // namespace test
} // namespace vorna

#endif
