// Classification of faces against a planar seed and the growing of its region of side faces.
#ifndef VORNA_MODELSIMPLIFIERIMPL_FACEREGION_HXX
#define VORNA_MODELSIMPLIFIERIMPL_FACEREGION_HXX

#include "ModelSimplifierImpl_ApproximateParametricContext.hxx"

#include <vector>

namespace vorna {
namespace internal {

enum class FaceClass : int
{
    Side = 0,     // a plane at right angles to the seed, or a cylinder or extrusion along its normal
    Opposite = 1, // a plane facing the seed
    Stop = 2      // anything else, and faces already processed
};

// Bound to the context, the seed's descriptor and the list that collects opposite faces.
class FaceClassifier
{
public:
    FaceClassifier(const ApproximateParametricContext& context, const FaceDescriptor& seed,
                   std::vector<TopoDS_Face>& opposite)
        : myContext(context), mySeed(seed), myOpposite(opposite)
    {
    }

    // Classifies `face`; an opposite face is appended to the opposite list.
    FaceClass operator()(const TopoDS_Face& face) const;

private:
    const ApproximateParametricContext& myContext;
    const FaceDescriptor& mySeed;
    std::vector<TopoDS_Face>& myOpposite;
};

// The side faces reached from `seed` over the adjacency, breadth first, through side and
// opposite faces (opposite faces land in the classifier's list, not in the region). The
// seed is never in the region.
std::vector<TopoDS_Face> GrowFaceRegion(const ApproximateParametricContext& context, const TopoDS_Face& seed,
                                        const FaceClassifier& classify);

} // namespace internal
} // namespace vorna

#endif
