// The per-shell driver of the recognizer: blends, adjacency, voxel grid, descriptors and
// the fitting loop over the sorted work list.
#ifndef VORNA_MODELSIMPLIFIERIMPL_CLOSEDSHELLREPLACEMENT_HXX
#define VORNA_MODELSIMPLIFIERIMPL_CLOSEDSHELLREPLACEMENT_HXX

#include "ModelSimplifierImpl_ApproximateParametricContext.hxx"
#include "ModelSimplifierImpl_BlendRecognition.hxx"

#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

namespace vorna {
namespace internal {

struct ClosedShellReplacement
{
    // The faces that no primitive replaced (possibly none), in work-list order.
    TopoDS_Compound Remaining;
    // The fitted solids in the order they were made.
    std::vector<TopoDS_Shape> Solids;
};

// Replaces a closed shell by fitted prisms, cylinders and cone frustums; blend faces are
// dropped, faces that nothing replaced come back in the compound. Every order follows the
// shell's explorer order and stable sorts, so the result is the same on every run.
ClosedShellReplacement ReplaceClosedShell(const TopoDS_Shape& shell);

// Fills the context of a shell for the fitting loop: blend pass, adjacency, voxel grid,
// descriptors and the sorted work list (current index 0).
void BuildShellContext(const TopoDS_Shape& shell, ApproximateParametricContext& context);

// The neighbours of every non-blend face, across blends: two faces that a blend joins are
// neighbours of each other. Faces in the records' (explorer) order.
void BuildFaceAdjacency(const ApproximateRecognitionContext& blends, ApproximateParametricContext& context);

} // namespace internal
} // namespace vorna

#endif
