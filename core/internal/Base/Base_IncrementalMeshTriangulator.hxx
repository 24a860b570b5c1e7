// Triangulates the faces of a shape with OCCT's incremental mesher.
#ifndef VORNA_BASE_INCREMENTALMESHTRIANGULATOR_HXX
#define VORNA_BASE_INCREMENTALMESHTRIANGULATOR_HXX

#include <TopoDS_Shape.hxx>

namespace vorna {
namespace internal {

class Base_IncrementalMeshTriangulator
{
public:
    // Parameters: the linear deflection and whether it is relative to the edge size,
    // the largest element size (OCCT's mesher has no such cap, so only "unbounded",
    // the largest finite double or infinity, is accepted), whether
    // faces are meshed in parallel, the angular deflection (radians), the smallest
    // element size, whether internal vertices are added, whether the surface
    // deflection is controlled, and the mesher version (1 or 2; 2 is OCCT's current
    // algorithm, which is the only one this implementation has).
    Base_IncrementalMeshTriangulator(const TopoDS_Shape& shape, double linearDeflection, bool isRelative,
                                     double maxSize, bool inParallel, double angularDeflection, double minSize,
                                     bool internalVertices, bool controlSurfaceDeflection, int version = 2);

    // Meshes the faces that have no triangulation fine enough; the triangulations
    // stay attached to the faces. Throws std::invalid_argument on bad parameters.
    void Perform();
    bool IsDone() const { return myDone; }

private:
    TopoDS_Shape myShape;
    double myLinearDeflection;
    bool myIsRelative;
    double myMaxSize;
    bool myInParallel;
    double myAngularDeflection;
    double myMinSize;
    bool myInternalVertices;
    bool myControlSurfaceDeflection;
    int myVersion;
    bool myDone = false;
};

} // namespace internal
} // namespace vorna

#endif
