#pragma once
// Base64 with the RFC 2045 alphabet and "=" padding, no line breaks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vela {

using Bytes = std::vector<std::uint8_t>;

std::string EncodeBase64(const std::uint8_t* data, std::size_t size);
inline std::string EncodeBase64(const Bytes& bytes) { return EncodeBase64(bytes.data(), bytes.size()); }
inline std::string EncodeBase64(std::string_view text) {
  return EncodeBase64(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Skips every character outside the alphabet (line breaks, blanks and "=" included); a final
// group of 2 or 3 characters yields 1 or 2 bytes, a single dangling character nothing.
Bytes DecodeBase64(std::string_view text);

}  // namespace vela
