// Implementation object of the solid splitter's tool: its three switches.
#ifndef VORNA_ADVANCEDGEOMIMPL_SOLIDSPLITTERTOOL_HXX
#define VORNA_ADVANCEDGEOMIMPL_SOLIDSPLITTERTOOL_HXX

#include <Base/Base_Allocator.hxx>

namespace vorna {
namespace internal {

class AdvancedGeomImpl_SolidSplitterTool
{
public:
    VORNA_DEFINE_ALLOCATION_OPERATORS

    // Reject a cap that crosses the edges of its own piece or group.
    bool PerformInterferenceCheck = true;
    // Sew every opening of a piece, keep open pieces as shells, resolve overlapping pieces.
    bool SewComplexHoles = true;
    // Resolve overlaps by Boolean cuts; only used together with SewComplexHoles.
    bool UseBooleanOperations = true;
};

} // namespace internal
} // namespace vorna

#endif
