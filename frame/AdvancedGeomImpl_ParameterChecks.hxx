// Checks of tool parameters at Perform: a value that cannot mean anything (not a number,
// infinite, negative where a size or a fraction is asked) is refused with
// std::invalid_argument naming the parameter.
#ifndef VORNA_ADVANCEDGEOMIMPL_PARAMETERCHECKS_HXX
#define VORNA_ADVANCEDGEOMIMPL_PARAMETERCHECKS_HXX

#include <cmath>
#include <stdexcept>
#include <string>

namespace vorna {
namespace internal {

// Throws std::invalid_argument naming `what` unless `value` is finite and at least 0.
inline void AdvancedGeomImpl_CheckFiniteNonNegative(double value, const char* what)
{
    if (!(std::isfinite(value) && value >= 0.0)) {
        throw std::invalid_argument(std::string(what) + " must be finite and not negative, got " +
                                    std::to_string(value));
    }
}

// Throws std::invalid_argument naming `what` unless `value` is finite and above 0.
inline void AdvancedGeomImpl_CheckFinitePositive(double value, const char* what)
{
    if (!(std::isfinite(value) && value > 0.0)) {
        throw std::invalid_argument(std::string(what) + " must be finite and positive, got " + std::to_string(value));
    }
}

} // namespace internal
} // namespace vorna

#endif
