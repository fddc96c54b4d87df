#pragma once
// Display object filters as PlaceObject3 and button records hold them: blur, drop shadow, glow,
// bevel, gradient glow, gradient bevel, convolution and colour matrix.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "flash/format/field_reader.h"
#include "flash/format/rgba.h"

namespace vela {

struct Filter {
  enum class Kind : std::uint8_t {
    DropShadow,
    Blur,
    Glow,
    Bevel,
    GradientGlow,
    Convolution,
    ColorMatrix,
    GradientBevel
  };
  Kind kind = Kind::Blur;
  SwfRgba colour;
  double blurX = 0;  // pixels of the stage
  double blurY = 0;
  double angle = 0;  // radians
  double distance = 0;
  double strength = 1;
  bool inner = false;
  bool knockout = false;
  bool compositeSource = true;  // false hides the object, leaving only what the filter adds
  bool onTop = false;           // bevels: inner and outer at once
  int passes = 1;
  std::array<float, 20> matrix{};                          // colour matrix: four rows of r, g, b, a, offset
  SwfRgba highlight;                                       // bevels; `colour` is their shadow
  std::vector<std::pair<std::uint8_t, SwfRgba>> gradient;  // gradient glows and bevels: ratio, colour
  // Convolution: `columns` x `rows` weights row by row, the sum divided and biased.
  int columns = 0;
  int rows = 0;
  float divisor = 1;
  float bias = 0;
  std::vector<float> kernel;
  SwfRgba defaultColour{0, 0, 0, 0};  // what lies outside the picture unless edges are clamped
  bool clamp = true;
  bool preserveAlpha = true;
};

std::vector<Filter> ReadFilters(FieldReader& in);

}  // namespace vela
