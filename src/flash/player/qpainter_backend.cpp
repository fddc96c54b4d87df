#include "flash/player/qpainter_backend.h"

#include "flash/player/qt_convert.h"
#include "flash/movie/script_runtime.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace vela {

QPainterPath ToPath(const PathData& data, Qt::FillRule rule, bool closeContours) {
  QPainterPath path;
  path.setFillRule(rule);
  std::size_t p = 0;
  for (const PathVerb verb : data.verbs) {
    const SwfPoint& point = data.points[p];
    switch (verb) {
      case PathVerb::MoveTo:
        if (closeContours && path.elementCount() > 0) path.closeSubpath();
        path.moveTo(point.x, point.y);
        p += 1;
        break;
      case PathVerb::LineTo:
        path.lineTo(point.x, point.y);
        p += 1;
        break;
      case PathVerb::QuadTo:
        path.quadTo(point.x, point.y, data.points[p + 1].x, data.points[p + 1].y);
        p += 2;
        break;
    }
  }
  if (closeContours) path.closeSubpath();
  return path;
}

namespace {

constexpr double kGradientHalfSize = 16384;  // twips from the centre to the edge of a gradient
constexpr int kMaxMaskLayers = 32;           // deeper masks and groups are drawn straight through
constexpr double kTwipsPerBitmapPixel = 20;
constexpr std::size_t kBrushBytes = 128;  // a brush and its gradient without their stops, roughly
// Stretched or recoloured pictures of bitmap fills are kept with their shape, so that a large
// bitmap drawn in every frame is copied once; only those larger than this are made for each
// picture. The shape cache's budget bounds them all.
constexpr std::size_t kMaxKeptPictureBytes = ShapePaintCache::kBudgetBytes / 2;

QGradientStops Stops(const Gradient& gradient, const ColorTransform& colour) {
  const std::array<SwfRgba, 256> ramp = gradient.ramp ? *gradient.ramp : GradientRamp(gradient);
  // Each entry of the ramp covers its 256th of the gradient evenly, with no blending into its
  // neighbours, as the player samples it.
  QGradientStops stops;
  stops.reserve(static_cast<int>(ramp.size()) * 2);
  const bool plain = colour.IsIdentity();
  constexpr double kEntry = 1.0 / 256;
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    const QColor entry = ToQt(plain ? ramp[i] : colour.Apply(ramp[i]));
    stops.append({static_cast<double>(i) * kEntry, entry});
    stops.append({(static_cast<double>(i) + 1) * kEntry - kEntry / 64, entry});
  }
  return stops;
}

// Whole pixels covering `area`, and `margin` more on each side. What reaches past a billion
// pixels is cut there first, so that no sum of pixel places overflows.
QRect PixelsAround(const QRectF& area, int margin) {
  const auto cut = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -1e9, 1e9); };
  return QRectF(QPointF(cut(area.left()), cut(area.top())), QPointF(cut(area.right()), cut(area.bottom())))
      .toAlignedRect()
      .adjusted(-margin, -margin, margin, margin);
}

QBrush GradientBrush(const FillStyle& fill, const ColorTransform& colour) {
  const Gradient& g = fill.gradient;
  std::unique_ptr<QGradient> gradient;
  if (fill.kind == FillKind::LinearGradient) {
    gradient = std::make_unique<QLinearGradient>(-kGradientHalfSize, 0, kGradientHalfSize, 0);
  } else {
    // Focal points nearer the edge than 0.98 of the radius are drawn as at 0.98.
    const double focal = fill.kind == FillKind::FocalGradient ? std::clamp(g.focalPoint, -0.98, 0.98) : 0;
    gradient =
        std::make_unique<QRadialGradient>(QPointF(0, 0), kGradientHalfSize, QPointF(focal * kGradientHalfSize, 0));
  }
  gradient->setStops(Stops(g, colour));
  gradient->setSpread(g.spread == GradientSpread::Reflect  ? QGradient::ReflectSpread
                      : g.spread == GradientSpread::Repeat ? QGradient::RepeatSpread
                                                           : QGradient::PadSpread);
  QBrush brush(*gradient);
  brush.setTransform(ToQt(g.matrix));
  return brush;
}

// The image with the colour transform applied to every pixel.
// A script's pixels as an image for this picture only; the pixels may change before the next.
QImage ScriptBitmapImage(const ScriptBitmap& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
    return {};
  }
  const auto* bits = reinterpret_cast<const uchar*>(bitmap.pixels.data());
  return QImage(bits, bitmap.width, bitmap.height, static_cast<qsizetype>(bitmap.width) * 4,
                QImage::Format_ARGB32_Premultiplied);
}

QImage Transformed(const QImage& image, const ColorTransform& colour) {
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      const QRgb p = line[x];
      const SwfRgba c = colour.Apply({static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                                      static_cast<std::uint8_t>(qBlue(p)), static_cast<std::uint8_t>(qAlpha(p))});
      line[x] = qRgba(c.r, c.g, c.b, c.a);
    }
  }
  return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class PainterSink final : public RenderSink {
 public:
  PainterSink(QPainter& base, const QRect& area, const SwfMovie& movie, PaintCache& cache, bool antialiased)
      : base_(base), area_(area), movie_(movie), bitmaps_(cache.bitmaps), cache_(cache), antialiased_(antialiased) {}

  void DrawShape(const ShapeGeometry& shape, const std::optional<ShapeKey>& key, const SwfMatrix& matrix,
                 const ColorTransform& colour) override {
    Paint(Top(), shape, key, matrix, &colour);
  }

  void DrawGlyph(const ShapeGeometry& glyph, const SwfMatrix& matrix, SwfRgba colour) override {
    const Target target = Top();
    if (!Place(target, matrix)) return;
    const Qt::FillRule rule = glyph.nonZeroWinding ? Qt::WindingFill : Qt::OddEvenFill;
    for (const ShapeLayer& layer : glyph.layers) {
      for (const FillPath& fill : layer.fills) target.painter->fillPath(ToPath(fill.path, rule, false), ToQt(colour));
    }
  }

  void DrawBitmap(std::uint16_t bitmapId, const SwfMatrix& matrix, const ColorTransform& colour) override {
    const QImage image = bitmaps_.Find(movie_, bitmapId);
    const Target target = Top();
    if (image.isNull() || !Place(target, matrix * SwfMatrix::Scale(kTwipsPerBitmapPixel, kTwipsPerBitmapPixel))) {
      return;
    }
    target.painter->drawImage(0, 0, colour.IsIdentity() ? image : Transformed(image, colour));
  }

  void DrawScriptBitmap(const ScriptBitmap& bitmap, bool smooth, const SwfMatrix& matrix,
                        const ColorTransform& colour) override {
    const QImage image = ScriptBitmapImage(bitmap);
    const Target target = Top();
    if (image.isNull() || !Place(target, matrix * SwfMatrix::Scale(kTwipsPerBitmapPixel, kTwipsPerBitmapPixel))) {
      return;
    }
    target.painter->save();
    target.painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    target.painter->drawImage(0, 0, colour.IsIdentity() ? image : Transformed(image, colour));
    target.painter->restore();
  }

  void DrawTextField(const TextField& field, const SwfMatrix& matrix, const ColorTransform& colour) override {
    const Target target = Top();
    if (!Place(target, matrix)) return;
    cache_.texts.Paint(*target.painter, movie_, field, colour);
  }

  void DrawVideo(std::uint32_t streamKey, const VideoCharacter& video, std::uint16_t frame, bool smoothing,
                 const SwfMatrix& matrix, const ColorTransform& colour) override {
    const QImage picture = cache_.videos.Frame(streamKey, video, frame);
    const Target target = Top();
    if (picture.isNull() || !Place(target, matrix * SwfMatrix::Scale(kTwipsPerBitmapPixel, kTwipsPerBitmapPixel))) {
      return;
    }
    // The stream's size holds whatever size its pictures decode at.
    const QRectF frameRect(0, 0, video.width, video.height);
    target.painter->save();
    target.painter->setRenderHint(QPainter::SmoothPixmapTransform, smoothing);
    target.painter->drawImage(frameRect, colour.IsIdentity() ? picture : Transformed(picture, colour));
    target.painter->restore();
  }

  void BeginMasked(const std::vector<MaskPiece>& mask) override {
    QRectF bounds;
    for (const MaskPiece& piece : mask) {
      const SwfBounds b = piece.field ? cache_.texts.Box(movie_, *piece.field) : piece.geometry->bounds;
      if (b.empty) continue;
      bounds |= ToQt(piece.matrix).mapRect(QRectF(b.xMin, b.yMin, b.xMax - b.xMin, b.yMax - b.yMin));
    }
    PushLayer(Layer::Kind::Mask, PixelsAround(bounds, 1));
    layers_.back().mask = mask;
  }

  void BeginGroup(const std::optional<SwfBounds>& area) override {
    const QRect rect =
        area ? (area->empty ? QRect()
                            : PixelsAround(QRectF(QPointF(area->xMin, area->yMin), QPointF(area->xMax, area->yMax)), 2))
             : Top().bounds;
    PushLayer(Layer::Kind::Group, rect);
  }

  void EndGroup(std::uint8_t blendMode, const std::vector<Filter>& filters, double pixelsPerStagePixel,
                const ColorTransform& colour) override {
    if (layers_.empty() || layers_.back().kind != Layer::Kind::Group) return;
    Layer layer = std::move(layers_.back());
    layers_.pop_back();
    if (layer.passThrough) return;
    layer.painter->end();
    if (layer.empty) return;
    const Target parent = Top();
    QImage& image = *layer.image;
    ApplyFilters(reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                 static_cast<int>(image.bytesPerLine() / 4), filters, pixelsPerStagePixel);
    if (!colour.IsIdentity()) image = Transformed(image, colour);
    if (blendMode == kBlendInvert) {
      // Where the group covers, what lies below turns to its opposite: white differs from it so.
      for (int y = 0; y < image.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
          const int alpha = qAlpha(pixel[x]);
          pixel[x] = qRgba(alpha, alpha, alpha, alpha);
        }
      }
    }
    QPainter& below = *parent.painter;
    const QPoint at = layer.origin - parent.origin;
    below.save();
    below.resetTransform();
    if (blendMode == kBlendSubtract) {
      // Qt has no subtraction: below - group = opposite(opposite(below) + group).
      const QRect rect(at, image.size());
      below.setCompositionMode(QPainter::CompositionMode_Difference);
      below.fillRect(rect, Qt::white);
      below.setCompositionMode(QPainter::CompositionMode_Plus);
      below.drawImage(at, image);
      below.setCompositionMode(QPainter::CompositionMode_Difference);
      below.fillRect(rect, Qt::white);
    } else {
      below.setCompositionMode(CompositionFor(blendMode));
      below.drawImage(at, image);
    }
    below.restore();
  }

  void EndMasked() override {
    if (layers_.empty() || layers_.back().kind != Layer::Kind::Mask) return;
    Layer layer = std::move(layers_.back());
    layers_.pop_back();
    if (layer.passThrough) return;
    layer.painter->end();
    if (layer.empty) return;

    QImage coverage(layer.image->size(), QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
      QPainter maskPainter(&coverage);
      maskPainter.setRenderHint(QPainter::Antialiasing, antialiased_);
      const Target target{&maskPainter, layer.origin, QRect(layer.origin, coverage.size())};
      for (const MaskPiece& piece : layer.mask) {
        if (piece.field == nullptr) {
          Paint(target, *piece.geometry, piece.key, piece.matrix, nullptr);
        } else if (Place(target, piece.matrix)) {
          cache_.texts.Paint(maskPainter, movie_, *piece.field, ColorTransform());
        }
      }
    }
    {
      QPainter combine(layer.image.get());
      combine.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      combine.drawImage(0, 0, coverage);
    }
    const Target parent = Top();
    parent.painter->resetTransform();
    parent.painter->drawImage(layer.origin - parent.origin, *layer.image);
  }

 private:
  struct Target {
    QPainter* painter;
    QPoint origin;  // of the target in picture pixels
    QRect bounds;   // what the target covers, in picture pixels
  };

  struct Layer {
    enum class Kind { Mask, Group };
    Kind kind = Kind::Mask;
    std::unique_ptr<QImage> image;  // painted through `painter`, so it keeps its address
    QPoint origin;
    std::unique_ptr<QPainter> painter;
    std::vector<MaskPiece> mask;
    bool empty = false;
    bool passThrough = false;
  };

  // A layer over `rect` (picture pixels, cut to the target below); past the nesting limit,
  // drawing goes on into the target below.
  void PushLayer(Layer::Kind kind, const QRect& rect) {
    Layer layer;
    layer.kind = kind;
    if (static_cast<int>(layers_.size()) >= kMaxMaskLayers) {
      layer.passThrough = true;
      layers_.push_back(std::move(layer));
      return;
    }
    const QRect area = rect.intersected(Top().bounds);
    layer.empty = area.isEmpty();
    layer.origin = layer.empty ? QPoint() : area.topLeft();
    layer.image =
        std::make_unique<QImage>(layer.empty ? QSize(1, 1) : area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.image->fill(Qt::transparent);
    layer.painter = std::make_unique<QPainter>(layer.image.get());
    layer.painter->setRenderHint(QPainter::Antialiasing, antialiased_);
    layers_.push_back(std::move(layer));
  }

  static QPainter::CompositionMode CompositionFor(std::uint8_t blendMode) {
    switch (blendMode) {
      case kBlendMultiply:
        return QPainter::CompositionMode_Multiply;
      case kBlendScreen:
        return QPainter::CompositionMode_Screen;
      case kBlendLighten:
        return QPainter::CompositionMode_Lighten;
      case kBlendDarken:
        return QPainter::CompositionMode_Darken;
      case kBlendDifference:
      case kBlendInvert:
        return QPainter::CompositionMode_Difference;
      case kBlendAdd:
        return QPainter::CompositionMode_Plus;
      case kBlendAlpha:
        return QPainter::CompositionMode_DestinationIn;
      case kBlendErase:
        return QPainter::CompositionMode_DestinationOut;
      case kBlendOverlay:
        return QPainter::CompositionMode_Overlay;
      case kBlendHardLight:
        return QPainter::CompositionMode_HardLight;
      default:
        return QPainter::CompositionMode_SourceOver;
    }
  }

  Target Top() const {
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
      if (!layer->passThrough) return {layer->painter.get(), layer->origin, QRect(layer->origin, layer->image->size())};
    }
    return {&base_, QPoint(), area_};
  }

  // Sets the painter's transform for a character drawn with `matrix`; false when the matrix
  // flattens it to nothing.
  static bool Place(const Target& target, const SwfMatrix& matrix) {
    const QTransform transform = ToQt(matrix) * QTransform::fromTranslate(-target.origin.x(), -target.origin.y());
    if (!transform.isInvertible()) return false;
    target.painter->setTransform(transform);
    return true;
  }

  // A shape with its styles, or, without a colour transform, in opaque white for a mask.
  void Paint(const Target& target, const ShapeGeometry& shape, const std::optional<ShapeKey>& key,
             const SwfMatrix& matrix, const ColorTransform* colour) {
    if (!Place(target, matrix)) return;
    // Shapes without a key are made for this picture alone: nothing of them is kept.
    std::shared_ptr<PreparedShape> kept;
    PreparedShape once;
    if (key) {
      kept = cache_.shapes.Find(*key, shape);
    } else {
      once = PrepareShape(shape);
    }
    PreparedShape& prepared = kept ? *kept : once;
    QPainter& painter = *target.painter;
    const QTransform transform = painter.transform();
    const double pixelsPerTwip = std::sqrt(std::fabs(matrix.a * matrix.d - matrix.b * matrix.c));
    for (std::size_t l = 0; l < shape.layers.size(); ++l) {
      const ShapeLayer& layer = shape.layers[l];
      PreparedLayer& paths = prepared.layers[l];
      if (colour != nullptr && antialiased_ && layer.fills.size() > 1) {
        PaintFillsTogether(target, shape, layer, paths, matrix, *colour);
        painter.setTransform(transform);
      } else {
        for (std::size_t f = 0; f < layer.fills.size(); ++f) {
          if (colour == nullptr) {
            painter.fillPath(paths.fills[f], Qt::white);
          } else {
            Fill(painter, paths.fills[f], layer.styles.fills[layer.fills[f].style], paths.fillBrushes[f], *colour);
          }
        }
      }
      for (std::size_t s = 0; s < layer.strokes.size(); ++s) {
        const StrokePath& stroke = layer.strokes[s];
        const LineStyle& line = layer.styles.lines[stroke.style];
        const bool closed = stroke.closed && !line.noClose;
        QPen pen = Pen(line, colour, pixelsPerTwip, paths.lineBrushes[s]);
        if (closed || line.startCap == line.endCap || pen.isCosmetic()) {
          painter.strokePath(paths.strokes[s], pen);
          continue;
        }
        // Qt has one cap for both ends: the line is drawn without caps and each end gets its own.
        pen.setCapStyle(Qt::FlatCap);
        painter.strokePath(paths.strokes[s], pen);
        const auto& points = stroke.path.points;
        if (points.size() < 2) continue;
        PaintCap(painter, points.front(), points[1], line.startCap, line.width, pen.brush());
        PaintCap(painter, points.back(), points[points.size() - 2], line.endCap, line.width, pen.brush());
      }
    }
  }

  // The fills of one layer of a shape touch without overlapping. Painted one over the other, the
  // anti-aliased pixels along the edges they share would let the background show through. So
  // they are painted in a layer of their own, and wherever the coverage they reached that way
  // falls short of the coverage of all the fills as one path (which has no seams), the layer's
  // pixel is raised by the difference: where fills meet, their colours mix and nothing else does.
  void PaintFillsTogether(const Target& target, const ShapeGeometry& shape, const ShapeLayer& layer,
                          PreparedLayer& paths, const SwfMatrix& matrix, const ColorTransform& colour) {
    const SwfBounds& b = shape.bounds;
    const QRect box = PixelsAround(ToQt(matrix).mapRect(QRectF(b.xMin, b.yMin, b.xMax - b.xMin, b.yMax - b.yMin)), 1)
                          .intersected(target.bounds);
    if (box.isEmpty()) return;
    const QTransform toBox = ToQt(matrix) * QTransform::fromTranslate(-box.left(), -box.top());
    QImage together(box.size(), QImage::Format_ARGB32_Premultiplied);
    together.fill(Qt::transparent);
    QImage reached(box.size(), QImage::Format_Alpha8);
    reached.fill(0);
    QImage coverage(box.size(), QImage::Format_Alpha8);
    coverage.fill(0);
    {
      QPainter reaching(&reached);
      reaching.setRenderHint(QPainter::Antialiasing);
      reaching.setTransform(toBox);
      QPainter painter(&together);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setTransform(toBox);
      for (std::size_t f = 0; f < layer.fills.size(); ++f) {
        Fill(painter, paths.fills[f], layer.styles.fills[layer.fills[f].style], paths.fillBrushes[f], colour);
        reaching.fillPath(paths.fills[f], Qt::white);
      }
      QPainter covered(&coverage);
      covered.setRenderHint(QPainter::Antialiasing);
      covered.setTransform(toBox);
      covered.fillPath(paths.all, Qt::white);
    }
    for (int y = 0; y < box.height(); ++y) {
      auto* pixel = reinterpret_cast<QRgb*>(together.scanLine(y));
      const std::uint8_t* got = reached.constScanLine(y);
      const std::uint8_t* wanted = coverage.constScanLine(y);
      for (int x = 0; x < box.width(); ++x) {
        if (got[x] == 0 || wanted[x] <= got[x]) continue;
        const double scale = static_cast<double>(wanted[x]) / got[x];
        // Nothing here is below zero, so adding a half and cutting rounds to the nearest.
        const int alpha =
            std::min(255, static_cast<int>(qAlpha(pixel[x]) * scale + 0.5));  // NOLINT(bugprone-incorrect-roundings)
        auto channel = [scale, alpha](int value) {
          return std::min(alpha, static_cast<int>(value * scale + 0.5));  // NOLINT(bugprone-incorrect-roundings)
        };
        pixel[x] = qRgba(channel(qRed(pixel[x])), channel(qGreen(pixel[x])), channel(qBlue(pixel[x])), alpha);
      }
    }
    target.painter->resetTransform();
    target.painter->drawImage(box.topLeft() - target.origin, together);
  }

  void Fill(QPainter& painter, const QPainterPath& path, const FillStyle& fill, BrushMemo& memo,
            const ColorTransform& colour) {
    switch (fill.kind) {
      case FillKind::Solid:
        painter.fillPath(path, ToQt(colour.Apply(fill.colour)));
        return;
      case FillKind::LinearGradient:
      case FillKind::RadialGradient:
      case FillKind::FocalGradient:
        painter.fillPath(path, KeptGradientBrush(fill, colour, memo));
        return;
      case FillKind::Bitmap:
        FillWithBitmap(painter, path, fill, memo, colour);
        return;
    }
  }

  // The end of a line at `at`, whose last stretch comes from `from`: a half disc or a half
  // square of the line's width beyond the end.
  static void PaintCap(QPainter& painter, SwfPoint at, SwfPoint from, CapStyle cap, double width, const QBrush& brush) {
    const double dx = at.x - from.x;
    const double dy = at.y - from.y;
    const double length = std::hypot(dx, dy);
    if (cap == CapStyle::None || length == 0) return;
    const double half = width / 2;
    const QPointF out(dx / length * half, dy / length * half);  // along the line, outwards
    const QPointF side(-out.y(), out.x());
    const QPointF end(at.x, at.y);
    QPainterPath shape;
    if (cap == CapStyle::Square) {
      shape.addPolygon(QPolygonF({end + side, end + side + out, end - side + out, end - side, end + side}));
    } else {
      constexpr int kSteps = 16;
      shape.moveTo(end + side);
      for (int i = 1; i <= kSteps; ++i) {
        const double angle = M_PI * i / kSteps;
        shape.lineTo(end + side * std::cos(angle) + out * std::sin(angle));
      }
      shape.closeSubpath();
    }
    painter.fillPath(shape, brush);
  }

  // A bitmap fill that does not repeat shows its edge pixels beyond its edges: the bitmap is
  // drawn with its edges stretched out over all of `path`.
  static QImage ClampedBitmap(const QImage& image, const QPainterPath& path, const SwfMatrix& bitmapMatrix,
                              QPoint& origin) {
    static constexpr int kMaxExtension = 2048;  // bitmap pixels on each side
    bool invertible = false;
    const QTransform toBitmap = ToQt(bitmapMatrix).inverted(&invertible);
    if (!invertible) return image;
    const QRectF need = toBitmap.mapRect(path.boundingRect());
    // Cut in floating point before the cast: a script's matrix may make any reach, NaN too.
    auto extension = [](double beyond) {
      const double pixels = std::ceil(beyond) + 1;
      return pixels > 0 ? static_cast<int>(std::min(pixels, static_cast<double>(kMaxExtension))) : 0;
    };
    const int left = extension(-need.left());
    const int top = extension(-need.top());
    const int right = extension(need.right() - image.width());
    const int bottom = extension(need.bottom() - image.height());
    if (left + top + right + bottom == 0) return image;
    QImage extended(image.width() + left + right, image.height() + top + bottom, QImage::Format_ARGB32_Premultiplied);
    if (extended.isNull()) return image;
    extended.fill(Qt::transparent);
    QPainter painter(&extended);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const int w = image.width();
    const int h = image.height();
    painter.drawImage(QRect(left, top, w, h), image);
    painter.drawImage(QRect(0, top, left, h), image, QRect(0, 0, 1, h));
    painter.drawImage(QRect(left + w, top, right, h), image, QRect(w - 1, 0, 1, h));
    painter.drawImage(QRect(left, 0, w, top), image, QRect(0, 0, w, 1));
    painter.drawImage(QRect(left, top + h, w, bottom), image, QRect(0, h - 1, w, 1));
    painter.fillRect(QRect(0, 0, left, top), image.pixelColor(0, 0));
    painter.fillRect(QRect(left + w, 0, right, top), image.pixelColor(w - 1, 0));
    painter.fillRect(QRect(0, top + h, left, bottom), image.pixelColor(0, h - 1));
    painter.fillRect(QRect(left + w, top + h, right, bottom), image.pixelColor(w - 1, h - 1));
    origin = QPoint(-left, -top);
    return extended;
  }

  // The brush of a gradient under `colour`, made again only when the colour transform changes.
  static const QBrush& KeptGradientBrush(const FillStyle& fill, const ColorTransform& colour, BrushMemo& memo) {
    if (!memo.Fits(colour)) {
      memo.brush = GradientBrush(fill, colour);
      memo.colour = colour;
      memo.anyColour = false;
      memo.imageKey = 0;
      memo.bytes =
          kBrushBytes + static_cast<std::size_t>(memo.brush.gradient()->stops().size()) * sizeof(QGradientStop);
      memo.made = true;
    }
    return memo.brush;
  }

  void FillWithBitmap(QPainter& painter, const QPainterPath& path, const FillStyle& fill, BrushMemo& memo,
                      const ColorTransform& colour) {
    const QImage image = FillImage(fill);
    if (image.isNull()) return;
    const bool alphaOnly = colour.IsAlphaOnly();
    // The stretched and recoloured picture depends on the path and the bitmap's matrix, both in
    // the shape's twips, and on the colour transform unless only its alpha differs.
    if (!memo.Fits(colour, image.cacheKey()) || memo.anyColour != alphaOnly) {
      QPoint origin;
      const QImage shown = fill.repeating ? image : ClampedBitmap(image, path, fill.bitmapMatrix, origin);
      QBrush brush(alphaOnly ? shown : Transformed(shown, colour));
      brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()) * ToQt(fill.bitmapMatrix));
      const auto bytes = static_cast<std::size_t>(brush.textureImage().sizeInBytes());
      if (bytes > kMaxKeptPictureBytes) {
        memo = BrushMemo();
        PaintBitmapBrush(painter, path, brush, fill, alphaOnly, colour);
        return;
      }
      memo.brush = std::move(brush);
      memo.colour = colour;
      memo.anyColour = alphaOnly;
      memo.imageKey = image.cacheKey();
      memo.bytes = bytes;
      memo.made = true;
    }
    PaintBitmapBrush(painter, path, memo.brush, fill, alphaOnly, colour);
  }

  // A bitmap fill's picture: a copy of a script's pixels as they are now (brushes are kept
  // beyond this picture), or the movie's bitmap.
  QImage FillImage(const FillStyle& fill) {
    return fill.scriptBitmap ? ScriptBitmapImage(*fill.scriptBitmap).copy() : bitmaps_.Find(movie_, fill.bitmapId);
  }

  static void PaintBitmapBrush(QPainter& painter, const QPainterPath& path, const QBrush& brush, const FillStyle& fill,
                               bool alphaOnly, const ColorTransform& colour) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, fill.smoothed);
    if (alphaOnly) painter.setOpacity(std::clamp(colour.mult[3], 0.0, 1.0));
    painter.fillPath(path, brush);
    painter.restore();
  }

  QPen Pen(const LineStyle& line, const ColorTransform* colour, double pixelsPerTwip, BrushMemo& memo) {
    QPen pen;
    if (colour == nullptr) {
      pen.setColor(Qt::white);
    } else if (line.fill.kind == FillKind::Solid) {
      pen.setColor(ToQt(colour->Apply(line.fill.colour)));
    } else if (line.fill.kind == FillKind::Bitmap) {
      const QImage image = FillImage(line.fill);
      if (!image.isNull()) {
        QBrush brush(image);
        brush.setTransform(ToQt(line.fill.bitmapMatrix));
        pen.setBrush(brush);
      }
    } else {
      pen.setBrush(KeptGradientBrush(line.fill, *colour, memo));
    }
    // Lines are at least one pixel wide, however far they are scaled down.
    if (line.width * pixelsPerTwip < 1) {
      pen.setCosmetic(true);
      pen.setWidthF(1);
    } else {
      pen.setWidthF(line.width);
    }
    pen.setCapStyle(line.startCap == CapStyle::None     ? Qt::FlatCap
                    : line.startCap == CapStyle::Square ? Qt::SquareCap
                                                        : Qt::RoundCap);
    pen.setJoinStyle(line.join == JoinStyle::Bevel   ? Qt::BevelJoin
                     : line.join == JoinStyle::Miter ? Qt::MiterJoin
                                                     : Qt::RoundJoin);
    pen.setMiterLimit(line.miterLimit);
    return pen;
  }

  QPainter& base_;
  const QRect area_;
  const SwfMovie& movie_;
  BitmapImages& bitmaps_;
  PaintCache& cache_;
  const bool antialiased_;
  std::vector<Layer> layers_;
};

}  // namespace

namespace {

QImage ToImage(BitmapPicture picture) {
  if (picture.pixels) {
    // The image takes the decoded pixels over; they are 0xAARRGGBB words already.
    using Pixels = std::vector<std::uint32_t>;
    auto pixels = std::make_unique<Pixels>(std::move(picture.pixels->pixels));
    const int width = picture.pixels->width;
    uchar* bits = reinterpret_cast<uchar*>(pixels->data());
    // QImage hands the buffer back through a plain pointer when it is done with it.
    return QImage(
        bits, width, picture.pixels->height, static_cast<qsizetype>(width) * 4, QImage::Format_ARGB32_Premultiplied,
        [](void* data) { std::unique_ptr<Pixels>(static_cast<Pixels*>(data)).reset(); }, pixels.release());
  }
  if (picture.foreignImage.empty()) return {};
  const QImage image = QImage::fromData(picture.foreignImage.data(), static_cast<int>(picture.foreignImage.size()));
  if (image.isNull() || static_cast<std::int64_t>(image.width()) * image.height() > kMaxBitmapPixels) return {};
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

QImage BitmapImages::Find(const SwfMovie& movie, std::uint16_t id) {
  ++uses_;
  if (const auto found = images_.find(id); found != images_.end()) {
    found->second.lastUse = uses_;
    return found->second.image;
  }
  QImage image = ToImage(movie.DecodeBitmap(id));
  const auto size = static_cast<std::size_t>(image.sizeInBytes());
  while (bytes_ + size > kBudgetBytes && !images_.empty()) {
    const auto oldest = std::min_element(images_.begin(), images_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    bytes_ -= static_cast<std::size_t>(oldest->second.image.sizeInBytes());
    images_.erase(oldest);
  }
  bytes_ += size;
  images_.emplace(id, Entry{image, uses_});
  return image;
}

std::optional<DecodedBitmap> DecodeBitmapPixels(const SwfMovie& movie, std::uint16_t id) {
  BitmapPicture picture = movie.DecodeBitmap(id);
  if (picture.pixels) return std::move(picture.pixels);
  const QImage image = ToImage(std::move(picture));
  if (image.isNull()) return std::nullopt;
  DecodedBitmap decoded;
  decoded.width = image.width();
  decoded.height = image.height();
  decoded.pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    decoded.pixels.insert(decoded.pixels.end(), row, row + image.width());
  }
  return decoded;
}

void BitmapImages::Clear() {
  images_.clear();
  bytes_ = 0;
}

namespace {

void PaintHere(const SwfStage& stage, QImage& target, ScaleMode mode, PaintCache& cache, bool antialiased) {
  const SwfMovie& movie = stage.Movie();
  target.fill(ToQt(movie.Background()));
  const SwfMatrix stageMatrix = StageMatrix(movie, target.width(), target.height(), mode);
  // Only the movie's frame is shown; what lies outside it stays in the background colour.
  QRect area = target.rect();
  if (movie.Width() > 0 && movie.Height() > 0) {
    const SwfPoint topLeft = stageMatrix.Map({movie.XMin(), movie.YMin()});
    const SwfPoint bottomRight = stageMatrix.Map({movie.XMin() + movie.Width(), movie.YMin() + movie.Height()});
    area = QRectF(QPointF(topLeft.x, topLeft.y), QPointF(bottomRight.x, bottomRight.y)).toAlignedRect() & area;
  }
  QPainter painter(&target);
  painter.setRenderHint(QPainter::Antialiasing, antialiased);
  painter.setClipRect(area);
  PainterSink sink(painter, area, movie, cache, antialiased);
  RenderDisplayList(stage, stageMatrix, sink);
}

}  // namespace

void PaintIntoBitmap(const SwfStage& stage, ScriptBitmap& into, const BitmapDrawing& drawing, PaintCache& cache) {
  if (into.width <= 0 || into.height <= 0 ||
      into.pixels.size() != static_cast<std::size_t>(into.width) * static_cast<std::size_t>(into.height)) {
    return;
  }
  // The painter works on the bitmap's own pixels: both are premultiplied 0xAARRGGBB words.
  QImage target(reinterpret_cast<uchar*>(into.pixels.data()), into.width, into.height,
                static_cast<qsizetype>(into.width) * 4, QImage::Format_ARGB32_Premultiplied);
  QRect area = target.rect();
  if (drawing.area) {
    area &= QRectF(QPointF(drawing.area->xMin, drawing.area->yMin), QPointF(drawing.area->xMax, drawing.area->yMax))
                .toAlignedRect();
  }
  if (area.isEmpty()) return;
  QPainter painter(&target);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, drawing.smooth);
  painter.setClipRect(area);
  if (drawing.bitmap) {
    QImage source = ScriptBitmapImage(*drawing.bitmap).copy();  // the source may be the target itself
    if (source.isNull()) return;
    if (!drawing.colour.IsIdentity()) source = Transformed(source, drawing.colour);
    painter.setTransform(ToQt(drawing.matrix));
    painter.drawImage(0, 0, source);
    return;
  }
  if (drawing.clip == nullptr) return;
  PainterSink sink(painter, area, stage.Movie(), cache, true);
  RenderObjectContent(stage, *drawing.clip, drawing.matrix, drawing.colour, sink);
}

void PaintStage(const SwfStage& stage, QImage& target, ScaleMode mode, PaintCache& cache, bool antialiased) {
  // Qt splits large fills into pieces for the threads of its global pool, unless the painting
  // thread is one of them. With a few cores, shared with the JPEG writers, waking those threads
  // for every fill costs far more than it saves (the vector benchmark draws three times slower).
  // So the picture is painted on one of the pool's threads, the caller waiting. Always there:
  // Qt's gradient spans may round a pixel one step apart on another thread's stack, and a
  // capture must give the same pictures however its frames are painted.
  QThreadPool* pool = QThreadPool::globalInstance();
  if (pool == nullptr || pool->contains(QThread::currentThread())) {
    PaintHere(stage, target, mode, cache, antialiased);
    return;
  }
  QSemaphore painted;
  pool->start([&] {
    PaintHere(stage, target, mode, cache, antialiased);
    painted.release();
  });
  painted.acquire();
}

}  // namespace vela
