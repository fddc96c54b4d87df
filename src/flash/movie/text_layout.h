#pragma once
// Sets formatted text into lines the way the Flash Player does: paragraphs split at line breaks,
// words wrapped at the field's width, tabs and tab stops, margins, block and first-line indents,
// bullets, leading, letter spacing, kerning and alignment, with the player's rounding (advances
// in whole twips for embedded fonts, whole pixels for device fonts). Fonts come from a
// `TextFaces` that the painter provides, so the same layout serves the movie's embedded fonts
// and the fonts of the system.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flash/movie/formatted_text.h"
#include "flash/movie/text_fonts.h"

namespace vela {

// One font at one style, measured in its own units.
class TextFace {
 public:
  virtual ~TextFace() = default;
  virtual bool HasGlyph(char32_t code) const = 0;
  virtual double UnitsPerEm() const = 0;
  virtual double Advance(char32_t code) const = 0;
  virtual bool HasKerning() const { return false; }
  virtual double Kerning(char32_t, char32_t) const { return 0; }
  virtual double Ascent() const = 0;
  virtual double Descent() const = 0;
  // A font of the system: advances are whole pixels, kerned whether asked or not.
  virtual bool Device() const { return false; }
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
  double x = 0;     // twips from the left of the text area, at the line's baseline
  double size = 0;  // twips
  SwfRgba colour;
};

struct LaidLine {
  double top = 0;  // twips from the top of the text area to its tallest characters
  double bottom = 0;
  double baseline = 0;
  double ascent = 0;
  double descent = 0;
  double leading = 0;
  double left = 0;        // where the line's text starts
  double width = 0;       // of its text
  std::size_t start = 0;  // the characters it holds, its break included
  std::size_t end = 0;
  std::vector<LaidGlyph> glyphs;
  struct Underline {
    double x0, x1, size;
    SwfRgba colour;
  };
  std::vector<Underline> underlines;
};

struct TextLayout {
  std::vector<LaidLine> lines;
  // The size of the text as textWidth and textHeight give it (twips), the first line's leading
  // included and an empty last line left out.
  double width = 0;
  double height = 0;
  // The first characters' ascent, descent and leading (twips).
  double firstAscent = 0;
  double firstDescent = 0;
  double firstLeading = 0;
};

struct TextBox {
  std::optional<double> width;  // twips of text area; none: as wide as the widest line
  bool wordWrap = false;
  bool editable = false;  // input fields keep their last line even when it is empty
  int swfVersion = 8;
};

TextLayout LayOutText(const FormattedText& text, const std::u32string& shown, const TextBox& box, TextFaces& faces);

// A string's width in one format, as the player measures it.
double MeasureText(const std::u32string& text, const TextFormat& format, const TextFace& face);
// A face's ascent and descent at a size, in whole twips.
double FaceAscent(const TextFace& face, double size);
double FaceDescent(const TextFace& face, double size);

// An embedded font (DefineFont, DefineFont2, DefineFont3) as a face; characters it lacks take
// no room and draw nothing, as in players.
class EmbeddedFace final : public TextFace {
 public:
  explicit EmbeddedFace(const FontDefinition& font) : font_(font) {}
  const FontDefinition& Font() const { return font_; }
  bool HasGlyph(char32_t code) const override;
  double UnitsPerEm() const override { return font_.emSquare; }
  double Advance(char32_t code) const override;
  bool HasKerning() const override { return !font_.kerning.empty(); }
  double Kerning(char32_t left, char32_t right) const override;
  double Ascent() const override;
  double Descent() const override;

 private:
  const FontDefinition& font_;
};

}  // namespace vela
