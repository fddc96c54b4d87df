#pragma once
// Walks the display list in drawing order and hands every shape, glyph and bitmap, with its
// place on the picture and its colour transform, to a painter behind `RenderSink`. Clip layers
// become masked groups.

#include <cstdint>
#include <optional>
#include <vector>

#include "flash/movie/display_list.h"

namespace vela {

// Which character's geometry a shape is: the same key always gives the same geometry within one
// movie, so a painter may keep what it builds from it. Ratio 0 for shapes that do not morph.
struct ShapeKey {
  std::uint16_t characterId = 0;
  std::uint16_t ratio = 0;
  bool operator==(const ShapeKey&) const = default;
};

// One part of a mask: a shape, or a text field (its text, box and border as it draws them).
struct MaskPiece {
  GeometryHandle keep;  // holds morph shapes drawn for this picture
  const ShapeGeometry* geometry = nullptr;
  SwfMatrix matrix;             // to the picture
  std::optional<ShapeKey> key;  // none for glyphs
  const TextField* field = nullptr;
};

class RenderSink {
 public:
  virtual ~RenderSink() = default;
  // Matrices map twips of the character to pixels of the picture. Shapes made for one picture
  // only (sliced by a scaling grid, a background rectangle) come without a key.
  virtual void DrawShape(const ShapeGeometry& shape, const std::optional<ShapeKey>& key, const SwfMatrix& matrix,
                         const ColorTransform& colour) = 0;
  virtual void DrawGlyph(const ShapeGeometry& glyph, const SwfMatrix& matrix, SwfRgba colour) = 0;
  // A bitmap character placed on its own; its pixels are 20 twips wide.
  virtual void DrawBitmap(std::uint16_t bitmapId, const SwfMatrix& matrix, const ColorTransform& colour) = 0;
  // Pixels a script made, 20 twips wide, as they are now.
  virtual void DrawScriptBitmap(const ScriptBitmap& bitmap, bool smooth, const SwfMatrix& matrix,
                                const ColorTransform& colour) = 0;
  // A text field as it shows now; `matrix` maps the twips of its definition's bounds.
  virtual void DrawTextField(const TextField& field, const SwfMatrix& matrix, const ColorTransform& colour) = 0;
  // Frame `frame` of an embedded video stream, or of one a script plays (keys above 0xFFFF), its
  // pixels 20 twips wide, smoothed when scaled or not.
  virtual void DrawVideo(std::uint32_t streamKey, const VideoCharacter& video, std::uint16_t frame, bool smoothing,
                         const SwfMatrix& matrix, const ColorTransform& colour) = 0;
  // What is drawn until the matching EndMasked shows only where the mask's fills are.
  virtual void BeginMasked(const std::vector<MaskPiece>& mask) = 0;
  virtual void EndMasked() = 0;
  // What is drawn until the matching EndGroup is composed on its own, filtered, coloured by
  // `colour`, then blended into what lies below it with the blend mode (BlendMode). `area` bounds
  // the group in picture pixels; without one it may cover the whole picture. Filter sizes are in
  // pixels of the stage, which are `pixelsPerStagePixel` pixels of the picture.
  virtual void BeginGroup(const std::optional<SwfBounds>& area) = 0;
  virtual void EndGroup(std::uint8_t blendMode, const std::vector<Filter>& filters, double pixelsPerStagePixel,
                        const ColorTransform& colour) = 0;
};

enum class ScaleMode { ShowAll = 0, NoScale = 3 };

// Twips of the movie to pixels of a `width` x `height` picture: the whole frame scaled to fit and
// centred (show all), or one pixel per 20 twips centred (no scale). A movie without an area is
// drawn unscaled.
SwfMatrix StageMatrix(const SwfMovie& movie, int width, int height, ScaleMode mode);

void RenderDisplayList(const SwfStage& stage, const SwfMatrix& stageMatrix, RenderSink& sink);
// What one object shows (BitmapData.draw), its twips mapped by `matrix`; its own place, colours,
// blend mode and filters are left out, those of what it holds are not.
void RenderObjectContent(const SwfStage& stage, const DisplayObject& object, const SwfMatrix& matrix,
                         const ColorTransform& colour, RenderSink& sink);

}  // namespace vela
