#pragma once
// Display object filters of PlaceObject3 and button records, and the pixel work of those the
// renderer draws: blur, drop shadow, glow and colour matrix. Bevels, gradient glows and bevels
// and convolutions are read and left out of the picture.

#include <array>
#include <cstdint>
#include <vector>

#include "flash/movie/field_reader.h"

namespace vela {

struct Filter {
  enum class Kind : std::uint8_t { DropShadow, Blur, Glow, Bevel, GradientGlow, Convolution, ColorMatrix, GradientBevel };
  Kind kind = Kind::Blur;
  SwfRgba colour;
  double blurX = 0;  // pixels of the stage
  double blurY = 0;
  double angle = 0;  // radians
  double distance = 0;
  double strength = 1;
  bool inner = false;
  bool knockout = false;
  bool compositeSource = true;
  int passes = 1;
  std::array<float, 20> matrix{};  // colour matrix: four rows of r, g, b, a, offset
};

std::vector<Filter> ReadFilters(FieldReader& in);

// How far, in picture pixels, the filters draw beyond what they are applied to.
double FilterReach(const std::vector<Filter>& filters, double pixelsPerStagePixel);

// Applies the filters in order to premultiplied 0xAARRGGBB pixels, `stride` pixels a row.
void ApplyFilters(std::uint32_t* pixels, int width, int height, int stride, const std::vector<Filter>& filters,
                  double pixelsPerStagePixel);

}  // namespace vela
