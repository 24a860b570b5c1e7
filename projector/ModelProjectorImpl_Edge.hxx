// A projected piece of a model edge.
#ifndef VORNA_MODELPROJECTORIMPL_EDGE_HXX
#define VORNA_MODELPROJECTORIMPL_EDGE_HXX

#include "ModelProjectorImpl_EdgeCurve.hxx"

namespace vorna {
namespace internal {

class ModelProjectorImpl_Edge : public ModelProjectorImpl_EdgeCurve
{
public:
    ModelProjectorImpl_Edge() = default;
    ModelProjectorImpl_Edge(const ModelProjectorImpl_Edge&) = default;
    ModelProjectorImpl_Edge(ModelProjectorImpl_Edge&& other) noexcept
        : ModelProjectorImpl_EdgeCurve(std::move(other)), myIsEdgeOn(other.myIsEdgeOn)
    {
    }

    // Set when one of the edge's two faces is seen exactly from the side along the
    // piece; such a piece is kept even when smooth edges are discarded.
    bool IsEdgeOn() const { return myIsEdgeOn; }
    void SetEdgeOn(bool value) { myIsEdgeOn = value; }

    DEFINE_STANDARD_RTTI_INLINE(ModelProjectorImpl_Edge, ModelProjectorImpl_EdgeCurve)

private:
    bool myIsEdgeOn = false;
};

} // namespace internal
} // namespace vorna

#endif
