#include "ModelProjectorImpl_PolyEdgeClassifier.hxx"

#include <Base/Base_Assert.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vorna {
namespace internal {

namespace {

// An edge seen edge-on by one of its triangles.
constexpr double THE_EDGE_ON_PRODUCT = 1e-6;
// Two triangles folded onto each other.
constexpr double THE_FOLD_ANGLE = 1e-7;
// Markers below 0 cannot clash with a real angle, which atan2 gives here from 0 to pi, and they
// are stored unchanged, so comparing with == is exact.
constexpr double THE_BOUNDARY_ANGLE = -1.0;
constexpr double THE_UNUSABLE_ANGLE = -2.0;

} // namespace

std::vector<gp_XYZ> ModelProjectorImpl_FaceNormals(const ModelData_IndexedTriangleSet& set)
{
    std::vector<gp_XYZ> normals;
    const std::size_t n = set.NumberOfFaces();
    normals.reserve(n);
    for (std::size_t f = 0; f < n; ++f) {
        const ModelData_Vectorf normal = set.FaceNormal(f);
        normals.emplace_back(normal.X(), normal.Y(), normal.Z());
    }
    return normals;
}

void ModelProjectorImpl_MarkSilhouetteEdges(const gp_XYZ& direction, const std::vector<gp_XYZ>& faceNormals,
                                            ModelProjectorImpl_PolyEdgeList& edges)
{
    gp_XYZ d = direction;
    const double length = d.Modulus();
    if (length > DBL_MIN) {
        d /= length;
    }
    for (const ModelProjectorImpl_PolyEdgeHandle& edge : edges) {
        if (edge->Triangles.size() < 2) {
            continue;
        }
        const gp_XYZ& n1 = faceNormals[static_cast<std::size_t>(edge->Triangles[0])];
        const gp_XYZ& n2 = faceNormals[static_cast<std::size_t>(edge->Triangles[1])];
        const double p = d.Dot(n1) * d.Dot(n2);
        // With unit normals, components 0.5 and -0.5 give -0.25 and mark the edge; 0.001 and
        // 0.0005 give 5e-7 and mark it too, although both have the same sign.
        if (p < 0.0 || std::fabs(p) < THE_EDGE_ON_PRODUCT) {
            edge->Kind = ModelProjectorImpl_PolyCurveKind::Silhouette;
        }
    }
}

std::vector<double> ModelProjectorImpl_EdgeAngles(const std::vector<gp_XYZ>& faceNormals,
                                                  const ModelProjectorImpl_PolyEdgeList& edges)
{
    std::vector<double> angles(edges.size(), THE_BOUNDARY_ANGLE);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const auto& triangles = edges[e]->Triangles;
        if (triangles.size() < 2) {
            continue;
        }
        const gp_XYZ& n1 = faceNormals[static_cast<std::size_t>(triangles[0])];
        const gp_XYZ& n2 = faceNormals[static_cast<std::size_t>(triangles[1])];
        const double l1 = n1.Modulus(), l2 = n2.Modulus();
        if (l1 < DBL_MIN || l2 < DBL_MIN) {
            angles[e] = THE_UNUSABLE_ANGLE;
            continue;
        }
        // atan2 of the cross and dot products is accurate near 0 and pi alike.
        const gp_XYZ u1 = n1 / l1, u2 = n2 / l2;
        angles[e] = std::atan2(u1.Crossed(u2).Modulus(), u1.Dot(u2));
    }
    return angles;
}

void ModelProjectorImpl_MarkSharpEdges(const std::vector<double>& angles, double smoothAngle,
                                       ModelProjectorImpl_PolyEdgeList& edges)
{
    VORNA_ASSERT(angles.size() == edges.size());
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const double a = angles[e];
        // With a smooth angle of 0.5, an edge at 1.2 is marked and one at 0.3 is not; the marker
        // -2 fails both branches, so that edge keeps its kind.
        if (a == THE_BOUNDARY_ANGLE) {
            edges[e]->Kind = ModelProjectorImpl_PolyCurveKind::Sharp;
        } else if (a >= 0.0 && a > smoothAngle && std::fabs(a - M_PI) >= THE_FOLD_ANGLE) {
            edges[e]->Kind = ModelProjectorImpl_PolyCurveKind::Sharp;
        }
    }
}

} // namespace internal
} // namespace vorna
