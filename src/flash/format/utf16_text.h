#pragma once
// Text in UTF-16 code units, as the Flash Player's scripts count it, and back to UTF-8.

#include <string>
#include <string_view>

namespace vela {

// Bytes that are not UTF-8 stand for themselves; unpaired surrogates become U+FFFD.
std::u16string Utf16(std::string_view text);
std::string Utf8(std::u16string_view text);

}  // namespace vela
