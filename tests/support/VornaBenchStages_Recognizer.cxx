#include "VornaBenchStages_Recognizer.hxx"

#include "AdvancedGeomImpl_MeshVoxelizer.hxx"
#include "ModelSimplifierImpl_ClosedShellReplacement.hxx"
#include "ModelSimplifierImpl_FaceRegion.hxx"

#include <TopoDS_Face.hxx>

namespace vorna {
namespace bench {

std::size_t VoxelizeMeshes(const std::vector<ModelData_IndexedTriangleSet>& sets, unsigned int resolution,
                           bool concurrency)
{
    const internal::AdvancedGeomImpl_MeshVoxelizer voxelizer(sets, resolution, concurrency);
    return voxelizer.GetVoxels().num_elements();
}

struct RecognizerShellContext::Impl
{
    internal::ApproximateParametricContext Context;
};

RecognizerShellContext::RecognizerShellContext(const TopoDS_Shape& shell) : myImpl(std::make_unique<Impl>())
{
    internal::BuildShellContext(shell, myImpl->Context);
}

RecognizerShellContext::~RecognizerShellContext() = default;

std::size_t RecognizerShellContext::WorkListSize() const
{
    return myImpl->Context.WorkList.size();
}

std::size_t RecognizerShellContext::GrowPlanarRegions()
{
    internal::ApproximateParametricContext& context = myImpl->Context;
    std::size_t total = 0;
    for (const TopoDS_Face& face : context.WorkList) {
        const internal::FaceDescriptor& d = context.Descriptors[face];
        if (!d.Planar) {
            continue;
        }
        std::vector<TopoDS_Face> opposite;
        const internal::FaceClassifier classify(context, d, opposite);
        total += internal::GrowFaceRegion(context, face, classify).size();
    }
    return total;
}

std::size_t ReplaceClosedShellSolidCount(const TopoDS_Shape& shell)
{
    return internal::ReplaceClosedShell(shell).Solids.size();
}

} // namespace bench
} // namespace vorna
