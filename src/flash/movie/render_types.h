#pragma once
// Geometry and colour values of the movie renderer: points in twips, affine matrices, colours and
// colour transforms, converted once from the bit-packed records of the format library.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "flash/format/records.h"
#include "flash/format/rgba.h"

namespace vela {

struct SwfPoint {
  double x = 0;
  double y = 0;
  bool operator==(const SwfPoint&) const = default;
};

// Twips in a pixel of the stage.
inline constexpr double kTwipsPerPixel = 20;

// x' = a*x + c*y + tx; y' = b*x + d*y + ty.
struct SwfMatrix {
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double tx = 0;
  double ty = 0;

  static SwfMatrix From(const TSWF_MATRIX& record);
  static SwfMatrix Translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static SwfMatrix Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

  SwfPoint Map(SwfPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The matrix that applies `inner` first and then this one.
  SwfMatrix operator*(const SwfMatrix& inner) const;
  // Every value finite and of a size a picture can use.
  bool IsUsable() const;
  // Interpolation for morph shapes: t = 0 gives `from`, t = 1 gives `to`.
  static SwfMatrix Lerp(const SwfMatrix& from, const SwfMatrix& to, double t);
};

// Interpolation for morph shapes: t = 0 gives `from`, t = 1 gives `to`.
SwfRgba Lerp(SwfRgba from, SwfRgba to, double t);

// Colour transform: channel * mult + add, each channel clamped to 0..255.
struct ColorTransform {
  double mult[4] = {1, 1, 1, 1};  // red, green, blue, alpha
  double add[4] = {0, 0, 0, 0};

  static ColorTransform From(const TSWF_CXFORM& record);
  static ColorTransform From(const TSWF_CXFORMWITHALPHA& record);

  SwfRgba Apply(SwfRgba colour) const;
  // The transform that applies this one first and then `outer`.
  ColorTransform Then(const ColorTransform& outer) const;
  bool IsIdentity() const;
  // Only the alpha multiplier differs from the identity.
  bool IsAlphaOnly() const;
};

// A channel value held to 0..255; NaN (from a script's colour transform) is 0.
inline std::uint8_t ClampChannel(double value) {
  return std::isnan(value) ? 0 : static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace vela
