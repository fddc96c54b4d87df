#pragma once
// Drawing a window background from one image: whole, or in nine parts whose corners keep their
// size while the edges and the centre stretch.

#include <QImage>
#include <QSize>

class QPainter;

namespace vela {

struct NinePartLines {
  int X1 = 0;  // left slice line
  int X2 = 0;  // right slice line
  int Y1 = 0;  // top slice line
  int Y2 = 0;  // bottom slice line
};

// Draws (0, 0, frame) from the same rectangle of `image`, unscaled.
void PaintWhole(QPainter& painter, const QImage& image, QSize frame);

void PaintNinePart(QPainter& painter, const QImage& image, QSize frame, const NinePartLines& lines);

}  // namespace vela
