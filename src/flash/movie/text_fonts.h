#pragma once
// Embedded fonts (DefineFont, DefineFont2, DefineFont3) as glyph outlines, and static text
// (DefineText, DefineText2) as runs of positioned glyphs.

#include <cstdint>
#include <vector>

#include "flash/movie/field_reader.h"
#include "flash/movie/shape_geometry.h"

namespace vela {

struct FontDefinition {
  std::vector<ShapeGeometry> glyphs;
  double emSquare = 1024;  // glyph units per text height; DefineFont3 glyphs are 20 times finer
};

// The bodies after the character id: DefineFont, then DefineFont2 (version 2) or DefineFont3 (3).
FontDefinition ReadDefineFont(FieldReader& in);
FontDefinition ReadDefineFont2(FieldReader& in, int fontVersion);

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
  SwfMatrix matrix;
  std::vector<TextRun> runs;
};

// The body after the character id of DefineText (version 1) or DefineText2 (2).
TextDefinition ReadDefineText(FieldReader& in, int textVersion);

// Where a glyph of a run is drawn, in the text's coordinates.
SwfMatrix GlyphMatrix(const TextRun& run, const TextGlyph& glyph, double emSquare);

}  // namespace vela
