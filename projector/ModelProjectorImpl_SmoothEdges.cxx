/*
 * Classifies edges that border exactly two faces, in two independent passes that look the faces up
 * in an incidence map. One pass compares the two surface normals at the middle of an edge and
 * collects the edge when they are nearly parallel. The other samples a face's normal along a piece
 * of an edge and flags the piece when that face stays perpendicular to the view direction. Both
 * reach the surface through the edge's pcurve.
 */
#include "ModelProjectorImpl_SmoothEdges.hxx"
#include "AdvancedGeomImpl_ParallelFor.hxx"
#include "ModelProjectorImpl_SilhouetteSeeds.hxx"

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <limits>

namespace vorna {
namespace internal {

namespace {

constexpr double THE_SMOOTH_COSINE = 0.95;
constexpr int THE_EDGE_ON_SAMPLES = 6;

// f1 and f2 are written on success alone; a border edge with one face, or an edge where three
// meet, gives false and callers skip it.
bool TwoFaces(const AlgoTopo_EdgeFaceIncidenceMap& incidence, const TopoDS_Edge& edge, TopoDS_Face& f1, TopoDS_Face& f2)
{
    const TopTools_ListOfShape& faces = incidence.Faces(edge);
    if (faces.Extent() != 2) {
        return false;
    }
    f1 = TopoDS::Face(faces.First());
    f2 = TopoDS::Face(faces.Last());
    return true;
}

} // namespace

TopTools_MapOfShape ModelProjectorImpl_CollectSmoothEdges(const AlgoTopo_EdgeFaceIncidenceMap& incidence,
                                                          const TopoDS_Shape& shape)
{
    TopTools_MapOfShape smooth;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
        TopoDS_Face f1, f2;
        if (!TwoFaces(incidence, edge, f1, f2)) {
            continue;
        }
        double a1 = 0.0, b1 = 0.0, a2 = 0.0, b2 = 0.0;
        const Handle(Geom2d_Curve) c1 = BRep_Tool::CurveOnSurface(edge, f1, a1, b1);
        const Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(edge, f2, a2, b2);
        const Handle(Geom_Surface) s1 = BRep_Tool::Surface(f1);
        const Handle(Geom_Surface) s2 = BRep_Tool::Surface(f2);
        if (c1.IsNull() || c2.IsNull() || s1.IsNull() || s2.IsNull()) {
            continue;
        }
        // The middle of the first pcurve's range is used on both pcurves, which relies on the two
        // sharing the edge's parametrisation.
        const double t = (a1 + b1) / 2.0;
        gp_Vec n1, n2;
        if (!ModelProjectorImpl_SurfaceNormalAt(s1, c1->Value(t), n1) ||
            !ModelProjectorImpl_SurfaceNormalAt(s2, c2->Value(t), n2)) {
            continue;
        }
        // The normals come back unnormalised, so the product is divided by both lengths; vanishing
        // normals were skipped above.
        const double cosine = n1.Dot(n2) / (n1.Magnitude() * n2.Magnitude());
        // The absolute value accepts opposed normals, since a surface normal ignores how the face
        // is oriented. Normals 10 degrees apart (0.985) count as smooth, 20 degrees (0.940) do
        // not.
        if (std::abs(cosine) > THE_SMOOTH_COSINE) {
            smooth.Add(edge);
        }
    }
    return smooth;
}

bool ModelProjectorImpl_IsFaceEdgeOnAlongCurve(const Handle(Geom2d_Curve)& pcurve, double first, double last,
                                               double tolerance, const gp_Vec& direction,
                                               const Handle(Geom_Surface)& surface)
{
    for (int k = 0; k < THE_EDGE_ON_SAMPLES; ++k) {
        // Dividing by one less than the sample count includes both ends: over [0, 1] the samples
        // are 0, 0.2 and so on up to 1.
        const double t = first + k * (last - first) / (THE_EDGE_ON_SAMPLES - 1);
        gp_Vec normal;
        if (!ModelProjectorImpl_SurfaceNormalAt(surface, pcurve->Value(t), normal)) {
            return false;
        }
        // Written as a negated "less than" so that a NaN also gives false.
        if (!(std::abs(normal.Dot(direction) / normal.Magnitude()) < tolerance)) {
            return false;
        }
    }
    return true;
}

void ModelProjectorImpl_MarkEdgeOnEdges(const Handle(Geom_Plane)& plane, const AlgoTopo_EdgeFaceIncidenceMap& incidence,
                                        const std::vector<Handle(ModelProjectorImpl_Edge)>& pieces, bool parallel)
{
    const gp_Vec direction(plane->Position().Direction());
    AdvancedGeomImpl_ParallelFor(parallel, pieces.size(), [&](std::size_t k) {
        const Handle(ModelProjectorImpl_Edge)& piece = pieces[k];
        const TopoDS_Edge& edge = piece->Edge();
        TopoDS_Face f1, f2;
        if (edge.IsNull() || piece->Curve3d().IsNull() || !TwoFaces(incidence, edge, f1, f2)) {
            return;
        }
        // The piece's 3D curve is trimmed to its range of the edge's parameters.
        const double a = piece->Curve3d()->FirstParameter();
        const double b = piece->Curve3d()->LastParameter();
        const double tolerance = BRep_Tool::Tolerance(edge);
        bool edgeOn = false;
        for (const TopoDS_Face& face : {f1, f2}) {
            double first = 0.0, last = 0.0;
            const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
            const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
            // The sampling runs over the piece's range a to b, as a piece may cover part of its
            // edge; first and last go unused.
            if (!pcurve.IsNull() && !surface.IsNull() &&
                ModelProjectorImpl_IsFaceEdgeOnAlongCurve(pcurve, a, b, tolerance, direction, surface)) {
                edgeOn = true;
                break;
            }
        }
        if (edgeOn) {
            piece->SetEdgeOn(true);
        }
    });
}

} // namespace internal
} // namespace vorna
