#pragma once
// Conversions between the colours scripts give and read (0xAARRGGBB) and the premultiplied
// pixels of their bitmaps.

#include <algorithm>
#include <cstdint>

#include "flash/movie/script_bitmap.h"

namespace vela::avm1 {

inline std::uint32_t Premultiplied(std::uint32_t argb) {
  const std::uint32_t alpha = argb >> 24;
  if (alpha == 255) return argb;
  auto channel = [&](int shift) { return (((argb >> shift) & 0xFF) * alpha + 127) / 255 << shift; };
  return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

inline std::uint32_t Unmultiplied(std::uint32_t pixel) {
  const std::uint32_t alpha = pixel >> 24;
  if (alpha == 255) return pixel;
  if (alpha == 0) return 0;
  auto channel = [&](int shift) {
    return std::min<std::uint32_t>(255, ((pixel >> shift) & 0xFF) * 255 / alpha) << shift;
  };
  return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

// A colour as a pixel of `bitmap`: opaque unless the bitmap is transparent.
inline std::uint32_t PixelOf(const ScriptBitmap& bitmap, std::uint32_t argb) {
  return bitmap.transparent ? Premultiplied(argb) : (argb | 0xFF000000u);
}

}  // namespace vela::avm1
