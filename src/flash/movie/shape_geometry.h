#pragma once
// Turns a shape outline into what a painter draws: per layer, one closed fill path per fill
// style and the stroke paths of each line style, all in twips.

#include <cstdint>
#include <vector>

#include "flash/movie/shape_outline.h"

namespace vela {

enum class PathVerb : std::uint8_t { MoveTo, LineTo, QuadTo };

struct PathData {
  std::vector<PathVerb> verbs;
  std::vector<SwfPoint> points;  // one per MoveTo and LineTo, two (control, end) per QuadTo

  bool Empty() const { return verbs.empty(); }
};

struct FillPath {
  std::uint32_t style = 0;  // index into the layer's fill styles
  PathData path;
};

struct StrokePath {
  std::uint32_t style = 0;  // index into the layer's line styles
  PathData path;
  bool closed = false;
};

struct ShapeLayer {
  ShapeStyles styles;
  std::vector<FillPath> fills;      // painted first, in style order
  std::vector<StrokePath> strokes;  // then the strokes, in style order
};

struct SwfBounds {
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
  bool empty = true;

  void Add(SwfPoint p);
  void Grow(double margin);
};

struct ShapeGeometry {
  std::vector<ShapeLayer> layers;
  bool nonZeroWinding = false;
  SwfBounds bounds;  // of every point, strokes included
};

ShapeGeometry BuildShapeGeometry(const ShapeOutline& outline);

// A glyph or a mask: every fill of the outline as one fill style, without strokes.
ShapeGeometry BuildFillOnlyGeometry(const ShapeOutline& outline);

}  // namespace vela
