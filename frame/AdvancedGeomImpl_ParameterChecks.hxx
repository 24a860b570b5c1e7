// Checks of the numeric parameters that tools take from their users: a value that
// cannot mean anything (NaN, an infinity, a negative size) is refused with
// std::invalid_argument naming the parameter, instead of being taken silently.
#ifndef VORNA_ADVANCEDGEOMIMPL_PARAMETERCHECKS_HXX
#define VORNA_ADVANCEDGEOMIMPL_PARAMETERCHECKS_HXX

#include <cmath>
#include <stdexcept>
#include <string>

namespace vorna {
namespace internal {

// Throws std::invalid_argument "<what> must be a finite number >= 0" unless `value` is
// finite and not negative.
inline void AdvancedGeomImpl_CheckFiniteNonNegative(double value, const char* what)
{
    if (!(std::isfinite(value) && value >= 0.0)) {
        throw std::invalid_argument(std::string(what) + " must be a finite number >= 0");
    }
}

// Throws std::invalid_argument "<what> must be a finite number > 0" unless `value` is
// finite and positive.
inline void AdvancedGeomImpl_CheckFinitePositive(double value, const char* what)
{
    if (!(std::isfinite(value) && value > 0.0)) {
        throw std::invalid_argument(std::string(what) + " must be a finite number > 0");
    }
}

} // namespace internal
} // namespace vorna

#endif
