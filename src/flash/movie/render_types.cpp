/*
 * Turns the bit-packed matrix and colour transform records into doubles, and supplies the
 * arithmetic the renderer needs to combine them. Terms a record leaves out keep their identity
 * defaults, so a converted value can be multiplied or chained without further checks. Matrices
 * chain through `operator*` with the inner one on the right, colour transforms through `Then` with
 * the inner one on the left. Chaining never clamps; colour channels are held to 0..255 only when a
 * colour is produced.
 */
#include "flash/movie/render_types.h"

#include <cmath>

namespace vela {

namespace {

// Beyond this a coordinate in twips means nothing on any picture, and painting it only risks
// overflow in the rasteriser.
constexpr double kLargestUsableValue = 1e9;

bool Usable(double value) { return std::isfinite(value) && std::fabs(value) < kLargestUsableValue; }

}  // namespace

SwfMatrix SwfMatrix::From(const TSWF_MATRIX& record) {
  // Starts as the identity: a record without scale keeps a and d at 1, where 0 would collapse the
  // object.
  SwfMatrix m;
  if (record.HasScale) {
    m.a = Fixed16ToFloat(record.ScaleX);
    m.d = Fixed16ToFloat(record.ScaleY);
  }
  if (record.HasRotate) {
    m.b = Fixed16ToFloat(record.RotateSkew0);
    m.c = Fixed16ToFloat(record.RotateSkew1);
  }
  m.tx = record.TranslateX;
  m.ty = record.TranslateY;
  return m;
}

SwfMatrix SwfMatrix::operator*(const SwfMatrix& inner) const {
  return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
          b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
}

bool SwfMatrix::IsUsable() const {
  return Usable(a) && Usable(b) && Usable(c) && Usable(d) && Usable(tx) && Usable(ty);
}

SwfMatrix SwfMatrix::Lerp(const SwfMatrix& from, const SwfMatrix& to, double t) {
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  return {mix(from.a, to.a), mix(from.b, to.b),   mix(from.c, to.c),
          mix(from.d, to.d), mix(from.tx, to.tx), mix(from.ty, to.ty)};
}

SwfRgba Lerp(SwfRgba from, SwfRgba to, double t) {
  // The difference is taken as int, so falling channels work: 200 to 100 at t = 0.5 gives 150.
  auto mix = [t](std::uint8_t x, std::uint8_t y) { return ClampChannel(std::lround(x + (y - x) * t)); };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

ColorTransform ColorTransform::From(const TSWF_CXFORM& record) {
  ColorTransform t;
  if (record.HasMultTerms) {
    // A term of 256 is a factor of 1, so 128 halves the channel.
    t.mult[0] = record.RedMultTerm / 256.0;
    t.mult[1] = record.GreenMultTerm / 256.0;
    t.mult[2] = record.BlueMultTerm / 256.0;
  }
  if (record.HasAddTerms) {
    t.add[0] = record.RedAddTerm;
    t.add[1] = record.GreenAddTerm;
    t.add[2] = record.BlueAddTerm;
  }
  return t;
}

ColorTransform ColorTransform::From(const TSWF_CXFORMWITHALPHA& record) {
  // The cast picks the overload for the plain record; without it this function would call itself
  // for ever.
  ColorTransform t = From(static_cast<const TSWF_CXFORM&>(record));
  if (record.HasMultTerms) t.mult[3] = record.AlphaMultTerm / 256.0;
  if (record.HasAddTerms) t.add[3] = record.AlphaAddTerm;
  return t;
}

SwfRgba ColorTransform::Apply(SwfRgba colour) const {
  return {ClampChannel(colour.r * mult[0] + add[0]), ClampChannel(colour.g * mult[1] + add[1]),
          ClampChannel(colour.b * mult[2] + add[2]), ClampChannel(colour.a * mult[3] + add[3])};
}

ColorTransform ColorTransform::Then(const ColorTransform& outer) const {
  ColorTransform t;
  for (int i = 0; i < 4; ++i) {
    t.mult[i] = mult[i] * outer.mult[i];
    // The inner offset is scaled by the outer factor too: c * 0.5 + 10 followed by * 2 + 5 is c *
    // 1 + 25.
    t.add[i] = add[i] * outer.mult[i] + outer.add[i];
  }
  return t;
}

bool ColorTransform::IsIdentity() const {
  for (int i = 0; i < 4; ++i) {
    if (mult[i] != 1 || add[i] != 0) return false;
  }
  return true;
}

bool ColorTransform::IsAlphaOnly() const {
  for (int i = 0; i < 3; ++i) {
    if (mult[i] != 1 || add[i] != 0) return false;
  }
  return add[3] == 0;
}

}  // namespace vela
