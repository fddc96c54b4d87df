/*
 * Turns the bodies of font and text tags into glyph outlines, character codes and runs of
 * positioned glyphs, and converts strings between bytes and 32-bit characters. Glyph offsets count
 * from the start of the offset table, so the font readers slice the data there before reading on,
 * and ReadGlyphs cuts the glyphs out of that slice. Several readers catch SwfError themselves, so
 * a damaged glyph becomes empty and a font or text cut short keeps what came before.
 * ReadDefineFontInfo needs a font whose glyphs are already read, because their number limits its
 * code table.
 */
#include "flash/movie/text_fonts.h"

#include <algorithm>

#include "flash/format/swf_error.h"

namespace vela {

namespace {

constexpr std::uint8_t kHasLayout = 0x80;
constexpr std::uint8_t kWideOffsets = 0x08;
constexpr std::uint8_t kWideCodes = 0x04;
constexpr std::uint8_t kItalic = 0x02;
constexpr std::uint8_t kBold = 0x01;
// The same bit as kWideCodes, with another meaning in a DefineFont4.
constexpr std::uint8_t kFont4HasData = 0x04;

// Flags of a text record, which also tell which fields follow in it. Their values overlap with the
// font flags, so the two sets must not be mixed.
constexpr std::uint8_t kHasFont = 0x08;
constexpr std::uint8_t kHasColour = 0x04;
constexpr std::uint8_t kHasYOffset = 0x02;
constexpr std::uint8_t kHasXOffset = 0x01;

// One glyph: a SHAPE record (index sizes, then edges) between two offsets of the table.
ShapeGeometry ReadGlyph(ByteReader table, std::size_t start, std::size_t end, std::uint8_t swfVersion) {
  // A range that is empty, reversed or outside the table gives an empty glyph. ReadGlyphs still
  // stores it, so later glyphs keep their indexes.
  if (start >= table.Size() || end <= start) return {};
  table.Seek(start);
  ByteReader glyphBytes = table.Slice(std::min(end, table.Size()) - start);
  FieldReader in(glyphBytes, swfVersion);
  ShapeOutline outline;
  try {
    // The high four bits are the size of fill indexes and the low four that of line indexes: 0x21
    // means 2 bits and 1 bit.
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
    // A glyph ends where the next one starts. The last one, or one whose successor does not start
    // after it, may run to glyphsEnd: offsets 20 and 50 with an end of 90 give 20 to 50 and 50 to
    // 90.
    const std::size_t end = i + 1 < offsets.size() && offsets[i + 1] > offsets[i] ? offsets[i + 1] : glyphsEnd;
    font.glyphs.push_back(ReadGlyph(table, offsets[i], end, swfVersion));
  }
  return font;
}

std::string ReadName(FieldReader& in, std::size_t length) {
  in.Count(length, 1);
  std::string name(reinterpret_cast<const char*>(in.Bytes().Current()), length);
  // Skips the full length even if the name is cut at an earlier zero, so the next field is read
  // from its right place.
  in.Bytes().Skip(length);
  if (const auto zero = name.find('\0'); zero != std::string::npos) name.resize(zero);
  return name;
}

}  // namespace

// Searches in glyph order, so the first of several glyphs with the same code wins. Both sizes are
// checked because a damaged font can have fewer codes than glyphs.
std::optional<std::uint32_t> FontDefinition::GlyphFor(char32_t code) const {
  for (std::size_t i = 0; i < codes.size() && i < glyphs.size(); ++i) {
    if (codes[i] == code) return static_cast<std::uint32_t>(i);
  }
  return std::nullopt;
}

// The closing zero is consumed but not stored. A string without one ends with the data and is
// returned as far as it goes.
std::string ReadString(FieldReader& in) {
  ByteReader& bytes = in.Bytes();
  std::string text;
  std::uint8_t byte = 0;
  while (bytes.ReadU8(byte) && byte != 0) text.push_back(static_cast<char>(byte));
  return text;
}

std::u32string DecodeSwfText(const std::string& bytes, std::uint8_t swfVersion) {
  std::u32string text;
  text.reserve(bytes.size());
  if (swfVersion < 6) {
    // Through unsigned char, 0xE9 becomes U+00E9; a signed char would be extended to a huge value.
    for (const char c : bytes) text.push_back(static_cast<unsigned char>(c));
    return text;
  }
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // The top bits of the lead byte give the length of the sequence; 0 marks a byte that cannot
    // start one.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && i + length <= bytes.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      valid = (next >> 6) == 2;
      // Each further byte adds six bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29, which is
      // U+00E9.
      code = code << 6 | (next & 0x3F);
    }
    // A byte that starts no valid sequence stands for itself, as in Latin-1.
    text.push_back(valid ? code : lead);
    // After a failure only the lead byte is passed over, so the bytes behind it get their own
    // chance: C3 41 gives U+00C3 and then "A".
    i += valid ? length : 1;
  }
  return text;
}

std::string EncodeUtf8(const std::u32string& text) {
  std::string bytes;
  for (const char32_t c : text) {
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // The shift binds tighter than the or: U+00E9 gives 0xC0 | 3 and then 0x80 | 0x29, the bytes
      // C3 A9.
      bytes.push_back(static_cast<char>(0xC0 | c >> 6));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      bytes.push_back(static_cast<char>(0xE0 | c >> 12));
      bytes.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xF0 | c >> 18));
      bytes.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return bytes;
}

FontDefinition ReadDefineFont(FieldReader& in) {
  ByteReader& bytes = in.Bytes();
  // Must be taken before the first offset is read, or the offsets would point too far into it.
  const ByteReader table = bytes.Slice(bytes.Remaining());
  const std::uint16_t first = in.U16();
  // The tag stores no glyph count. The first glyph starts right behind the table of two-byte
  // offsets, so a first offset of 20 means 10 glyphs.
  const std::size_t count = in.Count(first / 2, 2);
  std::vector<std::uint32_t> offsets{first};
  for (std::size_t i = 1; i < count; ++i) offsets.push_back(in.U16());
  return ReadGlyphs(table, offsets, table.Size(), in.SwfVersion());
}

FontDefinition ReadDefineFont2(FieldReader& in, int fontVersion) {
  const std::uint8_t flags = in.U8();
  in.U8();  // language
  const std::uint8_t nameLength = in.U8();
  const std::string name = ReadName(in, nameLength);
  const std::uint16_t glyphCount = in.U16();
  const bool wide = (flags & kWideOffsets) != 0;
  ByteReader& bytes = in.Bytes();
  const ByteReader table = bytes.Slice(bytes.Remaining());
  const std::size_t count = in.Count(glyphCount, wide ? 4 : 2);
  std::vector<std::uint32_t> offsets;
  for (std::size_t i = 0; i < count; ++i) offsets.push_back(wide ? in.U32() : in.U16());
  // The offset of the code table follows those of the glyphs and also marks where the last glyph
  // ends. It is not read for a font without glyphs.
  const std::uint32_t codeTable = count > 0 ? (wide ? in.U32() : in.U16()) : 0;
  FontDefinition font = ReadGlyphs(table, offsets, codeTable > 0 ? codeTable : table.Size(), in.SwfVersion());
  if (fontVersion >= 3) font.emSquare = 1024 * 20;
  font.name = name;
  font.bold = (flags & kBold) != 0;
  font.italic = (flags & kItalic) != 0;
  if (count == 0) return font;
  // The code table, then the layout: what text fields need to set text in this font. A font cut
  // short keeps its outlines.
  try {
    const bool wideCodes = (flags & kWideCodes) != 0;
    // Seeks in a copy, since the code table is found by its offset and not by where the offsets
    // stopped.
    ByteReader rest = table;
    rest.Seek(codeTable);
    FieldReader codesIn(rest, in.SwfVersion());
    for (std::size_t i = 0; i < count; ++i) font.codes.push_back(wideCodes ? codesIn.U16() : codesIn.U8());
    if (flags & kHasLayout) {
      font.ascent = codesIn.U16();
      font.descent = codesIn.U16();
      codesIn.S16();  // leading: players set lines without it
      for (std::size_t i = 0; i < count; ++i) font.advances.push_back(codesIn.S16());
      // The glyph bounds are not kept, but they vary in length and must be read to reach the
      // kerning.
      for (std::size_t i = 0; i < count; ++i) codesIn.Rect();
      // A pair is two codes and a two-byte adjustment: 6 bytes with wide codes, 4 without.
      const std::size_t pairs = codesIn.Count(codesIn.U16(), wideCodes ? 6 : 4);
      for (std::size_t i = 0; i < pairs; ++i) {
        const char32_t left = wideCodes ? codesIn.U16() : codesIn.U8();
        const char32_t right = wideCodes ? codesIn.U16() : codesIn.U8();
        font.kerning[{left, right}] = codesIn.S16();
      }
      // Set last, so a font cut short within its layout has this false even if some advances or
      // kerning pairs were stored.
      font.hasLayout = true;
    }
  } catch (const SwfError&) {
  }
  return font;
}

FontDefinition ReadDefineFont4(FieldReader& in) {
  FontDefinition font;
  const std::uint8_t flags = in.U8();
  font.italic = (flags & kItalic) != 0;
  font.bold = (flags & kBold) != 0;
  font.name = ReadString(in);
  if (flags & kFont4HasData) {
    ByteReader& bytes = in.Bytes();
    // The rest of the tag is the font file, copied as it is; glyphs and codes stay empty.
    font.fontFile.assign(bytes.Current(), bytes.Current() + bytes.Remaining());
    bytes.Skip(bytes.Remaining());
    font.isFontFile = true;
  }
  return font;
}

void ReadDefineFontInfo(FieldReader& in, int infoVersion, FontDefinition& font) {
  const std::uint8_t nameLength = in.U8();
  font.name = ReadName(in, nameLength);
  const std::uint8_t flags = in.U8();
  // The style bits lie elsewhere than in DefineFont2, so kItalic and kBold do not fit here.
  font.italic = (flags & 0x04) != 0;
  font.bold = (flags & 0x02) != 0;
  const bool wideCodes = (flags & 0x01) != 0;
  if (infoVersion >= 2) in.U8();  // language
  // A second info tag for the same font replaces the codes instead of adding to them.
  font.codes.clear();
  for (std::size_t i = 0; i < font.glyphs.size() && !in.Bytes().AtEnd(); ++i) {
    font.codes.push_back(wideCodes ? in.U16() : in.U8());
  }
}

TextDefinition ReadDefineText(FieldReader& in, int textVersion) {
  TextDefinition text;
  // Bounds of no area are no text's; they stay empty rather than add the origin to the clip's.
  if (const TSWF_RECT rect = in.Rect(); rect.XMax > rect.XMin && rect.YMax > rect.YMin) {
    text.bounds.Add({static_cast<double>(rect.XMin), static_cast<double>(rect.YMin)});
    text.bounds.Add({static_cast<double>(rect.XMax), static_cast<double>(rect.YMax)});
  }
  text.matrix = SwfMatrix::From(in.Matrix());
  const int glyphBits = in.U8();
  const int advanceBits = in.U8();
  // Font, colour, height and y carry over to records that do not set them.
  TextRun state;
  double x = 0;
  try {
    for (std::uint8_t flags = in.U8(); flags != 0; flags = in.U8()) {
      TextRun run = state;
      run.glyphs.clear();
      if (flags & kHasFont) run.fontId = in.U16();
      if (flags & kHasColour) run.colour = textVersion >= 2 ? in.Rgba() : in.Rgb();
      // x lives outside the run: without an offset of its own, a record goes on where the last
      // advance ended.
      if (flags & kHasXOffset) x = in.S16();
      if (flags & kHasYOffset) run.y = in.S16();
      // Shares the font's flag but is stored after the offsets, so these reads cannot be put
      // together.
      if (flags & kHasFont) run.height = in.U16();
      const std::size_t count = in.U8();
      for (std::size_t i = 0; i < count; ++i) {
        TextGlyph glyph;
        glyph.index = in.UB(glyphBits);
        // The position is taken before the advance is added: from x 100, advances of 60 and 50 put
        // glyphs at 100 and 160 and leave x at 210.
        glyph.x = x;
        x += in.SB(advanceBits);
        run.glyphs.push_back(glyph);
      }
      // Has to come before the move, which empties the run. A record that fails midway gets to
      // neither line and is dropped whole.
      state = run;
      text.runs.push_back(std::move(run));
    }
  } catch (const SwfError&) {
    // Text records cut short: the runs read before stay.
  }
  return text;
}

SwfMatrix GlyphMatrix(const TextRun& run, const TextGlyph& glyph, double emSquare) {
  // Scales glyph units to twips: a height of 240 over an em square of 1024 is about 0.234, so 1024
  // units come out 240 twips tall.
  const double scale = run.height / emSquare;
  return SwfMatrix{scale, 0, 0, scale, glyph.x, run.y};
}

}  // namespace vela
