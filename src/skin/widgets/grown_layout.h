#pragma once
// Where a skin's parts go when its nine-part window is larger than the skin was drawn for. The
// slice lines split the window as they split the background: a part whose centre lies at or
// beyond the right line keeps its distance to the right edge, one at or below the bottom line
// its distance to the bottom edge, and the others stay where they are. A part around the whole
// content window (the card under it) grows with it.

#include <QRect>
#include <QSize>

#include "skin/widgets/nine_part.h"

namespace vela {

// `design`: the part at the skin's size; `content`: the content window there; `growth`: how
// much larger the window is (never less than nothing).
QRect PlaceOnGrownWindow(const QRect& design, const QRect& content, const NinePartLines& lines, QSize growth);

// Draws `image` into `target`, its corners (`margin` pixels, or less on a small image) kept and
// its edges and centre stretched.
void PaintStretched(QPainter& painter, const QImage& image, const QRect& target, int margin);

}  // namespace vela
