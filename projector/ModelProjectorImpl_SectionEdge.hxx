// A projected implicit intersection curve: where two faces of the model cross
// without sharing an edge.
#ifndef VORNA_MODELPROJECTORIMPL_SECTIONEDGE_HXX
#define VORNA_MODELPROJECTORIMPL_SECTIONEDGE_HXX

#include "ModelProjectorImpl_EdgeCurve.hxx"

namespace vorna {
namespace internal {

class ModelProjectorImpl_SectionEdge : public ModelProjectorImpl_EdgeCurve
{
public:
    ModelProjectorImpl_SectionEdge() = default;
    ModelProjectorImpl_SectionEdge(const ModelProjectorImpl_SectionEdge&) = default;
    ModelProjectorImpl_SectionEdge(ModelProjectorImpl_SectionEdge&& other) noexcept
        : ModelProjectorImpl_EdgeCurve(std::move(other))
    {
    }

    DEFINE_STANDARD_RTTI_INLINE(ModelProjectorImpl_SectionEdge, ModelProjectorImpl_EdgeCurve)
};

} // namespace internal
} // namespace vorna

#endif
