/*
 * Computes where a part of the skin lands on a grown window and draws images stretched around
 * fixed corners.
 */
#include "skin/widgets/grown_layout.h"

#include <QPainter>
#include <algorithm>

namespace vela {
namespace {

// Start of a part on one axis that keeps its size.
int PlaceAxis(int start, int length, int second, int growth) {
  // With the line at 310 and growth 50, a part at 300 of length 40 has its centre at 320 and moves
  // to 350.
  return growth > 0 && start + length / 2 >= second ? start + growth : start;
}

}  // namespace

QRect PlaceOnGrownWindow(const QRect& design, const QRect& content, const NinePartLines& lines, QSize growth) {
  if (!content.isEmpty() && design.contains(content)) return QRect(design.topLeft(), design.size() + growth);
  return QRect(PlaceAxis(design.left(), design.width(), lines.X2, growth.width()),
               PlaceAxis(design.top(), design.height(), lines.Y2, growth.height()), design.width(), design.height());
}

void PaintStretched(QPainter& painter, const QImage& image, const QRect& target, int margin) {
  if (image.isNull() || target.isEmpty()) return;
  if (target.size() == image.size()) {
    painter.drawImage(target.topLeft(), image);
    return;
  }
  // The limit keeps at least one pixel between the slice lines: a 30 pixel wide image gets margin
  // 14 and lines at 14 and 16.
  const int mx = std::clamp(margin, 0, (image.width() - 1) / 2);
  const int my = std::clamp(margin, 0, (image.height() - 1) / 2);
  painter.save();
  painter.translate(target.topLeft());
  PaintNinePart(painter, image, target.size(), {mx, image.width() - mx, my, image.height() - my});
  painter.restore();
}

}  // namespace vela
