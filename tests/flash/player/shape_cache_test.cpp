// The painter's kept shapes: pictures painted with what was kept from earlier pictures are the
// same, pixel for pixel, as pictures painted from nothing, and what is kept stays within bounds.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "flash/format/bitmap_tags.h"
#include "flash/player/qpainter_backend.h"
#include "movie_writer.h"

namespace vela {
namespace {

using test::MovieWriter;
using test::PlaceSpec;
using test::ShapeWriter;

constexpr int kFrames = 24;
constexpr std::uint16_t kMorphId = 5;

ColorTransform Tint(double red, double alpha, double addGreen = 0) {
  ColorTransform colour;
  colour.mult[0] = red;
  colour.mult[3] = alpha;
  colour.add[1] = addGreen;
  return colour;
}

// A gradient shape with a solid middle and an outline drawn at three places under changing and
// fixed colour transforms, a clipped bitmap fill whose colour transform flips every frame, a
// repeating one under changing alpha and under none, a morph shape going back and forth over its
// ratios, and the gradient shape as a mask over the morph shape at another ratio.
Bytes BusyMovie() {
  MovieWriter movie(4000, 3000, 25);
  movie.Background({30, 40, 50, 255});
  SwfPicture picture(2, 2);
  picture.SetPixel(0, 0, MakeColor(255, 0, 0));
  picture.SetPixel(1, 0, MakeColor(0, 255, 0));
  picture.SetPixel(0, 1, MakeColor(0, 0, 255));
  picture.SetPixel(1, 1, MakeColor(255, 255, 255));
  movie.Tag(SwfTag::DefineBitsLossless, test::LosslessBitmapBody(1, picture, false));

  ShapeWriter gradient;
  const int ramp = gradient.GradientFill(0x12, SwfMatrix::Scale(0.05, 0.05), {{0, test::kRed}, {255, test::kBlue}});
  const int middle = gradient.SolidFill({250, 220, 40, 255});
  gradient.Styles(0, ramp, gradient.Line(60, test::kWhite));
  gradient.MoveTo(-800, 0);
  gradient.CurveTo(-800, -800, 0, -800);
  gradient.CurveTo(800, -800, 800, 0);
  gradient.LineTo(0, 800);
  gradient.LineTo(-800, 0);
  gradient.Styles(0, middle, 0);
  gradient.Rectangle(-250, -250, 250, 250);
  movie.Shape(2, gradient);

  ShapeWriter clamped;
  clamped.Styles(-1, clamped.BitmapFill(1, SwfMatrix::Scale(200, 200), false, true), -1);
  clamped.Rectangle(-200, -200, 1000, 1000);
  movie.Shape(3, clamped);
  ShapeWriter tiled;
  tiled.Styles(-1, tiled.BitmapFill(1, SwfMatrix::Scale(100, 100), true, false), -1);
  tiled.Rectangle(0, 0, 900, 500);
  movie.Shape(4, tiled);

  ShapeWriter start;
  start.Styles(-1, 1, -1);
  start.Rectangle(0, 0, 600, 600);
  ShapeWriter end;
  end.Rectangle(1500, 300, 2500, 900);
  movie.Tag(SwfTag::DefineMorphShape, test::MorphShapeBody(kMorphId, test::kGreen, {200, 0, 200, 128}, start, end));

  for (int frame = 0; frame < kFrames; ++frame) {
    const double t = frame * 0.4;
    auto place = [&](std::uint16_t depth, std::uint16_t id) {
      PlaceSpec spec(depth);
      return frame == 0 ? spec.Character(id) : spec.Move();
    };
    auto turned = [&](double angle, double scale, double x, double y) {
      return SwfMatrix{
          scale * std::cos(angle), scale * std::sin(angle), -scale * std::sin(angle), scale * std::cos(angle), x, y};
    };
    // What a shape is drawn with first in a picture differs from what it was drawn with last in
    // the picture before, so a brush kept for another colour transform would show.
    movie.Place(place(1, 2).At(turned(-t, 0.5 + 0.1 * frame, 3000, 900)).Colour(Tint(0.5 + 0.02 * frame, 1)));
    movie.Place(place(2, 2).At(turned(t, 1, 1000, 1000)));
    movie.Place(place(3, 2).At(turned(0.3, 0.7, 2000, 2200)).Colour(Tint(1, 0.5)));
    movie.Place(place(4, 3).At(turned(t * 0.5, 1, 300, 1800)).Colour(Tint(1, 1, frame % 2 == 0 ? 0 : 80)));
    movie.Place(place(5, 4).At(SwfMatrix::Translation(100, 100 + frame * 20)).Colour(Tint(1, 0.3 + 0.02 * frame)));
    movie.Place(place(6, 4).At(SwfMatrix::Translation(2900, 2000)));
    // Over the ratios and back, so ratios come again after others.
    const int step = frame < kFrames / 2 ? frame : kFrames - frame;
    movie.Place(place(7, kMorphId).Ratio(static_cast<std::uint16_t>(step * 5000)).At(SwfMatrix::Translation(0, 100)));
    movie.Place(place(8, 2).Clip(9).At(turned(t, 1.4, 2000, 1500)));
    movie.Place(place(9, kMorphId)
                    .Ratio(static_cast<std::uint16_t>(65535 - step * 3000))
                    .At(SwfMatrix::Translation(800, 1000)));
    movie.ShowFrame();
  }
  return movie.Build();
}

QImage Paint(const SwfStage& stage, PaintCache& cache, bool antialiased) {
  QImage image(320, 240, QImage::Format_RGB32);
  PaintStage(stage, image, ScaleMode::ShowAll, cache, antialiased);
  return image;
}

TEST(ShapeCache, PicturesFromKeptShapesEqualPicturesFromNothing) {
  SwfMovie movie;
  ASSERT_TRUE(movie.LoadFromMemory(BusyMovie()).ok());
  for (const bool antialiased : {true, false}) {
    SCOPED_TRACE(antialiased ? "anti-aliased" : "aliased");
    SwfStage stage(movie);
    PaintCache kept;
    // Twice through: the second time every shape, ratio and brush is met again.
    for (int pass = 0; pass < 2; ++pass) {
      for (int frame = 0; frame < kFrames; ++frame) {
        stage.GotoFrame(frame);
        const QImage reused = Paint(stage, kept, antialiased);
        PaintCache fresh;
        const QImage built = Paint(stage, fresh, antialiased);
        ASSERT_EQ(reused, built) << "pass " << pass << ", frame " << frame;
      }
      stage.Restart();
    }
    // Three shapes and the morph shape at each ratio it went through.
    EXPECT_EQ(kept.shapes.Entries(), 3u + kFrames / 2 + 1 + kFrames / 2 + 1);
  }
}

// A bitmap of 2400 x 2400 pixels, clipped, drawn moving in every frame: its picture stretched to
// the shape is made once and kept, and the pictures stay those painted from nothing.
TEST(ShapeCache, ALargeBitmapDrawnInEveryFrameIsStretchedOnce) {
  constexpr int kSide = 2400;
  MovieWriter writer(4000, 3000, 25);
  SwfPicture picture(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) picture.SetPixel(x, y, MakeColor(x % 256, y % 256, (x / 16 + y / 16) % 2 * 255));
  }
  writer.Tag(SwfTag::DefineBitsLossless, test::LosslessBitmapBody(1, picture, false));
  ShapeWriter shape;
  shape.Styles(-1, shape.BitmapFill(1, SwfMatrix::Scale(20, 20), false, true), -1);
  shape.Rectangle(0, 0, kSide * 20, kSide * 20);
  writer.Shape(2, shape);
  constexpr int kMoving = 4;
  for (int frame = 0; frame < kMoving; ++frame) {
    PlaceSpec place(1);
    if (frame == 0) place.Character(2);
    else place.Move();
    writer.Place(place.At(SwfMatrix{0.05 + 0.01 * frame, 0, 0, 0.05 + 0.01 * frame, 100.0 * frame, 0}));
    writer.ShowFrame();
  }
  SwfMovie movie;
  ASSERT_TRUE(movie.LoadFromMemory(writer.Build()).ok());
  SwfStage stage(movie);
  PaintCache kept;
  const std::size_t stretched = std::size_t{kSide} * kSide * 4;
  for (int frame = 0; frame < kMoving; ++frame) {
    stage.GotoFrame(frame);
    const QImage reused = Paint(stage, kept, true);
    PaintCache fresh;
    ASSERT_EQ(reused, Paint(stage, fresh, true)) << "frame " << frame;
    EXPECT_GE(kept.shapes.Bytes(), stretched) << "frame " << frame << ": the stretched picture is kept";
  }
}

TEST(ShapeCache, ThousandsOfMorphRatiosStayWithinTheBounds) {
  SwfMovie movie;
  ASSERT_TRUE(movie.LoadFromMemory(BusyMovie()).ok());
  const GeometryHandle first = movie.MorphGeometry(kMorphId, 0);
  ASSERT_NE(first, nullptr);
  const std::size_t one = PrepareShape(*first).Bytes();
  struct Bounds {
    std::size_t bytes;
    std::size_t entries;
  };
  for (const Bounds bounds : {Bounds{one * 20, 1000}, Bounds{one * 1000, 30}}) {
    ShapePaintCache cache(bounds.bytes, bounds.entries);
    const std::shared_ptr<PreparedShape> often = cache.Find({kMorphId, 0}, *first);
    const std::shared_ptr<PreparedShape> once = cache.Find({kMorphId, 1}, *movie.MorphGeometry(kMorphId, 1));
    for (std::uint16_t ratio = 2; ratio < 5000; ++ratio) {
      ASSERT_TRUE(cache.Find({kMorphId, ratio}, *movie.MorphGeometry(kMorphId, ratio)));
      ASSERT_EQ(cache.Find({kMorphId, 0}, *first), often) << "the shape used all along is kept";
      ASSERT_LE(cache.Bytes(), bounds.bytes);
      ASSERT_LE(cache.Entries(), bounds.entries);
    }
    EXPECT_GE(cache.Entries(), std::min<std::size_t>(bounds.entries, 20) - 1);
    EXPECT_NE(cache.Find({kMorphId, 1}, *movie.MorphGeometry(kMorphId, 1)), once) << "used once, long ago: let go";
    cache.Clear();
    EXPECT_EQ(cache.Entries(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
  }
}

}  // namespace
}  // namespace vela
