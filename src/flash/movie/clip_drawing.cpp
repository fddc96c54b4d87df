/*
 * Records pen commands as paths and turns them into shape geometry on request. Moves, lines and
 * curves are added to the open fill and the open line at once. When a style changes, finished
 * paths go to parts_ in drawing order, but lines that end while a fill is still open wait in
 * pendingLines_, so that the fill is drawn beneath them. Geometry makes one layer from each path
 * that draws something, measures its bounds and keeps the result for later calls.
 */
#include "flash/movie/clip_drawing.h"

#include <algorithm>
#include <array>

namespace vela {

namespace {

// Where a curve from `from` through `control` to `to` reaches furthest on each axis.
void AddCurve(SwfBounds& bounds, SwfPoint from, SwfPoint control, SwfPoint to, double margin) {
  auto add = [&](SwfPoint p) {
    bounds.Add({p.x - margin, p.y - margin});
    bounds.Add({p.x + margin, p.y + margin});
  };
  // The start point is not added here; Geometry adds the pen position before it calls this
  // function.
  add(to);
  auto at = [&](double t) {
    const double u = 1 - t;
    return SwfPoint{u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                    u * u * from.y + 2 * u * t * control.y + t * t * to.y};
  };
  for (const auto [a, b, c] : {std::array{from.x, control.x, to.x}, std::array{from.y, control.y, to.y}}) {
    const double denominator = a - 2 * b + c;
    if (denominator == 0) continue;
    // The curve turns where its derivative is zero. For 0, 10, 0 this gives t = -10 / -20 = 0.5
    // and a furthest value of 5, not the control point's 10. A zero denominator means there is no
    // single turning point, and a t outside 0 to 1 lies beyond the drawn piece.
    const double t = (a - b) / denominator;
    if (t > 0 && t < 1) add(at(t));
  }
}

}  // namespace

void ClipDrawing::SetFill(std::optional<FillStyle> fill) {
  // The old fill must get its closing edge before it is filed away below, first the fill and then
  // the lines that belong above it.
  ClosePath();
  if (fill_) parts_.push_back(std::move(*fill_));
  fill_.reset();
  for (Part& line : pendingLines_) parts_.push_back(std::move(line));
  pendingLines_.clear();
  // The line style outlives the fill, so the line drawn so far is filed and a new one with the
  // same style continues from the pen.
  if (line_) {
    line_->closed = cursor_ == fillStart_;
    Part next;
    next.lineStyle = line_->lineStyle;
    parts_.push_back(std::move(*line_));
    line_ = std::move(next);
    line_->path.verbs.push_back(PathVerb::MoveTo);
    line_->path.points.push_back(cursor_);
  }
  if (fill) {
    fill_ = Part();
    fill_->fill = true;
    fill_->fillStyle = std::move(*fill);
    fill_->path.verbs.push_back(PathVerb::MoveTo);
    fill_->path.points.push_back(cursor_);
  }
  fillStart_ = cursor_;
  Changed();
}

void ClipDrawing::SetLine(std::optional<LineStyle> line) {
  // An ended line is put aside while a fill is open; filed directly, it would come before that
  // fill and be covered by it.
  if (line_) {
    line_->closed = cursor_ == fillStart_;
    (fill_ ? pendingLines_ : parts_).push_back(std::move(*line_));
    line_.reset();
  }
  if (line) {
    line_ = Part();
    line_->lineStyle = std::move(*line);
    // Starting with a move to the pen gives the first line or curve its starting point.
    line_->path.verbs.push_back(PathVerb::MoveTo);
    line_->path.points.push_back(cursor_);
  }
  Changed();
}

void ClipDrawing::MoveTo(SwfPoint to) {
  // The closing edge runs to the old start, so this must come before fillStart_ changes.
  ClosePath();
  fillStart_ = to;
  Add(PathVerb::MoveTo, {}, to);
}

void ClipDrawing::LineTo(SwfPoint to) { Add(PathVerb::LineTo, {}, to); }

void ClipDrawing::CurveTo(SwfPoint control, SwfPoint to) { Add(PathVerb::QuadTo, control, to); }

void ClipDrawing::Add(PathVerb verb, SwfPoint control, SwfPoint to) {
  // Past the limit a command is dropped whole and the pen stays put. Points count once per open
  // path, so a curve with both fill and line open adds 4.
  if (points_ >= kMaxPoints) return;
  for (std::optional<Part>* part : {&fill_, &line_}) {
    if (!*part) continue;
    PathData& path = (*part)->path;
    path.verbs.push_back(verb);
    if (verb == PathVerb::QuadTo) path.points.push_back(control);
    path.points.push_back(to);
    points_ += verb == PathVerb::QuadTo ? 2 : 1;
  }
  // The pen moves even when neither a fill nor a line is open, so a style set later starts from
  // here.
  cursor_ = to;
  Changed();
}

void ClipDrawing::ClosePath() {
  // Only fills are closed automatically; a line drawn without one stays open. With a fill open,
  // the line receives the closing edge too.
  if (!fill_ || cursor_ == fillStart_) return;
  for (std::optional<Part>* part : {&fill_, &line_}) {
    if (!*part) continue;
    (*part)->path.verbs.push_back(PathVerb::LineTo);
    (*part)->path.points.push_back(fillStart_);
  }
  Changed();
}

void ClipDrawing::Clear() { *this = ClipDrawing(); }

std::shared_ptr<const ShapeGeometry> ClipDrawing::Geometry() const {
  if (empty_) return nullptr;
  if (geometry_) return geometry_;
  auto geometry = std::make_shared<ShapeGeometry>();
  auto add = [&](const Part& part, bool closeWithFill) {
    // A path that only moves the pen draws nothing.
    if (std::none_of(part.path.verbs.begin(), part.path.verbs.end(),
                     [](PathVerb verb) { return verb != PathVerb::MoveTo; })) {
      return;
    }
    ShapeLayer layer;
    // A stroke reaches half its width to either side of its path, so a width of 4 widens the
    // bounds by 2.
    const double margin = part.fill ? 0 : part.lineStyle.width / 2;
    auto addPoint = [&](SwfPoint p) {
      geometry->bounds.Add({p.x - margin, p.y - margin});
      geometry->bounds.Add({p.x + margin, p.y + margin});
    };
    // Points the pen only moved to count once a line or curve leaves them.
    SwfPoint pen;
    // Index into the points, which run alongside the verbs: a move or line uses one, a curve two,
    // the control point first.
    std::size_t point = 0;
    for (const PathVerb verb : part.path.verbs) {
      if (verb == PathVerb::MoveTo) {
        pen = part.path.points[point++];
        continue;
      }
      addPoint(pen);
      if (verb == PathVerb::QuadTo) {
        AddCurve(geometry->bounds, pen, part.path.points[point], part.path.points[point + 1], margin);
        pen = part.path.points[point + 1];
        point += 2;
      } else {
        pen = part.path.points[point++];
        addPoint(pen);
      }
    }
    if (part.fill) {
      layer.styles.fills.push_back(part.fillStyle);
      layer.fills.push_back({0, part.path});
    } else {
      layer.styles.lines.push_back(part.lineStyle);
      StrokePath stroke{0, part.path, part.closed};
      // While the fill is open, its lines are shown closed back to the start. The edge goes into
      // the copied path, so the recorded line can still be continued.
      if (closeWithFill && !(pen == fillStart_)) {
        stroke.path.verbs.push_back(PathVerb::LineTo);
        stroke.path.points.push_back(fillStart_);
        addPoint(fillStart_);
      }
      if (closeWithFill) stroke.closed = true;
      layer.strokes.push_back(std::move(stroke));
    }
    geometry->layers.push_back(std::move(layer));
  };
  // Layers are drawn in this order: finished parts, the open fill, the lines waiting for it, and
  // last the open line.
  for (const Part& part : parts_) add(part, false);
  if (fill_) add(*fill_, false);
  for (const Part& line : pendingLines_) add(line, fill_.has_value());
  if (line_) add(*line_, fill_.has_value());
  geometry_ = std::move(geometry);
  return geometry_;
}

}  // namespace vela
