#pragma once
// The movie model's geometry and colours as Qt's, shared by the painters of the backend.

#include <QColor>
#include <QPainterPath>
#include <QTransform>

#include "flash/movie/shape_geometry.h"

namespace vela {

inline QTransform ToQt(const SwfMatrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }
inline QColor ToQt(SwfRgba c) { return QColor(c.r, c.g, c.b, c.a); }
// With `closeContours`, every contour is closed where the next one starts.
QPainterPath ToPath(const PathData& data, Qt::FillRule rule, bool closeContours);

}  // namespace vela
