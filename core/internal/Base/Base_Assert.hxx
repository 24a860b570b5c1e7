// Invariant checks of the core and of every toolkit. VORNA_ASSERT(condition) states what the code relies on at that
// point (a welded input, an index in range, sorted parameters). In builds configured
// with VORNA_ASSERTS (on in the sanitizer build) a false condition prints where it failed
// and aborts, so sanitizers, fuzzers and tests stop at the first broken invariant; in
// other builds the condition is not evaluated.
#ifndef VORNA_BASE_ASSERT_HXX
#define VORNA_BASE_ASSERT_HXX

#ifdef VORNA_ENABLE_ASSERTS

#include <cstdio>
#include <cstdlib>

namespace vorna {
namespace internal {

[[noreturn]] inline void Base_AssertFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}

} // namespace internal
} // namespace vorna

#define VORNA_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::vorna::internal::Base_AssertFailed(#condition, __FILE__, __LINE__))

#else

#define VORNA_ASSERT(condition) static_cast<void>(0)

#endif

#endif
