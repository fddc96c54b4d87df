#pragma once
// A colour as readers hand it on: red, green, blue and alpha, 0 to 255 each.

#include <cstdint>

namespace vela {

struct SwfRgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  bool operator==(const SwfRgba&) const = default;
};

}  // namespace vela
