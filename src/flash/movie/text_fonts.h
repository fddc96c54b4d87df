#pragma once
// Embedded fonts (DefineFont, DefineFont2, DefineFont3) as glyph outlines with their character
// codes, advances and kerning, DefineFont4 as the font file it carries, and static text
// (DefineText, DefineText2) as runs of positioned glyphs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flash/format/field_reader.h"
#include "flash/movie/shape_geometry.h"

namespace vela {

struct FontDefinition {
  std::vector<ShapeGeometry> glyphs;
  double emSquare = 1024;  // glyph units per text height; DefineFont3 glyphs are 20 times finer
  std::string name;        // UTF-8, without the terminating zero some writers leave in it
  bool bold = false;
  bool italic = false;
  // Per glyph: the character it draws (from the code table) and its advance in glyph units.
  std::vector<char32_t> codes;
  std::vector<double> advances;
  bool hasLayout = false;
  double ascent = 0;  // glyph units
  double descent = 0;
  std::map<std::pair<char32_t, char32_t>, double> kerning;  // glyph units
  // DefineFont4: an OpenType (CFF) font file, drawn through the platform's font engine.
  std::vector<std::uint8_t> fontFile;
  bool isFontFile = false;

  std::optional<std::uint32_t> GlyphFor(char32_t code) const;
};

// The bodies after the character id: DefineFont, then DefineFont2 (version 2) or DefineFont3 (3),
// then DefineFont4.
FontDefinition ReadDefineFont(FieldReader& in);
FontDefinition ReadDefineFont2(FieldReader& in, int fontVersion);
FontDefinition ReadDefineFont4(FieldReader& in);
// DefineFontInfo (version 1) and DefineFontInfo2 (2) after the font id: the name, style and code
// table of a DefineFont.
void ReadDefineFontInfo(FieldReader& in, int infoVersion, FontDefinition& font);

// Text of the format: UTF-8 from version 6 on, single-byte Latin-1 before.
std::u32string DecodeSwfText(const std::string& bytes, std::uint8_t swfVersion);
std::string EncodeUtf8(const std::u32string& text);
// A zero-terminated string field.
std::string ReadString(FieldReader& in);

struct TextGlyph {
  std::uint32_t index = 0;  // into the font's glyphs
  double x = 0;             // twips from the text's origin
};

struct TextRun {
  std::uint16_t fontId = 0;
  SwfRgba colour;
  double y = 0;
  double height = 0;  // twips
  std::vector<TextGlyph> glyphs;
};

struct TextDefinition {
  SwfBounds bounds;  // as the tag gives them, in the text's own twips
  SwfMatrix matrix;
  std::vector<TextRun> runs;
};

// The body after the character id of DefineText (version 1) or DefineText2 (2).
TextDefinition ReadDefineText(FieldReader& in, int textVersion);

// Where a glyph of a run is drawn, in the text's coordinates.
SwfMatrix GlyphMatrix(const TextRun& run, const TextGlyph& glyph, double emSquare);

}  // namespace vela
