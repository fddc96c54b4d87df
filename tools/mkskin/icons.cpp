/*
 * Draws small vector icons and a logo with QPainter, all in coordinates from 0 to 24. Icons()
 * holds a table from name to drawing function; DrawIcon looks a name up, maps the grid onto the
 * target box, sets pen and brush, and runs the function. The drawing functions rely on that state:
 * strokes use the pen already set, and outlines stay hollow because there is no brush. One that
 * changes pen or brush for a filled part must put them back before it strokes again. DrawLogo uses
 * the same grid but stands apart from the table.
 */
#include "icons.h"

#include <functional>
#include <map>

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace vela::mkskin {
namespace {

using IconDraw = std::function<void(QPainter&, const QColor&)>;

// The width is in grid units and grows with the painter's scale: 2 units become 4 pixels in a box
// of 48. Round caps add half the width, so a line reaches 1 unit past each end point.
QPen Stroke(const QColor& color, qreal width = 2.0) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Lines(QPainter& p, std::initializer_list<QLineF> lines) {
  for (const QLineF& line : lines) p.drawLine(line);
}

// Draws the points as one path, so corners get a round join. The list must not be empty, as the
// first point is read unchecked. An open path would still be filled if a brush were set, so
// callers need the empty brush from DrawIcon. `closed` adds the edge back to the first point.
void Poly(QPainter& p, std::initializer_list<QPointF> points, bool closed = false) {
  QPainterPath path;
  auto it = points.begin();
  path.moveTo(*it);
  for (++it; it != points.end(); ++it) path.lineTo(*it);
  if (closed) path.closeSubpath();
  p.drawPath(path);
}

// Fills without a pen, because the stroke would make the shape 1 unit larger on every side. save()
// and restore() keep this from changing strokes drawn afterwards.
void Filled(QPainter& p, const QColor& color, std::initializer_list<QPointF> points) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(QPolygonF(QList<QPointF>(points)));
  p.restore();
}

void QuestionMark(QPainter& p, const QColor& color, qreal size) {
  QFont font("DejaVu Sans");
  font.setBold(true);
  // The size is in grid units too, as the painter is already scaled: 13 gives letters of 26 pixels
  // in a box of 48.
  font.setPixelSize(static_cast<int>(size));
  p.save();
  p.setFont(font);
  p.setPen(color);
  p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, "?");
  p.restore();
}

void Arrow(QPainter& p, qreal from, qreal to, qreal y) {
  // The barbs start 5 units behind the tip, so the sign depends on the direction. For an arrow
  // from 19 to 5, `head` is +5 and the barbs start at x 10, to the right of the tip.
  const qreal head = to > from ? -5 : 5;
  Lines(p, {{from, y, to, y}});
  Poly(p, {{to + head, y - 5}, {to, y}, {to + head, y + 5}});
}

void DoubleChevron(QPainter& p, bool right) {
  // `s` mirrors the shape about x 12. To the right, the tips lie at 12 and 18; to the left, at 12
  // and 6.
  const qreal s = right ? 1 : -1;
  const qreal c = 12;
  Poly(p, {{c - s * 6, 6}, {c, 12}, {c - s * 6, 18}});
  Poly(p, {{c, 6}, {c + s * 6, 12}, {c, 18}});
}

const std::map<QString, IconDraw>& Icons() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Entries that leave the colour parameter unnamed draw with the current pen alone; the
  // others need the colour for fills or text.
  static const std::map<QString, IconDraw> icons = {
      {"add",
       [](QPainter& p, const QColor&) {
         // The circle runs from 3 to 21, and with half the stroke from 2 to 22, which keeps it
         // clear of the box edge.
         p.drawEllipse(QPointF(12, 12), 9, 9);
         Lines(p, {{12, 7.5, 12, 16.5}, {7.5, 12, 16.5, 12}});
       }},
      {"remove",
       [](QPainter& p, const QColor&) {
         p.drawEllipse(QPointF(12, 12), 9, 9);
         Lines(p, {{7.5, 12, 16.5, 12}});
       }},
      {"clear",
       [](QPainter& p, const QColor&) {
         // The third line stops at 9 to leave room for the cross, which starts at 13.
         Lines(p, {{3, 6, 15, 6}, {3, 11, 15, 11}, {3, 16, 9, 16}, {13, 14, 20, 21}, {20, 14, 13, 21}});
       }},
      {"back", [](QPainter& p, const QColor&) { Arrow(p, 19, 5, 12); }},
      {"next", [](QPainter& p, const QColor&) { Arrow(p, 5, 19, 12); }},
      {"play",
       [](QPainter& p, const QColor& c) {
         // The triangle spans 7.5 to 19.5, right of the middle, but its centre of mass is at x
         // 11.5, so it looks centred.
         Filled(p, c, {{7.5, 4.5}, {19.5, 12}, {7.5, 19.5}});
       }},
      {"pause",
       [](QPainter& p, const QColor& c) {
         p.save();
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         // The bars cover 6 to 10.5 and 13.5 to 18, which is symmetric about 12 with a gap of 3.
         p.drawRoundedRect(QRectF(6, 5, 4.5, 14), 1.2, 1.2);
         p.drawRoundedRect(QRectF(13.5, 5, 4.5, 14), 1.2, 1.2);
         p.restore();
       }},
      {"begin",
       [](QPainter& p, const QColor&) {
         Poly(p, {{9, 4}, {5, 4}, {5, 20}, {9, 20}});
         Arrow(p, 20, 10, 12);
       }},
      {"end",
       [](QPainter& p, const QColor&) {
         // Mirror image of "begin": each x is 24 minus the one there, such as 5 and 19. Change
         // both together.
         Poly(p, {{15, 4}, {19, 4}, {19, 20}, {15, 20}});
         Arrow(p, 4, 14, 12);
       }},
      {"help",
       [](QPainter& p, const QColor& c) {
         p.drawEllipse(QPointF(12, 12), 9, 9);
         QuestionMark(p, c, 13);
       }},
      {"question", [](QPainter& p, const QColor& c) { QuestionMark(p, c, 17); }},
      {"book",
       [](QPainter& p, const QColor&) {
         // The outline ends on its first point, so it is closed without the flag.
         Poly(p, {{12, 7}, {8, 5}, {3, 5}, {3, 18}, {8, 18}, {12, 20}, {16, 18}, {21, 18}, {21, 5}, {16, 5}, {12, 7}});
         Lines(p, {{12, 7, 12, 20}});
       }},
      {"psp",
       [](QPainter& p, const QColor& c) {
         // The corner radius is half the height of 11, which turns both ends into half circles.
         p.drawRoundedRect(QRectF(1.5, 6.5, 21, 11), 5.5, 5.5);
         p.save();
         // Dots this small need the pen off: a radius of 1.1 would grow to 2.1 with the stroke.
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawRoundedRect(QRectF(7.5, 9, 9, 6), 1, 1);
         p.drawEllipse(QPointF(4.6, 12), 1.1, 1.1);
         p.drawEllipse(QPointF(19.4, 10.6), 0.9, 0.9);
         p.drawEllipse(QPointF(19.4, 13.4), 0.9, 0.9);
         p.restore();
       }},
      {"ipod",
       [](QPainter& p, const QColor& c) {
         p.drawRoundedRect(QRectF(6, 2, 12, 20), 3, 3);
         p.drawRoundedRect(QRectF(8.5, 4.5, 7, 6), 1, 1);
         p.drawEllipse(QPointF(12, 16), 3.4, 3.4);
         p.save();
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawEllipse(QPointF(12, 16), 1.1, 1.1);
         p.restore();
       }},
      {"pda",
       [](QPainter& p, const QColor& c) {
         p.drawRoundedRect(QRectF(4, 2, 13, 20), 2.5, 2.5);
         p.drawRect(QRectF(6.5, 4.5, 8, 11));
         p.save();
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawEllipse(QPointF(10.5, 19), 1.1, 1.1);
         // The pen must be back before the next two calls, which would otherwise draw nothing.
         p.restore();
         Lines(p, {{20.5, 4, 20.5, 17}});
         Poly(p, {{19.5, 17}, {20.5, 20}, {21.5, 17}});
       }},
      {"appletv",
       [](QPainter& p, const QColor& c) {
         p.drawRoundedRect(QRectF(2, 4, 20, 13), 2, 2);
         Lines(p, {{8, 21, 16, 21}, {12, 17, 12, 21}});
         Filled(p, c, {{10, 8}, {15, 10.5}, {10, 13}});
       }},
      {"mp4",
       [](QPainter& p, const QColor& c) {
         p.drawRoundedRect(QRectF(2.5, 4.5, 19, 15), 2, 2);
         Lines(p, {{2.5, 8, 21.5, 8}, {2.5, 16, 21.5, 16}});
         // Each x gets one mark in the band above the upper line and one below the lower line,
         // eight in all.
         for (qreal x : {5.5, 9.5, 13.5, 17.5}) {
           Lines(p, {{x, 5.5, x, 6.8}, {x, 17.3, x, 18.5}});
         }
         Filled(p, c, {{10.3, 9.8}, {14.5, 12}, {10.3, 14.2}});
       }},
      {"3gp",
       [](QPainter& p, const QColor& c) {
         p.drawRoundedRect(QRectF(7, 5, 10, 17), 2, 2);
         p.drawRect(QRectF(9, 7.5, 6, 6));
         Lines(p, {{14.5, 5, 14.5, 1.5}});
         p.save();
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         for (qreal y : {16.5, 19.2}) {
           for (qreal x : {9.8, 12.0, 14.2}) p.drawEllipse(QPointF(x, y), 0.8, 0.8);
         }
         p.restore();
       }},
      {"folder",
       [](QPainter& p, const QColor&) {
         Poly(p, {{3, 6}, {9, 6}, {11, 8.5}, {21, 8.5}, {21, 19}, {3, 19}}, true);
       }},
      {"refresh",
       [](QPainter& p, const QColor&) {
         QPainterPath arc;
         // arcMoveTo starts the path on the arc; without it arcTo would first draw a line from the
         // origin. Angles run counter-clockwise from three o'clock, so 60 plus 290 ends at 350 and
         // leaves a gap of 70 degrees. The arrowhead sits near the start of the arc.
         arc.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 60);
         arc.arcTo(QRectF(4.5, 4.5, 15, 15), 60, 290);
         p.drawPath(arc);
         Poly(p, {{13.5, 2.5}, {16.5, 5.8}, {12.6, 7.6}});
       }},
      {"save",
       [](QPainter& p, const QColor&) {
         Poly(p, {{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}}, true);
         p.drawRect(QRectF(8, 4, 7, 5));
         p.drawRect(QRectF(7.5, 13, 9, 7));
       }},
      {"update",
       [](QPainter& p, const QColor&) {
         Poly(p, {{15, 4.5}, {19.5, 9}, {9, 19.5}, {4.5, 19.5}, {4.5, 15}}, true);
         Lines(p, {{12.5, 7, 17, 11.5}});
       }},
      {"delete",
       [](QPainter& p, const QColor&) {
         Lines(p, {{4, 7, 20, 7}});
         Poly(p, {{9.5, 7}, {9.5, 4}, {14.5, 4}, {14.5, 7}});
         // The can is left open at the top because the lid line at y 7 already closes it.
         Poly(p, {{6.5, 7}, {7.5, 20}, {16.5, 20}, {17.5, 7}});
         Lines(p, {{10.5, 10.5, 10.5, 16.5}, {13.5, 10.5, 13.5, 16.5}});
       }},
      {"convert",
       [](QPainter& p, const QColor& c) {
         p.drawEllipse(QPointF(12, 12), 9, 9);
         Filled(p, c, {{9.8, 7.8}, {16.2, 12}, {9.8, 16.2}});
       }},
      {"stop",
       [](QPainter& p, const QColor& c) {
         p.save();
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawRoundedRect(QRectF(6.5, 6.5, 11, 11), 2, 2);
         p.restore();
       }},
      {"copy-right", [](QPainter& p, const QColor&) { Arrow(p, 4, 20, 12); }},
      {"copy-left", [](QPainter& p, const QColor&) { Arrow(p, 20, 4, 12); }},
      {"move-right", [](QPainter& p, const QColor&) { DoubleChevron(p, true); }},
      {"move-left", [](QPainter& p, const QColor&) { DoubleChevron(p, false); }},
      {"min",
       [](QPainter& p, const QColor&) {
         Lines(p, {{7, 12.5, 17, 12.5}});
       }},
      {"max", [](QPainter& p, const QColor&) { p.drawRoundedRect(QRectF(7, 7, 10, 10), 1.5, 1.5); }},
      {"close",
       [](QPainter& p, const QColor&) {
         Lines(p, {{7, 7, 17, 17}, {17, 7, 7, 17}});
       }},
  };
  return icons;
}

}  // namespace

bool HasIcon(const QString& name) { return Icons().count(name) > 0; }

bool DrawIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& color) {
  const auto found = Icons().find(name);
  // An unknown name returns before the painter is touched.
  if (found == Icons().end()) return false;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Translate before scale, so the box corner is not scaled itself. With a box of 48 by 48 at
  // (100, 50), grid point (12, 12) lands on (124, 74). A box that is not square stretches the
  // icon.
  painter.translate(box.topLeft());
  painter.scale(box.width() / 24.0, box.height() / 24.0);
  painter.setPen(Stroke(color));
  painter.setBrush(Qt::NoBrush);
  found->second(painter, color);
  painter.restore();
  return true;
}

void DrawLogo(QPainter& painter, const QRectF& box, const QColor& tile, const QColor& sail) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.topLeft());
  painter.scale(box.width() / 24.0, box.height() / 24.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  // The tile comes first, since the sails and hull are painted over it.
  painter.drawRoundedRect(QRectF(0, 0, 24, 24), 6, 6);
  painter.setBrush(sail);
  QPainterPath main;
  // The two sails have their upright edges at 12.6 and 11.2 and both end at 16.2, while the hull
  // starts at 17.8. The tile shows through these gaps and separates the parts.
  main.moveTo(12.6, 3.5);
  main.cubicTo(16.5, 7.5, 19, 12, 19.2, 16.2);
  main.lineTo(12.6, 16.2);
  main.closeSubpath();
  painter.drawPath(main);
  QPainterPath jib;
  jib.moveTo(11.2, 6.5);
  jib.lineTo(11.2, 16.2);
  jib.lineTo(5.2, 16.2);
  jib.closeSubpath();
  painter.drawPath(jib);
  QPainterPath hull;
  hull.moveTo(4, 17.8);
  hull.lineTo(20, 17.8);
  hull.quadTo(18.6, 20.6, 15.5, 20.6);
  hull.lineTo(8.5, 20.6);
  // This curve ends on the hull's first point, so the path needs no closeSubpath().
  hull.quadTo(5.4, 20.6, 4, 17.8);
  painter.drawPath(hull);
  painter.restore();
}

}  // namespace vela::mkskin
