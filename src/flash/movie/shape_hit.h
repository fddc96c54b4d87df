#pragma once
// Whether a point falls on what a shape paints: inside one of its fills (by the shape's fill
// rule) or on one of its lines. Used by scripts' hitTest with the shape flag.

#include "flash/movie/shape_geometry.h"

namespace vela {

// `point` in the shape's twips. Lines count at least `minimumLineWidth` twips wide, as thin
// lines are drawn a pixel wide.
bool ShapeCovers(const ShapeGeometry& shape, SwfPoint point, double minimumLineWidth = 20);

}  // namespace vela
