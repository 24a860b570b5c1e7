// Helpers shared by the libFuzzer harnesses: values drawn from the fuzzer's bytes with
// the special cases that users' data brings (NaN, infinities, huge and tiny values,
// values on a small grid so that vertices coincide), and a check that aborts with a
// message (a failed check is a finding, like a crash).
#ifndef VORNA_TESTS_FUZZ_COMMON_HXX
#define VORNA_TESTS_FUZZ_COMMON_HXX

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vorna {
namespace fuzz {

// Aborts with the failed condition: libFuzzer saves the input as a crash.
#define VORNA_FUZZ_CHECK(cond)                                                            \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (false)

// A coordinate: mostly on a small grid (so that vertices and edges coincide), else any
// double the bytes spell, or one of the values that break naive arithmetic.
inline double Coordinate(FuzzedDataProvider& data)
{
    switch (data.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -std::numeric_limits<double>::infinity();
    case 3: return data.ConsumeBool() ? 1e300 : -1e300;
    case 4: return data.ConsumeBool() ? 1e-300 : -0.0;
    case 5: return data.ConsumeFloatingPoint<double>();
    case 6: return data.ConsumeFloatingPointInRange<double>(-1e12, 1e12);
    case 7: return 1e-9 * data.ConsumeIntegralInRange<int>(-4, 4);
    default: return data.ConsumeIntegralInRange<int>(-4, 4);
    }
}

// A finite value in [low, high], taken from the bytes.
inline double InRange(FuzzedDataProvider& data, double low, double high)
{
    return data.ConsumeFloatingPointInRange<double>(low, high);
}

inline bool IsFinite(double x)
{
    return std::isfinite(x);
}

} // namespace fuzz
} // namespace vorna

#endif
