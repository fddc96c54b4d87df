/*
 * Turns shapes, fonts, text and placements into SWF tag bodies and whole movies. `ShapeWriter`
 * keeps its styles as finished bytes but its outline as a list of steps, since bounds and bit
 * widths are known only once the shape is complete; its drawing calls share a pen position, so
 * their order matters. The body functions return a tag's content without its header. `MovieWriter`
 * gathers such bodies in file order and writes the file in `Build`, while sprites and raw movies
 * frame their tags directly.
 */
#include "movie_writer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <memory>

#include "flash/format/bit_operator.h"
#include "flash/format/bitmap_tags.h"
#include "flash/format/records.h"
#include "flash/format/tag.h"

namespace vela::test {

namespace {

// The smallest two's complement width that holds the value: 127 takes 8 bits, 128 takes 9, -128
// takes 8 and -1 takes 1. Zero takes none, so fields that need a minimum width add it at the call.
int SignedBits(std::int64_t value) {
  if (value == 0) return 0;
  int bits = 1;
  while (value < -(std::int64_t{1} << (bits - 1)) || value > (std::int64_t{1} << (bits - 1)) - 1) ++bits;
  return bits;
}

// 3 takes 2 bits and 4 takes 3; zero takes none. The value must be below 2^31, as the shift may
// not reach 32.
int UnsignedBits(std::uint32_t value) {
  int bits = 0;
  while (value >> bits) ++bits;
  return bits;
}

void PutU16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutColour(Bytes& out, SwfRgba colour, bool alpha) {
  out.push_back(colour.r);
  out.push_back(colour.g);
  out.push_back(colour.b);
  if (alpha) out.push_back(colour.a);
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes RectBytes(int left, int top, int right, int bottom) {
  TSWF_RECT rect;
  rect.XMin = left;
  rect.XMax = right;
  rect.YMin = top;
  rect.YMax = bottom;
  // One width serves all four edges, and it is at least 1 even for an empty rectangle.
  rect.NBits = static_cast<std::uint8_t>(
      std::max({SignedBits(left), SignedBits(right), SignedBits(top), SignedBits(bottom), 1}));
  ByteWriter writer;
  rect.Write(writer);
  return writer.Take();
}

void PutTag(Bytes& out, SwfTag tag, const Bytes& body) {
  const std::uint16_t code = CodeOf(tag);
  // The low six bits of the header hold the length, and 63 there announces a 32-bit length
  // instead, so a body of exactly 63 bytes already needs the long form. Code 9 with 3 bytes gives
  // 9 << 6 | 3 = 0x0243.
  if (body.size() < 63) {
    PutU16(out, static_cast<std::uint16_t>(code << 6 | body.size()));
  } else {
    PutU16(out, static_cast<std::uint16_t>(code << 6 | 63));
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(body.size() >> shift));
  }
  Append(out, body);
}

}  // namespace

Bytes MatrixBytes(const SwfMatrix& m) {
  TSWF_MATRIX record;
  // Scale and rotation are left out when they change nothing, but one differing term brings its
  // partner along, as the two share a flag and a width.
  record.HasScale = m.a != 1 || m.d != 1;
  if (record.HasScale) {
    // 16.16 fixed point: a scale of 0.5 becomes 32768, which needs 17 signed bits.
    record.ScaleX = static_cast<std::int32_t>(std::lround(m.a * 65536));
    record.ScaleY = static_cast<std::int32_t>(std::lround(m.d * 65536));
    record.NScaleBits = static_cast<std::uint8_t>(std::max(SignedBits(record.ScaleX), SignedBits(record.ScaleY)));
  }
  record.HasRotate = m.b != 0 || m.c != 0;
  if (record.HasRotate) {
    record.RotateSkew0 = static_cast<std::int32_t>(std::lround(m.b * 65536));
    record.RotateSkew1 = static_cast<std::int32_t>(std::lround(m.c * 65536));
    record.NRotateBits =
        static_cast<std::uint8_t>(std::max(SignedBits(record.RotateSkew0), SignedBits(record.RotateSkew1)));
  }
  // The translation has no flag and is always written; when both parts are 0 its width is 0 bits.
  record.TranslateX = static_cast<std::int32_t>(std::lround(m.tx));
  record.TranslateY = static_cast<std::int32_t>(std::lround(m.ty));
  record.NTranslateBits =
      static_cast<std::uint8_t>(std::max(SignedBits(record.TranslateX), SignedBits(record.TranslateY)));
  ByteWriter writer;
  record.Write(writer);
  return writer.Take();
}

Bytes CxformBytes(const ColorTransform& transform) {
  TSWF_CXFORMWITHALPHA record;
  std::int16_t mult[4];
  std::int16_t add[4];
  int bits = 1;
  for (int i = 0; i < 4; ++i) {
    // Factors are 8.8 fixed point, so 256 means unchanged. The comparison is made after rounding,
    // and a transform that changes nothing writes no terms.
    mult[i] = static_cast<std::int16_t>(std::lround(transform.mult[i] * 256));
    add[i] = static_cast<std::int16_t>(std::lround(transform.add[i]));
    record.HasMultTerms = record.HasMultTerms || mult[i] != 256;
    record.HasAddTerms = record.HasAddTerms || add[i] != 0;
  }
  // A second pass, because one changed channel puts all four in the record and the unchanged ones
  // count for the width too. Factors of 1 and 0.5 are 256 and 128, and the 256 makes it 10 bits.
  // Factors and additions share this width.
  for (int i = 0; i < 4; ++i) {
    if (record.HasMultTerms) bits = std::max(bits, SignedBits(mult[i]));
    if (record.HasAddTerms) bits = std::max(bits, SignedBits(add[i]));
  }
  record.NBits = static_cast<std::uint8_t>(bits);
  record.RedMultTerm = mult[0];
  record.GreenMultTerm = mult[1];
  record.BlueMultTerm = mult[2];
  record.AlphaMultTerm = mult[3];
  record.RedAddTerm = add[0];
  record.GreenAddTerm = add[1];
  record.BlueAddTerm = add[2];
  record.AlphaAddTerm = add[3];
  ByteWriter writer;
  record.Write(writer);
  return writer.Take();
}

// ---- shapes

int ShapeWriter::SolidFill(SwfRgba colour) {
  fills_.push_back(0x00);
  PutColour(fills_, colour, version_ >= 3);
  // Style indices start at 1, because 0 in a style change means no fill. The same holds for lines.
  return ++fillCount_;
}

int ShapeWriter::GradientFill(std::uint8_t kind, const SwfMatrix& matrix, const std::vector<StopSpec>& stops,
                              int spread, bool linearRgb, double focal) {
  fills_.push_back(kind);
  Append(fills_, MatrixBytes(matrix));
  // Spread in the top two bits, then the colour space, then the number of stops in the low four,
  // so 15 stops at most. Spread 2 in linear RGB with two stops gives 0x92.
  fills_.push_back(static_cast<std::uint8_t>(spread << 6 | (linearRgb ? 1 : 0) << 4 | stops.size()));
  for (const StopSpec& stop : stops) {
    fills_.push_back(stop.ratio);
    PutColour(fills_, stop.colour, version_ >= 3);
  }
  // Only focal gradients have this field. It is signed 8.8 fixed point: -0.6 becomes -154, stored
  // as 66 FF.
  if (kind == 0x13) PutU16(fills_, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(focal * 256))));
  return ++fillCount_;
}

int ShapeWriter::BitmapFill(std::uint16_t bitmapId, const SwfMatrix& matrix, bool repeating, bool smoothed) {
  // The low bits switch features off: 0x40 repeats and smooths, 0x43 does neither.
  fills_.push_back(static_cast<std::uint8_t>(0x40 | (repeating ? 0 : 1) | (smoothed ? 0 : 2)));
  PutU16(fills_, bitmapId);
  Append(fills_, MatrixBytes(matrix));
  return ++fillCount_;
}

int ShapeWriter::Line(int width, SwfRgba colour) {
  PutU16(lines_, static_cast<std::uint16_t>(width));
  // Version 4 styles have two flag bytes between width and colour; older ones have none.
  if (version_ >= 4) PutU16(lines_, 0);  // round caps and joins
  PutColour(lines_, colour, version_ >= 3);
  return ++lineCount_;
}

// Writes the version 4 line layout whatever the version, so it belongs in a version 4 shape only.
int ShapeWriter::Line2(int width, SwfRgba colour, int cap, int join, double miterLimit, int endCap) {
  PutU16(lines_, static_cast<std::uint16_t>(width));
  lines_.push_back(static_cast<std::uint8_t>(cap << 6 | join << 4));
  // A negative `endCap` gives the end of the line the same cap as its start.
  lines_.push_back(static_cast<std::uint8_t>(endCap < 0 ? cap : endCap));
  // The limit is present only for join 2; after any other join a reader would take it for the
  // colour. 1.5 is stored as 384.
  if (join == 2) PutU16(lines_, static_cast<std::uint16_t>(std::lround(miterLimit * 256)));
  PutColour(lines_, colour, true);
  return ++lineCount_;
}

// An index of -1 leaves that style as it is, 0 turns it off, and a positive one is the value that
// a fill or line call returned.
void ShapeWriter::Styles(int fill0, int fill1, int line) {
  Op op{Op::Kind::Style};
  op.fill0 = fill0;
  op.fill1 = fill1;
  op.line = line;
  ops_.push_back(op);
}

void ShapeWriter::MoveTo(int x, int y) {
  // A move is part of a style change record and holds absolute coordinates, while lines and curves
  // hold distances from the pen.
  Op op{Op::Kind::Style};
  op.move = true;
  op.x = x;
  op.y = y;
  ops_.push_back(op);
  penX_ = x;
  penY_ = y;
}

void ShapeWriter::LineTo(int x, int y) {
  Op op{Op::Kind::Line};
  op.x = x - penX_;
  op.y = y - penY_;
  ops_.push_back(op);
  penX_ = x;
  penY_ = y;
}

void ShapeWriter::CurveTo(int controlX, int controlY, int x, int y) {
  Op op{Op::Kind::Curve};
  // The control point is relative to the pen, but the end point is relative to the control point.
  // From (2200, 0), a curve by (4000, 0) to (4000, 2000) stores (1800, 0) and (0, 2000).
  op.cx = controlX - penX_;
  op.cy = controlY - penY_;
  op.x = x - controlX;
  op.y = y - controlY;
  ops_.push_back(op);
  penX_ = x;
  penY_ = y;
}

// Starts with a move and returns to its first corner, so the outline is closed. It uses the styles
// in force, so `Styles` must be called before it.
void ShapeWriter::Rectangle(int left, int top, int right, int bottom) {
  MoveTo(left, top);
  LineTo(right, top);
  LineTo(right, bottom);
  LineTo(left, bottom);
  LineTo(left, top);
}

// Replays the steps once to find the bounds, then writes bounds, styles and records. Line widths
// don't widen the bounds.
Bytes ShapeWriter::Body(std::uint16_t id) const {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  int x = 0, y = 0;
  auto include = [&](int px, int py) {
    left = std::min(left, px);
    right = std::max(right, px);
    top = std::min(top, py);
    bottom = std::max(bottom, py);
  };
  for (const Op& op : ops_) {
    if (op.kind == Op::Kind::Style) {
      if (op.move) include(x = op.x, y = op.y);
    } else if (op.kind == Op::Kind::Line) {
      include(x += op.x, y += op.y);
    } else {
      // A curve stays within the triangle of its start, control and end points, so including the
      // control point may make the bounds too large but never too small. It must be taken before
      // the next line advances the pen.
      include(x + op.cx, y + op.cy);
      include(x += op.cx + op.x, y += op.cy + op.y);
    }
  }
  // Without any point the limits are still at their starting extremes, so an empty shape gets a
  // zero rectangle.
  if (left > right) left = top = right = bottom = 0;

  Bytes body;
  PutU16(body, id);
  Append(body, RectBytes(left, top, right, bottom));
  if (version_ >= 4) {
    // Version 4 has a second rectangle, for the edges without their strokes, and a flag byte. Both
    // rectangles are the same here.
    Append(body, RectBytes(left, top, right, bottom));
    body.push_back(0);
  }
  // The count is a single byte and 255 is reserved for a longer form, so a shape can have up to
  // 254 fills, and likewise lines.
  body.push_back(static_cast<std::uint8_t>(fillCount_));
  Append(body, fills_);
  body.push_back(static_cast<std::uint8_t>(lineCount_));
  Append(body, lines_);
  // Wide enough for the highest index: 5 fills and 3 lines take 3 and 2 bits, which makes the byte
  // 0x32.
  const int fillBits = UnsignedBits(static_cast<std::uint32_t>(fillCount_));
  const int lineBits = UnsignedBits(static_cast<std::uint32_t>(lineCount_));
  body.push_back(static_cast<std::uint8_t>(fillBits << 4 | lineBits));
  Append(body, Records(fillBits, lineBits));
  return body;
}

// The form without id, bounds or styles that glyphs and morph shapes use. The caller chooses the
// widths, and each style index in the steps must fit in them.
Bytes ShapeWriter::ShapeRecord(int fillBits, int lineBits) const {
  Bytes shape{static_cast<std::uint8_t>(fillBits << 4 | lineBits)};
  Append(shape, Records(fillBits, lineBits));
  return shape;
}

// The records are packed bit by bit with no alignment between them; only the end is padded to a
// whole byte.
Bytes ShapeWriter::Records(int fillBits, int lineBits) const {
  TBitOperator bits;
  for (const Op& op : ops_) {
    if (op.kind == Op::Kind::Style) {
      bits.WriteUB(0, 1);
      // The flags run from line down to move, but the fields follow the other way round: move,
      // first fill, second fill, line.
      bits.WriteUB(
          (op.line >= 0 ? 8u : 0u) | (op.fill1 >= 0 ? 4u : 0u) | (op.fill0 >= 0 ? 2u : 0u) | (op.move ? 1u : 0u), 5);
      if (op.move) {
        const int n = std::max({SignedBits(op.x), SignedBits(op.y), 1});
        bits.WriteUB(static_cast<std::uint32_t>(n), 5);
        bits.WriteSB(op.x, n);
        bits.WriteSB(op.y, n);
      }
      if (op.fill0 >= 0) bits.WriteUB(static_cast<std::uint32_t>(op.fill0), fillBits);
      if (op.fill1 >= 0) bits.WriteUB(static_cast<std::uint32_t>(op.fill1), fillBits);
      if (op.line >= 0) bits.WriteUB(static_cast<std::uint32_t>(op.line), lineBits);
    } else if (op.kind == Op::Kind::Line) {
      // The width is stored less 2 in four bits, so it ranges from 2 to 17 and one step can cover
      // at most 65535 twips forwards. A distance of 2000 takes 12 bits, stored as 10.
      const int n = std::max({SignedBits(op.x), SignedBits(op.y), 2});
      bits.WriteUB(1, 1);
      bits.WriteUB(1, 1);
      bits.WriteUB(static_cast<std::uint32_t>(n - 2), 4);
      // Horizontal and vertical lines are written in this general form too, with a zero for the
      // other distance.
      bits.WriteUB(1, 1);  // both deltas
      bits.WriteSB(op.x, n);
      bits.WriteSB(op.y, n);
    } else {
      const int n = std::max({SignedBits(op.cx), SignedBits(op.cy), SignedBits(op.x), SignedBits(op.y), 2});
      bits.WriteUB(1, 1);
      bits.WriteUB(0, 1);
      bits.WriteUB(static_cast<std::uint32_t>(n - 2), 4);
      bits.WriteSB(op.cx, n);
      bits.WriteSB(op.cy, n);
      bits.WriteSB(op.x, n);
      bits.WriteSB(op.y, n);
    }
  }
  // A style change with no flags set reads as this end mark, so `Styles(-1, -1, -1)` would cut the
  // shape short.
  bits.WriteUB(0, 6);  // end of shape
  ByteWriter records;
  bits.Flush(records);
  return records.Take();
}

Bytes MorphShapeBody(std::uint16_t id, SwfRgba startColour, SwfRgba endColour, const ShapeWriter& start,
                     const ShapeWriter& end) {
  Bytes body;
  PutU16(body, id);
  Append(body, RectBytes(0, 0, 0, 0));
  Append(body, RectBytes(0, 0, 0, 0));
  // One bit for fills and none for lines, so the start may use only fill 0 or 1 and no line.
  const Bytes startShape = start.ShapeRecord(1, 0);
  Bytes styles{1, 0x00};  // one fill, solid
  PutColour(styles, startColour, true);
  PutColour(styles, endColour, true);
  styles.push_back(0);  // no lines
  // Counts from just after the offset field to the end shape: the 11 bytes of styles plus the
  // start shape.
  const auto offset = static_cast<std::uint32_t>(styles.size() + startShape.size());
  for (int shift = 0; shift < 32; shift += 8) body.push_back(static_cast<std::uint8_t>(offset >> shift));
  Append(body, styles);
  Append(body, startShape);
  // The end shape carries no style indices; its edges take the styles of the start edges they pair
  // with.
  Append(body, end.ShapeRecord(0, 0));
  return body;
}

Bytes FontBody(std::uint16_t id, const std::vector<ShapeWriter>& glyphs) {
  Bytes body;
  PutU16(body, id);
  body.insert(body.end(), {0x00, 0, 1, 'F'});  // flags, language, a name of one letter
  PutU16(body, static_cast<std::uint16_t>(glyphs.size()));
  std::vector<Bytes> shapes;
  for (const ShapeWriter& glyph : glyphs) shapes.push_back(glyph.ShapeRecord(1, 0));
  // Offsets count from the start of the offset table, which has one more entry than there are
  // glyphs. With two glyphs the first shape is at 6. They are 16-bit, so table and shapes together
  // must stay below 65536 bytes.
  std::size_t offset = (glyphs.size() + 1) * 2;
  for (const Bytes& shape : shapes) {
    PutU16(body, static_cast<std::uint16_t>(offset));
    offset += shape.size();
  }
  PutU16(body, static_cast<std::uint16_t>(offset));  // the code table
  for (const Bytes& shape : shapes) Append(body, shape);
  // Codes run from 'A' in glyph order, one byte each, as the zero flags ask for no wide codes.
  for (std::size_t i = 0; i < glyphs.size(); ++i) body.push_back(static_cast<std::uint8_t>('A' + i));
  return body;
}

Bytes LayoutFontBody(std::uint16_t id, const LayoutFontSpec& font) {
  Bytes body;
  PutU16(body, id);
  // These flags promise two-byte codes and the layout block after them, so the code table,
  // metrics, advances, bounds and kerning below must all be present.
  body.push_back(static_cast<std::uint8_t>(0x80 | 0x04 | (font.bold ? 0x01 : 0)));  // layout, wide codes
  body.push_back(0);
  body.push_back(static_cast<std::uint8_t>(font.name.size()));
  body.insert(body.end(), font.name.begin(), font.name.end());
  PutU16(body, static_cast<std::uint16_t>(font.glyphs.size()));
  std::vector<Bytes> shapes;
  for (const ShapeWriter& glyph : font.glyphs) shapes.push_back(glyph.ShapeRecord(1, 0));
  std::size_t offset = (font.glyphs.size() + 1) * 2;
  for (const Bytes& shape : shapes) {
    PutU16(body, static_cast<std::uint16_t>(offset));
    offset += shape.size();
  }
  PutU16(body, static_cast<std::uint16_t>(offset));
  for (const Bytes& shape : shapes) Append(body, shape);
  for (const char16_t code : font.codes) PutU16(body, code);
  PutU16(body, static_cast<std::uint16_t>(font.ascent));
  PutU16(body, static_cast<std::uint16_t>(font.descent));
  PutU16(body, 0);  // leading
  for (const int advance : font.advances) PutU16(body, static_cast<std::uint16_t>(advance));
  // The format wants a rectangle for each glyph, even an empty one, before the kerning table.
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) Append(body, RectBytes(0, 0, 0, 0));
  PutU16(body, static_cast<std::uint16_t>(font.kerning.size()));
  for (const auto& [left, right, adjustment] : font.kerning) {
    PutU16(body, left);
    PutU16(body, right);
    // Negative adjustments are kept as two's complement: -100 becomes 0xFF9C.
    PutU16(body, static_cast<std::uint16_t>(adjustment));
  }
  return body;
}

Bytes DeviceFontBody(std::uint16_t id, const std::string& name) {
  Bytes body;
  PutU16(body, id);
  body.push_back(0);
  body.push_back(0);
  body.push_back(static_cast<std::uint8_t>(name.size()));
  body.insert(body.end(), name.begin(), name.end());
  // With no glyphs the body ends at the count, without an offset or code table.
  PutU16(body, 0);
  return body;
}

Bytes EditTextBody(std::uint16_t id, const EditTextSpec& field) {
  Bytes body;
  PutU16(body, id);
  Append(body, RectBytes(field.left, field.top, field.right, field.bottom));
  // One nonzero setting brings in the whole layout block, since its five values share a single
  // flag.
  const bool layout = field.align != 0 || field.leftMargin || field.rightMargin || field.indent || field.leading;
  // The two flag bytes tell a reader which optional fields follow, so each condition here must
  // match the one that guards its field below. The colour bit is fixed because the colour is
  // always written.
  body.push_back(static_cast<std::uint8_t>((field.text ? 0x80 : 0) | (field.wordWrap ? 0x40 : 0) |
                                           (field.multiline ? 0x20 : 0) | (field.password ? 0x10 : 0) | 0x04 |
                                           (field.fontId ? 0x01 : 0)));
  body.push_back(static_cast<std::uint8_t>((field.autoSize ? 0x40 : 0) | (layout ? 0x20 : 0) |
                                           (field.border ? 0x08 : 0) | (field.html ? 0x02 : 0) |
                                           (field.useOutlines ? 0x01 : 0)));
  if (field.fontId) {
    PutU16(body, *field.fontId);
    PutU16(body, static_cast<std::uint16_t>(field.fontHeight));
  }
  PutColour(body, field.colour, true);
  if (layout) {
    body.push_back(field.align);
    PutU16(body, static_cast<std::uint16_t>(field.leftMargin));
    PutU16(body, static_cast<std::uint16_t>(field.rightMargin));
    PutU16(body, static_cast<std::uint16_t>(field.indent));
    PutU16(body, static_cast<std::uint16_t>(field.leading));
  }
  body.insert(body.end(), field.variable.begin(), field.variable.end());
  // The variable name is not optional: without one, its terminator still stands here.
  body.push_back(0);
  // An empty text that is set differs from no text: it has the flag and a lone terminator.
  if (field.text) {
    body.insert(body.end(), field.text->begin(), field.text->end());
    body.push_back(0);
  }
  return body;
}

Bytes TextBody(std::uint16_t id, std::uint16_t fontId, SwfRgba colour, int x, int baseline, int height,
               const std::vector<GlyphSpec>& glyphs, std::array<int, 4> bounds) {
  Bytes body;
  PutU16(body, id);
  Append(body, RectBytes(bounds[0], bounds[1], bounds[2], bounds[3]));
  Append(body, MatrixBytes(SwfMatrix()));
  // Fixed widths instead of the smallest ones: glyph indices up to 255 and advances from -32768 to
  // 32767.
  const int glyphBits = 8;
  const int advanceBits = 16;
  body.insert(body.end(), {static_cast<std::uint8_t>(glyphBits), static_cast<std::uint8_t>(advanceBits)});
  body.push_back(0x8F);  // font, colour, x and y
  PutU16(body, fontId);
  // The colour has alpha, so the body belongs in a DefineText2 tag.
  PutColour(body, colour, true);
  PutU16(body, static_cast<std::uint16_t>(x));
  PutU16(body, static_cast<std::uint16_t>(baseline));
  PutU16(body, static_cast<std::uint16_t>(height));
  body.push_back(static_cast<std::uint8_t>(glyphs.size()));
  TBitOperator bits;
  for (const GlyphSpec& glyph : glyphs) {
    bits.WriteUB(glyph.index, glyphBits);
    bits.WriteSB(glyph.advance, advanceBits);
  }
  ByteWriter entries;
  bits.Flush(entries);
  Append(body, entries.Data());
  // A zero where the next record's flags would be ends the text.
  body.push_back(0);
  return body;
}

// ---- movies

MovieWriter::MovieWriter(int widthTwips, int heightTwips, double frameRate, std::uint8_t version) {
  file_.Version = version;
  TSWF_RECT& rect = file_.FrameInfo.FrameSize;
  rect.XMax = widthTwips;
  rect.YMax = heightTwips;
  rect.NBits = static_cast<std::uint8_t>(std::max({SignedBits(widthTwips), SignedBits(heightTwips), 1}));
  // 8.8 fixed point in a signed 16-bit field: 12 frames per second is 3072, and the rate must stay
  // below 128.
  file_.FrameInfo.FrameRate = static_cast<std::int16_t>(std::lround(frameRate * 256));
}

void MovieWriter::Tag(SwfTag code, const Bytes& body) {
  // The body is kept as raw bytes under its code and is not checked against it, so the caller must
  // pair the two correctly. Tags are written in the order of these calls.
  auto tag = std::make_unique<TSWF_TAG_DUMP>();
  tag->SetTagCode(CodeOf(code));
  tag->Body = body;
  tag->SetLength(static_cast<std::int32_t>(body.size()));
  file_.Tags.push_back(std::move(tag));
}

void MovieWriter::Background(SwfRgba colour) {
  Bytes body;
  PutColour(body, colour, false);
  Tag(SwfTag::SetBackgroundColor, body);
}

void MovieWriter::Shape(std::uint16_t id, const ShapeWriter& shape, SwfTag shapeCode) {
  // The tag must match the version of the shape, which decides whether colours have alpha and how
  // lines and bounds are laid out.
  Tag(shapeCode, shape.Body(id));
}

Bytes MovieWriter::PlaceBody(const PlaceSpec& place) {
  Bytes body;
  body.push_back(static_cast<std::uint8_t>((place.clipDepth ? 0x40 : 0) | (place.ratio ? 0x10 : 0) |
                                           (place.colour ? 0x08 : 0) | (place.matrix ? 0x04 : 0) |
                                           (place.characterId ? 0x02 : 0) | (place.move ? 0x01 : 0)));
  // This second flag byte exists only in PlaceObject3. `Place` picks the tag to suit; a caller
  // that wraps the body itself, as for a sprite, must do the same.
  if (place.NeedsPlaceObject3()) {
    body.push_back(static_cast<std::uint8_t>((place.opaqueBackground ? 0x40 : 0) | (place.blendMode ? 0x02 : 0) |
                                             (place.filters ? 0x01 : 0)));
  }
  // The depth is always there. The optional fields follow in the fixed order of the format, each
  // under the condition that set its flag.
  PutU16(body, place.depth);
  if (place.characterId) PutU16(body, *place.characterId);
  if (place.matrix) Append(body, MatrixBytes(*place.matrix));
  if (place.colour) Append(body, CxformBytes(*place.colour));
  if (place.ratio) PutU16(body, *place.ratio);
  if (place.clipDepth) PutU16(body, *place.clipDepth);
  if (place.filters) Append(body, *place.filters);
  if (place.blendMode) body.push_back(*place.blendMode);
  if (place.opaqueBackground) PutColour(body, *place.opaqueBackground, true);
  return body;
}

void MovieWriter::Place(const PlaceSpec& place) { Tag(PlaceCode(place), PlaceBody(place)); }

void MovieWriter::Remove(std::uint16_t depth) {
  Bytes body;
  PutU16(body, depth);
  Tag(SwfTag::RemoveObject2, body);
}

void MovieWriter::ShowFrame() {
  Tag(SwfTag::ShowFrame, {});
  // Supplies the frame count of the header, so a ShowFrame added through `Tag` would not be
  // counted.
  ++frames_;
}

Bytes MovieWriter::SpriteBody(std::uint16_t id, int frames, const std::vector<std::pair<SwfTag, Bytes>>& tags) {
  Bytes body;
  PutU16(body, id);
  // The count is taken from the caller and should equal the number of ShowFrame tags in `tags`.
  // The end tag is added here and must not be in the list.
  PutU16(body, static_cast<std::uint16_t>(frames));
  for (const auto& [code, tagBody] : tags) PutTag(body, code, tagBody);
  PutTag(body, SwfTag::End, {});
  return body;
}

Bytes MovieWriter::Build(char compression) {
  file_.FrameInfo.FrameCount = static_cast<std::uint16_t>(frames_);
  file_.Signature = {compression, 'W', 'S'};
  // The end tag is there only while saving. Taking it off again allows more tags to be added, or
  // another build in a different compression.
  Tag(SwfTag::End, {});
  Result<Bytes> bytes = file_.SaveToMemory();
  file_.Tags.pop_back();
  // A failed save gives an empty result, which `Save` reports as false.
  return bytes.ok() ? bytes.value() : Bytes();
}

bool MovieWriter::Save(const std::string& path, char compression) {
  const Bytes bytes = Build(compression);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return !bytes.empty() && static_cast<bool>(out);
}

// Writes the file by hand, uncompressed and with a frame count of 1, whatever the tags hold. No
// end tag is added, so the caller lists one if it wants it.
Bytes RawMovie(int widthTwips, int heightTwips, const std::vector<std::pair<SwfTag, Bytes>>& tags) {
  Bytes body = RectBytes(0, 0, widthTwips, heightTwips);
  PutU16(body, 12 << 8);  // 12 frames per second
  PutU16(body, 1);
  for (const auto& [code, tagBody] : tags) PutTag(body, code, tagBody);
  Bytes movie{'F', 'W', 'S', 10};
  // The length covers the whole file, including the 8 bytes of signature, version and the length
  // itself.
  const auto length = static_cast<std::uint32_t>(body.size() + 8);
  for (int shift = 0; shift < 32; shift += 8) movie.push_back(static_cast<std::uint8_t>(length >> shift));
  Append(movie, body);
  return movie;
}

Bytes LosslessBitmapBody(std::uint16_t id, const SwfPicture& picture, bool withAlpha) {
  std::unique_ptr<TSWF_TAG_DefineBitsLossless> tag;
  // The class fixes the layout of the pixel data, so the caller must wrap the body in
  // DefineBitsLossless2 with alpha and in DefineBitsLossless without.
  if (withAlpha) {
    tag = std::make_unique<TSWF_TAG_DefineBitsLossless2>();
  } else {
    tag = std::make_unique<TSWF_TAG_DefineBitsLossless>();
  }
  tag->CharacterId = id;
  tag->FromBitmap(picture);
  ByteWriter body;
  tag->WriteBody(body);
  return body.Take();
}

MovieWriter MovingRectangle(int frames, double rate, int width, int height, int rectangleWidth, int rectangleHeight,
                            int step) {
  MovieWriter movie(width, height, rate);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineShape3, RectangleShape(1, 0, 0, rectangleWidth, rectangleHeight, kRed));
  for (int frame = 0; frame < frames; ++frame) {
    PlaceSpec place(1);
    if (frame == 0) {
      place.Character(1);
    } else {
      place.Move();
    }
    // The offset is measured from the start, not from the last frame: with a step of 20, frame 3
    // is at 60. The writer is returned unbuilt, so callers can still add tags.
    movie.Place(place.At(SwfMatrix::Translation(frame * step, 0)));
    movie.ShowFrame();
  }
  return movie;
}

Bytes RectangleShape(std::uint16_t id, int left, int top, int right, int bottom, SwfRgba colour) {
  ShapeWriter shape;
  const int fill = shape.SolidFill(colour);
  // Sets the fill on the inner side only and never names a line, so the rectangle has no outline.
  shape.Styles(-1, fill, -1);
  shape.Rectangle(left, top, right, bottom);
  return shape.Body(id);
}

Bytes ExportAssetsBody(std::uint16_t id, const std::string& name) {
  Bytes body;
  // A count of one export, then the id, both low byte first: id 0x0102 gives 01 00 02 01 before
  // the name.
  for (const int byte : {1, 0, id & 0xFF, id >> 8}) body.push_back(static_cast<std::uint8_t>(byte));
  for (const char c : name) body.push_back(static_cast<std::uint8_t>(c));
  body.push_back(0);
  return body;
}

}  // namespace vela::test
