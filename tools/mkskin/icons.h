#pragma once
// Line icons drawn on a 24-unit grid and scaled to their box.

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace vela::mkskin {

// Whether there is an icon of that name.
bool HasIcon(const QString& name);
// Draws icon `name` into `box` in `color`; false when there is no icon of that name.
bool DrawIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& color);

// The product's logo, a sail, filling `box`.
void DrawLogo(QPainter& painter, const QRectF& box, const QColor& tile, const QColor& sail);

}  // namespace vela::mkskin
