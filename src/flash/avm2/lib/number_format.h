#pragma once
// Number.toFixed, toPrecision and toExponential as the player writes them (which differs from
// ECMAScript: toPrecision never switches to exponents for small numbers, toExponential cuts
// digits instead of rounding, toFixed(0) rounds the shortest digits).

#include <string>

namespace vela::avm2 {

// `digits` is checked by the caller (0 to 20, 1 to 21 for toPrecision).
std::u16string ToFixedText(double value, int digits);
std::u16string ToPrecisionText(double value, int precision);
std::u16string ToExponentialText(double value, int digits);

}  // namespace vela::avm2
