#pragma once
// What a clip's scripts draw with beginFill, lineStyle, moveTo, lineTo and curveTo: fills and
// lines in the order they were made, kept as shape geometry that is drawn beneath the clip's
// children like any shape. A fill still open is closed back to where it started, as players
// close it; lines drawn along an open fill close with it.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "flash/movie/shape_geometry.h"

namespace vela {

class ClipDrawing {
 public:
  // Points beyond this are ignored: a drawing stays of a size a picture can be made of.
  static constexpr std::size_t kMaxPoints = 1u << 18;

  // beginFill and endFill: the fill open so far ends, closed, and `fill` starts at the pen.
  void SetFill(std::optional<FillStyle> fill);
  // lineStyle: lines from the pen on use `line`; none draws no lines.
  void SetLine(std::optional<LineStyle> line);
  void MoveTo(SwfPoint to);
  void LineTo(SwfPoint to);
  void CurveTo(SwfPoint control, SwfPoint to);
  void Clear();

  bool Empty() const { return empty_; }
  // The line style in use; none when lines are not drawn.
  std::optional<LineStyle> Line() const { return line_ ? std::optional(line_->lineStyle) : std::nullopt; }
  // The drawing as shape geometry in the clip's twips, made again after a change; none when
  // nothing has been drawn.
  std::shared_ptr<const ShapeGeometry> Geometry() const;

 private:
  struct Part {
    bool fill = false;
    FillStyle fillStyle;
    LineStyle lineStyle;
    PathData path;
    bool closed = false;
  };
  void Add(PathVerb verb, SwfPoint control, SwfPoint to);
  void ClosePath();
  void Changed() {
    empty_ = false;
    geometry_.reset();
  }

  std::vector<Part> parts_;
  std::optional<Part> fill_;
  std::optional<Part> line_;
  std::vector<Part> pendingLines_;  // lines drawn while a fill is open, closed with it
  SwfPoint cursor_;
  SwfPoint fillStart_;
  std::size_t points_ = 0;
  bool empty_ = true;
  mutable std::shared_ptr<const ShapeGeometry> geometry_;
};

}  // namespace vela
