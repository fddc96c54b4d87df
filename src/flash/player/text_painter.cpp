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

// A face that draws nothing, for when not even the fixed fonts can be read.
class EmptyFace final : public TextFace {
 public:
  bool HasGlyph(char32_t) const override { return false; }
  double Advance(char32_t, double) const override { return 0; }
  double Ascent(double size) const override { return size * 0.9; }
  double Descent(double size) const override { return size * 0.25; }
};

const EmptyFace kEmptyFace;

}  // namespace

struct TextPainter::Laid {
  TextLayout layout;
  SwfBounds box;
};

class FieldFaces final : public TextFaces {
 public:
  FieldFaces(const SwfMovie& movie, bool outlines, DeviceFonts& fonts,
             std::map<const FontDefinition*, std::unique_ptr<EmbeddedFace>>& embedded)
      : movie_(movie), outlines_(outlines), fonts_(fonts), embedded_(embedded) {}

  const TextFace* Face(const TextFormat& format) override {
    const FontDefinition* font = nullptr;
    if (format.fontId) {
      if (const auto* character = std::get_if<FontCharacter>(movie_.Find(*format.fontId))) font = &character->font;
    } else if (!format.face.empty()) {
      font = movie_.FindFont(format.face, format.bold, format.italic);
    }
    const bool bold = format.bold || (font != nullptr && font->bold);
    const bool italic = format.italic || (font != nullptr && font->italic);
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
    const std::string name = font != nullptr ? font->name : format.face;
    const OutlineFace* face = fonts_.Find(name, bold, italic);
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

void TextPainter::Clear() {
  embedded_.clear();
  glyphPaths_.clear();
}

TextPainter::Laid TextPainter::LayOut(const SwfMovie& movie, const TextField& field) {
  const EditTextDefinition& definition = field.Definition();
  FieldFaces faces(movie, definition.useOutlines, fonts_, embedded_);
  const std::vector<TextSpan> spans = field.Spans();
  Laid laid;
  laid.box = definition.bounds;
  TextBox box;
  box.width = std::max(0.0, laid.box.xMax - laid.box.xMin - 2 * kGutter);
  box.wordWrap = definition.wordWrap;
  box.leftMargin = definition.leftMargin;
  box.rightMargin = definition.rightMargin;
  box.indent = definition.indent;
  box.leading = definition.leading;
  laid.layout = LayOutText(spans, box, faces);
  if (definition.autoSize) {
    // The box follows the text: its width too unless the text wraps at it, growing away from
    // the side the text is aligned to.
    if (!definition.wordWrap) {
      const double width = laid.layout.width + 2 * kGutter;
      const double grow = width - (laid.box.xMax - laid.box.xMin);
      switch (definition.align) {
        case TextAlign::Right:
          laid.box.xMin -= grow;
          break;
        case TextAlign::Center:
          laid.box.xMin -= grow / 2;
          laid.box.xMax += grow / 2;
          break;
        default:
          laid.box.xMax += grow;
          break;
      }
      box.width = std::max(0.0, width - 2 * kGutter);
      laid.layout = LayOutText(spans, box, faces);
    }
    laid.box.yMax = laid.box.yMin + laid.layout.height + 2 * kGutter;
  }
  return laid;
}

SwfBounds TextPainter::Box(const SwfMovie& movie, const TextField& field) { return LayOut(movie, field).box; }

FieldTextMetrics TextPainter::Measure(const SwfMovie& movie, const TextField& field) {
  const Laid laid = LayOut(movie, field);
  const std::vector<LaidLine>& lines = laid.layout.lines;
  FieldTextMetrics metrics;
  // Whole pixels, as the player gives them.
  for (const LaidLine& line : lines) metrics.width = std::max(metrics.width, std::floor(line.width / kTwipsPerPixel));
  metrics.height = std::floor(laid.layout.height / kTwipsPerPixel);
  const double area = laid.box.xMax - laid.box.xMin - 2 * kGutter;
  metrics.maxHScroll = static_cast<int>(std::max(0.0, metrics.width - std::floor(area / kTwipsPerPixel)));
  if (lines.empty()) return metrics;
  // A line is in view when its bottom is within the text area's height of the top line's top.
  const double room = laid.box.yMax - laid.box.yMin - 2 * kGutter;
  auto bottom = [&](std::size_t line) { return lines[line].top + lines[line].ascent + lines[line].descent; };
  std::size_t top = lines.size() - 1;
  while (top > 0 && bottom(lines.size() - 1) - lines[top - 1].top <= room) --top;
  metrics.maxScroll = static_cast<int>(top) + 1;
  const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(field.Scroll() - 1), lines.size() - 1);
  std::size_t last = first;
  while (last + 1 < lines.size() && bottom(last + 1) - lines[first].top <= room) ++last;
  metrics.bottomScroll = static_cast<int>(last) + 1;
  return metrics;
}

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
      pen.setCosmetic(true);
      pen.setWidthF(1);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect);
    }
  }
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.setPen(Qt::NoPen);

  const auto& lines = laid.layout.lines;
  const std::size_t first =
      std::min<std::size_t>(static_cast<std::size_t>(field.Scroll() - 1), lines.empty() ? 0 : lines.size() - 1);
  const double offset = lines.empty() ? 0 : lines[first].top;
  const double left = box.xMin + kGutter - field.HorizontalScroll() * kTwipsPerPixel;
  const double top = box.yMin + kGutter - offset;
  for (std::size_t l = first; l < lines.size(); ++l) {
    const LaidLine& line = lines[l];
    if (top + line.top > box.yMax) break;
    const double baseline = top + line.baseline;
    for (const LaidGlyph& glyph : line.glyphs) {
      const QColor paint = ToQt(colour.Apply(glyph.colour));
      if (const auto* embedded = dynamic_cast<const EmbeddedFace*>(glyph.face)) {
        const FontDefinition& font = embedded->Font();
        const auto index = font.GlyphFor(glyph.code);
        if (!index) continue;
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
