#pragma once
// Pixels that a movie's scripts make and change (BitmapData). Clips they are attached to and
// fills that use them show them as they are at each picture, so they are shared, not copied.

#include <cstdint>
#include <vector>

#include "flash/movie/shape_geometry.h"

namespace vela {

struct ScriptBitmap {
  int width = 0;
  int height = 0;
  bool transparent = true;  // without transparency every pixel is opaque
  // Premultiplied 0xAARRGGBB, row after row, as the bitmap decoders give them.
  std::vector<std::uint32_t> pixels;

  // What it covers in the twips of the clip it is attached to.
  SwfBounds Bounds() const {
    SwfBounds bounds;
    if (width <= 0 || height <= 0) return bounds;
    bounds.Add({0, 0});
    bounds.Add({width * 20.0, height * 20.0});
    return bounds;
  }
};

}  // namespace vela
