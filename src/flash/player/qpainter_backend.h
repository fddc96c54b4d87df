#pragma once
// Paints a movie's display list with QPainter into a QImage, anti-aliased.

#include <QImage>

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "flash/movie/render_walk.h"
#include "flash/player/shape_paint_cache.h"
#include "flash/player/text_painter.h"
#include "flash/player/video_pictures.h"

namespace vela {

struct BitmapDrawing;

// The movie's bitmaps as images, decoded when first drawn and kept for the frames that follow,
// as long as they fit in the budget; the ones drawn longest ago go first.
class BitmapImages {
 public:
  static constexpr std::size_t kBudgetBytes = 256u << 20;

  // A null image when the bitmap is missing or cannot be decoded.
  QImage Find(const SwfMovie& movie, std::uint16_t id);
  void Clear();

 private:
  struct Entry {
    QImage image;
    std::uint64_t lastUse = 0;
  };
  std::unordered_map<std::uint16_t, Entry> images_;
  std::size_t bytes_ = 0;
  std::uint64_t uses_ = 0;
};

// What the painter keeps of a movie from one picture to the next.
struct PaintCache {
  BitmapImages bitmaps;
  ShapePaintCache shapes;
  TextPainter texts;
  VideoPictures videos;

  // Before another movie is drawn.
  void Clear() {
    bitmaps.Clear();
    shapes.Clear();
    texts.Clear();
    videos.Clear();
  }
};

// A bitmap character's premultiplied pixels, PNG and GIF ones included; none when it has none.
std::optional<DecodedBitmap> DecodeBitmapPixels(const SwfMovie& movie, std::uint16_t id);

// BitmapData.draw: a clip's content or a bitmap painted over `into`'s pixels.
void PaintIntoBitmap(const SwfStage& stage, ScriptBitmap& into, const BitmapDrawing& drawing, PaintCache& cache);

// The current frame of `stage` over the whole of `target`: the background colour, then the
// movie scaled as `mode` says; anti-aliased unless asked otherwise (a player's low quality).
void PaintStage(const SwfStage& stage, QImage& target, ScaleMode mode, PaintCache& cache, bool antialiased = true);

}  // namespace vela
