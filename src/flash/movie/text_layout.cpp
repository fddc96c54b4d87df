#include "flash/movie/text_layout.h"

#include <algorithm>

#include "flash/movie/text_fonts.h"

namespace vela {

namespace {

constexpr double kBulletIndent = 360;  // twips from the margin to a bullet's text
constexpr char32_t kBullet = 0x2022;
// Text longer than this is cut: nothing shows that much in one field.
constexpr std::size_t kMaxCharacters = 1 << 18;

struct Character {
  char32_t code;
  const TextFormat* format;
  const TextFace* face;
};

class LineSetter {
 public:
  LineSetter(const TextBox& box, TextFaces& faces, TextLayout& layout) : box_(box), faces_(faces), layout_(layout) {}

  // One paragraph: its characters without the closing break.
  void Paragraph(const std::vector<Character>& text, const TextFormat& paragraphFormat) {
    format_ = &paragraphFormat;
    const double bullet = paragraphFormat.bullet ? kBulletIndent : 0;
    bool first = true;
    std::size_t start = 0;
    do {
      // A first line indented out past the left edge starts at the edge; one indented past the
      // right edge holds the whole paragraph out of sight, as the player shows them.
      const double left = std::max(0.0, box_.leftMargin + bullet + (first ? box_.indent : 0));
      const double room = box_.width - left - box_.rightMargin;
      std::size_t end = text.size();
      if (box_.wordWrap && room > 0) end = WrapPoint(text, start, room);
      // Spaces at a wrap go with the line they end.
      std::size_t next = end;
      while (next < text.size() && text[next].code == U' ') ++next;
      // A justified paragraph's last line keeps its natural spacing.
      const bool justify = paragraphFormat.align == TextAlign::Justify && next < text.size();
      Line(text, start, end, left, room, first && paragraphFormat.bullet, justify);
      start = next;
      first = false;
    } while (start < text.size());
  }

 private:
  double Width(const std::vector<Character>& text, std::size_t from, std::size_t to) const {
    double width = 0;
    for (std::size_t i = from; i < to; ++i) {
      width += text[i].face->Advance(text[i].code, text[i].format->size);
      if (i + 1 < to && text[i + 1].face == text[i].face) {
        width += text[i].face->Kerning(text[i].code, text[i + 1].code, text[i].format->size);
      }
    }
    return width;
  }

  // The end of the line that starts at `from`: after the last word that fits, or inside a word
  // that is wider than the line on its own.
  std::size_t WrapPoint(const std::vector<Character>& text, std::size_t from, double room) const {
    double width = 0;
    std::size_t lastBreak = from;
    for (std::size_t i = from; i < text.size(); ++i) {
      if (text[i].code == U' ' && i > from) lastBreak = i;
      width += text[i].face->Advance(text[i].code, text[i].format->size);
      if (i > from)
        width += text[i - 1].face == text[i].face
                     ? text[i].face->Kerning(text[i - 1].code, text[i].code, text[i].format->size)
                     : 0;
      if (width > room && text[i].code != U' ') {
        if (lastBreak > from) return lastBreak;
        return std::max(i, from + 1);
      }
    }
    return text.size();
  }

  void Line(const std::vector<Character>& text, std::size_t from, std::size_t to, double left, double room,
            bool withBullet, bool justify) {
    LaidLine line;
    // A line's height comes from its largest font; an empty line takes the paragraph's format.
    const TextFace* emptyFace = faces_.Face(*format_);
    line.ascent = emptyFace->Ascent(format_->size);
    line.descent = emptyFace->Descent(format_->size);
    if (from < to) {
      line.ascent = 0;
      line.descent = 0;
    }
    for (std::size_t i = from; i < to; ++i) {
      line.ascent = std::max(line.ascent, text[i].face->Ascent(text[i].format->size));
      line.descent = std::max(line.descent, text[i].face->Descent(text[i].format->size));
    }
    std::size_t shown = to;
    while (shown > from && text[shown - 1].code == U' ') --shown;  // trailing spaces take no room
    line.width = Width(text, from, shown);
    double x = left;
    switch (format_->align) {
      case TextAlign::Right:
        x = left + room - line.width;
        break;
      case TextAlign::Center:
        x = left + (room - line.width) / 2;
        break;
      default:
        break;
    }
    // Justified: the room left over is shared by the spaces between the words.
    double spaceExtra = 0;
    if (justify && room > line.width) {
      const auto spaces = std::count_if(text.begin() + static_cast<std::ptrdiff_t>(from),
                                        text.begin() + static_cast<std::ptrdiff_t>(shown),
                                        [](const Character& c) { return c.code == U' '; });
      if (spaces > 0) {
        spaceExtra = (room - line.width) / static_cast<double>(spaces);
        line.width = room;
      }
    }
    line.left = x;
    if (withBullet) {
      const TextFace* face = faces_.Face(*format_);
      line.glyphs.push_back({face, kBullet, left - kBulletIndent / 2, format_->size, format_->colour});
    }
    for (std::size_t i = from; i < to; ++i) {
      const Character& c = text[i];
      line.glyphs.push_back({c.face, c.code, x, c.format->size, c.format->colour});
      const double advance =
          c.face->Advance(c.code, c.format->size) +
          (i + 1 < to && text[i + 1].face == c.face ? c.face->Kerning(c.code, text[i + 1].code, c.format->size) : 0) +
          (c.code == U' ' && i < shown ? spaceExtra : 0);
      if (c.format->underline && i < shown) {
        auto& underlines = line.underlines;
        if (!underlines.empty() && underlines.back().x1 == x && underlines.back().colour == c.format->colour) {
          underlines.back().x1 = x + advance;
        } else {
          underlines.push_back({x, x + advance, c.format->size, c.format->colour});
        }
      }
      x += advance;
    }
    if (!layout_.lines.empty()) {
      const LaidLine& above = layout_.lines.back();
      line.top = above.baseline + above.descent + box_.leading;
    }
    line.baseline = line.top + line.ascent;
    layout_.width = std::max(layout_.width, left + line.width + box_.rightMargin);
    layout_.height = line.baseline + line.descent;
    layout_.lines.push_back(std::move(line));
  }

  const TextBox& box_;
  TextFaces& faces_;
  TextLayout& layout_;
  const TextFormat* format_ = nullptr;
};

}  // namespace

TextLayout LayOutText(const std::vector<TextSpan>& spans, const TextBox& box, TextFaces& faces) {
  TextLayout layout;
  LineSetter setter(box, faces, layout);
  std::vector<Character> paragraph;
  const TextFormat* paragraphFormat = nullptr;
  std::size_t characters = 0;
  for (const TextSpan& span : spans) {
    const TextFace* face = faces.Face(span.format);
    for (const char32_t c : span.text) {
      if (++characters > kMaxCharacters) break;
      if (paragraphFormat == nullptr) paragraphFormat = &span.format;
      if (c == U'\n') {
        setter.Paragraph(paragraph, *paragraphFormat);
        paragraph.clear();
        paragraphFormat = nullptr;
        continue;
      }
      paragraph.push_back({c == U'\t' ? U' ' : c, &span.format, face});
    }
  }
  if (paragraphFormat == nullptr) paragraphFormat = spans.empty() ? nullptr : &spans.back().format;
  if (paragraphFormat != nullptr) setter.Paragraph(paragraph, *paragraphFormat);
  return layout;
}

bool EmbeddedFace::HasGlyph(char32_t code) const { return font_.GlyphFor(code).has_value(); }

double EmbeddedFace::Advance(char32_t code, double size) const {
  const auto glyph = font_.GlyphFor(code);
  if (!glyph) return 0;
  if (*glyph < font_.advances.size()) return font_.advances[*glyph] * size / font_.emSquare;
  // A font without advances: the glyph's own width and a little room.
  const SwfBounds& bounds = font_.glyphs[*glyph].bounds;
  return (bounds.empty ? font_.emSquare / 4 : bounds.xMax + font_.emSquare / 20) * size / font_.emSquare;
}

double EmbeddedFace::Kerning(char32_t left, char32_t right, double size) const {
  const auto found = font_.kerning.find({left, right});
  return found == font_.kerning.end() ? 0 : found->second * size / font_.emSquare;
}

double EmbeddedFace::Ascent(double size) const {
  return (font_.hasLayout ? font_.ascent : font_.emSquare * 0.9) * size / font_.emSquare;
}

double EmbeddedFace::Descent(double size) const {
  return (font_.hasLayout ? font_.descent : font_.emSquare * 0.25) * size / font_.emSquare;
}

}  // namespace vela
