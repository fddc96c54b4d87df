/*
 * Paints a window background from one image, either unscaled or cut along four lines. The
 * nine-part path takes the right column's width and the bottom row's height from the image, then
 * places them against the far sides of the frame. What is left between the borders is filled by
 * stretching.
 */
#include "skin/widgets/nine_part.h"

#include <QPainter>

namespace vela {
namespace {

void DrawPart(QPainter& painter, const QImage& image, const QRect& target, const QRect& source) {
  // A frame narrower than both side columns gives the middle a negative width, and that part is
  // skipped here.
  if (target.width() <= 0 || target.height() <= 0 || source.width() <= 0 || source.height() <= 0) return;
  if (target.size() == source.size()) {
    painter.drawImage(target.topLeft(), image, source);
    return;
  }
  // A copy of the part keeps smooth scaling from sampling its neighbours.
  painter.drawImage(target, image.copy(source));
}

}  // namespace

void PaintWhole(QPainter& painter, const QImage& image, QSize frame) {
  painter.drawImage(QPoint(0, 0), image, QRect(QPoint(0, 0), frame));
}

void PaintNinePart(QPainter& painter, const QImage& image, QSize frame, const NinePartLines& lines) {
  const int w = frame.width();
  const int h = frame.height();
  const int x1 = lines.X1;
  const int x2 = lines.X2;
  const int y1 = lines.Y1;
  const int y2 = lines.Y2;
  // With an image 100 wide, X1 = 10 and X2 = 80, the right column is 20 wide; in a frame 300 wide
  // it starts at 280 and the 70 middle columns stretch to 270.
  const int rw = image.width() - x2;
  const int bh = image.height() - y2;
  DrawPart(painter, image, {0, 0, x1, y1}, {0, 0, x1, y1});
  DrawPart(painter, image, {0, h - bh, x1, bh}, {0, y2, x1, bh});
  DrawPart(painter, image, {w - rw, 0, rw, y1}, {x2, 0, rw, y1});
  DrawPart(painter, image, {w - rw, h - bh, rw, bh}, {x2, y2, rw, bh});
  DrawPart(painter, image, {0, y1, x1, h - y1 - bh}, {0, y1, x1, y2 - y1});
  DrawPart(painter, image, {x1, 0, w - x1 - rw, y1}, {x1, 0, x2 - x1, y1});
  DrawPart(painter, image, {w - rw, y1, rw, h - y1 - bh}, {x2, y1, rw, y2 - y1});
  DrawPart(painter, image, {x1, h - bh, w - x1 - rw, bh}, {x1, y2, x2 - x1, bh});
  DrawPart(painter, image, {x1, y1, w - x1 - rw, h - y1 - bh}, {x1, y1, x2 - x1, y2 - y1});
}

}  // namespace vela
