/*
 * Runs display object filters over a premultiplied 32-bit picture in place, and estimates how far
 * they draw past its content. ApplyFilters wraps the caller's memory in Pixels and hands it to one
 * routine per filter, so a later filter works on what the earlier ones left. The blur-based
 * routines copy channels into float planes, run them through Blur, and turn the result back into
 * pixels with Pack. Shadows and bevels build a premultiplied effect per pixel and leave the
 * layering to Compose. Convolution and colour matrix undo the premultiplication first and restore
 * it before packing.
 */
#include "flash/movie/filters.h"

#include <algorithm>
#include <cmath>

#include "flash/movie/shape_styles.h"

namespace vela {

namespace {

constexpr int kMaxPasses = 15;
// Blurs wider than this are cut, as in players.
constexpr double kMaxBlur = 255;

// A plane of one channel in floating point, 0..255.
using Plane = std::vector<float>;

// One blur pass along rows or columns: a box `size` pixels wide around each pixel, its two end
// pixels weighted by the part of them the box covers, as players blur.
void BoxPass(Plane& plane, int width, int height, double size, bool alongRows) {
  // A box of one pixel or less changes nothing. Returning here also keeps `full` from becoming -1
  // below.
  if (size <= 1) return;
  const double radius = (size - 1) / 2;
  // Size 4 gives radius 1.5, full 1 and edge 0.5: three whole pixels and two halves, 4 in all.
  // Size 5 gives full 1 and edge 1, which also adds up to 5.
  const int full = static_cast<int>(std::ceil(radius)) - 1;  // pixels each side at full weight
  const float edge = static_cast<float>(radius - full);      // the weight of the next one out
  const int lines = alongRows ? height : width;
  const int length = alongRows ? width : height;
  const std::ptrdiff_t step = alongRows ? 1 : width;
  const float scale = static_cast<float>(1 / size);
  // The pixels are copied out because the loop below overwrites them while later windows still
  // need the old values. The padding on both sides stays zero, so pixels beyond the picture count
  // as empty and the window needs no bounds checks.
  std::vector<float> line(static_cast<std::size_t>(length) + 2 * (full + 2), 0.0f);
  const std::size_t pad = static_cast<std::size_t>(full) + 2;
  for (int l = 0; l < lines; ++l) {
    float* start = plane.data() + (alongRows ? static_cast<std::ptrdiff_t>(l) * width : l);
    for (int i = 0; i < length; ++i) line[pad + static_cast<std::size_t>(i)] = start[i * step];
    // A running sum of the full-weight pixels, plus the two edge ones.
    double sum = 0;
    // The window around pixel 0; its left half lies in the padding.
    for (int k = -full; k <= full; ++k) sum += line[pad + static_cast<std::size_t>(k)];
    for (int i = 0; i < length; ++i) {
      const std::size_t at = pad + static_cast<std::size_t>(i);
      const float edges = line[at - static_cast<std::size_t>(full) - 1] + line[at + static_cast<std::size_t>(full) + 1];
      // Dividing by the size makes the weights add up to 1, so an even area keeps its value.
      start[i * step] = static_cast<float>(sum + edges * edge) * scale;
      // Slides the window one pixel on: the pixel just right of it enters and its leftmost one
      // leaves. The cost per pixel thus does not depend on the blur's size.
      sum += line[at + static_cast<std::size_t>(full) + 1] - line[at - static_cast<std::size_t>(full)];
    }
  }
}

// Repeating the box brings the result closer to a smooth bell shape. The planes stay in floating
// point between passes, so rounding to bytes happens once, in Pack.
void Blur(Plane& plane, int width, int height, double sizeX, double sizeY, int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    BoxPass(plane, width, height, sizeX, true);
    BoxPass(plane, width, height, sizeY, false);
  }
}

// Turns a blur in stage pixels into picture pixels: 200 at scale 2 is cut to 255, while 4 at scale
// 0.25 gives 1, which BoxPass leaves alone.
double BlurSize(double blur, double scale) { return std::min(blur * scale, kMaxBlur); }

int Passes(const Filter& filter) { return std::clamp(filter.passes, 1, kMaxPasses); }

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // premultiplied, 0..255
};

Rgba Unpack(std::uint32_t pixel) {
  return {static_cast<float>((pixel >> 16) & 0xFF), static_cast<float>((pixel >> 8) & 0xFF),
          static_cast<float>(pixel & 0xFF), static_cast<float>(pixel >> 24)};
}

// Colours are held to the alpha, since a premultiplied channel cannot exceed it: alpha 100 with
// red 130 is stored as red 100. This absorbs rounding and overshoot from the sums in Compose.
std::uint32_t Pack(float a, float r, float g, float b) {
  auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  const std::uint32_t alpha = channel(a);
  return alpha << 24 | std::min(channel(r), alpha) << 16 | std::min(channel(g), alpha) << 8 |
         std::min(channel(b), alpha);
}

std::uint32_t Pack(const Rgba& c) { return Pack(c.a, c.r, c.g, c.b); }

// Takes a straight colour and weakens its alpha by `cover`. Alpha 128 at cover 0.5 gives a factor
// of about 0.25, so red 255 becomes about 64.
Rgba Premultiplied(SwfRgba c, float cover) {
  const float a = c.a / 255.0f * cover;
  return {c.r * a, c.g * a, c.b * a, 255.0f * a};
}

Rgba Scaled(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
Rgba Sum(const Rgba& x, const Rgba& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }

// A view of the caller's pixels that does not own them. Rows in memory are `stride` apart, but
// planes are packed at `width`, so At and Index must not be swapped.
class Pixels {
 public:
  Pixels(std::uint32_t* pixels, int width, int height, int stride)
      : pixels_(pixels), width_(width), height_(height), stride_(stride) {}
  std::uint32_t& At(int x, int y) { return pixels_[static_cast<std::ptrdiff_t>(y) * stride_ + x]; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::size_t Count() const { return static_cast<std::size_t>(width_) * height_; }
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

  Plane Alpha() {
    Plane plane(Count());
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) plane[Index(x, y)] = static_cast<float>(At(x, y) >> 24);
    }
    return plane;
  }

 private:
  std::uint32_t* pixels_;
  int width_;
  int height_;
  int stride_;
};

float Sample(const Plane& plane, const Pixels& p, int x, int y, float outside) {
  if (x < 0 || y < 0 || x >= p.Width() || y >= p.Height()) return outside;
  return plane[p.Index(x, y)];
}

// Blurs premultiplied channels, so the colour of faint pixels weighs as little as their alpha
// does.
void BlurPixels(Pixels& p, const Filter& filter, double scale) {
  std::array<Plane, 4> planes;
  for (int c = 0; c < 4; ++c) {
    planes[c].resize(p.Count());
    for (int y = 0; y < p.Height(); ++y) {
      for (int x = 0; x < p.Width(); ++x) {
        // Plane 0 takes the shift 24, alpha, then come red, green and blue; the Pack call below
        // relies on this order.
        planes[c][p.Index(x, y)] = static_cast<float>((p.At(x, y) >> (24 - 8 * c)) & 0xFF);
      }
    }
    Blur(planes[c], p.Width(), p.Height(), BlurSize(filter.blurX, scale), BlurSize(filter.blurY, scale),
         Passes(filter));
  }
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      const std::size_t i = p.Index(x, y);
      p.At(x, y) = Pack(planes[0][i], planes[1][i], planes[2][i], planes[3][i]);
    }
  }
}

// Puts what a filter adds (`effect`, premultiplied) together with the pixels: under them (outer),
// over them and cut to them (inner), or both (on top); knockout leaves the pixels out, and a
// filter that hides its object leaves only the effect.
std::uint32_t Compose(const Rgba& own, const Rgba& effect, bool inner, bool outer, const Filter& filter) {
  const float ownAlpha = own.a / 255.0f;
  const float effectAlpha = effect.a / 255.0f;
  if (inner && outer) {
    if (filter.knockout) return Pack(effect);
    // The effect lies over the pixels, which show through by what its alpha leaves.
    return Pack(Sum(Scaled(own, 1 - effectAlpha), effect));
  }
  if (inner) {
    if (filter.knockout) return Pack(Scaled(effect, ownAlpha));
    if (!filter.compositeSource) return Pack(Scaled(effect, ownAlpha));
    // The effect's alpha is first cut by the pixels' own, so it cannot show where the object is
    // empty; that reduced alpha then covers the object.
    return Pack(Sum(Scaled(effect, ownAlpha), Scaled(own, 1 - effectAlpha * ownAlpha)));
  }
  if (filter.knockout) return Pack(Scaled(effect, 1 - ownAlpha));
  if (!filter.compositeSource) return Pack(effect);
  // The effect lies underneath: with own alpha 0.5 and a full effect, half of the effect is added
  // and the sum is opaque.
  return Pack(Sum(own, Scaled(effect, 1 - ownAlpha)));
}

// Stop ratios of 0..255 become the 0..1 positions of the shape gradients, whose ramp builder is
// reused.
std::array<SwfRgba, 256> Ramp(const Filter& filter) {
  Gradient gradient;
  for (const auto& [ratio, colour] : filter.gradient) gradient.stops.push_back({ratio / 255.0, colour});
  return GradientRamp(gradient);
}

// The angle is in radians and the shift is rounded to whole pixels: distance 4 at a quarter of pi
// gives 2.83 each way, so (3, 3).
std::pair<int, int> Offset(const Filter& filter, double scale) {
  const double distance = filter.distance * scale;
  return {static_cast<int>(std::lround(std::cos(filter.angle) * distance)),
          static_cast<int>(std::lround(std::sin(filter.angle) * distance))};
}

// The ramp's entry at `position` (0..1); positions a negative strength or a damaged blur makes
// are held to the ends.
SwfRgba RampAt(const std::array<SwfRgba, 256>& ramp, float position) {
  // Written as a negation so that NaN, which fails every comparison, also takes the first entry
  // and does not reach the index conversion.
  if (!(position > 0)) return ramp.front();
  return ramp[static_cast<std::size_t>(std::lround(std::min(position, 1.0f) * 255))];
}

// Drop shadows, glows and gradient glows: the blurred alpha of the pixels (or of their outside,
// for inner ones), moved by the distance, in the filter's colour or its gradient's.
void ShadowPixels(Pixels& p, const Filter& filter, double scale) {
  const Plane source = p.Alpha();
  Plane shadow(p.Count(), 0.0f);
  const auto [dx, dy] = Offset(filter, scale);
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      // Outside the picture counts as empty.
      const float moved = Sample(source, p, x - dx, y - dy, 0.0f);
      // Inner shadows fall from the outside of the shape inwards, so they blur the inverted alpha.
      shadow[p.Index(x, y)] = filter.inner ? 255.0f - moved : moved;
    }
  }
  Blur(shadow, p.Width(), p.Height(), BlurSize(filter.blurX, scale), BlurSize(filter.blurY, scale), Passes(filter));
  const bool gradient = filter.kind == Filter::Kind::GradientGlow;
  const std::array<SwfRgba, 256> ramp = gradient ? Ramp(filter) : std::array<SwfRgba, 256>{};
  // On-top sets both flags, which makes Compose lay the effect over everything; otherwise exactly
  // one of them is set.
  const bool inner = filter.inner || filter.onTop;
  const bool outer = !filter.inner || filter.onTop;
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      // Strength multiplies the blurred alpha and the result stops at full cover: 51 of 255 at
      // strength 2 gives 0.4, and at strength 8 gives 1.
      const float cover = std::min(1.0f, shadow[p.Index(x, y)] / 255.0f * static_cast<float>(filter.strength));
      // With a gradient, the cover picks the entry and the entry's own alpha sets the opacity, so
      // no cover is applied a second time.
      const Rgba effect = gradient ? Premultiplied(RampAt(ramp, cover), 1.0f) : Premultiplied(filter.colour, cover);
      p.At(x, y) = Compose(Unpack(p.At(x, y)), effect, inner, outer, filter);
    }
  }
}

// Bevels and gradient bevels: the blurred alpha seen from both sides along the light's angle;
// where the side towards the light is fuller, the highlight shows, on the other side the shadow.
void BevelPixels(Pixels& p, const Filter& filter, double scale) {
  Plane blurred = p.Alpha();
  Blur(blurred, p.Width(), p.Height(), BlurSize(filter.blurX, scale), BlurSize(filter.blurY, scale), Passes(filter));
  const auto [dx, dy] = Offset(filter, scale);
  const bool gradient = filter.kind == Filter::Kind::GradientBevel;
  const std::array<SwfRgba, 256> ramp = gradient ? Ramp(filter) : std::array<SwfRgba, 256>{};
  const bool inner = filter.inner || filter.onTop;
  const bool outer = !filter.inner || filter.onTop;
  std::vector<std::uint32_t> result(p.Count());
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      const float lit = Sample(blurred, p, x + dx, y + dy, 0.0f) / 255.0f;
      const float dark = Sample(blurred, p, x - dx, y - dy, 0.0f) / 255.0f;
      // Signed: above zero the lit side is fuller, below zero the dark side. Flat areas, inside
      // the shape or far from it, give 0.
      const float difference = std::clamp((lit - dark) * static_cast<float>(filter.strength), -1.0f, 1.0f);
      Rgba effect;
      if (gradient) {
        // Maps -1..1 onto the ramp, so flat areas take its middle entry, index 128.
        effect = Premultiplied(RampAt(ramp, 0.5f + difference * 0.5f), 1.0f);
      } else {
        // At most one of the two terms is above zero, so highlight and shadow do not mix in one
        // pixel.
        effect = Sum(Premultiplied(filter.highlight, std::max(0.0f, difference)),
                     Premultiplied(filter.colour, std::max(0.0f, -difference)));
      }
      result[p.Index(x, y)] = Compose(Unpack(p.At(x, y)), effect, inner, outer, filter);
    }
  }
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) p.At(x, y) = result[p.Index(x, y)];
  }
}

void ConvolutionPixels(Pixels& p, const Filter& filter) {
  const int columns = filter.columns;
  const int rows = filter.rows;
  // A kernel with fewer weights than its grid needs leaves the picture as it is.
  if (columns <= 0 || rows <= 0 || filter.kernel.size() < static_cast<std::size_t>(columns) * rows) return;
  // The weights act on straight (not premultiplied) colours, as the format's pictures hold them.
  std::vector<std::array<float, 4>> straight(p.Count());
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      const Rgba c = Unpack(p.At(x, y));
      // Empty pixels have no colour to recover; zero avoids dividing by their alpha.
      const float k = c.a > 0 ? 255.0f / c.a : 0.0f;
      straight[p.Index(x, y)] = {c.r * k, c.g * k, c.b * k, c.a};
    }
  }
  const std::array<float, 4> outside{
      static_cast<float>(filter.defaultColour.r), static_cast<float>(filter.defaultColour.g),
      static_cast<float>(filter.defaultColour.b), static_cast<float>(filter.defaultColour.a)};
  const float divisor = filter.divisor != 0 ? filter.divisor : 1.0f;
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      std::array<float, 4> sum{};
      for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
          // Centres the kernel: three columns cover -1..1, four cover -2..1.
          int sx = x + i - columns / 2;
          int sy = y + j - rows / 2;
          const bool in = sx >= 0 && sy >= 0 && sx < p.Width() && sy < p.Height();
          if (!in && filter.clamp) {
            sx = std::clamp(sx, 0, p.Width() - 1);
            sy = std::clamp(sy, 0, p.Height() - 1);
          }
          // The index is in range only for a pixel inside or clamped to the border, so the default
          // colour must be chosen before `straight` is read.
          const auto& c = in || filter.clamp ? straight[p.Index(sx, sy)] : outside;
          const float w = filter.kernel[static_cast<std::size_t>(j) * columns + i];
          for (int k = 0; k < 4; ++k) sum[k] += c[k] * w;
        }
      }
      float out[4];
      for (int k = 0; k < 4; ++k) out[k] = std::clamp(sum[k] / divisor + filter.bias, 0.0f, 255.0f);
      if (filter.preserveAlpha) out[3] = straight[p.Index(x, y)][3];
      const float a = out[3] / 255.0f;
      // Back to premultiplied with the final alpha. Writing in place is possible because the
      // neighbours are read from `straight`.
      p.At(x, y) = Pack(out[3], out[0] * a, out[1] * a, out[2] * a);
    }
  }
}

void ColourMatrixPixels(Pixels& p, const Filter& filter) {
  const auto& m = filter.matrix;
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      std::uint32_t& pixel = p.At(x, y);
      const float a = static_cast<float>(pixel >> 24);
      float r = 0, g = 0, b = 0;
      if (a > 0) {
        r = static_cast<float>((pixel >> 16) & 0xFF) * 255.0f / a;
        g = static_cast<float>((pixel >> 8) & 0xFF) * 255.0f / a;
        b = static_cast<float>(pixel & 0xFF) * 255.0f / a;
      }
      float out[4];
      for (int row = 0; row < 4; ++row) {
        // Four rows of five: weights for red, green, blue and alpha, then a constant on the 0..255
        // scale. The rows give the new channels in that same order.
        const float* k = m.data() + row * 5;
        out[row] = std::clamp(k[0] * r + k[1] * g + k[2] * b + k[3] * a + k[4], 0.0f, 255.0f);
      }
      const float alpha = out[3] / 255.0f;
      pixel = Pack(out[3], out[0] * alpha, out[1] * alpha, out[2] * alpha);
    }
  }
}

}  // namespace

// The reaches add up because a later filter spreads what an earlier one has already spread.
double FilterReach(const std::vector<Filter>& filters, double pixelsPerStagePixel) {
  double reach = 0;
  for (const Filter& filter : filters) {
    if (filter.kind == Filter::Kind::ColorMatrix) continue;
    if (filter.kind == Filter::Kind::Convolution) {
      const int half = std::max(filter.columns, filter.rows) / 2;  // a kernel's reach past its centre
      reach += half + 1;
      continue;
    }
    // The mean of both blurs, once per pass. Blur 8 by 8 with 3 passes and distance 4 at scale 1
    // gives 24 + 4 + 1 = 29.
    const double blur = (BlurSize(filter.blurX, pixelsPerStagePixel) + BlurSize(filter.blurY, pixelsPerStagePixel)) /
                        2 * Passes(filter);
    const double distance = filter.kind == Filter::Kind::Blur ? 0 : std::fabs(filter.distance) * pixelsPerStagePixel;
    reach += blur + distance + 1;
  }
  return reach;
}

void ApplyFilters(std::uint32_t* pixels, int width, int height, int stride, const std::vector<Filter>& filters,
                  double pixelsPerStagePixel) {
  // An empty picture must stop here: the clamping in ConvolutionPixels needs at least one row and
  // one column.
  if (width <= 0 || height <= 0) return;
  Pixels p(pixels, width, height, stride);
  // Nothing is drawn outside the given width and height, so room for the effects has to be part of
  // the picture beforehand.
  for (const Filter& filter : filters) {
    switch (filter.kind) {
      case Filter::Kind::Blur:
        BlurPixels(p, filter, pixelsPerStagePixel);
        break;
      case Filter::Kind::DropShadow:
      case Filter::Kind::Glow:
      case Filter::Kind::GradientGlow:
        ShadowPixels(p, filter, pixelsPerStagePixel);
        break;
      case Filter::Kind::Bevel:
      case Filter::Kind::GradientBevel:
        BevelPixels(p, filter, pixelsPerStagePixel);
        break;
      case Filter::Kind::Convolution:
        ConvolutionPixels(p, filter);
        break;
      case Filter::Kind::ColorMatrix:
        ColourMatrixPixels(p, filter);
        break;
    }
  }
}

}  // namespace vela
