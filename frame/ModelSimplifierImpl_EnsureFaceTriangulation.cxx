// Triangulation on demand: a face without a triangulation is meshed in place with the
// core's incremental mesh triangulator.
#include "ModelSimplifierImpl_EnsureFaceTriangulation.hxx"

#include <Base/Base_IncrementalMeshTriangulator.hxx>

#include <BRep_Tool.hxx>
#include <TopLoc_Location.hxx>

#include <limits>

namespace vorna {
namespace internal {

namespace {

// Mesh settings: a linear deflection relative to the edge size, no cap on the element
// size, a right angle as angular deflection and a tiny smallest element: enough to
// sample the face and to cast rays against it.
constexpr double THE_LINEAR_DEFLECTION = 0.01;
constexpr double THE_ANGULAR_DEFLECTION = 1.5707963267948966;
constexpr double THE_MIN_SIZE = 1e-7;

} // namespace

Handle(Poly_Triangulation) EnsureFaceTriangulation(const TopoDS_Face& face)
{
    TopLoc_Location location;
    Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
    if (!triangulation.IsNull()) {
        return triangulation;
    }
    {
        Base_IncrementalMeshTriangulator mesher(face, THE_LINEAR_DEFLECTION, /*isRelative*/ true,
                                                std::numeric_limits<double>::max(), /*inParallel*/ false,
                                                THE_ANGULAR_DEFLECTION, THE_MIN_SIZE, /*internalVertices*/ true,
                                                /*controlSurfaceDeflection*/ true, /*version*/ 2);
        mesher.Perform();
    }
    return BRep_Tool::Triangulation(face, location);
}

} // namespace internal
} // namespace vorna
