#include "flash/movie/display_geometry.h"

#include <cmath>

#include "flash/movie/shape_hit.h"

namespace vela {

// As the player does it: each child's box is turned into its parent's space, and the box
// around that is what the parent covers.
namespace {

// What an object's own content covers in its twips, its scroll rectangle aside.
void AddContentBounds(const SwfStage& stage, const DisplayObject& object, SwfBounds& own) {
  auto add = [&](const SwfBounds& local) {
    if (local.empty) return;
    own.Add({local.xMin, local.yMin});
    own.Add({local.xMax, local.yMax});
  };
  if (object.drawing) {
    if (const auto drawn = object.drawing->Geometry()) add(drawn->bounds);
  }
  if (object.children) {
    for (const auto& [depth, child] : object.children->objects) {
      if (const auto inner = LocalBounds(stage, *child, child->matrix)) add(*inner);
    }
  } else if (object.textField) {
    add(object.textField->Bounds());
  } else if (object.bitmap) {
    add(object.bitmap->Bounds());
  } else if (object.character != nullptr) {
    if (const auto* shape = std::get_if<ShapeCharacter>(object.character)) {
      add(shape->geometry->bounds);
    } else if (std::holds_alternative<MorphCharacter>(*object.character)) {
      if (const GeometryHandle geometry = stage.Movie().MorphGeometry(object.characterId, object.ratio)) {
        add(geometry->bounds);
      }
    } else if (const auto* text = std::get_if<TextCharacter>(object.character)) {
      add(text->text.bounds);
    } else if (const auto* video = std::get_if<VideoCharacter>(object.character)) {
      // A video's box, whatever size its pictures have: they are scaled to fill it.
      SwfBounds box;
      box.Add({0, 0});
      box.Add({video->width * kTwipsPerPixel, video->height * kTwipsPerPixel});
      add(box);
    }
  }
}

}  // namespace

std::optional<SwfBounds> LocalBounds(const SwfStage& stage, const DisplayObject& object, const SwfMatrix& at) {
  SwfBounds own;
  if (object.scrollRect) {
    // Only the rectangle shows, at the origin.
    own.Add({0, 0});
    own.Add({object.scrollRect->xMax - object.scrollRect->xMin, object.scrollRect->yMax - object.scrollRect->yMin});
  } else {
    AddContentBounds(stage, object, own);
  }
  SwfBounds bounds;
  if (own.empty) return bounds;
  for (const SwfPoint corner : {SwfPoint{own.xMin, own.yMin}, SwfPoint{own.xMax, own.yMin},
                                SwfPoint{own.xMin, own.yMax}, SwfPoint{own.xMax, own.yMax}}) {
    bounds.Add(at.Map(corner));
  }
  return bounds;
}

SwfMatrix WorldMatrix(const DisplayObject& clip) {
  SwfMatrix matrix = clip.matrix;
  for (const DisplayObject* at = clip.parent; at != nullptr; at = at->parent) matrix = at->matrix * matrix;
  return matrix;
}

bool PointOnShapes(const SwfStage& stage, const DisplayObject& object, const SwfMatrix& at, SwfPoint point) {
  const double determinant = at.a * at.d - at.b * at.c;
  if (determinant == 0 || !std::isfinite(determinant)) return false;
  const double x = point.x - at.tx;
  const double y = point.y - at.ty;
  const SwfPoint local{(at.d * x - at.c * y) / determinant, (-at.b * x + at.a * y) / determinant};
  // Lines thinner than a pixel of the stage still take a pixel.
  const double pixel = 20 / std::sqrt(std::fabs(determinant));
  if (object.drawing) {
    if (const auto drawn = object.drawing->Geometry(); drawn && ShapeCovers(*drawn, local, pixel)) return true;
  }
  if (object.children) {
    // Masks hide; they are not part of what is shown, and what they mask shows only on them.
    const DisplayObject* mask = nullptr;
    for (const auto& [depth, child] : object.children->objects) {
      if (mask != nullptr && depth > mask->clipDepth) mask = nullptr;
      if (child->clipDepth > 0) {
        mask = child.get();
        continue;
      }
      if (!PointOnShapes(stage, *child, at * child->matrix, point)) continue;
      if (mask == nullptr || PointOnShapes(stage, *mask, at * mask->matrix, point)) return true;
    }
    return false;
  }
  if (object.character != nullptr) {
    if (const auto* shape = std::get_if<ShapeCharacter>(object.character)) {
      return ShapeCovers(*shape->geometry, local, pixel);
    }
    if (std::holds_alternative<MorphCharacter>(*object.character)) {
      const GeometryHandle geometry = stage.Movie().MorphGeometry(object.characterId, object.ratio);
      return geometry && ShapeCovers(*geometry, local, pixel);
    }
  }
  const auto bounds = LocalBounds(stage, object, SwfMatrix());
  if (!bounds || bounds->empty) return false;
  return local.x >= bounds->xMin && local.x <= bounds->xMax && local.y >= bounds->yMin && local.y <= bounds->yMax;
}

}  // namespace vela
