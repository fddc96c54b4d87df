/*
 * Decodes the fill and line styles of shapes and morphs, blends them for a ratio and works out the
 * colour tables of gradients. ReadShapeStyles and ReadMorphStyles read the fills before the lines,
 * each list behind its count. Plain gradients get their table as soon as they are read; morph
 * gradients get theirs in LerpFill, once their stops are blended. FinishGradient is the step both
 * paths share, and GradientRamp does the mixing. The reader moves on field by field, so the order
 * of the reads is the format itself.
 */
#include "flash/movie/shape_styles.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "flash/format/swf_error.h"

namespace vela {

namespace {

constexpr std::uint8_t kSolid = 0x00;
constexpr std::uint8_t kLinear = 0x10;
constexpr std::uint8_t kRadial = 0x12;
constexpr std::uint8_t kFocal = 0x13;
constexpr std::uint8_t kBitmapFirst = 0x40;
constexpr std::uint8_t kBitmapLast = 0x43;

// One byte of a gradient: spread (2 bits), interpolation (2 bits), record count (4 bits).
struct GradientHeader {
  GradientSpread spread = GradientSpread::Pad;
  bool linearRgb = false;
  int count = 0;
};

GradientHeader ReadGradientHeader(FieldReader& in) {
  const std::uint8_t flags = in.U8();
  GradientHeader header;
  const int spread = flags >> 6;
  // For 0x53 the spread is 1 (reflect), the interpolation is 1 (linear light) and the count is 3.
  // A spread of 3 falls back to padding.
  header.spread = spread == 1 ? GradientSpread::Reflect : spread == 2 ? GradientSpread::Repeat : GradientSpread::Pad;
  header.linearRgb = ((flags >> 4) & 3) == 1;
  header.count = flags & 15;
  return header;
}

SwfRgba ReadColour(FieldReader& in, bool withAlpha) { return withAlpha ? in.Rgba() : in.Rgb(); }

FillKind GradientKind(std::uint8_t type) {
  // Any other type counts as focal, so callers must have checked that it is one of the three
  // gradient types.
  return type == kLinear   ? FillKind::LinearGradient
         : type == kRadial ? FillKind::RadialGradient
                           : FillKind::FocalGradient;
}

// A gradient without records paints black, as players do; one with records gets its colour table.
void FinishGradient(FillStyle& fill) {
  if (fill.kind == FillKind::Solid || fill.kind == FillKind::Bitmap) return;
  if (fill.gradient.stops.empty()) {
    // Resetting the whole style also turns its kind back to solid, so no gradient is left without
    // a table.
    fill = FillStyle();
    return;
  }
  // The table is constant and held by a shared pointer, so copies of the style share it instead of
  // computing it again.
  fill.gradient.ramp = std::make_shared<const std::array<SwfRgba, 256>>(GradientRamp(fill.gradient));
}

FillStyle ReadFill(FieldReader& in, int shapeVersion) {
  FillStyle fill;
  const std::uint8_t type = in.U8();
  const bool withAlpha = shapeVersion >= 3;
  if (type == kSolid) {
    fill.colour = ReadColour(in, withAlpha);
  } else if (type == kLinear || type == kRadial || type == kFocal) {
    fill.kind = GradientKind(type);
    fill.gradient.matrix = SwfMatrix::From(in.Matrix());
    const GradientHeader header = ReadGradientHeader(in);
    fill.gradient.spread = header.spread;
    fill.gradient.linearRgb = header.linearRgb;
    for (int i = 0; i < header.count; ++i) {
      GradientStop stop;
      // Positions run from 0 to 1 in steps of 1/255, the same steps that GradientRamp samples at.
      stop.position = in.U8() / 255.0;
      stop.colour = ReadColour(in, withAlpha);
      fill.gradient.stops.push_back(stop);
    }
    // Stored as 8.8 fixed point, after the stops: 128 gives 0.5.
    if (type == kFocal) fill.gradient.focalPoint = std::clamp(in.S16() / 256.0, -1.0, 1.0);
    FinishGradient(fill);
  } else if (type >= kBitmapFirst && type <= kBitmapLast) {
    fill.kind = FillKind::Bitmap;
    fill.bitmapId = in.U16();
    fill.bitmapMatrix = SwfMatrix::From(in.Matrix());
    // Bit 0 of the type turns repeating off and bit 1 turns smoothing off: 0x40 and 0x42 repeat,
    // 0x40 and 0x41 may be smoothed.
    fill.repeating = (type & 1) == 0;
    // Movies before version 8 have no smoothed bitmap fills.
    fill.smoothed = in.SwfVersion() >= 8 && (type & 2) == 0;
  } else {
    // The length of an unknown style can't be told, so nothing after it could be read.
    // ReadShapeRecords catches this for styles among the records; for a shape's first styles it
    // goes on to the caller of ReadDefineShape.
    throw SwfError("Unknown fill style type.");
  }
  return fill;
}

CapStyle Cap(int value) { return value == 1 ? CapStyle::None : value == 2 ? CapStyle::Square : CapStyle::Round; }

// The flag word of a LineStyle2 (and MorphLineStyle2). Returns whether a fill follows.
bool ReadLineFlags(FieldReader& in, LineStyle& line) {
  const std::uint8_t first = in.U8();
  const std::uint8_t second = in.U8();
  // A first byte of 0x68 means no start cap (1), a miter join (2) and a fill that follows (0x08).
  line.startCap = Cap(first >> 6);
  const int join = (first >> 4) & 3;
  line.join = join == 1 ? JoinStyle::Bevel : join == 2 ? JoinStyle::Miter : JoinStyle::Round;
  line.noClose = (second & 0x04) != 0;
  line.endCap = Cap(second & 3);
  // The limit is present only for miter joins and has to be consumed before the colour or fill. It
  // is 8.8 fixed point, so 0x0300 gives 3; values under 1 become 1.
  if (line.join == JoinStyle::Miter) line.miterLimit = std::max(1.0, in.U16() / 256.0);
  return (first & 0x08) != 0;
}

LineStyle ReadLine(FieldReader& in, int shapeVersion) {
  LineStyle line;
  line.width = in.U16();
  // Before version 4 a line is just a width and a colour, with alpha from version 3 on.
  if (shapeVersion < 4) {
    line.fill.colour = ReadColour(in, shapeVersion >= 3);
    return line;
  }
  if (ReadLineFlags(in, line)) {
    line.fill = ReadFill(in, shapeVersion);
  } else {
    line.fill.colour = in.Rgba();
  }
  return line;
}

// Style counts: one byte, 0xFF announcing a 16-bit count from DefineShape2 on.
std::size_t ReadStyleCount(FieldReader& in, bool extended, std::size_t minimumBytes) {
  std::size_t count = in.U8();
  // In DefineShape (1) a count of 0xFF is taken literally, as 255 styles.
  if (count == 0xFF && extended) count = in.U16();
  return in.Count(count, minimumBytes);
}

std::pair<FillStyle, FillStyle> ReadMorphFill(FieldReader& in) {
  FillStyle start;
  FillStyle end;
  const std::uint8_t type = in.U8();
  if (type == kSolid) {
    start.colour = in.Rgba();
    end.colour = in.Rgba();
  } else if (type == kLinear || type == kRadial || type == kFocal) {
    start.kind = end.kind = GradientKind(type);
    start.gradient.matrix = SwfMatrix::From(in.Matrix());
    end.gradient.matrix = SwfMatrix::From(in.Matrix());
    const GradientHeader header = ReadGradientHeader(in);
    // Both ends share one header, so their spread and interpolation are the same and only the
    // stops differ.
    for (FillStyle* fill : {&start, &end}) {
      fill->gradient.spread = header.spread;
      fill->gradient.linearRgb = header.linearRgb;
    }
    for (int i = 0; i < header.count; ++i) {
      // Stops are stored in turn, start then end for each record, which gives both ends equally
      // many.
      for (FillStyle* fill : {&start, &end}) {
        GradientStop stop;
        stop.position = in.U8() / 255.0;
        stop.colour = in.Rgba();
        fill->gradient.stops.push_back(stop);
      }
    }
    if (type == kFocal) {
      start.gradient.focalPoint = std::clamp(in.S16() / 256.0, -1.0, 1.0);
      end.gradient.focalPoint = std::clamp(in.S16() / 256.0, -1.0, 1.0);
    }
    // Both ends are reset together so that their kinds still match. Otherwise the gradients stay
    // without a colour table here.
    if (start.gradient.stops.empty()) start = end = FillStyle();
  } else if (type >= kBitmapFirst && type <= kBitmapLast) {
    start.kind = end.kind = FillKind::Bitmap;
    start.bitmapId = end.bitmapId = in.U16();
    start.bitmapMatrix = SwfMatrix::From(in.Matrix());
    end.bitmapMatrix = SwfMatrix::From(in.Matrix());
    start.repeating = end.repeating = (type & 1) == 0;
    start.smoothed = end.smoothed = (type & 2) == 0;
  } else {
    throw SwfError("Unknown fill style type.");
  }
  return {start, end};
}

std::pair<LineStyle, LineStyle> ReadMorphLine(FieldReader& in, int morphVersion) {
  LineStyle start;
  LineStyle end;
  start.width = in.U16();
  end.width = in.U16();
  if (morphVersion < 2) {
    start.fill.colour = in.Rgba();
    end.fill.colour = in.Rgba();
    return {start, end};
  }
  const bool hasFill = ReadLineFlags(in, start);
  // The flags were read into `start` alone. Copying it gives `end` the same caps, join and miter
  // limit, but would overwrite the end width, which is therefore saved first.
  const double width = end.width;
  end = start;
  end.width = width;
  if (hasFill) {
    std::tie(start.fill, end.fill) = ReadMorphFill(in);
  } else {
    start.fill.colour = in.Rgba();
    end.fill.colour = in.Rgba();
  }
  return {start, end};
}

}  // namespace

ShapeStyles ReadShapeStyles(FieldReader& in, int shapeVersion, int& fillBits, int& lineBits) {
  ShapeStyles styles;
  const bool extended = shapeVersion >= 2;
  // Three bytes is the least a fill takes: the type, a one-byte matrix and the header of a
  // gradient without records.
  const std::size_t fills = ReadStyleCount(in, extended, 3);
  styles.fills.reserve(fills);
  for (std::size_t i = 0; i < fills; ++i) styles.fills.push_back(ReadFill(in, shapeVersion));
  // Five bytes is the least a line takes: a 16-bit width and a colour without alpha.
  const std::size_t lines = ReadStyleCount(in, extended, 5);
  styles.lines.reserve(lines);
  for (std::size_t i = 0; i < lines; ++i) styles.lines.push_back(ReadLine(in, shapeVersion));
  // The widths of the style indices in the records that follow: 0x32 means 3 bits for fills and 2
  // for lines.
  const std::uint8_t bits = in.U8();
  fillBits = bits >> 4;
  lineBits = bits & 15;
  return styles;
}

std::pair<ShapeStyles, ShapeStyles> ReadMorphStyles(FieldReader& in, int morphVersion) {
  std::pair<ShapeStyles, ShapeStyles> styles;
  const std::size_t fills = ReadStyleCount(in, true, 9);
  for (std::size_t i = 0; i < fills; ++i) {
    // The two halves go in at the same index, which MorphOutline::At relies on to pair them.
    auto [start, end] = ReadMorphFill(in);
    styles.first.fills.push_back(std::move(start));
    styles.second.fills.push_back(std::move(end));
  }
  const std::size_t lines = ReadStyleCount(in, true, 12);
  for (std::size_t i = 0; i < lines; ++i) {
    auto [start, end] = ReadMorphLine(in, morphVersion);
    styles.first.lines.push_back(std::move(start));
    styles.second.lines.push_back(std::move(end));
  }
  return styles;
}

namespace {

// The sRGB curve from a byte to light between 0 and 1, with a straight piece near black; 20 gives
// about 0.007.
double ToLinearLight(std::uint8_t channel) {
  const double v = channel / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double FromLinearLight(double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055; }

// How colours are mixed: as stored, in linear light, or in linear light rounded down to 255ths.
enum class RampLight { Srgb, Linear, LinearLevels };

// Gradients that repeat or reflect: the player keeps their linear-light ramp in whole levels,
// cut down, so dark channels come out darker than they were given (20 shows as 13). It turns
// the levels back as if they were premultiplied by the entry's alpha and then multiplies by it
// again, so see-through entries show darker too. Its pictures of padded gradients show neither.
RampLight LightOf(const Gradient& gradient) {
  if (!gradient.linearRgb) return RampLight::Srgb;
  return gradient.spread == GradientSpread::Pad ? RampLight::Linear : RampLight::LinearLevels;
}

SwfRgba Mix(SwfRgba from, SwfRgba to, double t, RampLight light) {
  // Alpha is always mixed as stored; only the colour channels go through linear light.
  const SwfRgba mixed = Lerp(from, to, t);
  if (light == RampLight::Srgb) return mixed;
  const double alpha = light == RampLight::LinearLevels ? mixed.a / 255.0 : 1.0;
  auto mix = [t, alpha, light](std::uint8_t a, std::uint8_t b) {
    double linear = ToLinearLight(a) + (ToLinearLight(b) - ToLinearLight(a)) * t;
    // For an opaque 20, 255 * 0.007 is about 1.78, cut to 1, which turns back into 13; at alpha
    // 128 the result is 11. The tiny addition keeps a value that should be whole from dropping a
    // level through rounding. A zero alpha is replaced by 1 to avoid dividing by it.
    if (light == RampLight::LinearLevels) linear = std::floor(255 * linear + 1e-9) / 255 / (alpha > 0 ? alpha : 1);
    const double shown = std::clamp(FromLinearLight(linear) * (alpha > 0 ? alpha : 1), 0.0, 1.0);
    return static_cast<std::uint8_t>(std::lround(shown * 255));
  };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mixed.a};
}

}  // namespace

std::array<SwfRgba, 256> GradientRamp(const Gradient& gradient) {
  std::array<SwfRgba, 256> ramp{};
  const auto& stops = gradient.stops;
  if (stops.empty()) return ramp;
  const RampLight light = LightOf(gradient);
  // Only ever moves forward, as the sampled positions rise. A stop exactly at the sampled position
  // is still the segment's end, so its entry gets that stop's own colour.
  std::size_t segment = 0;
  for (int index = 0; index < 256; ++index) {
    const double at = index / 255.0;
    while (segment + 1 < stops.size() && stops[segment + 1].position < at) ++segment;
    const GradientStop& from = stops[segment];
    // Even a single colour goes through Mix, so the flat ends are darkened in the same way as the
    // entries between stops.
    if (segment + 1 >= stops.size() || at <= from.position) {
      // before the first stop or after the last
      ramp[static_cast<std::size_t>(index)] = Mix(from.colour, from.colour, 0, light);
      continue;
    }
    const GradientStop& to = stops[segment + 1];
    const double width = to.position - from.position;
    // Here `at` lies past `from` and not past `to`, so t is above 0 and at most 1: between stops
    // at entries 51 and 153, entry 102 gets 0.5.
    const double t = width > 0 ? (at - from.position) / width : 0;
    ramp[static_cast<std::size_t>(index)] = Mix(from.colour, to.colour, std::clamp(t, 0.0, 1.0), light);
  }
  // Stops that share a ratio: all but the last show as bands one entry wide from that ratio on,
  // as in the player; the last one is where the ramp goes on from.
  for (std::size_t first = 0; first < stops.size();) {
    std::size_t last = first;
    while (last + 1 < stops.size() && stops[last + 1].position == stops[first].position) ++last;
    const long entry = std::lround(stops[first].position * 255);
    // With colours A, B and C all at entry 100, A takes 100, B takes 101 and the ramp goes on from
    // C at 102. A stop alone at its position writes nothing, and bands that would run past entry
    // 255 are left out.
    for (std::size_t i = first; i < last && entry + static_cast<long>(i - first) <= 255; ++i) {
      ramp[static_cast<std::size_t>(entry) + (i - first)] = Mix(stops[i].colour, stops[i].colour, 0, light);
    }
    first = last + 1;
  }
  return ramp;
}

FillStyle LerpFill(const FillStyle& from, const FillStyle& to, double t) {
  // What can't be blended, such as the kind, the spread and the bitmap id, is taken from the
  // start.
  FillStyle fill = from;
  fill.colour = Lerp(from.colour, to.colour, t);
  fill.bitmapMatrix = SwfMatrix::Lerp(from.bitmapMatrix, to.bitmapMatrix, t);
  fill.gradient.matrix = SwfMatrix::Lerp(from.gradient.matrix, to.gradient.matrix, t);
  fill.gradient.focalPoint = from.gradient.focalPoint + (to.gradient.focalPoint - from.gradient.focalPoint) * t;
  // Stops pair up by index, and those beyond the shorter list are dropped.
  const std::size_t stops = std::min(from.gradient.stops.size(), to.gradient.stops.size());
  fill.gradient.stops.resize(stops);
  for (std::size_t i = 0; i < stops; ++i) {
    const GradientStop& a = from.gradient.stops[i];
    const GradientStop& b = to.gradient.stops[i];
    fill.gradient.stops[i] = {a.position + (b.position - a.position) * t, Lerp(a.colour, b.colour, t)};
  }
  // Has to come after the stops are blended, since the table is computed from them; it replaces
  // any table copied from `from`.
  FinishGradient(fill);
  return fill;
}

LineStyle LerpLine(const LineStyle& from, const LineStyle& to, double t) {
  // Caps, join and miter limit stay those of the start; only width and fill change. Widths 20 and
  // 60 give 30 at t = 0.25.
  LineStyle line = from;
  line.width = from.width + (to.width - from.width) * t;
  line.fill = LerpFill(from.fill, to.fill, t);
  return line;
}

}  // namespace vela
