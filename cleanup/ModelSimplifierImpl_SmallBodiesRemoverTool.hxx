// Implementation object of small-bodies removal: the predicate (from the base), then the
// parameters with their defaults, doubles first, then bools, then the working state of
// the last Perform.
#ifndef VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESREMOVERTOOL_HXX
#define VORNA_MODELSIMPLIFIERIMPL_SMALLBODIESREMOVERTOOL_HXX

#include "ModelSimplifierImpl_SimplifierTool.hxx"

#include "ModelSimplifierImpl_SmallBodiesBoxTable.hxx"

#include <ModelData/ModelData_Box.hxx>
#include <ModelData/ModelData_Model.hxx>

namespace vorna {
namespace internal {

class ModelSimplifierImpl_SmallBodiesRemoverTool : public ModelSimplifierImpl_SimplifierTool
{
public:
    double Threshold = 0.1;
    double VisualQualityThreshold = 0.06;
    bool RemovalIsVisualQualityAware = true;
    // Whether the bodies are meshed and sampled on several threads (the decisions do not
    // depend on it); the thread count is oneTBB's.
    bool AllowConcurrency = true;

    // Working state, filled by Perform and kept until the next one.
    // The model of the last Perform (a handle to the caller's input model).
    ModelData_Model WorkingModel;
    // The box of every body occurrence: world boxes in visual-quality-aware mode, local
    // boxes otherwise; rejected bodies are taken out by Perform.
    ModelSimplifierImpl_SmallBodiesBoxTable BodyBoxTable;
    // The union of the world boxes of every body and poly representation.
    ModelData_Box ModelBox;
};

} // namespace internal
} // namespace vorna

#endif
