// The renderer on movies written by our own writer, where the right picture is known: sampled
// pixels must have the expected colours (with a tolerance where edges are anti-aliased).
#include <gtest/gtest.h>

#include <QImage>

#include <bit>
#include <cmath>

#include "feature_movies.h"
#include "flash/format/bitmap_tags.h"
#include "flash/format/compression.h"
#include "flash/player/swf_player.h"
#include "movie_writer.h"

namespace vela {
namespace {

using test::MovieWriter;
using test::PlaceSpec;
using test::ShapeWriter;

using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kRed;
using test::kWhite;

// Movies of 200 x 100 pixels.
constexpr int kWidth = 4000;
constexpr int kHeight = 2000;

QImage Render(const Bytes& movie, int frame = 0, QSize size = {200, 100}, int scaleMode = 0) {
  TSwfPlayer player;
  const Status loaded = player.LoadMovieFromMemory(movie);
  EXPECT_TRUE(loaded.ok()) << loaded.message();
  player.SetScaleMode(scaleMode);
  player.GotoFrame(frame);
  return player.Render(size);
}

::testing::AssertionResult HasColour(const QImage& image, int x, int y, SwfRgba expected, int tolerance = 8) {
  const QRgb p = image.pixel(x, y);
  const int difference =
      std::max({std::abs(qRed(p) - expected.r), std::abs(qGreen(p) - expected.g), std::abs(qBlue(p) - expected.b)});
  if (difference <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << qRed(p) << "," << qGreen(p) << ","
                                       << qBlue(p) << ", expected " << int(expected.r) << "," << int(expected.g) << ","
                                       << int(expected.b);
}

// A red rectangle over the middle half of a blue stage: 50..150 x 25..75 pixels.
Bytes RedRectangleOnBlue() {
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kBlue);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 1000, 500, 3000, 1500, kRed));
  movie.Place(PlaceSpec(1).Character(1).At(SwfMatrix()));
  movie.ShowFrame();
  return movie.Build();
}

TEST(Render, RectangleAtItsTwipsAtEveryScaleAndMode) {
  const Bytes movie = RedRectangleOnBlue();
  const QImage same = Render(movie);
  EXPECT_TRUE(HasColour(same, 100, 50, kRed));
  EXPECT_TRUE(HasColour(same, 51, 26, kRed));
  EXPECT_TRUE(HasColour(same, 148, 73, kRed));
  EXPECT_TRUE(HasColour(same, 48, 50, kBlue));
  EXPECT_TRUE(HasColour(same, 100, 23, kBlue));
  EXPECT_TRUE(HasColour(same, 152, 77, kBlue));

  const QImage twice = Render(movie, 0, {400, 200});
  EXPECT_TRUE(HasColour(twice, 102, 52, kRed));
  EXPECT_TRUE(HasColour(twice, 97, 100, kBlue));
  EXPECT_TRUE(HasColour(twice, 297, 148, kRed));
  EXPECT_TRUE(HasColour(twice, 303, 100, kBlue));

  // Show all: a wider picture keeps the movie's shape, centred, the background colour around it.
  const QImage wide = Render(movie, 0, {400, 100});
  EXPECT_TRUE(HasColour(wide, 20, 50, kBlue));
  EXPECT_TRUE(HasColour(wide, 148, 50, kBlue));
  EXPECT_TRUE(HasColour(wide, 152, 50, kRed));
  EXPECT_TRUE(HasColour(wide, 248, 50, kRed));
  EXPECT_TRUE(HasColour(wide, 252, 50, kBlue));

  // No scale: one pixel per 20 twips, centred.
  const QImage unscaled = Render(movie, 0, {400, 400}, TSwfPlayer::kNoScale);
  EXPECT_TRUE(HasColour(unscaled, 151, 176, kRed));
  EXPECT_TRUE(HasColour(unscaled, 248, 223, kRed));
  EXPECT_TRUE(HasColour(unscaled, 147, 200, kBlue));
  EXPECT_TRUE(HasColour(unscaled, 200, 228, kBlue));
}

TEST(Render, LinearAndRadialGradients) {
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  // Red to blue from the left edge to the right edge of the stage.
  ShapeWriter linear;
  const double scale = kWidth / 32768.0;
  const int across = linear.GradientFill(0x10, {scale, 0, 0, scale, kWidth / 2.0, 0}, {{0, kRed}, {255, kBlue}});
  linear.Styles(-1, across, -1);
  linear.Rectangle(0, 0, kWidth, 1000);
  movie.Shape(1, linear);
  // Green in the centre of a circle of 40 pixels to black at its edge, padded black beyond.
  ShapeWriter radial;
  const double radius = 800 / 16384.0;
  const int round = radial.GradientFill(0x12, {radius, 0, 0, radius, 2000, 1500}, {{0, kGreen}, {255, kBlack}});
  radial.Styles(-1, round, -1);
  radial.Rectangle(0, 1000, kWidth, kHeight);
  movie.Shape(2, radial);
  movie.Place(PlaceSpec(1).Character(1));
  movie.Place(PlaceSpec(2).Character(2));
  movie.ShowFrame();

  const QImage image = Render(movie.Build());
  EXPECT_TRUE(HasColour(image, 1, 25, kRed, 12));
  EXPECT_TRUE(HasColour(image, 100, 25, {128, 0, 127, 255}, 12));
  EXPECT_TRUE(HasColour(image, 198, 25, kBlue, 12));
  EXPECT_TRUE(HasColour(image, 100, 75, kGreen, 12));
  EXPECT_TRUE(HasColour(image, 120, 75, {0, 128, 0, 255}, 16));
  EXPECT_TRUE(HasColour(image, 160, 75, kBlack)) << "pad spread keeps the last colour";
}

// Red, green / blue, white; with alpha the white pixel is transparent.
Bytes TwoByTwoBitmap(std::uint16_t id, bool withAlpha) {
  SwfPicture picture(2, 2);
  picture.SetPixel(0, 0, MakeColor(255, 0, 0));
  picture.SetPixel(1, 0, MakeColor(0, 255, 0));
  picture.SetPixel(0, 1, MakeColor(0, 0, 255));
  picture.SetPixel(1, 1, MakeColor(255, 255, 255));
  picture.TransparentColor = MakeColor(255, 255, 255);
  return test::LosslessBitmapBody(id, picture, withAlpha);
}

TEST(Render, BitmapFillsClippedRepeatingAndWithAlpha) {
  MovieWriter movie(kWidth, kHeight, 12, 8);
  movie.Background(kBlack);
  movie.Tag(SwfTag::DefineBitsLossless, TwoByTwoBitmap(1, false));
  movie.Tag(SwfTag::DefineBitsLossless2, TwoByTwoBitmap(2, true));
  // Each bitmap pixel 20 picture pixels wide (400 twips).
  ShapeWriter clipped;
  clipped.Styles(-1, clipped.BitmapFill(1, SwfMatrix::Scale(400, 400), false, false), -1);
  clipped.Rectangle(0, 0, 800, 800);
  movie.Shape(3, clipped);
  ShapeWriter tiled;
  tiled.Styles(-1, tiled.BitmapFill(1, SwfMatrix::Scale(200, 200), true, false), -1);
  tiled.Rectangle(1000, 0, 2600, 800);
  movie.Shape(4, tiled);
  ShapeWriter alpha;  // the white pixel of this one is transparent
  alpha.Styles(-1, alpha.BitmapFill(2, SwfMatrix::Translation(3000, 0) * SwfMatrix::Scale(400, 400), false, false), -1);
  alpha.Rectangle(3000, 0, 3800, 800);
  movie.Shape(5, alpha);
  ShapeWriter beyond;  // a clipped fill over more than its bitmap: the edge pixels go on
  beyond.Styles(-1, beyond.BitmapFill(1, SwfMatrix::Translation(0, 1000) * SwfMatrix::Scale(400, 400), false, true),
                -1);
  beyond.Rectangle(0, 1000, 1600, 2000);
  movie.Shape(6, beyond);
  for (std::uint16_t id = 3; id <= 6; ++id) movie.Place(PlaceSpec(id).Character(id));
  movie.ShowFrame();

  const QImage image = Render(movie.Build());
  EXPECT_TRUE(HasColour(image, 50, 60, kGreen)) << "right of the bitmap: its right column";
  EXPECT_TRUE(HasColour(image, 50, 92, kWhite)) << "below and right: its corner";
  EXPECT_TRUE(HasColour(image, 10, 92, kBlue)) << "below: its bottom row";
  EXPECT_TRUE(HasColour(image, 1, 60, kRed, 12)) << "a smoothed edge takes nothing from the far side";
  EXPECT_TRUE(HasColour(image, 10, 10, kRed));
  EXPECT_TRUE(HasColour(image, 30, 10, kGreen));
  EXPECT_TRUE(HasColour(image, 10, 30, kBlue));
  EXPECT_TRUE(HasColour(image, 30, 30, kWhite));
  // Bitmap pixels of 10 picture pixels, repeating every 20 from the shape's origin.
  EXPECT_TRUE(HasColour(image, 61, 5, kRed));
  EXPECT_TRUE(HasColour(image, 71, 5, kGreen));
  EXPECT_TRUE(HasColour(image, 81, 5, kRed));
  EXPECT_TRUE(HasColour(image, 111, 35, kWhite));
  EXPECT_TRUE(HasColour(image, 121, 35, kBlue));
  EXPECT_TRUE(HasColour(image, 155, 10, kRed));
  EXPECT_TRUE(HasColour(image, 175, 30, kBlack)) << "a transparent pixel shows what lies behind";
}

TEST(Render, LinesHaveTheirOwnCapAtEachEnd) {
  // A line 20 pixels wide from 50 to 150 across: no cap where it starts, a square one where it ends.
  ShapeWriter line(4);
  line.Styles(-1, -1, line.Line2(400, kRed, 1, 0, 3, 2));
  line.MoveTo(1000, 1000);
  line.LineTo(3000, 1000);
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  movie.Shape(1, line, SwfTag::DefineShape4);
  movie.Place(PlaceSpec(1).Character(1));
  movie.ShowFrame();
  const QImage image = Render(movie.Build());
  EXPECT_TRUE(HasColour(image, 100, 50, kRed));
  EXPECT_TRUE(HasColour(image, 47, 50, kWhite)) << "no cap at the start";
  EXPECT_TRUE(HasColour(image, 157, 42, kRed)) << "a square cap at the end";
  EXPECT_TRUE(HasColour(image, 162, 50, kWhite));
}

TEST(Render, ScalingGridKeepsTheCornersOfAStretchedSprite) {
  // A sprite of a red square of 100 pixels with a black 10-pixel square in its top left corner,
  // its grid 10 pixels in from every side, stretched to twice its width.
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 2000, 2000, kRed));
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(2, 0, 0, 200, 200, kBlack));
  movie.Tag(SwfTag::DefineSprite,
            MovieWriter::SpriteBody(3, 1,
                                    {{SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(1))},
                                     {SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(2).Character(2))},
                                     {SwfTag::ShowFrame, {}}}));
  ByteWriter grid;
  grid.WriteU16(3);
  TSWF_RECT rect;
  rect.XMin = 200;
  rect.XMax = 1800;
  rect.YMin = 200;
  rect.YMax = 1800;
  rect.NBits = 13;
  rect.Write(grid);
  movie.Tag(SwfTag::DefineScalingGrid, grid.Take());
  movie.Place(PlaceSpec(1).Character(3).At(SwfMatrix::Scale(2, 1)));
  movie.ShowFrame();
  const QImage image = Render(movie.Build());
  EXPECT_TRUE(HasColour(image, 5, 5, kBlack));
  EXPECT_TRUE(HasColour(image, 15, 5, kRed)) << "the corner keeps its width";
  EXPECT_TRUE(HasColour(image, 195, 50, kRed)) << "the middle stretches";
}

// Splits a JPEG into its tables (as JPEGTables holds them) and the rest (as DefineBits holds it).
std::pair<Bytes, Bytes> SplitJpeg(const Bytes& jpeg) {
  Bytes tables{0xFF, 0xD8};
  Bytes image{0xFF, 0xD8};
  std::size_t pos = 2;
  while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF && jpeg[pos + 1] != 0xDA) {
    const std::size_t length = (jpeg[pos + 2] << 8 | jpeg[pos + 3]) + 2;
    Bytes& part = jpeg[pos + 1] == 0xDB || jpeg[pos + 1] == 0xC4 ? tables : image;
    part.insert(part.end(), jpeg.begin() + static_cast<long>(pos), jpeg.begin() + static_cast<long>(pos + length));
    pos += length;
  }
  tables.insert(tables.end(), {0xFF, 0xD9});
  image.insert(image.end(), jpeg.begin() + static_cast<long>(pos), jpeg.end());
  return {tables, image};
}

Bytes WithId(std::uint16_t id, const Bytes& data) {
  ByteWriter body;
  body.WriteU16(id);
  body.Write(data);
  return body.Take();
}

TEST(Render, JpegBitmapsWithTablesAndAlphaPlanes) {
  MovieWriter movie(kWidth, kHeight, 12, 8);
  movie.Background(kBlack);
  const auto [tables, image] = SplitJpeg(test::JpegPicture(16, 16, kRed, kGreen));
  movie.Tag(SwfTag::JPEGTables, tables);
  movie.Tag(SwfTag::DefineBits, WithId(1, image));
  // DefineBitsJPEG2 with the stray end and start of image that movies often carry.
  Bytes stray{0xFF, 0xD9, 0xFF, 0xD8};
  const Bytes blueWhite = test::JpegPicture(16, 16, kBlue, kWhite);
  stray.insert(stray.end(), blueWhite.begin(), blueWhite.end());
  movie.Tag(SwfTag::DefineBitsJPEG2, WithId(2, stray));
  // DefineBitsJPEG3: the left half opaque, the right half transparent.
  const Bytes yellow = test::JpegPicture(16, 16, {255, 255, 0, 255}, {255, 255, 0, 255});
  Bytes jpeg3 = WithId(3, {});
  for (int shift = 0; shift < 32; shift += 8) jpeg3.push_back(static_cast<std::uint8_t>(yellow.size() >> shift));
  jpeg3.insert(jpeg3.end(), yellow.begin(), yellow.end());
  Bytes alpha;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) alpha.push_back(x < 8 ? 255 : 0);
  }
  const Bytes packed = Deflate(alpha);
  jpeg3.insert(jpeg3.end(), packed.begin(), packed.end());
  movie.Tag(SwfTag::DefineBitsJPEG3, jpeg3);
  for (std::uint16_t id = 1; id <= 3; ++id) {
    const int left = (id - 1) * 1200;
    ShapeWriter shape;
    shape.Styles(-1, shape.BitmapFill(id, SwfMatrix::Translation(left, 0) * SwfMatrix::Scale(50, 50), false, false),
                 -1);
    shape.Rectangle(left, 0, left + 800, 800);
    movie.Shape(static_cast<std::uint16_t>(10 + id), shape);
    movie.Place(PlaceSpec(id).Character(static_cast<std::uint16_t>(10 + id)));
  }
  movie.ShowFrame();

  const QImage picture = Render(movie.Build());
  EXPECT_TRUE(HasColour(picture, 8, 20, kRed, 12)) << "DefineBits with JPEGTables";
  EXPECT_TRUE(HasColour(picture, 32, 20, kGreen, 12));
  EXPECT_TRUE(HasColour(picture, 68, 20, kBlue, 12)) << "DefineBitsJPEG2";
  EXPECT_TRUE(HasColour(picture, 92, 20, kWhite, 12));
  EXPECT_TRUE(HasColour(picture, 128, 20, {255, 255, 0, 255}, 12)) << "DefineBitsJPEG3";
  EXPECT_TRUE(HasColour(picture, 152, 20, kBlack, 12));
}

TEST(Render, ShapeMovedByAMatrixOverFrames) {
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 400, 400, kRed));  // 20 x 20 pixels
  movie.Place(PlaceSpec(1).Character(1).At(SwfMatrix::Translation(0, 600)));
  movie.ShowFrame();
  for (int frame = 1; frame < 4; ++frame) {
    movie.Place(PlaceSpec(1).Move().At(SwfMatrix::Translation(frame * 1000, 600)));
    movie.ShowFrame();
  }
  // Scaled twice and rotated a quarter turn about the origin in the last frame.
  movie.Place(PlaceSpec(1).Move().At(SwfMatrix{0, 2, -2, 0, 2000, 200}));
  movie.ShowFrame();
  const Bytes bytes = movie.Build();

  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovieFromMemory(bytes));
  EXPECT_EQ(player.TotalFrames(), 5);
  for (const int frame : {2, 0, 3, 1}) {  // backwards and forwards
    player.GotoFrame(frame);
    EXPECT_EQ(player.CurrentFrame(), frame);
    const QImage image = player.Render({200, 100});
    EXPECT_TRUE(HasColour(image, frame * 50 + 10, 40, kRed)) << "frame " << frame;
    EXPECT_TRUE(HasColour(image, frame * 50 + 25, 40, kWhite)) << "frame " << frame;
  }
  const QImage turned = Render(bytes, 4);
  EXPECT_TRUE(HasColour(turned, 70, 20, kRed));
  EXPECT_TRUE(HasColour(turned, 62, 48, kRed));
  EXPECT_TRUE(HasColour(turned, 102, 20, kWhite));
}

TEST(Render, SpritesPlayTheirOwnTimelinesAndLoop) {
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  const SwfRgba colours[3] = {kRed, kGreen, kBlue};
  for (std::uint16_t id = 1; id <= 3; ++id)
    movie.Tag(SwfTag::DefineShape3, test::RectangleShape(id, 0, 0, 400, 400, colours[id - 1]));
  // Three frames: red, green, blue at depth 1.
  std::vector<std::pair<SwfTag, Bytes>> tags;
  for (std::uint16_t id = 1; id <= 3; ++id) {
    PlaceSpec place(1);
    place.Character(id);
    if (id > 1) place.Move();  // replaces what the frame before showed
    tags.emplace_back(SwfTag::PlaceObject2, MovieWriter::PlaceBody(place));
    tags.emplace_back(SwfTag::ShowFrame, Bytes());
  }
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(10, 3, tags));
  movie.Place(PlaceSpec(1).Character(10));
  movie.ShowFrame();
  movie.ShowFrame();
  // A second copy placed at frame 2 starts with its own first frame.
  movie.Place(PlaceSpec(2).Character(10).At(SwfMatrix::Translation(1000, 0)));
  for (int frame = 2; frame < 7; ++frame) movie.ShowFrame();
  const Bytes bytes = movie.Build();

  for (int frame = 0; frame < 7; ++frame) {
    const QImage image = Render(bytes, frame);
    EXPECT_TRUE(HasColour(image, 10, 10, colours[frame % 3])) << "frame " << frame;
    if (frame >= 2) {
      EXPECT_TRUE(HasColour(image, 60, 10, colours[(frame - 2) % 3])) << "frame " << frame;
    }
  }
}

TEST(Render, MaskShowsWhatItCoversUpToItsClipDepth) {
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 2000, 2000, kBlack));    // the mask: left half
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(2, 0, 0, 4000, 1000, kRed));      // masked, top band
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(3, 0, 1000, 4000, 2000, kBlue));  // above the clip depth
  movie.Place(PlaceSpec(1).Character(1).Clip(2));
  movie.Place(PlaceSpec(2).Character(2));
  movie.Place(PlaceSpec(3).Character(3));
  movie.ShowFrame();

  const QImage image = Render(movie.Build());
  EXPECT_TRUE(HasColour(image, 50, 25, kRed));
  EXPECT_TRUE(HasColour(image, 150, 25, kWhite)) << "outside the mask";
  EXPECT_TRUE(HasColour(image, 150, 75, kBlue)) << "past the clip depth nothing is masked";
  EXPECT_TRUE(HasColour(image, 50, 75, kBlue));
}

TEST(Render, MorphShapeAtItsRatio) {
  // From a red square at the left to a blue one 100 pixels to the right.
  ShapeWriter start;
  start.Styles(-1, 1, -1);
  start.Rectangle(0, 0, 400, 400);
  ShapeWriter end;
  end.Rectangle(2000, 0, 2400, 400);
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineMorphShape, test::MorphShapeBody(1, kRed, kBlue, start, end));
  movie.Place(PlaceSpec(1).Character(1).Ratio(0));
  movie.ShowFrame();
  movie.Place(PlaceSpec(1).Move().Ratio(32768));
  movie.ShowFrame();
  movie.Place(PlaceSpec(1).Move().Ratio(65535));
  movie.ShowFrame();
  const Bytes bytes = movie.Build();

  EXPECT_TRUE(HasColour(Render(bytes, 0), 10, 10, kRed));
  const QImage middle = Render(bytes, 1);
  EXPECT_TRUE(HasColour(middle, 60, 10, {128, 0, 127, 255}, 10));
  EXPECT_TRUE(HasColour(middle, 10, 10, kWhite));
  EXPECT_TRUE(HasColour(Render(bytes, 2), 110, 10, kBlue));
}

TEST(Render, TextDrawsTheGlyphsOfItsEmbeddedFont) {
  // One glyph, a square of the whole em above the baseline, written twice 1000 twips apart.
  ShapeWriter square(1);
  square.Styles(-1, 1, -1);
  square.Rectangle(0, -1024, 1024, 0);
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineFont2, test::FontBody(1, {square}));
  movie.Tag(SwfTag::DefineText2, test::TextBody(2, 1, kRed, 200, 1000, 400, {{0, 1000}, {0, 1000}}));
  movie.Place(PlaceSpec(1).Character(2));
  movie.ShowFrame();

  const QImage image = Render(movie.Build());
  // Glyph squares of 20 pixels: 10..30 and 60..80 across, 30..50 down.
  EXPECT_TRUE(HasColour(image, 20, 40, kRed));
  EXPECT_TRUE(HasColour(image, 70, 40, kRed));
  EXPECT_TRUE(HasColour(image, 45, 40, kWhite));
  EXPECT_TRUE(HasColour(image, 20, 55, kWhite));
}

TEST(Render, ButtonShowsItsUpState) {
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 400, 400, kRed));
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(2, 0, 0, 400, 400, kGreen));
  Bytes button{3, 0, 0, 0, 0};  // id, not a menu, no actions
  auto record = [&](std::uint8_t states, std::uint16_t id, std::uint16_t depth) {
    button.insert(button.end(), {states, static_cast<std::uint8_t>(id), 0, static_cast<std::uint8_t>(depth), 0});
    const Bytes m = test::MatrixBytes(SwfMatrix::Translation(1000, 1000));
    button.insert(button.end(), m.begin(), m.end());
    const Bytes c = test::CxformBytes(ColorTransform());
    button.insert(button.end(), c.begin(), c.end());
  };
  record(0x02 | 0x04, 2, 1);  // over and down
  record(0x01 | 0x08, 1, 2);  // up and hit test
  button.push_back(0);
  movie.Tag(SwfTag::DefineButton2, button);
  movie.Place(PlaceSpec(1).Character(3));
  movie.ShowFrame();

  const QImage image = Render(movie.Build());
  EXPECT_TRUE(HasColour(image, 60, 60, kRed));
}

TEST(Render, BlendModesComposeGroups) {
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background({200, 200, 200, 255});
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 1000, 1000, {128, 128, 255, 255}));
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(2, 0, 0, 500, 1000, {0, 0, 0, 255}));
  // A layer holding a square and, over its left half, a black shape in alpha mode: alpha 255 keeps
  // that half; the same shape in erase mode in a second layer removes it.
  std::vector<std::pair<SwfTag, Bytes>> keep{
      {SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(1))},
      {SwfTag::PlaceObject3, MovieWriter::PlaceBody(PlaceSpec(2).Character(2).Blend(kBlendAlpha))},
      {SwfTag::ShowFrame, Bytes()}};
  std::vector<std::pair<SwfTag, Bytes>> erase{
      {SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(1))},
      {SwfTag::PlaceObject3, MovieWriter::PlaceBody(PlaceSpec(2).Character(2).Blend(kBlendErase))},
      {SwfTag::ShowFrame, Bytes()}};
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(3, 1, keep));
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(4, 1, erase));
  movie.Place(PlaceSpec(1).Character(1).Blend(kBlendMultiply));
  movie.Place(PlaceSpec(2).Character(3).At(SwfMatrix::Translation(1500, 0)).Blend(kBlendLayer));
  movie.Place(PlaceSpec(3).Character(4).At(SwfMatrix::Translation(2700, 0)).Blend(kBlendLayer));
  // Alpha outside a layer has nothing to act on and is not drawn.
  movie.Place(PlaceSpec(4).Character(2).At(SwfMatrix::Translation(0, 1000)).Blend(kBlendAlpha));
  // An opaque background fills the bounds of what it is behind: a triangle over a yellow square.
  ShapeWriter triangle;
  triangle.Styles(-1, triangle.SolidFill({0, 0, 0, 255}), -1);
  triangle.MoveTo(0, 0);
  triangle.LineTo(1000, 0);
  triangle.LineTo(0, 1000);
  triangle.LineTo(0, 0);
  movie.Shape(5, triangle);
  movie.Place(PlaceSpec(5).Character(5).At(SwfMatrix::Translation(2000, 1000)).Background({255, 255, 0, 255}));
  movie.ShowFrame();

  const QImage image = Render(movie.Build());
  EXPECT_TRUE(HasColour(image, 25, 25, {100, 100, 200, 255}, 3)) << "multiplied with the grey below";
  EXPECT_TRUE(HasColour(image, 85, 25, {128, 128, 255, 255})) << "the half the alpha shape covers stays";
  EXPECT_TRUE(HasColour(image, 110, 25, {128, 128, 255, 255}));
  EXPECT_TRUE(HasColour(image, 140, 25, {200, 200, 200, 255})) << "the half the erase shape covers goes";
  EXPECT_TRUE(HasColour(image, 165, 25, {128, 128, 255, 255}));
  EXPECT_TRUE(HasColour(image, 10, 60, {200, 200, 200, 255}));
  EXPECT_TRUE(HasColour(image, 105, 55, {0, 0, 0, 255}));
  EXPECT_TRUE(HasColour(image, 140, 90, {255, 255, 0, 255}));
}

TEST(Render, FiltersBlurShadowAndRecolour) {
  auto fixed = [](ByteWriter& out, double value) {
    out.WriteU32(static_cast<std::uint32_t>(std::lround(value * 65536)));
  };
  // A black drop shadow 10 pixels to the right and down, not blurred.
  ByteWriter shadow;
  shadow.WriteU8(1);
  shadow.WriteU8(0);
  shadow.Write(Bytes{0, 0, 0, 255});
  fixed(shadow, 1);
  fixed(shadow, 1);
  fixed(shadow, 0.7853981633974483);  // a quarter turn halved: right and down alike
  fixed(shadow, 14.142135623730951);
  shadow.WriteU16(256);      // strength 1
  shadow.WriteU8(0x20 | 1);  // the square over its shadow, one pass
  const Bytes shadowAgain = shadow.Data();
  // A colour matrix that makes red blue.
  ByteWriter matrix;
  matrix.WriteU8(1);
  matrix.WriteU8(6);
  const float rows[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  for (const float entry : rows) matrix.WriteU32(std::bit_cast<std::uint32_t>(entry));
  // A blur 20 pixels wide.
  ByteWriter blur;
  blur.WriteU8(1);
  blur.WriteU8(1);
  fixed(blur, 20);
  fixed(blur, 20);
  blur.WriteU8(1 << 3);

  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 600, 600, kRed));  // 30 pixels
  movie.Place(PlaceSpec(1).Character(1).At(SwfMatrix::Translation(200, 200)).Filters(shadow.Take()));
  movie.Place(PlaceSpec(2).Character(1).At(SwfMatrix::Translation(1600, 200)).Filters(matrix.Take()));
  movie.Place(PlaceSpec(3).Character(1).At(SwfMatrix::Translation(3000, 200)).Filters(blur.Take()));
  // The shadowed square again, tinted by a colour transform that adds full red: the tint colours
  // the shadow the filter made as well as the square.
  ColorTransform reddened;
  reddened.add[0] = 255;
  movie.Place(PlaceSpec(4).Character(1).At(SwfMatrix::Translation(200, 1200)).Colour(reddened).Filters(shadowAgain));
  movie.ShowFrame();

  const QImage image = Render(movie.Build());
  EXPECT_TRUE(HasColour(image, 20, 20, kRed));
  EXPECT_TRUE(HasColour(image, 45, 45, kBlack)) << "the shadow beside the square";
  EXPECT_TRUE(HasColour(image, 45, 15, kWhite)) << "and not above it";
  EXPECT_TRUE(HasColour(image, 45, 85, kRed)) << "a tinted object's shadow takes the tint";
  EXPECT_TRUE(HasColour(image, 20, 70, kRed));
  EXPECT_TRUE(HasColour(image, 95, 25, kBlue)) << "red made blue";
  EXPECT_TRUE(HasColour(image, 165, 25, kRed, 40)) << "the middle of a blurred square";
  const QRgb edge = image.pixel(151, 25);
  EXPECT_GT(qGreen(edge), 60) << "the blur fades the edge";
  EXPECT_LT(qGreen(edge), 200);
}

TEST(Render, FiltersBevelGradientGlowAndConvolution) {
  auto fixed = [](ByteWriter& out, double value) {
    out.WriteU32(static_cast<std::uint32_t>(std::lround(value * 65536)));
  };
  // An inner bevel lit from the top left: a white highlight, a black shadow, 3 pixels deep.
  ByteWriter bevel;
  bevel.WriteU8(1);
  bevel.WriteU8(3);
  bevel.Write(Bytes{255, 255, 255, 255});  // highlight
  bevel.Write(Bytes{0, 0, 0, 255});        // shadow
  fixed(bevel, 2);
  fixed(bevel, 2);
  fixed(bevel, 0.7853981633974483);
  fixed(bevel, 3);
  bevel.WriteU16(256);
  bevel.WriteU8(0x80 | 0x20 | 1);  // inner, over the object, one pass
  // A knocked-out glow whose gradient goes from clear to green: only the glow around the square.
  ByteWriter glow;
  glow.WriteU8(1);
  glow.WriteU8(4);
  glow.WriteU8(2);
  glow.Write(Bytes{0, 255, 0, 0});
  glow.Write(Bytes{0, 255, 0, 255});
  glow.Write(Bytes{0, 255});
  fixed(glow, 8);
  fixed(glow, 8);
  fixed(glow, 0);
  fixed(glow, 0);
  glow.WriteU16(512);  // strength 2
  glow.WriteU8(0x40 | 0x20 | 1);
  // A 3 x 3 convolution that halves every colour and keeps the alpha.
  ByteWriter convolution;
  convolution.WriteU8(1);
  convolution.WriteU8(5);
  convolution.WriteU8(3);
  convolution.WriteU8(3);
  convolution.WriteU32(std::bit_cast<std::uint32_t>(2.0f));  // divisor
  convolution.WriteU32(std::bit_cast<std::uint32_t>(0.0f));  // bias
  for (int i = 0; i < 9; ++i) convolution.WriteU32(std::bit_cast<std::uint32_t>(i == 4 ? 1.0f : 0.0f));
  convolution.Write(Bytes{0, 0, 0, 0});
  convolution.WriteU8(0x02 | 0x01);  // clamp, preserve alpha

  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 600, 600, kRed));  // 30 pixels
  movie.Place(PlaceSpec(1).Character(1).At(SwfMatrix::Translation(200, 200)).Filters(bevel.Take()));
  movie.Place(PlaceSpec(2).Character(1).At(SwfMatrix::Translation(1600, 200)).Filters(glow.Take()));
  movie.Place(PlaceSpec(3).Character(1).At(SwfMatrix::Translation(3000, 200)).Filters(convolution.Take()));
  movie.ShowFrame();

  const QImage image = Render(movie.Build());
  EXPECT_TRUE(HasColour(image, 25, 25, kRed, 2)) << "the middle of the bevelled square";
  EXPECT_GT(qGreen(image.pixel(11, 11)), 100) << "the highlight on the lit corner";
  EXPECT_LT(qRed(image.pixel(38, 38)), 160) << "the shadow on the far corner";
  EXPECT_TRUE(HasColour(image, 6, 6, kWhite, 2)) << "an inner bevel stays inside";
  EXPECT_TRUE(HasColour(image, 95, 25, kWhite, 2)) << "the knocked-out square";
  const QRgb glowEdge = image.pixel(78, 25);
  EXPECT_LT(qRed(glowEdge), 200) << "the glow beside it";
  EXPECT_GT(qGreen(glowEdge), 200);
  EXPECT_TRUE(HasColour(image, 165, 25, {128, 0, 0, 255}, 2)) << "colours halved by the kernel";
}

TEST(Render, ColourTransformsMultiplyAndAdd) {
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 1000, 1000, kRed));
  ColorTransform half;
  half.mult[3] = 0.5;
  movie.Place(PlaceSpec(1).Character(1).Colour(half));
  ColorTransform toBlue;
  toBlue.mult[0] = 0;
  toBlue.add[2] = 255;
  movie.Place(PlaceSpec(2).Character(1).At(SwfMatrix::Translation(2000, 0)).Colour(toBlue));
  movie.ShowFrame();

  const QImage image = Render(movie.Build());
  EXPECT_TRUE(HasColour(image, 25, 25, {255, 128, 128, 255}, 3));
  EXPECT_TRUE(HasColour(image, 125, 25, kBlue));
}

TEST(Render, EdgesGivenInAnyOrderJoinIntoFillsWithoutSeams) {
  // A square of two triangles sharing the diagonal, which carries fill 1 on one side and fill 2
  // on the other, with the edges written out of order; and a frame with a hole, from edges whose
  // fill is on their left (fill style 0).
  ShapeWriter shape;
  const int red = shape.SolidFill(kRed);
  const int blue = shape.SolidFill(kBlue);
  shape.Styles(0, red, -1);  // fill style 1 lies to the right of an edge
  shape.MoveTo(0, 0);
  shape.LineTo(1000, 0);
  shape.LineTo(1000, 1000);
  shape.Styles(0, blue, -1);
  shape.MoveTo(0, 1000);
  shape.LineTo(0, 0);
  shape.Styles(blue, red, -1);
  shape.MoveTo(1000, 1000);
  shape.LineTo(0, 0);
  shape.Styles(0, blue, -1);
  shape.MoveTo(1000, 1000);
  shape.LineTo(0, 1000);
  shape.Styles(blue, 0, -1);  // the outer frame, counter-clockwise with fill on the left
  shape.MoveTo(2000, 0);
  shape.LineTo(2000, 1000);
  shape.LineTo(3000, 1000);
  shape.LineTo(3000, 0);
  shape.LineTo(2000, 0);
  shape.MoveTo(2300, 300);  // its hole
  shape.LineTo(2700, 300);
  shape.LineTo(2700, 700);
  shape.LineTo(2300, 700);
  shape.LineTo(2300, 300);

  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  movie.Shape(1, shape);
  // Two squares in one shape whose shared edge falls inside a pixel, on white.
  ShapeWriter halves;
  const int left = halves.SolidFill(kBlack);
  const int right = halves.SolidFill(kBlack);
  halves.Styles(-1, left, -1);
  halves.Rectangle(0, 1200, 1010, 1800);
  halves.Styles(-1, right, -1);
  halves.Rectangle(1010, 1200, 2000, 1800);
  movie.Shape(2, halves);
  movie.Place(PlaceSpec(1).Character(1));
  movie.Place(PlaceSpec(2).Character(2));
  movie.ShowFrame();

  const QImage image = Render(movie.Build());
  EXPECT_TRUE(HasColour(image, 40, 10, kRed)) << "above the diagonal";
  EXPECT_TRUE(HasColour(image, 10, 40, kBlue)) << "below the diagonal";
  EXPECT_TRUE(HasColour(image, 105, 25, kBlue)) << "the frame";
  EXPECT_TRUE(HasColour(image, 125, 25, kWhite)) << "its hole";
  EXPECT_TRUE(HasColour(image, 50, 75, kBlack, 2)) << "no background shows where two fills meet";
}

TEST(Render, LinesKeepTheirWidthAndAtLeastOnePixel) {
  ShapeWriter shape;
  const int thick = shape.Line(200, kBlue);  // 10 pixels
  const int hair = shape.Line(1, kBlack);
  shape.Styles(-1, -1, thick);
  shape.MoveTo(200, 500);
  shape.LineTo(3800, 500);
  shape.Styles(-1, -1, hair);
  shape.MoveTo(200, 1500);
  shape.LineTo(3800, 1500);
  MovieWriter movie(kWidth, kHeight, 12);
  movie.Background(kWhite);
  movie.Shape(1, shape);
  movie.Place(PlaceSpec(1).Character(1));
  movie.ShowFrame();

  const QImage image = Render(movie.Build());
  EXPECT_TRUE(HasColour(image, 100, 22, kBlue));
  EXPECT_TRUE(HasColour(image, 100, 28, kBlue));
  EXPECT_TRUE(HasColour(image, 100, 18, kWhite));
  const QRgb hairline = image.pixel(100, 75);
  EXPECT_LT(qGray(hairline), 160) << "a line of one twip is still drawn one pixel wide";
}

TEST(Render, DamagedOrUnknownTagsAreSkipped) {
  Bytes truncated = test::RectangleShape(1, 0, 0, 4000, 2000, kRed);
  truncated.resize(9);
  const Bytes movie =
      test::RawMovie(kWidth, kHeight,
                     {{SwfTag::SetBackgroundColor, {0, 0, 255}},
                      {SwfTag::DefineShape3, truncated},  // a shape cut short
                      {SwfTag::DefineShape3, test::RectangleShape(2, 1000, 500, 3000, 1500, kGreen)},
                      {static_cast<SwfTag>(200), {1, 2, 3}},  // no such tag
                      {SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(1))},
                      {SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(2).Character(7))},  // nothing defined
                      {SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(3).Character(2))},
                      {SwfTag::ShowFrame, {}},
                      {SwfTag::End, {}}});
  const QImage image = Render(movie);
  EXPECT_TRUE(HasColour(image, 100, 50, kGreen));
  EXPECT_TRUE(HasColour(image, 10, 10, kBlue));
}

}  // namespace
}  // namespace vela
