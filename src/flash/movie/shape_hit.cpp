/*
 * Tests a point against what a shape paints: first its bounding box, then the fills and lines of
 * each layer until one is hit. Both tests share one walk that turns a path's verbs and points into
 * straight edges and passes them to a callback. Fills count the edges crossed by a ray from the
 * point, while lines measure the distance from the point to each edge.
 */
#include "flash/movie/shape_hit.h"

#include <algorithm>
#include <cmath>

namespace vela {

namespace {

constexpr int kCurveSteps = 16;

// Calls `edge(from, to)` for every straight piece of the path, curves cut into short lines;
// `closeEach` adds the edge back to the start of every sub-path, as fills close them.
template <typename Edge>
void ForEachEdge(const PathData& path, bool closeEach, Edge&& edge) {
  SwfPoint pen;
  SwfPoint start;
  bool open = false;
  std::size_t point = 0;
  auto close = [&] {
    if (closeEach && open && !(pen == start)) edge(pen, start);
  };
  for (const PathVerb verb : path.verbs) {
    // Stops the walk when the points run out before the verbs do, as each verb needs at least one
    // point.
    if (point >= path.points.size()) break;
    switch (verb) {
      case PathVerb::MoveTo:
        close();
        pen = start = path.points[point++];
        open = false;
        break;
      case PathVerb::LineTo:
        edge(pen, path.points[point]);
        pen = path.points[point++];
        open = true;
        break;
      case PathVerb::QuadTo: {
        if (point + 1 >= path.points.size()) return;
        const SwfPoint from = pen;
        const SwfPoint control = path.points[point];
        const SwfPoint to = path.points[point + 1];
        for (int step = 1; step <= kCurveSteps; ++step) {
          const double t = static_cast<double>(step) / kCurveSteps;
          const double u = 1 - t;
          const SwfPoint next{u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                              u * u * from.y + 2 * u * t * control.y + t * t * to.y};
          edge(pen, next);
          pen = next;
        }
        pen = to;
        point += 2;
        open = true;
        break;
      }
    }
  }
  close();
}

bool InsideFill(const PathData& path, SwfPoint p, bool nonZero) {
  int winding = 0;
  int crossings = 0;
  ForEachEdge(path, true, [&](SwfPoint a, SwfPoint b) {
    // An end exactly at p.y counts as above the ray, so a corner shared by two edges is not
    // counted twice. Horizontal edges drop out here too, which keeps the division below from
    // dividing by zero.
    if ((a.y <= p.y) == (b.y <= p.y)) return;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x <= p.x) return;
    ++crossings;
    winding += b.y > a.y ? 1 : -1;
  });
  // Inside two nested squares drawn in the same direction there are 2 crossings and a winding of 2
  // or -2: a hole by even-odd, filled by non-zero.
  return nonZero ? winding != 0 : (crossings & 1) != 0;
}

bool OnLine(const PathData& path, SwfPoint p, double halfWidth) {
  bool hit = false;
  ForEachEdge(path, false, [&](SwfPoint a, SwfPoint b) {
    if (hit) return;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    // `length` is the squared length. The clamp keeps the nearest point on the edge itself, and an
    // edge of no length is measured as a single point.
    const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0;
    hit = std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) <= halfWidth;
  });
  return hit;
}

}  // namespace

bool ShapeCovers(const ShapeGeometry& shape, SwfPoint point, double minimumLineWidth) {
  const SwfBounds& b = shape.bounds;
  // Widens the box so that a point just beside a thin line at the border still reaches the line
  // test; the default of 20 adds 10 twips on each side.
  const double reach = minimumLineWidth / 2;
  if (b.empty || point.x < b.xMin - reach || point.x > b.xMax + reach || point.y < b.yMin - reach ||
      point.y > b.yMax + reach) {
    return false;
  }
  for (const ShapeLayer& layer : shape.layers) {
    for (const FillPath& fill : layer.fills) {
      if (InsideFill(fill.path, point, shape.nonZeroWinding)) return true;
    }
    for (const StrokePath& stroke : layer.strokes) {
      const double width = stroke.style < layer.styles.lines.size() ? layer.styles.lines[stroke.style].width : 0;
      if (OnLine(stroke.path, point, std::max(width, minimumLineWidth) / 2)) return true;
    }
  }
  return false;
}

}  // namespace vela
