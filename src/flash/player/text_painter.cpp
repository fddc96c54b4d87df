/*
 * Sets a text field's text in lines, then measures it for scripts or paints it. Box, Measure and
 * Paint each start with a fresh LayOut, so they work from the same rules for the box and the
 * lines. LayOut hands the line setter a FieldFaces, which picks the face for each text format, and
 * the laid glyphs carry that face on to Paint. Sizes are in twips until the painter's transform or
 * Measure turns them into pixels. Embedded faces and glyph paths are kept under the addresses of
 * the movie's own objects, so they must be cleared before another movie is drawn.
 */
#include "flash/player/text_painter.h"

#include <algorithm>
#include <cmath>

#include "flash/movie/script_runtime.h"
#include "flash/movie/text_layout.h"
#include "flash/player/qt_convert.h"

namespace vela {

namespace {

// The space kept between a field's box and its text, on every side.
constexpr double kGutter = 40;
// Input fields that size themselves keep room for the caret after their text.
constexpr double kCaretRoom = 50;

// A face that draws nothing, for when not even the fixed fonts can be read.
class EmptyFace final : public TextFace {
 public:
  bool HasGlyph(char32_t) const override { return false; }
  double UnitsPerEm() const override { return 1024; }
  double Advance(char32_t) const override { return 0; }
  // Not zero, so text set in this face still has line metrics: 921.6 units above the baseline and
  // 256 below.
  double Ascent() const override { return 1024 * 0.9; }
  double Descent() const override { return 1024 * 0.25; }
};

const EmptyFace kEmptyFace;

}  // namespace

// `box` is the field's bounds after any sizing to the text. Positions in `layout` start inside the
// gutter, so painting adds the box's corner and kGutter to them.
struct TextPainter::Laid {
  TextLayout layout;
  SwfBounds box;
};

// Lives for one LayOut, but the faces it returns are used afterwards by Paint. Embedded ones are
// therefore owned by the painter's map, through pointers that stay put when the map grows.
class FieldFaces final : public TextFaces {
 public:
  FieldFaces(const SwfMovie& movie, bool outlines, DeviceFonts& fonts,
             std::map<const FontDefinition*, std::unique_ptr<EmbeddedFace>>& embedded)
      : movie_(movie), outlines_(outlines), fonts_(fonts), embedded_(embedded) {}

  const TextFace* Face(const TextFormat& format) override {
    const FontDefinition* font = nullptr;
    // The font id wins. An id that does not lead to a font falls back to the face name.
    if (format.fontId) {
      if (const auto* character = std::get_if<FontCharacter>(movie_.Find(*format.fontId))) font = &character->font;
    }
    if (font == nullptr && !format.face.empty()) font = movie_.FindFont(format.face, format.bold, format.italic);
    const bool bold = format.bold || (font != nullptr && font->bold);
    const bool italic = format.italic || (font != nullptr && font->italic);
    // A font file is used whether or not the field asks for embedded outlines; if no face can be
    // made from it, the search goes on below.
    if (font != nullptr && font->isFontFile) {
      if (const OutlineFace* face = fonts_.FromData(font, font->fontFile, bold, italic)) return face;
    }
    if (font != nullptr && outlines_ && !font->glyphs.empty()) {
      // Bold and italic text takes the movie's font of that style and name, when it has one.
      if (bold != font->bold || italic != font->italic) {
        if (const FontDefinition* styled = movie_.FindFont(font->name, bold, italic)) font = styled;
      }
      auto& face = embedded_[font];
      if (!face) face = std::make_unique<EmbeddedFace>(*font);
      return face.get();
    }
    // Device fonts may be a list of names: the first one there is, else what stands in for the
    // first one.
    const std::string names = font != nullptr ? font->name : format.face;
    std::string first;
    const OutlineFace* face = nullptr;
    // Traced with "Foo, Bar": the first turn takes "Foo" and moves start to 4, the second takes "
    // Bar", trims it and moves start to 9, past the size of 8, which ends the loop. A missing
    // comma counts as one at the end of the string.
    for (std::size_t start = 0; start <= names.size() && face == nullptr;) {
      const std::size_t comma = std::min(names.find(',', start), names.size());
      std::string name = names.substr(start, comma - start);
      while (!name.empty() && name.front() == ' ') name.erase(name.begin());
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (start == 0) first = name;
      if (comma == names.size() && start == 0) break;  // one name: as it stands
      if (fonts_.Has(name)) face = fonts_.Find(name, bold, italic);
      start = comma + 1;
    }
    if (face == nullptr) face = fonts_.Find(first, bold, italic);
    return face != nullptr ? static_cast<const TextFace*>(face) : &kEmptyFace;
  }

 private:
  const SwfMovie& movie_;
  bool outlines_;
  DeviceFonts& fonts_;
  std::map<const FontDefinition*, std::unique_ptr<EmbeddedFace>>& embedded_;
};

TextPainter::TextPainter() = default;
TextPainter::~TextPainter() = default;

// The keys of both maps are addresses inside the movie. Once it is gone another movie may get the
// same addresses, and would then be drawn with the old outlines.
void TextPainter::Clear() {
  embedded_.clear();
  glyphPaths_.clear();
}

TextPainter::Laid TextPainter::LayOut(const SwfMovie& movie, const TextField& field) {
  FieldFaces faces(movie, field.EmbedFonts(), fonts_, embedded_);
  Laid laid;
  laid.box = field.Bounds();
  const AutoSize autoSize = field.AutoSizing();
  TextBox box;
  box.wordWrap = field.WordWrap();
  box.editable = field.Editable();
  box.swfVersion = field.SwfVersion();
  // Fields that size themselves to their text without wrapping are as wide as their text.
  if (autoSize == AutoSize::None || field.WordWrap()) box.width = laid.box.xMax - laid.box.xMin - 2 * kGutter;
  laid.layout = LayOutText(field.Formatted(), field.ShownText(), box, faces);
  if (autoSize != AutoSize::None) {
    SwfBounds& b = laid.box;
    if (!field.WordWrap()) {
      // With bounds from 0 to 2000 and text 919 wide, width is 999 for a field that is not
      // editable. Centred, the box runs from 500 to 1499; right-aligned, from 1001 to 2000;
      // otherwise from 0 to 999.
      const double width = laid.layout.width + 2 * kGutter + (field.Editable() ? kCaretRoom : 0);
      switch (autoSize) {
        case AutoSize::Center:
          b.xMin = std::trunc((b.xMin + b.xMax - width) / 2);
          break;
        case AutoSize::Right:
          b.xMin = b.xMax - width;
          break;
        default:
          break;
      }
      b.xMax = b.xMin + width;
    }
    // The top edge stays and the bottom follows the text, for wrapped fields too.
    b.yMax = b.yMin + laid.layout.height + 2 * kGutter;
  }
  return laid;
}

SwfBounds TextPainter::Box(const SwfMovie& movie, const TextField& field) { return LayOut(movie, field).box; }

FieldTextMetrics TextPainter::Measure(const SwfMovie& movie, const TextField& field) {
  const Laid laid = LayOut(movie, field);
  const TextLayout& layout = laid.layout;
  const std::vector<LaidLine>& lines = layout.lines;
  FieldTextMetrics metrics;
  metrics.box = laid.box;
  // Whole pixels, as the player gives them.
  auto pixels = [](double twips) { return std::trunc(twips / kTwipsPerPixel); };
  metrics.width = pixels(layout.width);
  metrics.height = pixels(layout.height);
  const double areaWidth = std::max(0.0, laid.box.xMax - laid.box.xMin - 2 * kGutter);
  if (!field.WordWrap()) {
    // Input fields keep a quarter of their width free after their text.
    const double text = layout.width + (field.Editable() ? areaWidth / 4 : 0);
    // Text 5000 twips wide in an area of 2000 can scroll 150 pixels, or 175 in an input field,
    // where 500 twips are added first.
    metrics.maxHScroll = std::max(0.0, pixels(text - areaWidth));
  }
  metrics.ascent = layout.firstAscent / kTwipsPerPixel;
  metrics.descent = layout.firstDescent / kTwipsPerPixel;
  // The line metrics above are set even without lines; everything below indexes into `lines` and
  // needs at least one.
  if (lines.empty()) return metrics;
  double x0 = lines[0].left, x1 = lines[0].left + lines[0].width, y0 = lines[0].top, y1 = lines[0].bottom;
  for (const LaidLine& line : lines) {
    x0 = std::min(x0, line.left);
    x1 = std::max(x1, line.left + line.width);
    y0 = std::min(y0, line.top);
    y1 = std::max(y1, line.bottom);
  }
  metrics.extentWidth = (x1 - x0) / kTwipsPerPixel;
  metrics.extentHeight = (y1 - y0 + layout.firstDescent + layout.firstLeading) / kTwipsPerPixel;
  const double areaHeight = laid.box.yMax - laid.box.yMin - 2 * kGutter;
  // The last line that can be scrolled to the top: the first that starts where the text's last
  // window begins.
  const double target = layout.height - areaHeight;
  // Lines are numbered from 1, and the last one stands when the loop finds none. With tops at 0,
  // 300, 600 and 900, a height of 1200 and an area of 700, target is 500, so the third line is the
  // answer.
  metrics.maxScroll = static_cast<int>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].top >= target) {
      metrics.maxScroll = static_cast<int>(i) + 1;
      break;
    }
  }
  // The line above the first that reaches past the bottom of the window.
  const std::size_t scroll = std::min<std::size_t>(static_cast<std::size_t>(field.Scroll()), lines.size());
  // This is the window's lower edge in layout positions, and it relies on Scroll() counting from
  // 1. With an area of 700 and the second line, at 300, on top, it is 1000.
  const double bottom = laid.box.yMax - laid.box.yMin + lines[scroll - 1].top - 2 * kGutter;
  metrics.bottomScroll = static_cast<int>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].bottom > bottom) {
      // The index of the line that reaches past is also the number, from 1, of the line above it.
      // When even the first line is too tall, the answer is still 1.
      metrics.bottomScroll = std::max(static_cast<int>(i), 1);
      break;
    }
  }
  return metrics;
}

// Joins the glyph's fills into one path in the font's own units, so one entry serves every text
// size. The returned reference survives later insertions, as unordered_map does not move its
// elements.
const QPainterPath& TextPainter::EmbeddedGlyph(const ShapeGeometry& glyph) {
  auto found = glyphPaths_.find(&glyph);
  if (found != glyphPaths_.end()) return found->second;
  QPainterPath path;
  path.setFillRule(glyph.nonZeroWinding ? Qt::WindingFill : Qt::OddEvenFill);
  for (const ShapeLayer& layer : glyph.layers) {
    for (const FillPath& fill : layer.fills) {
      path.addPath(ToPath(fill.path, glyph.nonZeroWinding ? Qt::WindingFill : Qt::OddEvenFill, false));
    }
  }
  return glyphPaths_.emplace(&glyph, std::move(path)).first->second;
}

void TextPainter::Paint(QPainter& painter, const SwfMovie& movie, const TextField& field,
                        const ColorTransform& colour) {
  const Laid laid = LayOut(movie, field);
  const SwfBounds& box = laid.box;
  const QRectF rect(QPointF(box.xMin, box.yMin), QPointF(box.xMax, box.yMax));
  painter.save();
  const QTransform transform = painter.transform();
  // A turn or slant that moves no corner of the box by half a pixel leaves it unturned.
  const bool unturned = transform.type() <= QTransform::TxScale ||
                        (transform.type() < QTransform::TxProject && std::abs(transform.m12()) * rect.width() < 0.5 &&
                         std::abs(transform.m21()) * rect.height() < 0.5);
  if (unturned) {
    // Unturned boxes sit on whole pixels with a border one pixel wide, as players draw them.
    // The border runs along the pixels the box's edges fall on, the right and bottom ones included.
    const QRectF device = transform.mapRect(rect);
    // A QRect made from two corners includes both: edges at 10 and 110 give a width of 101, and
    // right() is 110.
    const QRect pixels(QPoint(qRound(device.left()), qRound(device.top())),
                       QPoint(qRound(device.right()), qRound(device.bottom())));
    painter.resetTransform();
    if (field.Background()) painter.fillRect(pixels, ToQt(colour.Apply(field.BackgroundColour())));
    if (field.Border()) {
      const QColor line = ToQt(colour.Apply(field.BorderColour()));
      painter.fillRect(QRect(pixels.left(), pixels.top(), pixels.width(), 1), line);
      painter.fillRect(QRect(pixels.left(), pixels.bottom(), pixels.width(), 1), line);
      painter.fillRect(QRect(pixels.left(), pixels.top(), 1, pixels.height()), line);
      painter.fillRect(QRect(pixels.right(), pixels.top(), 1, pixels.height()), line);
    }
    painter.setTransform(transform);
  } else {
    if (field.Background()) painter.fillRect(rect, ToQt(colour.Apply(field.BackgroundColour())));
    if (field.Border()) {
      QPen pen(ToQt(colour.Apply(field.BorderColour())));
      // A cosmetic pen keeps its width of one pixel whatever the transform scales by.
      pen.setCosmetic(true);
      pen.setWidthF(1);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect);
    }
  }
  // Set once the field's transform is back in force, because rect is in twips. Intersecting keeps
  // a clip the caller has already set.
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.setPen(Qt::NoPen);

  const auto& lines = laid.layout.lines;
  // Scroll() counts from 1, this index from 0. A position beyond the text is held to the last
  // line.
  const std::size_t first =
      std::min<std::size_t>(static_cast<std::size_t>(field.Scroll() - 1), lines.empty() ? 0 : lines.size() - 1);
  const double offset = first > 0 ? lines[first].top : 0;
  const double left = box.xMin + kGutter - field.HorizontalScroll() * kTwipsPerPixel;
  // Moving everything up by the first shown line's top puts that line right under the upper
  // gutter.
  const double top = box.yMin + kGutter - offset;
  for (std::size_t l = first; l < lines.size(); ++l) {
    const LaidLine& line = lines[l];
    // Lines that start below the box are skipped; one that is partly inside is cut by the clip.
    if (top + line.top > box.yMax) break;
    const double baseline = top + line.baseline;
    for (const LaidGlyph& glyph : line.glyphs) {
      const QColor paint = ToQt(colour.Apply(glyph.colour));
      // The face's type decides how a glyph is drawn. EmptyFace matches neither branch, so its
      // text leaves no mark.
      if (const auto* embedded = dynamic_cast<const EmbeddedFace*>(glyph.face)) {
        const FontDefinition& font = embedded->Font();
        const auto index = font.GlyphFor(glyph.code);
        if (!index) continue;
        // Embedded outlines are scaled from em units to the text size here, whereas an OutlineFace
        // is given the size and its path is only moved into place.
        const double scale = glyph.size / font.emSquare;
        const QTransform place(scale, 0, 0, scale, left + glyph.x, baseline);
        painter.fillPath(place.map(EmbeddedGlyph(font.glyphs[*index])), paint);
      } else if (const auto* outline = dynamic_cast<const OutlineFace*>(glyph.face)) {
        painter.fillPath(outline->Glyph(glyph.code, glyph.size).translated(left + glyph.x, baseline), paint);
      }
    }
    for (const LaidLine::Underline& underline : line.underlines) {
      const double y = baseline + underline.size / 16;
      const double thickness = std::max(underline.size / 24, 20.0);
      painter.fillRect(QRectF(left + underline.x0, y, underline.x1 - underline.x0, thickness),
                       ToQt(colour.Apply(underline.colour)));
    }
  }
  painter.restore();
}

}  // namespace vela
