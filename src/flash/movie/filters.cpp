#include "flash/movie/filters.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "flash/format/swf_error.h"

namespace vela {

namespace {

constexpr int kMaxPasses = 15;
// Blurs wider than this are cut: they would only cost time.
constexpr int kMaxRadius = 255;

double Fixed16(FieldReader& in) { return static_cast<std::int32_t>(in.U32()) / 65536.0; }
double Fixed8(FieldReader& in) { return in.S16() / 256.0; }
float Float32(FieldReader& in) { return std::bit_cast<float>(in.U32()); }

void ReadShadowFlags(FieldReader& in, Filter& filter, int passBits) {
  const std::uint8_t flags = in.U8();
  filter.inner = (flags & 0x80) != 0;
  filter.knockout = (flags & 0x40) != 0;
  filter.compositeSource = (flags & 0x20) != 0;
  filter.passes = flags & ((1 << passBits) - 1);
}

void SkipGradientFilter(FieldReader& in) {
  const std::size_t colours = in.U8();
  in.Count(colours, 5);
  in.Bytes().Skip(colours * 5 + 19);
}

// A plane of one channel in floating point, for the blurs.
using Plane = std::vector<float>;

// One box blur pass along rows (step 1) or columns (step = width), `radius` on each side.
void BoxPass(Plane& plane, int width, int height, int radius, bool alongRows) {
  if (radius <= 0) return;
  const int lines = alongRows ? height : width;
  const int length = alongRows ? width : height;
  const std::ptrdiff_t step = alongRows ? 1 : width;
  std::vector<float> line(static_cast<std::size_t>(length));
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    float* start = plane.data() + (alongRows ? static_cast<std::ptrdiff_t>(l) * width : l);
    for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = start[i * step];
    float sum = 0;
    for (int i = 0; i <= std::min(radius, length - 1); ++i) sum += line[static_cast<std::size_t>(i)];
    for (int i = 0; i < length; ++i) {
      start[i * step] = sum * scale;
      const int enter = i + radius + 1;
      const int leave = i - radius;
      if (enter < length) sum += line[static_cast<std::size_t>(enter)];
      if (leave >= 0) sum -= line[static_cast<std::size_t>(leave)];
    }
  }
}

void Blur(Plane& plane, int width, int height, int radiusX, int radiusY, int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    BoxPass(plane, width, height, radiusX, true);
    BoxPass(plane, width, height, radiusY, false);
  }
}

int Radius(double blur, double scale) {
  return std::clamp(static_cast<int>(std::lround((blur * scale - 1) / 2)), 0, kMaxRadius);
}

int Passes(const Filter& filter) { return std::clamp(filter.passes, 1, kMaxPasses); }

std::uint32_t Pack(float a, float r, float g, float b) {
  auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  const std::uint32_t alpha = channel(a);
  return alpha << 24 | std::min(channel(r), alpha) << 16 | std::min(channel(g), alpha) << 8 | std::min(channel(b), alpha);
}

void BlurPixels(std::uint32_t* pixels, int width, int height, int stride, const Filter& filter, double scale) {
  std::array<Plane, 4> planes;
  for (int c = 0; c < 4; ++c) {
    planes[c].resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        planes[c][static_cast<std::size_t>(y) * width + x] =
            static_cast<float>((pixels[static_cast<std::ptrdiff_t>(y) * stride + x] >> (24 - 8 * c)) & 0xFF);
      }
    }
    Blur(planes[c], width, height, Radius(filter.blurX, scale), Radius(filter.blurY, scale), Passes(filter));
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      pixels[static_cast<std::ptrdiff_t>(y) * stride + x] = Pack(planes[0][i], planes[1][i], planes[2][i], planes[3][i]);
    }
  }
}

// Drop shadows and glows: the blurred alpha of the pixels (or of their outside, for inner ones)
// in the filter's colour, moved by its distance, under the pixels (or over them, inner).
void ShadowPixels(std::uint32_t* pixels, int width, int height, int stride, const Filter& filter, double scale) {
  const std::size_t count = static_cast<std::size_t>(width) * height;
  Plane source(count);
  Plane shadow(count, 0.0f);
  const double distance = filter.kind == Filter::Kind::DropShadow ? filter.distance * scale : 0;
  const int dx = static_cast<int>(std::lround(std::cos(filter.angle) * distance));
  const int dy = static_cast<int>(std::lround(std::sin(filter.angle) * distance));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float alpha = static_cast<float>(pixels[static_cast<std::ptrdiff_t>(y) * stride + x] >> 24);
      source[static_cast<std::size_t>(y) * width + x] = alpha;
      const int sx = x - dx;
      const int sy = y - dy;
      float moved = filter.inner ? 255.0f : 0.0f;  // outside the picture counts as empty
      if (sx >= 0 && sy >= 0 && sx < width && sy < height) {
        moved = static_cast<float>(pixels[static_cast<std::ptrdiff_t>(sy) * stride + sx] >> 24);
        if (filter.inner) moved = 255.0f - moved;
      }
      shadow[static_cast<std::size_t>(y) * width + x] = moved;
    }
  }
  Blur(shadow, width, height, Radius(filter.blurX, scale), Radius(filter.blurY, scale), Passes(filter));

  const float colourAlpha = filter.colour.a / 255.0f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      std::uint32_t& pixel = pixels[static_cast<std::ptrdiff_t>(y) * stride + x];
      const float own = source[i] / 255.0f;
      float cover = std::min(1.0f, shadow[i] / 255.0f * static_cast<float>(filter.strength)) * colourAlpha;
      if (filter.inner) cover *= own;  // an inner shadow stays inside the pixels
      const float sa = cover * 255.0f;
      const float sr = filter.colour.r * cover;
      const float sg = filter.colour.g * cover;
      const float sb = filter.colour.b * cover;
      const float pa = static_cast<float>(pixel >> 24);
      const float pr = static_cast<float>((pixel >> 16) & 0xFF);
      const float pg = static_cast<float>((pixel >> 8) & 0xFF);
      const float pb = static_cast<float>(pixel & 0xFF);
      if (filter.knockout) {
        // Only the shadow, where the pixels are not (outer) or within them (inner).
        const float keep = filter.inner ? 1.0f : 1.0f - own;
        pixel = Pack(sa * keep, sr * keep, sg * keep, sb * keep);
      } else if (!filter.compositeSource) {
        pixel = Pack(sa, sr, sg, sb);
      } else if (filter.inner) {
        const float under = 1.0f - cover;  // the shadow over the pixels
        pixel = Pack(pa, sr + pr * under, sg + pg * under, sb + pb * under);
      } else {
        const float under = 1.0f - own;  // the pixels over the shadow
        pixel = Pack(pa + sa * under, pr + sr * under, pg + sg * under, pb + sb * under);
      }
    }
  }
}

void ColourMatrixPixels(std::uint32_t* pixels, int width, int height, int stride, const Filter& filter) {
  const auto& m = filter.matrix;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t& pixel = pixels[static_cast<std::ptrdiff_t>(y) * stride + x];
      const float a = static_cast<float>(pixel >> 24);
      float r = 0, g = 0, b = 0;
      if (a > 0) {
        r = static_cast<float>((pixel >> 16) & 0xFF) * 255.0f / a;
        g = static_cast<float>((pixel >> 8) & 0xFF) * 255.0f / a;
        b = static_cast<float>(pixel & 0xFF) * 255.0f / a;
      }
      float out[4];
      for (int row = 0; row < 4; ++row) {
        const float* k = m.data() + row * 5;
        out[row] = std::clamp(k[0] * r + k[1] * g + k[2] * b + k[3] * a + k[4], 0.0f, 255.0f);
      }
      const float alpha = out[3] / 255.0f;
      pixel = Pack(out[3], out[0] * alpha, out[1] * alpha, out[2] * alpha);
    }
  }
}

}  // namespace

std::vector<Filter> ReadFilters(FieldReader& in) {
  std::vector<Filter> filters;
  const int count = in.U8();
  for (int i = 0; i < count; ++i) {
    Filter filter;
    const std::uint8_t kind = in.U8();
    switch (kind) {
      case 0:  // drop shadow
      case 2:  // glow
        filter.kind = kind == 0 ? Filter::Kind::DropShadow : Filter::Kind::Glow;
        filter.colour = in.Rgba();
        filter.blurX = Fixed16(in);
        filter.blurY = Fixed16(in);
        if (kind == 0) {
          filter.angle = Fixed16(in);
          filter.distance = Fixed16(in);
        }
        filter.strength = Fixed8(in);
        ReadShadowFlags(in, filter, 5);
        break;
      case 1:
        filter.kind = Filter::Kind::Blur;
        filter.blurX = Fixed16(in);
        filter.blurY = Fixed16(in);
        filter.passes = in.U8() >> 3;
        break;
      case 3:
        filter.kind = Filter::Kind::Bevel;
        in.Count(27, 1);
        in.Bytes().Skip(27);
        break;
      case 4:
      case 7:
        filter.kind = kind == 4 ? Filter::Kind::GradientGlow : Filter::Kind::GradientBevel;
        SkipGradientFilter(in);
        break;
      case 5: {
        filter.kind = Filter::Kind::Convolution;
        const std::size_t columns = in.U8();
        const std::size_t rows = in.U8();
        in.Count(8 + columns * rows * 4 + 5, 1);
        in.Bytes().Skip(8 + columns * rows * 4 + 5);
        break;
      }
      case 6:
        filter.kind = Filter::Kind::ColorMatrix;
        for (float& entry : filter.matrix) entry = Float32(in);
        break;
      default:
        throw SwfError("Unknown filter.");
    }
    filters.push_back(filter);
  }
  return filters;
}

double FilterReach(const std::vector<Filter>& filters, double pixelsPerStagePixel) {
  double reach = 0;
  for (const Filter& filter : filters) {
    if (filter.kind != Filter::Kind::Blur && filter.kind != Filter::Kind::DropShadow &&
        filter.kind != Filter::Kind::Glow) {
      continue;
    }
    const int passes = Passes(filter);
    const double blur = (Radius(filter.blurX, pixelsPerStagePixel) + Radius(filter.blurY, pixelsPerStagePixel)) * passes;
    reach += blur + std::fabs(filter.distance) * pixelsPerStagePixel;
  }
  return reach;
}

void ApplyFilters(std::uint32_t* pixels, int width, int height, int stride, const std::vector<Filter>& filters,
                  double pixelsPerStagePixel) {
  if (width <= 0 || height <= 0) return;
  for (const Filter& filter : filters) {
    switch (filter.kind) {
      case Filter::Kind::Blur:
        BlurPixels(pixels, width, height, stride, filter, pixelsPerStagePixel);
        break;
      case Filter::Kind::DropShadow:
      case Filter::Kind::Glow:
        ShadowPixels(pixels, width, height, stride, filter, pixelsPerStagePixel);
        break;
      case Filter::Kind::ColorMatrix:
        ColourMatrixPixels(pixels, width, height, stride, filter);
        break;
      default:
        break;
    }
  }
}

}  // namespace vela
