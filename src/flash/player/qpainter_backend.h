#pragma once
// Paints a movie's display list with QPainter into a QImage, anti-aliased.

#include <QImage>

#include <cstdint>
#include <unordered_map>

#include "flash/render_walk.h"

namespace vela {

// The movie's bitmaps as images, made once and kept for the frames that follow.
class BitmapImages {
 public:
  // None when the bitmap is missing or cannot be decoded.
  const QImage* Find(const SwfMovie& movie, std::uint16_t id);
  void Clear() { images_.clear(); }

 private:
  std::unordered_map<std::uint16_t, QImage> images_;
};

// The current frame of `stage` over the whole of `target`: the background colour, then the
// movie scaled as `mode` says; anti-aliased unless asked otherwise (a player's low quality).
void PaintStage(const SwfStage& stage, QImage& target, ScaleMode mode, BitmapImages& bitmaps, bool antialiased = true);

}  // namespace vela
