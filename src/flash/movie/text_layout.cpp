/*
 * Sets formatted text into lines in two steps: characters become boxes along the open line, then a
 * finished line's boxes are aligned, put on one baseline and turned into glyphs. LayOutText
 * settles the width and hands the runs in order to a Setter, whose Run splits them at tabs and
 * breaks, Piece wraps them and Fragment makes the boxes. The cursor, line format, greatest heights
 * and open boxes carry over between runs, so one line can mix formats. End must come last, since
 * it closes the line still open and gathers the size.
 */
#include "flash/movie/text_layout.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace vela {

namespace {

constexpr char32_t kBullet = 0x2022;
constexpr double kBulletIndent = 36;  // pixels from the margin to a bulleted line's text
constexpr double kBulletPlace = 18;   // pixels from the margin to the bullet
// Text longer than this is cut: nothing shows that much in one field.
constexpr std::size_t kMaxCharacters = 1 << 18;

// Pixels to twips as the player converts them: toward zero.
double ToTwips(double pixels) { return std::trunc(pixels * 20); }

bool Breaking(char32_t c) { return c == U'\n' || c == U'\r'; }

// Code points from here up, Chinese characters and Japanese kana among them, can break on either
// side without a space.
bool Wide(char32_t c) { return c >= 0x2300; }
bool Opening(char32_t c) {
  return c == U'(' || c == U'[' || c == U'{' || c == 0xFF08 || c == 0xFF3B || c == 0xFF5B || c == 0x3008 ||
         c == 0x300A || c == 0x300C || c == 0x300E || c == 0x3010 || c == 0x3016 || c == 0x301A || c == 0x301D;
}
// Next to a wide character, no break comes before one of these or after an Opening one, so a line
// neither starts with a full stop nor ends with an open bracket.
bool Closing(char32_t c) {
  return c == U')' || c == U']' || c == U'}' || c == U'?' || c == U'!' || c == U';' || c == U':' || c == U',' ||
         c == U'.' || c == 0xFF09 || c == 0xFF3D || c == 0xFF5D || c == 0x3009 || c == 0x300B || c == 0x300D ||
         c == 0x300F || c == 0x3011 || c == 0x3015 || c == 0x3019 || c == 0xFF1F || c == 0xFF01 || c == 0xFF1B ||
         c == 0xFF1A || c == 0xFF0C || c == 0xFF0E || c == 0x3001 || c == 0x3002 || c == 0x301C || c == 0x301F;
}

bool Kerned(const TextFace& face, const TextFormat& format) {
  return face.HasKerning() && (face.Device() || format.kerning);
}

// One glyph's advance in twips, as the player rounds it.
double GlyphAdvance(const TextFace& face, const TextFormat& format, char32_t code, const char32_t* next) {
  if (!face.HasGlyph(code)) return 0;
  const double scale = ToTwips(format.size) / face.UnitsPerEm();
  double advance = face.Advance(code);
  if (next != nullptr && Kerned(face, format)) advance += face.Kerning(code, *next);
  const double spacing = ToTwips(format.letterSpacing);
  if (face.Device()) {
    // At 12 pixels and 1000 units to the em, an advance of 556 gives 133.44 twips, cut to 133,
    // then rounded to 7 pixels, 140 twips. An embedded face keeps the 133.
    const double unspaced = std::round(std::trunc(advance * scale) / 20) * 20;
    const double spaced = unspaced + std::nearbyint(spacing / 20) * 20;
    // Negative spacing that would leave no advance is dropped whole.
    return spaced > 0 ? spaced : unspaced;
  }
  return std::trunc(advance * scale) + spacing;
}

// Calls `place(index, x, advance)` for each character of text[from, to), from x = 0.
template <typename Place>
void Walk(const std::u32string& text, std::size_t from, std::size_t to, const TextFormat& format, const TextFace& face,
          Place&& place) {
  double x = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double advance = GlyphAdvance(face, format, text[i], i + 1 < to ? &text[i + 1] : nullptr);
    place(i, x, advance);
    x += advance;
  }
}

double Measure(const std::u32string& text, std::size_t from, std::size_t to, const TextFormat& format,
               const TextFace& face) {
  double width = 0;
  // Negative letter spacing can move x back, so the width is the furthest right edge reached, not
  // the final x.
  Walk(text, from, to, format, face,
       [&](std::size_t, double x, double advance) { width = std::max(width, x + advance); });
  return width;
}

bool IsWhite(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

struct Rect {
  double x0, y0, x1, y1;
  void Add(const Rect& other) {
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
  }
};

// A stretch of one run on one line. Fragment counts x from the line's left offset and y from its
// baseline; FixUpLine moves both to their final place. `format` points at the caller's run, or at
// lineFormat_ for a bullet, so neither may change before Flush has used the box.
struct Box {
  std::size_t start = 0;
  std::size_t end = 0;
  const TextFormat* format = nullptr;
  const TextFace* face = nullptr;
  bool bullet = false;
  double x = 0;  // top left
  double y = 0;
  double width = 0;
  double height = 0;
  double ascent = 0;
  Rect Bounds() const { return {x, y, x + width, y + height}; }
};

// Serves one layout: Run for the runs in text order, then End once. It keeps references to the
// text, box and faces, which must outlive it.
class Setter {
 public:
  Setter(const std::u32string& text, const TextBox& box, double maxWidth, TextFaces& faces)
      : text_(text), box_(box), maxWidth_(maxWidth), faces_(faces), swf8_(box.swfVersion >= 8) {}

  void Run(std::size_t start, std::size_t end, const TextFormat& format) {
    face_ = faces_.Face(format);
    NewRun(format);
    std::size_t pieceStart = start;
    // Going on to i == end closes the last piece, and a separator is handled only with the piece
    // after it: "a\tb\nc" gives Piece, Tab, Piece, Newline, Piece. A break that ends the run still
    // starts its line, through an empty piece.
    for (std::size_t i = start; i <= end; ++i) {
      if (i < end && !Breaking(text_[i]) && text_[i] != U'\t') continue;
      if (pieceStart > start) {
        if (Breaking(text_[pieceStart - 1])) {
          Newline(pieceStart - 1, format, true);
        } else {
          Tab();
        }
      }
      Piece(pieceStart, i, format);
      pieceStart = i + 1;
    }
  }

  TextLayout End(const FormatRun& last) {
    // Closed as a paragraph's last line, so text that is empty or ends in a break still gets a
    // final line.
    FixUpLine(true, true, text_.size(), last.format);
    TextLayout layout;
    layout.lines = std::move(lines_);
    if (textSize_) {
      layout.width = textSize_->x1 - textSize_->x0;
      layout.height = textSize_->y1 - textSize_->y0;
    }
    if (first_) std::tie(layout.firstAscent, layout.firstDescent, layout.firstLeading) = *first_;
    return layout;
  }

 private:
  bool StartOfLine() const { return boxes_.empty(); }

  void NewRun(const TextFormat& format) {
    const double ascent = FaceAscent(*face_, format.size);
    const double descent = FaceDescent(*face_, format.size);
    const double leading = ToTwips(format.leading);
    // The first run on a line sets its alignment, margins, bullet and tab stops; later runs can
    // only raise its ascent, descent and leading.
    if (StartOfLine()) {
      lineFormat_ = format;
      maxAscent_ = ascent;
      maxDescent_ = descent;
      maxLeading_ = leading;
    } else {
      maxAscent_ = std::max(maxAscent_, ascent);
      maxDescent_ = std::max(maxDescent_, descent);
      maxLeading_ = std::max(maxLeading_, leading);
    }
  }

  void Piece(std::size_t from, std::size_t to, const TextFormat& format) {
    std::size_t last = from;
    if (box_.wordWrap) {
      auto [width, offset] = WrapRoom(format);
      while (true) {
        const std::optional<std::size_t> breakpoint = WrapPoint(last, to, format, width, offset, StartOfLine());
        if (!breakpoint) break;
        const std::size_t next = last + *breakpoint;
        // Nothing fits behind what the line already holds, so the same text is tried on a new
        // line. That one has no boxes, so WrapPoint then gives at least 1 or none, and the loop
        // cannot repeat forever.
        if (*breakpoint == 0) {
          Newline(next, format, false);
          std::tie(width, offset) = WrapRoom(format);
          if (last >= to) break;
          continue;
        }
        Append(last, next, format);
        last = next;
        if (last >= to) break;
        Newline(next, format, false);
        std::tie(width, offset) = WrapRoom(format);
      }
    }
    if (last < to) Append(last, to, format);
  }

  // A negative indent cannot pull plain text left of the area: a margin of 10 with an indent of
  // -20 gives 0. Bulleted text has no such limit: the same values give (36 + 10 - 20) * 20 = 520
  // twips.
  double LeftOffset(const TextFormat& f, bool firstLine, bool withBullet) const {
    const double indent = firstLine ? f.indent : 0;
    if (withBullet && f.bullet) return ToTwips(kBulletIndent + f.leftMargin + f.blockIndent + indent);
    return std::max(0.0, ToTwips(f.leftMargin + f.blockIndent + indent));
  }

  // The line's right limit and the place where the next text would start; their difference is the
  // room left. cursorX_ leaves out the left offset, which boxes get only in FixUpLine.
  std::pair<double, double> WrapRoom(const TextFormat& format) const {
    return {maxWidth_ - ToTwips(lineFormat_.rightMargin), LeftOffset(format, firstLine_, true) + cursorX_};
  }

  // Where the line that text[from, to) starts breaks, counted from `from`; none when it all fits.
  std::optional<std::size_t> WrapPoint(std::size_t from, std::size_t to, const TextFormat& format, double width,
                                       double offset, bool startOfLine) const {
    if (from >= to) return std::nullopt;
    double remaining = width - offset;
    // With no room at all, version 8 still sets one character to a line; older versions let the
    // text run past the edge.
    if (remaining < 0) return swf8_ ? std::optional<std::size_t>(1) : std::nullopt;
    // Where words end: after spaces (only the last of a run of them from version 8), after
    // hyphens (before them too before version 8), and around wide characters.
    std::vector<std::size_t> breaks;
    for (std::size_t i = from + 1; i < to; ++i) {
      const char32_t prev = text_[i - 1];
      const char32_t curr = text_[i];
      if (swf8_ && curr == U' ') continue;
      const bool afterWord = prev == U' ' || prev == U'-' || (!swf8_ && curr == U'-');
      const bool aroundWide = (Wide(prev) || Wide(curr)) && !Opening(prev) && !Closing(curr);
      if (afterWord || aroundWide) breaks.push_back(i);
    }
    breaks.push_back(to);
    std::size_t lineEnd = from;
    std::size_t lastStop = from;
    for (const std::size_t wordEnd : breaks) {
      const std::size_t wordStart = lastStop;
      if (wordStart >= wordEnd) continue;
      // Version 8 measures a word without its trailing spaces, which go with the next one;
      // older versions leave out only the word's last space.
      std::size_t trimmedEnd = wordEnd;
      if (swf8_) {
        while (trimmedEnd > wordStart && IsWhite(text_[trimmedEnd - 1])) --trimmedEnd;
      } else if (text_[wordEnd - 1] == U' ') {
        --trimmedEnd;
      }
      // The next word is measured from here, so a trimmed space counts only once another word
      // follows. From version 8 "one two three" has breaks at 4, 8 and 13 and is measured as
      // "one", " two", " three"; if the last is too wide the result is 8, and the space before it
      // stays on the upper line.
      lastStop = trimmedEnd;
      const double width = Measure(text_, wordStart, trimmedEnd, format, *face_);
      if (width <= remaining) {
        lineEnd = wordEnd;
        startOfLine = false;
        remaining -= width;
        continue;
      }
      // Only a line that holds no word yet may split one; otherwise the word goes whole to the
      // next line.
      if (startOfLine) {
        // A word wider than the line on its own is broken after its last character that fits.
        std::size_t fits = wordStart;
        // With 500 twips of room and characters of 120, four take 480 and five 600, so a longer
        // word is cut after four.
        for (std::size_t end = wordStart; end < trimmedEnd; ++end) {
          if (Measure(text_, wordStart, end, format, *face_) > remaining) break;
          fits = end;
        }
        lineEnd = fits;
        // Version 8 moves on by at least one character. Older versions, when at most one would
        // fit, stop wrapping and leave the rest of the piece on this line.
        if (swf8_) {
          lineEnd = std::max(lineEnd, from + 1);
        } else if (lineEnd - from <= 1) {
          return std::nullopt;
        }
      }
      return lineEnd - from;
    }
    return std::nullopt;
  }

  void Tab() {
    if (lineFormat_.tabStops.empty()) {
      // Without stops, tabs go to multiples of 2.7 times the size: at size 10 the step is 540
      // twips, so a cursor at 100 goes to 540 and one at 540 to 1080. A size of 0 gives no step to
      // divide by.
      const double step = ToTwips(lineFormat_.size * 2.7);
      if (step > 0) cursorX_ = (std::trunc(cursorX_ / step) + 1) * step;
      return;
    }
    // Takes the first stop in list order beyond the cursor; past them all, the tab moves nothing.
    for (const double stop : lineFormat_.tabStops) {
      if (ToTwips(stop) > cursorX_) {
        cursorX_ = ToTwips(stop);
        break;
      }
    }
  }

  void Append(std::size_t from, std::size_t to, const TextFormat& format) {
    if (from < to && EffectiveAlign() == TextAlign::Justify) {
      // Justified text is set word by word, each word with the spaces after it.
      std::size_t start = from;
      // "to be or" becomes the boxes "to ", "be " and "or", which FixUpLine can push apart; a
      // second space in a row gets its own box.
      for (std::size_t i = from; i <= to; ++i) {
        if (i < to && text_[i] != U' ') continue;
        const std::size_t end = std::min(i + 1, to);
        if (start < end) Fragment(start, end, format);
        start = end;
        if (i >= to) break;
      }
      return;
    }
    Fragment(from, to, format);
  }

  void Fragment(std::size_t from, std::size_t to, const TextFormat& format) {
    Box box;
    box.start = from;
    box.end = to;
    box.format = &format;
    box.face = face_;
    box.ascent = FaceAscent(*face_, format.size);
    box.height = box.ascent + FaceDescent(*face_, format.size);
    box.width = Measure(text_, from, to, format, *face_);
    box.x = cursorX_;
    box.y = cursorY_ - box.ascent;
    cursorX_ += box.width;
    if (!first_) first_ = {box.ascent, box.height - box.ascent, ToTwips(format.leading)};
    boxes_.push_back(box);
  }

  TextAlign EffectiveAlign() const { return lineFormat_.bullet ? TextAlign::Left : lineFormat_.align; }

  // Closes the open line. `end` is where its text stops, before any break; a line without boxes
  // first gets an empty one, which gives it a height and a place in the text.
  void FixUpLine(bool lastLine, bool lastOfParagraph, std::size_t end, const TextFormat& format) {
    if (boxes_.empty()) {
      if (face_ == nullptr) face_ = faces_.Face(format);
      Fragment(end, end, format);
    }
    const bool emptyLine = boxes_.front().start == end;
    std::optional<Rect> size;
    int count = 0;
    for (Box& box : boxes_) {
      // From version 8, trailing spaces take no room in lines that are not left-aligned.
      if (swf8_ && lineFormat_.align != TextAlign::Left) {
        std::size_t shown = box.end;
        while (shown > box.start && IsWhite(text_[shown - 1])) --shown;
        // The box keeps its x, so trimming inside the line moves nothing; what draws in is the
        // right edge of the last box, and with it the width that is aligned.
        box.width = Measure(text_, box.start, shown, *box.format, *box.face);
      }
      if (size) {
        size->Add(box.Bounds());
      } else {
        size = box.Bounds();
      }
      ++count;
    }
    Rect line = size.value_or(Rect{0, 0, 0, 0});
    const double left = LeftOffset(lineFormat_, firstLine_, true);
    const double spare = maxWidth_ - left - ToTwips(lineFormat_.rightMargin) - (line.x1 - line.x0);
    double align = 0;
    if (EffectiveAlign() == TextAlign::Center) align = std::max(0.0, std::trunc(spare / 2));
    if (EffectiveAlign() == TextAlign::Right) align = std::max(0.0, spare);
    double between = 0;
    if (!lastOfParagraph && EffectiveAlign() == TextAlign::Justify) {
      // With 2000 twips, no margins and a line of 1500 in three boxes, spare is 500 and each of
      // the two gaps gets 250. A lone word divides by 1, not 0.
      between = std::max(0.0, std::trunc(spare / std::max(count - 1, 1)));
    }
    const double baseline = maxAscent_;
    int index = 0;
    for (Box& box : boxes_) {
      box.x += left + align + between * index;
      box.y += baseline;
      ++index;
    }
    // Added after the measuring and the shift, so the bullet neither counts in the text's size nor
    // moves with its alignment.
    if (lineFormat_.bullet && firstLine_ && count > 0) Bullet(baseline);
    line.x0 += left + align;
    line.x1 += left + align;
    line.y0 += baseline;
    line.y1 += baseline;
    // The first line's leading counts in the text's height.
    if (lines_.empty()) line.y1 += maxLeading_;
    if (!(emptyLine && lastLine && !box_.editable)) {
      if (textSize_) {
        textSize_->Add(line);
      } else {
        textSize_ = line;
      }
    }
    Flush(end);
  }

  void Bullet(double baseline) {
    const TextFormat& f = lineFormat_;
    const TextFace* face = faces_.Face(f);
    Box box;
    box.bullet = true;
    box.format = &lineFormat_;
    box.face = face;
    box.start = box.end = boxes_.empty() ? 0 : boxes_.back().end;
    box.ascent = FaceAscent(*face, f.size);
    box.height = box.ascent + FaceDescent(*face, f.size);
    const std::u32string bullet(1, kBullet);
    box.width = Measure(bullet, 0, 1, f, *face);
    box.x = ToTwips(kBulletPlace) + LeftOffset(f, firstLine_, false);
    box.y = cursorY_ - box.ascent + baseline;
    boxes_.push_back(box);
  }

  void Flush(std::size_t end) {
    if (boxes_.empty()) return;
    LaidLine line;
    line.start = boxes_.front().start;
    line.end = end;
    // `end` stops before the break, but the next line starts past it: in "ab\ncd" the first line's
    // end goes from 2 to 3 here.
    if (!lines_.empty()) lines_.back().end = line.start;
    std::optional<Rect> bounds;
    for (const Box& box : boxes_) {
      if (box.bullet) continue;
      if (bounds) {
        bounds->Add(box.Bounds());
      } else {
        bounds = box.Bounds();
      }
    }
    const Rect b = bounds.value_or(boxes_.front().Bounds());
    line.top = b.y0;
    line.bottom = b.y1;
    line.ascent = maxAscent_;
    line.descent = maxDescent_;
    line.leading = maxLeading_;
    line.baseline = cursorY_ + maxAscent_;
    line.left = b.x0;
    line.width = b.x1 - b.x0;
    for (const Box& box : boxes_) Glyphs(box, line);
    lines_.push_back(std::move(line));
    boxes_.clear();
  }

  void Glyphs(const Box& box, LaidLine& line) const {
    const TextFormat& f = *box.format;
    const double size = ToTwips(f.size);
    const SwfRgba colour{f.colour.r, f.colour.g, f.colour.b, 255};
    if (box.bullet) {
      line.glyphs.push_back({box.face, kBullet, box.x, size, colour});
      return;
    }
    // The line's glyphs sit on its baseline; the spaces at its end are not underlined.
    std::size_t shown = box.end;
    while (shown > box.start && text_[shown - 1] == U' ') --shown;
    Walk(text_, box.start, box.end, f, *box.face, [&](std::size_t i, double x, double advance) {
      line.glyphs.push_back({box.face, text_[i], box.x + x, size, colour});
      if (!f.underline || i >= shown) return;
      auto& underlines = line.underlines;
      const double x0 = box.x + x;
      // Adjoining stretches of one colour merge, across boxes too; a justified gap or a tab leaves
      // x1 short of x0 and starts a new underline.
      if (!underlines.empty() && underlines.back().x1 == x0 && underlines.back().colour == colour) {
        underlines.back().x1 = x0 + advance;
      } else {
        underlines.push_back({x0, x0 + advance, size, colour});
      }
    });
  }

  void Newline(std::size_t end, const TextFormat& format, bool endOfParagraph) {
    FixUpLine(false, endOfParagraph, end, format);
    cursorX_ = 0;
    cursorY_ += maxAscent_ + maxDescent_ + ToTwips(lineFormat_.leading);
    // A line made by wrapping gets neither the indent nor a bullet, though it keeps the offset of
    // bulleted text.
    firstLine_ = endOfParagraph;
    maxAscent_ = FaceAscent(*face_, lineFormat_.size);
    maxDescent_ = FaceDescent(*face_, lineFormat_.size);
    maxLeading_ = ToTwips(format.leading);
  }

  const std::u32string& text_;
  const TextBox& box_;
  double maxWidth_;
  TextFaces& faces_;
  bool swf8_;
  const TextFace* face_ = nullptr;
  TextFormat lineFormat_;
  // Twips from the line's left offset, which is not included.
  double cursorX_ = 0;
  double cursorY_ = 0;
  double maxAscent_ = 0;
  double maxDescent_ = 0;
  double maxLeading_ = 0;
  bool firstLine_ = true;
  std::vector<Box> boxes_;
  std::vector<LaidLine> lines_;
  std::optional<Rect> textSize_;
  std::optional<std::tuple<double, double, double>> first_;
};

TextLayout LayOutAt(const FormattedText& text, const std::u32string& shown, const TextBox& box, double width,
                    bool wordWrap, TextFaces& faces) {
  TextBox at = box;
  at.wordWrap = wordWrap;
  Setter setter(shown, at, width, faces);
  std::size_t start = 0;
  for (const FormatRun& run : text.Runs()) {
    const std::size_t end = std::min({start + run.length, shown.size(), kMaxCharacters});
    if (start > end) break;
    setter.Run(start, end, run.format);
    start = end;
  }
  // Needs at least one run, even for empty text, whose line takes its height from that format.
  return setter.End(text.Runs().back());
}

}  // namespace

double FaceAscent(const TextFace& face, double size) {
  return std::trunc(face.Ascent() * ToTwips(size) / face.UnitsPerEm());
}

double FaceDescent(const TextFace& face, double size) {
  return std::trunc(face.Descent() * ToTwips(size) / face.UnitsPerEm());
}

double MeasureText(const std::u32string& text, const TextFormat& format, const TextFace& face) {
  return Measure(text, 0, text.size(), format, face);
}

TextLayout LayOutText(const FormattedText& text, const std::u32string& shown, const TextBox& box, TextFaces& faces) {
  double width = box.width.value_or(0);
  if (!box.width) {
    // Without a width, the text is set once to find its widest line, then at that width.
    const TextLayout natural = LayOutAt(text, shown, box, 0, false, faces);
    for (const LaidLine& line : natural.lines) width = std::max(width, line.width);
  }
  return LayOutAt(text, shown, box, width, box.wordWrap, faces);
}

bool EmbeddedFace::HasGlyph(char32_t code) const { return font_.GlyphFor(code).has_value(); }

double EmbeddedFace::Advance(char32_t code) const {
  const auto glyph = font_.GlyphFor(code);
  if (!glyph) return 0;
  if (*glyph < font_.advances.size()) return font_.advances[*glyph];
  // A font without advances: the glyph's own width and a little room.
  const SwfBounds& bounds = font_.glyphs[*glyph].bounds;
  // In an em square of 20480 a blank glyph gets 5120, and one whose outline reaches 9000 gets
  // 10024.
  return bounds.empty ? font_.emSquare / 4 : bounds.xMax + font_.emSquare / 20;
}

double EmbeddedFace::Kerning(char32_t left, char32_t right) const {
  const auto found = font_.kerning.find({left, right});
  return found == font_.kerning.end() ? 0 : found->second;
}

double EmbeddedFace::Ascent() const { return font_.hasLayout ? font_.ascent : font_.emSquare * 0.9; }

double EmbeddedFace::Descent() const { return font_.hasLayout ? font_.descent : font_.emSquare * 0.25; }

}  // namespace vela
