/*
 * Replays the drawing ops of an outline through a pen and sorts its edges by style, then links
 * them into paths grouped in layers. `Build` sends style ops to `ChangeStyle` and lines and curves
 * to `AddEdge`, which appends to up to three running segments: fill 0, fill 1 and line. A flush
 * moves a running segment to the pending list of its style, and `FinishLayer` turns the pending
 * lists into fill contours and strokes. A segment must be flushed before its style or the layer
 * changes, since the flush files it under the style still set and restarts it at the pen.
 */
#include "flash/movie/shape_geometry.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

namespace vela {

// The first point replaces the default zeros; otherwise the box would wrongly reach to the origin.
void SwfBounds::Add(SwfPoint p) {
  if (empty) {
    xMin = xMax = p.x;
    yMin = yMax = p.y;
    empty = false;
    return;
  }
  xMin = std::min(xMin, p.x);
  xMax = std::max(xMax, p.x);
  yMin = std::min(yMin, p.y);
  yMax = std::max(yMax, p.y);
}

void SwfBounds::Grow(double margin) {
  if (empty) return;
  xMin -= margin;
  yMin -= margin;
  xMax += margin;
  yMax += margin;
}

namespace {

// Holds no start point: an edge starts where the one before it ends, or at the start of its
// segment.
struct Edge {
  SwfPoint control;
  SwfPoint to;
  bool curve = false;
};

// A run of connected edges from `start`.
struct Segment {
  SwfPoint start;
  std::vector<Edge> edges;

  SwfPoint End() const { return edges.empty() ? start : edges.back().to; }

  // The same edges walked the other way: fill style 0 lies on the other side of an edge, so its
  // edges are reversed to bound their fill the same way fill style 1 edges do.
  Segment Reversed() const {
    // With start A and edges to B and C, the result starts at C and goes to B, then A. A curve
    // keeps its control point, which serves both directions.
    Segment reversed;
    reversed.start = End();
    for (std::size_t i = edges.size(); i-- > 0;) {
      const SwfPoint from = i == 0 ? start : edges[i - 1].to;
      reversed.edges.push_back({edges[i].control, from, edges[i].curve});
    }
    return reversed;
  }
};

void AppendEdges(PathData& path, const Segment& segment) {
  for (const Edge& edge : segment.edges) {
    if (edge.curve) {
      path.verbs.push_back(PathVerb::QuadTo);
      path.points.push_back(edge.control);
    } else {
      path.verbs.push_back(PathVerb::LineTo);
    }
    path.points.push_back(edge.to);
  }
}

struct PointKey {
  std::uint64_t x;
  std::uint64_t y;
  bool operator==(const PointKey&) const = default;
};

struct PointKeyHash {
  std::size_t operator()(const PointKey& key) const { return key.x * 0x9E3779B97F4A7C15ull ^ (key.y + (key.x >> 7)); }
};

// Points meet only when their coordinates are exactly equal, bit for bit; there is no tolerance.
PointKey KeyOf(SwfPoint p) {
  // +0.0 so that -0.0 and 0.0 meet.
  return {std::bit_cast<std::uint64_t>(p.x + 0.0), std::bit_cast<std::uint64_t>(p.y + 0.0)};
}

// Links the directed segments of one fill style into closed contours: each contour goes on with a
// segment that starts where it ends until it comes back to its start.
PathData JoinContours(const std::vector<Segment>& segments) {
  std::unordered_map<PointKey, std::vector<std::size_t>, PointKeyHash> byStart;
  byStart.reserve(segments.size());
  // Filled from last to first so that `pop_back` hands out the earliest segment of those sharing a
  // start.
  for (std::size_t i = segments.size(); i-- > 0;) byStart[KeyOf(segments[i].start)].push_back(i);

  std::vector<bool> used(segments.size(), false);
  auto takeFrom = [&](SwfPoint p) -> std::ptrdiff_t {
    const auto found = byStart.find(KeyOf(p));
    if (found == byStart.end()) return -1;
    std::vector<std::size_t>& candidates = found->second;
    while (!candidates.empty()) {
      const std::size_t next = candidates.back();
      candidates.pop_back();
      // A segment that already opened a contour is still listed here, so it is skipped.
      if (!used[next]) return static_cast<std::ptrdiff_t>(next);
    }
    return -1;
  };

  PathData path;
  for (std::size_t first = 0; first < segments.size(); ++first) {
    if (used[first]) continue;
    used[first] = true;
    const SwfPoint start = segments[first].start;
    path.verbs.push_back(PathVerb::MoveTo);
    path.points.push_back(start);
    AppendEdges(path, segments[first]);
    SwfPoint end = segments[first].End();
    // A segment that ends at its own start is a whole contour and skips this loop. For segments
    // A-B, C-D and B-A, the first takes the third and closes, and C-D then opens a contour of its
    // own.
    while (!(end == start)) {
      const std::ptrdiff_t next = takeFrom(end);
      if (next < 0) break;  // an open contour: the fill closes it with a straight line
      used[static_cast<std::size_t>(next)] = true;
      AppendEdges(path, segments[static_cast<std::size_t>(next)]);
      end = segments[static_cast<std::size_t>(next)].End();
    }
  }
  return path;
}

class GeometryBuilder {
 public:
  // Keeps a reference to the outline, which must outlive the builder.
  GeometryBuilder(const ShapeOutline& outline, bool fillOnly) : outline_(outline), fillOnly_(fillOnly) {
    geometry_.nonZeroWinding = outline.nonZeroWinding;
  }

  ShapeGeometry Build() {
    StartLayer(Styles(0));
    for (const ShapeOp& op : outline_.ops) {
      switch (op.kind) {
        case ShapeOp::Kind::Style:
          ChangeStyle(op);
          break;
        case ShapeOp::Kind::Line:
        case ShapeOp::Kind::Curve:
          AddEdge({op.control, op.to, op.kind == ShapeOp::Kind::Curve});
          break;
      }
    }
    FinishLayer();
    // A stroke reaches half its width to either side of its edges: with a widest line of 40 twips
    // the box grows by 20 on each side.
    geometry_.bounds.Grow(widestLine_ / 2);
    // Moves the result out, so a builder serves for one call.
    return std::move(geometry_);
  }

 private:
  struct Active {
    std::uint32_t style = 0;  // 0: no style
    Segment segment;
  };

  ShapeStyles Styles(std::size_t index) const {
    // Every style set becomes a single default fill without lines, the one that `Checked` maps
    // positive fill indices to.
    if (fillOnly_) {
      ShapeStyles glyph;
      glyph.fills.emplace_back();
      return glyph;
    }
    return index < outline_.styleSets.size() ? outline_.styleSets[index] : ShapeStyles();
  }

  void StartLayer(ShapeStyles styles) {
    layer_ = ShapeLayer();
    layer_.styles = std::move(styles);
    pendingFills_.assign(layer_.styles.fills.size(), {});
    pendingStrokes_.assign(layer_.styles.lines.size(), {});
    // Styles chosen before go on into the new layer when its arrays have them.
    for (Active* fill : {&fill0_, &fill1_}) {
      // A kept number now means the entry of the new array: style 2 stays 2 if the new set has
      // three fills, but becomes 0 if it has one.
      if (fill->style > pendingFills_.size()) fill->style = 0;
    }
    if (line_.style > pendingStrokes_.size()) line_.style = 0;
  }

  // Outline indices count from 1, and 0 means no style. With two styles, 2 stays 2 while 3 gives
  // 0, which keeps the `style - 1` lookups in range.
  std::uint32_t Checked(std::int32_t index, std::size_t count) const {
    if (index <= 0) return 0;
    if (fillOnly_) return 1;
    return static_cast<std::size_t>(index) <= count ? static_cast<std::uint32_t>(index) : 0;
  }

  void ChangeStyle(const ShapeOp& op) {
    if (op.hasMove) {
      // The pen moves first because the flush restarts the segments at it; the finished ones
      // already hold their own start.
      pen_ = op.to;
      FlushAll();
    }
    // Comes before the indices below, which are checked against the arrays of the new layer. A
    // negative index leaves that style as it is.
    if (op.newStyles >= 0) {
      FlushAll();
      FinishLayer();
      StartLayer(Styles(static_cast<std::size_t>(op.newStyles)));
    }
    if (op.fill1 >= 0) {
      FlushFill(fill1_, false);
      fill1_.style = Checked(op.fill1, layer_.styles.fills.size());
    }
    if (op.fill0 >= 0) {
      FlushFill(fill0_, true);
      fill0_.style = Checked(op.fill0, layer_.styles.fills.size());
    }
    if (op.line >= 0 && !fillOnly_) {
      FlushStroke();
      line_.style = Checked(op.line, layer_.styles.lines.size());
    }
  }

  void AddEdge(const Edge& edge) {
    // The control point counts too, so the box encloses the curve but may be larger than it.
    if (edge.curve) geometry_.bounds.Add(edge.control);
    geometry_.bounds.Add(pen_);
    geometry_.bounds.Add(edge.to);
    pen_ = edge.to;
    // An edge with fills on both sides goes into both segments, and fill 0 is reversed later when
    // flushed.
    for (Active* active : {&fill0_, &fill1_, &line_}) {
      if (active->style > 0) active->segment.edges.push_back(edge);
    }
  }

  void FlushFill(Active& active, bool reverse) {
    if (active.style > 0 && !active.segment.edges.empty()) {
      pendingFills_[active.style - 1].push_back(reverse ? active.segment.Reversed() : active.segment);
    }
    // Restarts even when nothing was stored, since the pen may have moved while no style was set.
    active.segment = Segment{pen_, {}};
  }

  void FlushStroke() {
    if (line_.style > 0 && !line_.segment.edges.empty()) pendingStrokes_[line_.style - 1].push_back(line_.segment);
    line_.segment = Segment{pen_, {}};
  }

  void FlushAll() {
    FlushFill(fill1_, false);
    FlushFill(fill0_, true);
    FlushStroke();
  }

  void FinishLayer() {
    // Edges still running belong to this layer and must reach the pending lists before these are
    // read.
    FlushAll();
    for (std::size_t style = 0; style < pendingFills_.size(); ++style) {
      if (pendingFills_[style].empty()) continue;
      // Style numbers are stored counting from 0 here, as indices into the layer's fills.
      layer_.fills.push_back({static_cast<std::uint32_t>(style), JoinContours(pendingFills_[style])});
    }
    for (std::size_t style = 0; style < pendingStrokes_.size(); ++style) {
      // Strokes are not joined as fills are: each segment stays a path of its own, closed only if
      // it returns to its own start.
      for (const Segment& segment : pendingStrokes_[style]) {
        StrokePath stroke;
        stroke.style = static_cast<std::uint32_t>(style);
        stroke.path.verbs.push_back(PathVerb::MoveTo);
        stroke.path.points.push_back(segment.start);
        AppendEdges(stroke.path, segment);
        stroke.closed = segment.End() == segment.start;
        layer_.strokes.push_back(std::move(stroke));
        widestLine_ = std::max(widestLine_, layer_.styles.lines[style].width);
      }
    }
    // A layer that drew nothing is dropped, so layers need not match the style sets one to one.
    if (!layer_.fills.empty() || !layer_.strokes.empty()) geometry_.layers.push_back(std::move(layer_));
    layer_ = ShapeLayer();
  }

  const ShapeOutline& outline_;
  const bool fillOnly_;
  ShapeGeometry geometry_;
  ShapeLayer layer_;
  std::vector<std::vector<Segment>> pendingFills_;
  std::vector<std::vector<Segment>> pendingStrokes_;
  Active fill0_;
  Active fill1_;
  Active line_;
  SwfPoint pen_;
  double widestLine_ = 0;
};

}  // namespace

ShapeGeometry BuildShapeGeometry(const ShapeOutline& outline) { return GeometryBuilder(outline, false).Build(); }

ShapeGeometry BuildFillOnlyGeometry(const ShapeOutline& outline) { return GeometryBuilder(outline, true).Build(); }

}  // namespace vela
