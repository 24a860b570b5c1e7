// Outcome values shared by the core's recognisers of analytic geometry.
#ifndef VORNA_ALGORECOGNITION_STATUS_HXX
#define VORNA_ALGORECOGNITION_STATUS_HXX

namespace vorna {
namespace internal {

// How a recognition run ended.
enum AlgoRecognition_Status : int
{
    AlgoRecognition_NotDone = 0, // Perform was not called yet
    AlgoRecognition_Failed = 1,  // the input could not be sampled (degenerate range, singular everywhere)
    AlgoRecognition_Done = 2     // the input was sampled and judged; see the result kind
};

// What the recognition found.
enum AlgoRecognition_ResultKind : int
{
    AlgoRecognition_RK_None = 0,      // nothing (not done, or failed)
    AlgoRecognition_RK_Input = 1,     // the input is already analytic; Result() is the input itself
    AlgoRecognition_RK_FreeForm = 2,  // no analytic geometry lies within the tolerance
    AlgoRecognition_RK_Recognized = 3 // Result() is a new analytic geometry within the tolerance of the input
};

} // namespace internal
} // namespace vorna

#endif
