/*
 * Draws the display tree depth first, turning each object into calls on the painter. The root clip
 * and then each level start in `Container`, which opens and closes masks by depth and passes
 * objects to `Draw`. From there scroll rectangles, then blend and filter groups, wrap the object
 * before `DrawContent` paints it or goes back to `Container` for its children. World matrix and
 * colour transform are passed down as arguments and grow at each step, so siblings cannot affect
 * each other. Every BeginMasked and BeginGroup needs its matching end in reverse order, which each
 * early exit between them has to respect.
 */
#include "flash/movie/render_walk.h"

#include <algorithm>
#include <cmath>

namespace vela {

namespace {

// Keeps only what stays the same for a whole walk; everything that changes with the position in
// the tree travels as arguments. The movie and the sink are held by reference and must outlive it.
class Walker {
 public:
  Walker(const SwfMovie& movie, RenderSink& sink, const SwfMatrix& stage, double pixelsPerStagePixel)
      : movie_(movie), sink_(sink), stage_(stage), pixelsPerStagePixel_(pixelsPerStagePixel) {}

  void Container(const DisplayContainer& container, const SwfMatrix& matrix, const ColorTransform& colour,
                 bool inLayer) {
    // Used as a stack, because the sink's masks nest and the last one opened has to close first.
    // It relies on the objects coming in ascending depth: a mask at depth 1 with clip depth 5
    // covers depths 2 to 5, and the object at depth 6 closes it.
    std::vector<int> openMasks;  // clip depths of the masks in force
    for (const auto& [depth, held] : container.objects) {
      const DisplayObject& object = *held;
      while (!openMasks.empty() && depth > openMasks.back()) {
        sink_.EndMasked();
        openMasks.pop_back();
      }
      const SwfMatrix world = matrix * object.matrix;
      // Tested before visibility, so a mask works even when it is itself invisible, and it is
      // never painted.
      if (object.clipDepth > 0) {
        if (object.clipDepth <= depth) continue;  // a mask over nothing
        std::vector<MaskPiece> mask;
        // With an unusable matrix the mask stays empty but is still opened: what it covers is then
        // hidden rather than shown unmasked, and the entry pushed below keeps begin and end in
        // balance.
        if (world.IsUsable()) CollectMask(object, world, mask);
        sink_.BeginMasked(mask);
        openMasks.push_back(object.clipDepth);
        continue;
      }
      if (!object.visible || !world.IsUsable()) continue;
      // A clip a script made a mask of is not drawn; what it masks shows through its fills.
      if (const auto masked = object.masking.lock(); masked && !masked->removed) continue;
      // A script mask that no longer exists, was removed or has no parent is ignored, and the
      // object is drawn unmasked.
      const auto mask = object.scriptMask.lock();
      if (mask && !mask->removed && mask->parent != nullptr) {
        std::vector<MaskPiece> pieces;
        // The mask is placed through its own chain of parents, since it may sit elsewhere in the
        // tree than the object it masks. If that place is unusable the pieces stay empty and
        // nothing of the object shows.
        if (const SwfMatrix at = stage_ * StageWorld(*mask); at.IsUsable()) CollectMask(*mask, at, pieces);
        sink_.BeginMasked(pieces);
        Draw(object, world, object.colourTransform.Then(colour), inLayer);
        sink_.EndMasked();
        continue;
      }
      Draw(object, world, object.colourTransform.Then(colour), inLayer);
    }
    // Closes the masks whose clip depth reaches past the last object.
    for (; !openMasks.empty(); openMasks.pop_back()) sink_.EndMasked();
  }

  // What an object shows, without its own place, colours, blend mode and filters.
  void Content(const DisplayObject& object, const SwfMatrix& world, const ColorTransform& colour) {
    // Starts outside any layer, so a child with alpha or erase is skipped unless a blended group
    // lies between it and this object.
    DrawContent(object, world, colour, false);
  }

 private:
  // An object with a blend mode or filters is drawn as a group of its own; alpha and erase act on
  // the group they are in, and on nothing outside one.
  void Draw(const DisplayObject& object, const SwfMatrix& world, const ColorTransform& colour, bool inLayer) {
    if (object.scrollRect) {
      // The rectangle's content moves to the origin, and nothing beyond the rectangle shows.
      const SwfBounds& scroll = *object.scrollRect;
      MaskPiece window;
      SwfBounds shown;
      shown.Add({0, 0});
      // A rectangle with x from 200 to 1200 gives a window from 0 to 1000, and the content is
      // moved by -200 to meet it.
      shown.Add({scroll.xMax - scroll.xMin, scroll.yMax - scroll.yMin});
      window.keep = std::make_shared<const ShapeGeometry>(Rectangle(shown, SwfRgba{}));
      // `keep` owns the rectangle and `geometry` only points to it, so the two have to be copied
      // together.
      window.geometry = window.keep.get();
      window.matrix = world;
      sink_.BeginMasked({window});
      // The shift stands on the right, so it applies first, in the object's own twips, before any
      // scale or turn in `world`.
      DrawPlaced(object, world * SwfMatrix::Translation(-scroll.xMin, -scroll.yMin), colour, inLayer);
      sink_.EndMasked();
      return;
    }
    DrawPlaced(object, world, colour, inLayer);
  }

  void DrawPlaced(const DisplayObject& object, const SwfMatrix& world, const ColorTransform& colour, bool inLayer) {
    const std::uint8_t mode = object.blendMode;
    // Values 0, 1 and those above 14 count as normal and do not open a group by themselves.
    const bool blended = mode >= kBlendLayer && mode <= kBlendHardLight;
    if (!blended && object.filters.empty()) {
      DrawContent(object, world, colour, inLayer);
      return;
    }
    if ((mode == kBlendAlpha || mode == kBlendErase) && !inLayer) return;
    std::optional<SwfBounds> area = Bounds(object, world);
    // Blurs and glows spread past the object, so the area grows by their reach or the group would
    // cut them off. An unknown area stays unset and the group may cover the whole picture.
    if (area) area->Grow(FilterReach(object.filters, pixelsPerStagePixel_));
    sink_.BeginGroup(area);
    // Filters work on the object as it is drawn without its own and its parents' colour
    // transforms, which then colour what the filters made too: a red tint reddens a black glow.
    const bool filtered = !object.filters.empty();
    // A blended group counts as a layer for its children, while one opened only for filters passes
    // on the state it was given. An erase child therefore works inside a multiply clip, but is
    // skipped in a merely filtered clip at the top. The colour goes either to the content here or
    // to EndGroup, never to both, or it would apply twice.
    DrawContent(object, world, filtered ? ColorTransform() : colour, blended || inLayer);
    sink_.EndGroup(blended ? mode : std::uint8_t{kBlendNormal}, object.filters, pixelsPerStagePixel_,
                   filtered ? colour : ColorTransform());
  }

  void DrawContent(const DisplayObject& object, const SwfMatrix& world, const ColorTransform& colour, bool inLayer) {
    if (object.opaqueBackground) {
      // Measured in the object's own space, because `world` is applied when the rectangle is
      // drawn. The transform is already worked into the fill colour, hence the identity passed
      // with it. Without known, non-empty bounds no background is painted.
      if (const std::optional<SwfBounds> area = Bounds(object, SwfMatrix()); area && !area->empty) {
        sink_.DrawShape(Rectangle(*area, colour.Apply(*object.opaqueBackground)), std::nullopt, world,
                        ColorTransform());
      }
    }
    // No return follows: what a script drew lies beneath the children or other content painted
    // after it.
    if (object.drawing) {
      if (const GeometryHandle drawn = object.drawing->Geometry()) sink_.DrawShape(*drawn, std::nullopt, world, colour);
    }
    if (object.children) {
      // A scaling grid replaces the ordinary walk over the children only if `DrawSliced` accepts
      // the sprite; on false nothing has been drawn yet and the walk goes ahead.
      if (const SwfBounds* grid = movie_.ScalingGrid(object.characterId);
          grid != nullptr && DrawSliced(object, *grid, world, colour)) {
        return;
      }
      Container(*object.children, world, colour, inLayer);
      return;
    }
    if (object.textField) {
      sink_.DrawTextField(*object.textField, world, colour);
      return;
    }
    if (object.bitmap) {
      sink_.DrawScriptBitmap(*object.bitmap, object.smoothBitmap, world, colour);
      return;
    }
    if (object.character == nullptr) return;
    if (const auto* shape = std::get_if<ShapeCharacter>(object.character)) {
      sink_.DrawShape(*shape->geometry, ShapeKey{object.characterId, 0}, world, colour);
    } else if (std::holds_alternative<MorphCharacter>(*object.character)) {
      // The handle stays in scope until the painter returns, which keeps a morph shape made for
      // this call alive. An empty handle draws nothing.
      if (const GeometryHandle geometry = movie_.MorphGeometry(object.characterId, object.ratio)) {
        sink_.DrawShape(*geometry, ShapeKey{object.characterId, object.ratio}, world, colour);
      }
    } else if (const auto* text = std::get_if<TextCharacter>(object.character)) {
      ForEachGlyph(text->text, world, [&](const ShapeGeometry& glyph, const SwfMatrix& at, SwfRgba runColour) {
        sink_.DrawGlyph(glyph, at, colour.Apply(runColour));
      });
    } else if (std::holds_alternative<BitmapCharacter>(*object.character)) {
      sink_.DrawBitmap(object.characterId, world, colour);
    } else if (const auto* video = std::get_if<VideoCharacter>(object.character)) {
      if (const StreamedVideo* streamed = object.streamedVideo.get()) {
        // A negative frame means there is none to show. Clearing remembers a frame number, so the
        // picture stays hidden only until the stream moves to another frame.
        if (streamed->frame >= 0 && object.videoCleared != streamed->frame) {
          sink_.DrawVideo(streamed->key, streamed->video, static_cast<std::uint16_t>(streamed->frame),
                          object.videoSmoothing.value_or(streamed->video.smoothing), world, colour);
        }
      } else if (object.videoCleared != object.ratio) {
        sink_.DrawVideo(object.characterId, *video, object.ratio, object.videoSmoothing.value_or(video->smoothing),
                        world, colour);
      }
    }
  }

  template <typename Visit>
  void ForEachGlyph(const TextDefinition& text, const SwfMatrix& world, Visit&& visit) {
    // Glyph positions are mapped by the glyph matrix, then the text's own matrix, then `world`.
    const SwfMatrix origin = world * text.matrix;
    for (const TextRun& run : text.runs) {
      const auto* font = std::get_if<FontCharacter>(movie_.Find(run.fontId));
      // A run whose font id finds no font is left out, and so is any glyph index beyond the font's
      // table; the rest of the text still draws.
      if (font == nullptr) continue;
      for (const TextGlyph& glyph : run.glyphs) {
        if (glyph.index >= font->font.glyphs.size()) continue;
        visit(font->font.glyphs[glyph.index], origin * GlyphMatrix(run, glyph, font->font.emSquare), run.colour);
      }
    }
  }

  // Where an object draws, in the space `world` maps to; none when that is not known (bitmaps).
  std::optional<SwfBounds> Bounds(const DisplayObject& object, const SwfMatrix& world) {
    SwfBounds bounds;
    auto add = [&](const SwfBounds& local, const SwfMatrix& at) {
      if (local.empty) return;
      // All four corners are mapped, because after a turn any of them can be the outermost. A 100
      // x 50 box turned by a = 0, b = 1, c = -1, d = 0 covers x from -50 to 0 and y from 0 to 100.
      for (const SwfPoint corner : {SwfPoint{local.xMin, local.yMin}, SwfPoint{local.xMax, local.yMin},
                                    SwfPoint{local.xMin, local.yMax}, SwfPoint{local.xMax, local.yMax}}) {
        bounds.Add(at.Map(corner));
      }
    };
    if (object.drawing) {
      if (const GeometryHandle drawn = object.drawing->Geometry()) add(drawn->bounds, world);
    }
    if (object.children) {
      for (const auto& [depth, held] : object.children->objects) {
        const DisplayObject& child = *held;
        // Masks and invisible children paint nothing, so they do not count. What a mask hides is
        // not subtracted, so the result can be larger than what shows.
        if (child.clipDepth > 0 || !child.visible) continue;
        const std::optional<SwfBounds> inner = Bounds(child, world * child.matrix);
        // One child of unknown size makes the whole unknown; a box around the others alone could
        // cut that child off.
        if (!inner) return std::nullopt;
        if (!inner->empty) {
          bounds.Add({inner->xMin, inner->yMin});
          bounds.Add({inner->xMax, inner->yMax});
        }
      }
    } else if (object.textField) {
      // Fields that size themselves to their text may grow past their box.
      if (object.textField->AutoSizing() != AutoSize::None) return std::nullopt;
      add(object.textField->Bounds(), world);
    } else if (object.bitmap) {
      add(object.bitmap->Bounds(), world);
    } else if (object.character == nullptr) {
      // Without a character the bounds are those of the script's drawing, or empty.
      return bounds;
    } else if (const auto* shape = std::get_if<ShapeCharacter>(object.character)) {
      add(shape->geometry->bounds, world);
    } else if (std::holds_alternative<MorphCharacter>(*object.character)) {
      if (const GeometryHandle geometry = movie_.MorphGeometry(object.characterId, object.ratio)) {
        add(geometry->bounds, world);
      }
    } else if (const auto* text = std::get_if<TextCharacter>(object.character)) {
      ForEachGlyph(text->text, world,
                   [&](const ShapeGeometry& glyph, const SwfMatrix& at, SwfRgba) { add(glyph.bounds, at); });
    } else if (std::holds_alternative<BitmapCharacter>(*object.character)) {
      return std::nullopt;
    } else if (const auto* video = std::get_if<VideoCharacter>(object.character)) {
      SwfBounds frame;
      frame.Add({0, 0});
      // Video sizes are in pixels: 320 wide becomes 6400 twips.
      frame.Add({video->width * kTwipsPerPixel, video->height * kTwipsPerPixel});
      add(frame, world);
    }
    return bounds;
  }

  // A sprite with a 9-slice grid, scaled without turning: the shapes it holds keep the size of
  // their parts outside the grid's middle, which alone stretches; false when it is drawn as
  // usual. Sprites inside it are drawn as usual.
  bool DrawSliced(const DisplayObject& object, const SwfBounds& grid, const SwfMatrix& world,
                  const ColorTransform& colour) {
    const SwfMatrix& own = object.matrix;
    // Slicing works on each axis alone, so a turned, skewed or mirrored sprite is refused, and an
    // unscaled one has nothing to correct. Refusing scales of 0 or less also protects the
    // divisions by `own.a` and `own.d` below.
    if (own.b != 0 || own.c != 0 || own.a <= 0 || own.d <= 0 || (own.a == 1 && own.d == 1)) return false;
    const std::optional<SwfBounds> content = Bounds(object, SwfMatrix());
    if (!content || content->empty) return false;
    // The parent's space, and the sprite's place in it without its scale.
    const SwfMatrix parent = world * SwfMatrix{1 / own.a, 0, 0, 1 / own.d, -own.tx / own.a, -own.ty / own.d};
    // Only the position is put back; the scale is worked into the points by `slice`, and adding it
    // here would apply it twice.
    const SwfMatrix placed = parent * SwfMatrix::Translation(own.tx, own.ty);
    // Maps one coordinate so that the margins keep their size and the middle takes up the scaling.
    // With content 0..100, grid 20..80 and scale 2, the margins stay 20 each and the middle
    // becomes 200 - 40 = 160. Then 10 stays 10, 50 maps to 20 + 30 * 160 / 60 = 100, and 90 maps
    // to 20 + 160 + 10 = 190.
    auto axis = [](double value, double low, double high, double gridLow, double gridHigh, double scale) {
      const double before = std::max(0.0, gridLow - low);
      const double after = std::max(0.0, high - gridHigh);
      // When the scaled size is less than both margins the middle shrinks to 0 instead of turning
      // negative and folding the shape over. At scale 0.2 the same content ends up 40 wide, its
      // two margins, and not 20.
      const double middle = std::max(0.0, (high - low) * scale - before - after);
      // A grid without extent would divide by zero.
      const double stretch = gridHigh > gridLow ? middle / (gridHigh - gridLow) : 0;
      if (value < gridLow) return low * scale + (value - low);
      if (value > gridHigh) return low * scale + before + middle + (value - gridHigh);
      return low * scale + before + (value - gridLow) * stretch;
    };
    auto slice = [&](SwfPoint p) {
      return SwfPoint{axis(p.x, content->xMin, content->xMax, grid.xMin, grid.xMax, own.a),
                      axis(p.y, content->yMin, content->yMax, grid.yMin, grid.yMax, own.d)};
    };
    for (const auto& entry : object.children->objects) {
      const DisplayObject& child = *entry.second;
      if (child.clipDepth > 0 || !child.visible) continue;
      const ColorTransform childColour = child.colourTransform.Then(colour);
      const auto* shape = std::get_if<ShapeCharacter>(child.character);
      // Children that are not plain shapes take `world`, with the sprite's full scale, unlike the
      // sliced ones, which take `placed`.
      if (shape == nullptr || child.children) {
        const SwfMatrix childWorld = world * child.matrix;
        if (childWorld.IsUsable()) DrawContent(child, childWorld, childColour, false);
        continue;
      }
      // A copy, since the character's geometry is shared by every object that shows it. The old
      // bounds no longer fit once the points move, so they are collected anew.
      ShapeGeometry sliced = *shape->geometry;
      sliced.bounds = SwfBounds();
      auto map = [&](PathData& path) {
        for (SwfPoint& point : path.points) {
          // The grid is given in the sprite's space, so the child's own matrix has to be applied
          // before slicing.
          point = slice(child.matrix.Map(point));
          sliced.bounds.Add(point);
        }
      };
      for (ShapeLayer& layer : sliced.layers) {
        for (FillPath& fill : layer.fills) map(fill.path);
        for (StrokePath& stroke : layer.strokes) map(stroke.path);
      }
      if (placed.IsUsable()) sink_.DrawShape(sliced, std::nullopt, placed, childColour);
    }
    // Tells `DrawContent` that the children are done, so they are not drawn a second time.
    return true;
  }

  static ShapeGeometry Rectangle(const SwfBounds& area, SwfRgba colour) {
    ShapeGeometry rectangle;
    ShapeLayer layer;
    FillStyle fill;
    fill.colour = colour;
    layer.styles.fills.push_back(fill);
    FillPath path;
    // Each verb here takes one point, so the two lists must keep the same length; the corners
    // follow each other round the edge.
    path.path.verbs = {PathVerb::MoveTo, PathVerb::LineTo, PathVerb::LineTo, PathVerb::LineTo};
    path.path.points = {{area.xMin, area.yMin}, {area.xMax, area.yMin}, {area.xMax, area.yMax}, {area.xMin, area.yMax}};
    layer.fills.push_back(std::move(path));
    rectangle.layers.push_back(std::move(layer));
    rectangle.bounds = area;
    return rectangle;
  }

  // A mask is the union of the fills of everything it holds, whatever their colours.
  void CollectMask(const DisplayObject& object, const SwfMatrix& world, std::vector<MaskPiece>& mask) {
    if (object.drawing) {
      if (GeometryHandle drawn = object.drawing->Geometry()) mask.push_back({drawn, drawn.get(), world, std::nullopt});
    }
    if (object.children) {
      for (const auto& [depth, held] : object.children->objects) {
        const DisplayObject& child = *held;
        const SwfMatrix childWorld = world * child.matrix;
        // Masks inside a mask are not applied: the clipping object is skipped and what it would
        // clip counts in full.
        if (child.clipDepth == 0 && child.visible && childWorld.IsUsable()) CollectMask(child, childWorld, mask);
      }
      return;
    }
    if (object.textField) {
      // The field stays owned by its display object, and the piece only points to it.
      mask.push_back({nullptr, nullptr, world, std::nullopt, object.textField.get()});
      return;
    }
    // A bitmap masks with its whole box.
    if (object.bitmap && !object.bitmap->Bounds().empty) {
      auto box = std::make_shared<const ShapeGeometry>(Rectangle(object.bitmap->Bounds(), SwfRgba{}));
      // Taken before the move: the braces are evaluated left to right, so asking `box` for its
      // pointer inside them would give null.
      const ShapeGeometry* geometry = box.get();
      mask.push_back({std::move(box), geometry, world, std::nullopt});
      return;
    }
    if (object.character == nullptr) return;
    if (const auto* shape = std::get_if<ShapeCharacter>(object.character)) {
      mask.push_back({shape->geometry, shape->geometry.get(), world, ShapeKey{object.characterId, 0}});
    } else if (std::holds_alternative<MorphCharacter>(*object.character)) {
      if (GeometryHandle geometry = movie_.MorphGeometry(object.characterId, object.ratio)) {
        mask.push_back({geometry, geometry.get(), world, ShapeKey{object.characterId, object.ratio}});
      }
    } else if (const auto* text = std::get_if<TextCharacter>(object.character)) {
      ForEachGlyph(text->text, world, [&](const ShapeGeometry& glyph, const SwfMatrix& at, SwfRgba) {
        // The outline belongs to the movie's font, so there is nothing to keep alive, but the
        // piece must not outlive the movie.
        mask.push_back({nullptr, &glyph, at, std::nullopt});
      });
    }
  }

  // An object's place in the movie: its matrix after those of its parents, the root's included.
  static SwfMatrix StageWorld(const DisplayObject& object) {
    SwfMatrix matrix = object.matrix;
    // Each parent goes on the left, so it applies after everything gathered below it.
    for (const DisplayObject* at = object.parent; at != nullptr; at = at->parent) matrix = at->matrix * matrix;
    return matrix;
  }

  const SwfMovie& movie_;
  RenderSink& sink_;
  // Needed only to place script masks, which start from the stage and not from the container being
  // walked.
  const SwfMatrix stage_;
  const double pixelsPerStagePixel_;
};

}  // namespace

// Fits the frame into the picture. A 550 x 400 pixel movie in a 1100 x 1000 picture shown whole
// gets scale min(2, 2.5) = 2, left 0, top (1000 - 800) / 2 = 100, and 0.1 pixels per twip.
SwfMatrix StageMatrix(const SwfMovie& movie, int width, int height, ScaleMode mode) {
  const double movieWidth = movie.Width() / kTwipsPerPixel;
  const double movieHeight = movie.Height() / kTwipsPerPixel;
  double scale = 1;
  double left = 0;
  double top = 0;
  if (movieWidth > 0 && movieHeight > 0) {
    if (mode == ScaleMode::ShowAll) scale = std::min(width / movieWidth, height / movieHeight);
    // Negative when an unscaled movie is larger than the picture, which then crops both sides
    // equally.
    left = (width - movieWidth * scale) / 2;
    top = (height - movieHeight * scale) / 2;
  }
  const double perTwip = scale / kTwipsPerPixel;
  // Subtracting the frame's minimum puts its corner at left and top even when the frame does not
  // start at 0.
  return {perTwip, 0, 0, perTwip, left - movie.XMin() * perTwip, top - movie.YMin() * perTwip};
}

void RenderDisplayList(const SwfStage& stage, const SwfMatrix& stageMatrix, RenderSink& sink) {
  // The square root of the determinant is the mean scale, unaffected by turning; 0.1 pixels per
  // twip gives 2 picture pixels per stage pixel.
  const double pixelsPerStagePixel =
      std::sqrt(std::fabs(stageMatrix.a * stageMatrix.d - stageMatrix.b * stageMatrix.c)) * kTwipsPerPixel;
  // Scripts may move and fade the root like any clip.
  auto draw = [&](const DisplayObject& root) {
    // The root passed in must have a child container, as it is dereferenced without a test.
    // Skipping a root leaves out everything in it.
    const SwfMatrix world = stageMatrix * root.matrix;
    if (!root.visible || !world.IsUsable()) return;
    Walker(stage.Movie(), sink, stageMatrix, pixelsPerStagePixel)
        .Container(*root.children, world, root.colourTransform, false);
  };
  // The levels come after the root clip and so are painted over it.
  draw(stage.RootClip());
  for (const auto& [number, level] : stage.Levels()) draw(*level);
}

void RenderObjectContent(const SwfStage& stage, const DisplayObject& object, const SwfMatrix& matrix,
                         const ColorTransform& colour, RenderSink& sink) {
  // The object's own visibility is not consulted; only an unusable matrix prevents drawing.
  if (!matrix.IsUsable()) return;
  const double pixelsPerStagePixel = std::sqrt(std::fabs(matrix.a * matrix.d - matrix.b * matrix.c)) * kTwipsPerPixel;
  // Masks that scripts set are placed as if the object's space were the stage's.
  Walker(stage.Movie(), sink, matrix, pixelsPerStagePixel).Content(object, matrix, colour);
}

}  // namespace vela
