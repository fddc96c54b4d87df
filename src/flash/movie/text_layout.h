#pragma once
// Sets formatted text into lines the way a Flash text field does: paragraphs split at '\n', words
// wrapped at the field's width when it wraps, margins, first-line indent, leading, alignment and
// bullets. Fonts come from a `TextFaces` that the painter provides, so the same layout serves the
// movie's embedded fonts and the fonts of the system.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flash/movie/text_fonts.h"
#include "flash/movie/text_format.h"

namespace vela {

// One font at one style. Sizes and results are in twips.
class TextFace {
 public:
  virtual ~TextFace() = default;
  virtual bool HasGlyph(char32_t code) const = 0;
  virtual double Advance(char32_t code, double size) const = 0;
  virtual double Kerning(char32_t, char32_t, double) const { return 0; }
  virtual double Ascent(double size) const = 0;
  virtual double Descent(double size) const = 0;
};

class TextFaces {
 public:
  virtual ~TextFaces() = default;
  // The face that draws text of `format`; never null.
  virtual const TextFace* Face(const TextFormat& format) = 0;
};

struct LaidGlyph {
  const TextFace* face = nullptr;
  char32_t code = 0;
  double x = 0;  // twips from the left of the text area, at the line's baseline
  double size = 0;
  SwfRgba colour;
};

struct LaidLine {
  double top = 0;  // twips from the top of the text area
  double baseline = 0;
  double ascent = 0;
  double descent = 0;
  double left = 0;  // where the first glyph starts
  double width = 0;
  std::vector<LaidGlyph> glyphs;
  struct Underline {
    double x0, x1, size;
    SwfRgba colour;
  };
  std::vector<Underline> underlines;
};

struct TextLayout {
  std::vector<LaidLine> lines;
  double width = 0;   // of the widest line, margins included
  double height = 0;  // from the top of the first line to the bottom of the last
};

struct TextBox {
  double width = 0;  // twips of text area
  bool wordWrap = false;
  double leftMargin = 0;
  double rightMargin = 0;
  double indent = 0;
  double leading = 0;
};

TextLayout LayOutText(const std::vector<TextSpan>& spans, const TextBox& box, TextFaces& faces);

// An embedded font (DefineFont, DefineFont2, DefineFont3) as a face; characters it lacks take
// no room and draw nothing, as in players.
class EmbeddedFace final : public TextFace {
 public:
  explicit EmbeddedFace(const FontDefinition& font) : font_(font) {}
  const FontDefinition& Font() const { return font_; }
  bool HasGlyph(char32_t code) const override;
  double Advance(char32_t code, double size) const override;
  double Kerning(char32_t left, char32_t right, double size) const override;
  double Ascent(double size) const override;
  double Descent(double size) const override;

 private:
  const FontDefinition& font_;
};

}  // namespace vela
