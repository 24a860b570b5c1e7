// Implementation object of small-bodies removal: the predicate (from the base), then the
// parameters with their defaults, doubles first, then bools.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESREMOVERTOOL_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESREMOVERTOOL_HXX

#include <ModelSimplifier/ModelSimplifier_SimplifierTool.hxx>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_SmallBodiesRemoverTool : public ModelSimplifierImpl_SimplifierTool
{
public:
    double Threshold = 0.1;
    double VisualQualityThreshold = 0.06;
    bool RemovalIsVisualQualityAware = true;
};

} // namespace internal
} // namespace vorna

#endif
