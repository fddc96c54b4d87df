/*
 * Decodes a counted list of display object filters into Filter values, drawing each field in
 * stream order from the FieldReader it is given. The kind byte picks the layout, and the small
 * helpers turn raw integers into fixed-point or floating-point numbers. Damage throws SwfError out
 * of ReadFilters, and the list built so far is lost with it.
 */
#include "flash/format/filter_records.h"

#include <bit>

#include "flash/format/swf_error.h"

namespace vela {

namespace {

constexpr int kMaxKernel = 15;  // a convolution's columns and rows

// The cast to signed comes before the division so that negative values survive: 0xFFFF8000 becomes
// -32768 / 65536 = -0.5.
double Fixed16(FieldReader& in) { return static_cast<std::int32_t>(in.U32()) / 65536.0; }
double Fixed8(FieldReader& in) { return in.S16() / 256.0; }
float Float32(FieldReader& in) { return std::bit_cast<float>(in.U32()); }

// The low passBits bits hold the number of passes. With 4, bit 0x10 is free to mean onTop; with 5
// it belongs to the passes. So 0xA3 with 5 gives inner, compositeSource and 3 passes.
void ReadFlags(FieldReader& in, Filter& filter, int passBits) {
  const std::uint8_t flags = in.U8();
  filter.inner = (flags & 0x80) != 0;
  filter.knockout = (flags & 0x40) != 0;
  filter.compositeSource = (flags & 0x20) != 0;
  filter.onTop = passBits == 4 && (flags & 0x10) != 0;
  filter.passes = flags & ((1 << passBits) - 1);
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
        ReadFlags(in, filter, 5);
        break;
      case 1:
        filter.kind = Filter::Kind::Blur;
        filter.blurX = Fixed16(in);
        filter.blurY = Fixed16(in);
        // The passes sit in the top five bits: 0x18 >> 3 is 3.
        filter.passes = in.U8() >> 3;
        break;
      case 3:
        filter.kind = Filter::Kind::Bevel;
        // The highlight comes first, whatever the published layout says.
        filter.highlight = in.Rgba();
        filter.colour = in.Rgba();
        filter.blurX = Fixed16(in);
        filter.blurY = Fixed16(in);
        filter.angle = Fixed16(in);
        filter.distance = Fixed16(in);
        filter.strength = Fixed8(in);
        ReadFlags(in, filter, 4);
        break;
      case 4:
      case 7: {
        filter.kind = kind == 4 ? Filter::Kind::GradientGlow : Filter::Kind::GradientBevel;
        // Each stop takes 5 bytes, four of colour and one of ratio, which bounds the count before
        // anything is stored.
        const std::size_t colours = in.Count(in.U8(), 5);
        std::vector<SwfRgba> stops;
        // All colours come before all ratios, so the colours wait in `stops` until their ratios
        // are read.
        for (std::size_t c = 0; c < colours; ++c) stops.push_back(in.Rgba());
        for (std::size_t c = 0; c < colours; ++c) filter.gradient.emplace_back(in.U8(), stops[c]);
        filter.blurX = Fixed16(in);
        filter.blurY = Fixed16(in);
        filter.angle = Fixed16(in);
        filter.distance = Fixed16(in);
        filter.strength = Fixed8(in);
        ReadFlags(in, filter, 4);
        break;
      }
      case 5: {
        filter.kind = Filter::Kind::Convolution;
        filter.columns = in.U8();
        filter.rows = in.U8();
        filter.divisor = Float32(in);
        filter.bias = Float32(in);
        const std::size_t entries = in.Count(static_cast<std::size_t>(filter.columns) * filter.rows, 4);
        for (std::size_t e = 0; e < entries; ++e) filter.kernel.push_back(Float32(in));
        // These last fields are read even when the kernel proves too large, so that the stream
        // stands at the next filter. Only columns and rows are then zeroed; `kernel` keeps its
        // entries.
        filter.defaultColour = in.Rgba();
        const std::uint8_t flags = in.U8();
        filter.clamp = (flags & 0x02) != 0;
        filter.preserveAlpha = (flags & 0x01) != 0;
        // Kernels larger than players take are left out.
        if (filter.columns > kMaxKernel || filter.rows > kMaxKernel) filter.columns = filter.rows = 0;
        break;
      }
      case 6:
        filter.kind = Filter::Kind::ColorMatrix;
        for (float& entry : filter.matrix) entry = Float32(in);
        break;
      default:
        // A filter record carries no length, so an unknown kind cannot be skipped to reach the
        // next one.
        throw SwfError("Unknown filter.");
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace vela
