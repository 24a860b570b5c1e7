/*
 * Holds a shape with its meshing options and runs OCCT's incremental mesher on it when Perform is
 * called. The constructor just stores the values; they are checked at each Perform.
 */
#include <Base/Base_IncrementalMeshTriangulator.hxx>

#include <BRepMesh_IncrementalMesh.hxx>
#include <IMeshTools_Parameters.hxx>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vorna {
namespace internal {

Base_IncrementalMeshTriangulator::Base_IncrementalMeshTriangulator(const TopoDS_Shape& shape, double linearDeflection,
                                                                   bool isRelative, double maxSize, bool inParallel,
                                                                   double angularDeflection, double minSize,
                                                                   bool internalVertices, bool controlSurfaceDeflection,
                                                                   int version)
    : myShape(shape), myLinearDeflection(linearDeflection), myIsRelative(isRelative), myMaxSize(maxSize),
      myInParallel(inParallel), myAngularDeflection(angularDeflection), myMinSize(minSize),
      myInternalVertices(internalVertices), myControlSurfaceDeflection(controlSurfaceDeflection), myVersion(version)
{
}

void Base_IncrementalMeshTriangulator::Perform()
{
    // The negated comparisons refuse NaN as well as zero and negative deflections, while a minimum
    // size of 0 is allowed. A maximum size below the largest double is refused, because nothing
    // below hands a limit to the mesher.
    if (!(myLinearDeflection > 0.0) || !(myAngularDeflection > 0.0) || std::isnan(myMinSize) || myMinSize < 0.0 ||
        (myVersion != 1 && myVersion != 2) || myMaxSize < std::numeric_limits<double>::max()) {
        throw std::invalid_argument("Base_IncrementalMeshTriangulator: invalid mesh parameters");
    }
    myDone = false;
    // Nothing to mesh counts as success.
    if (myShape.IsNull()) {
        myDone = true;
        return;
    }
    IMeshTools_Parameters params;
    params.Deflection = myLinearDeflection;
    params.Angle = myAngularDeflection;
    params.Relative = myIsRelative;
    params.InParallel = myInParallel;
    params.MinSize = myMinSize;
    params.InternalVerticesMode = myInternalVertices;
    params.ControlSurfaceDeflection = myControlSurfaceDeflection;
    // This constructor meshes at once. The triangulations are stored in the faces of myShape,
    // which shares them with the shape it was copied from.
    BRepMesh_IncrementalMesh mesher(myShape, params);
    myDone = mesher.IsDone();
}

} // namespace internal
} // namespace vorna
