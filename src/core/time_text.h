#pragma once

#include <string>

namespace vela {

// "00:00:00" (hours, minutes, seconds) of the whole seconds in `seconds`; each part is two
// characters, so 100 hours and more show their first two digits.
std::string FormatSeconds(const std::string& pattern, double seconds);

// Text of exactly `width` characters for a one-character fill: the fill repeated in front for
// every missing character, or the text cut to its first `width` characters.
std::string PadLeft(const std::string& text, const std::string& fill, int width);

}  // namespace vela
