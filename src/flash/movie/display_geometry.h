#pragma once
// Where display objects are and what they cover, as scripts ask it: bounds in any space, the
// stage matrix, and whether a point falls on what an object paints.

#include <optional>

#include "flash/movie/display_list.h"

namespace vela {

// What a display object covers, in the space `at` maps it to; empty when it shows nothing.
std::optional<SwfBounds> LocalBounds(const SwfStage& stage, const DisplayObject& object, const SwfMatrix& at);
// A display object's stage matrix: its own after its parents'.
SwfMatrix WorldMatrix(const DisplayObject& clip);
// Whether a stage point (twips) falls on what the object paints: its fills and lines, its
// drawing, and the boxes of its text and bitmaps.
bool PointOnShapes(const SwfStage& stage, const DisplayObject& object, const SwfMatrix& at, SwfPoint point);

}  // namespace vela
