#include "flash/movie/text_fonts.h"

#include <algorithm>

#include "flash/format/swf_error.h"

namespace vela {

namespace {

constexpr std::uint8_t kWideOffsets = 0x08;

constexpr std::uint8_t kHasFont = 0x08;
constexpr std::uint8_t kHasColour = 0x04;
constexpr std::uint8_t kHasYOffset = 0x02;
constexpr std::uint8_t kHasXOffset = 0x01;

// One glyph: a SHAPE record (index sizes, then edges) between two offsets of the table.
ShapeGeometry ReadGlyph(ByteReader table, std::size_t start, std::size_t end, std::uint8_t swfVersion) {
  if (start >= table.Size() || end <= start) return {};
  table.Seek(start);
  ByteReader glyphBytes = table.Slice(std::min(end, table.Size()) - start);
  FieldReader in(glyphBytes, swfVersion);
  ShapeOutline outline;
  try {
    const std::uint8_t bits = in.U8();
    ReadShapeRecords(in, 1, bits >> 4, bits & 15, outline);
  } catch (const SwfError&) {
    return {};
  }
  return BuildFillOnlyGeometry(outline);
}

FontDefinition ReadGlyphs(ByteReader table, const std::vector<std::uint32_t>& offsets, std::size_t glyphsEnd,
                          std::uint8_t swfVersion) {
  FontDefinition font;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::size_t end = i + 1 < offsets.size() && offsets[i + 1] > offsets[i] ? offsets[i + 1] : glyphsEnd;
    font.glyphs.push_back(ReadGlyph(table, offsets[i], end, swfVersion));
  }
  return font;
}

}  // namespace

FontDefinition ReadDefineFont(FieldReader& in) {
  ByteReader& bytes = in.Bytes();
  const ByteReader table = bytes.Slice(bytes.Remaining());
  const std::uint16_t first = in.U16();
  const std::size_t count = in.Count(first / 2, 2);
  std::vector<std::uint32_t> offsets{first};
  for (std::size_t i = 1; i < count; ++i) offsets.push_back(in.U16());
  return ReadGlyphs(table, offsets, table.Size(), in.SwfVersion());
}

FontDefinition ReadDefineFont2(FieldReader& in, int fontVersion) {
  const std::uint8_t flags = in.U8();
  in.U8();  // language
  const std::uint8_t nameLength = in.U8();
  in.Count(nameLength, 1);
  in.Bytes().Skip(nameLength);
  const std::uint16_t glyphCount = in.U16();
  const bool wide = (flags & kWideOffsets) != 0;
  ByteReader& bytes = in.Bytes();
  const ByteReader table = bytes.Slice(bytes.Remaining());
  const std::size_t count = in.Count(glyphCount, wide ? 4 : 2);
  std::vector<std::uint32_t> offsets;
  for (std::size_t i = 0; i < count; ++i) offsets.push_back(wide ? in.U32() : in.U16());
  const std::uint32_t codeTable = count > 0 ? (wide ? in.U32() : in.U16()) : 0;
  FontDefinition font = ReadGlyphs(table, offsets, codeTable > 0 ? codeTable : table.Size(), in.SwfVersion());
  if (fontVersion >= 3) font.emSquare = 1024 * 20;
  return font;
}

TextDefinition ReadDefineText(FieldReader& in, int textVersion) {
  TextDefinition text;
  in.Rect();
  text.matrix = in.Matrix();
  const int glyphBits = in.U8();
  const int advanceBits = in.U8();
  TextRun state;
  double x = 0;
  try {
    for (std::uint8_t flags = in.U8(); flags != 0; flags = in.U8()) {
      TextRun run = state;
      run.glyphs.clear();
      if (flags & kHasFont) run.fontId = in.U16();
      if (flags & kHasColour) run.colour = textVersion >= 2 ? in.Rgba() : in.Rgb();
      if (flags & kHasXOffset) x = in.S16();
      if (flags & kHasYOffset) run.y = in.S16();
      if (flags & kHasFont) run.height = in.U16();
      const std::size_t count = in.U8();
      for (std::size_t i = 0; i < count; ++i) {
        TextGlyph glyph;
        glyph.index = in.UB(glyphBits);
        glyph.x = x;
        x += in.SB(advanceBits);
        run.glyphs.push_back(glyph);
      }
      state = run;
      text.runs.push_back(std::move(run));
    }
  } catch (const SwfError&) {
    // Text records cut short: the runs read before stay.
  }
  return text;
}

SwfMatrix GlyphMatrix(const TextRun& run, const TextGlyph& glyph, double emSquare) {
  const double scale = run.height / emSquare;
  return SwfMatrix{scale, 0, 0, scale, glyph.x, run.y};
}

}  // namespace vela
