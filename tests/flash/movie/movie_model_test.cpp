// The renderer's movie model without a painter: gradient colour tables, shape layers, and the
// display list as a movie plays and loops, and the lossless bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "flash/format/compression.h"
#include "flash/movie/bitmap_decode.h"
#include "flash/movie/display_list.h"
#include "flash/movie/shape_geometry.h"
#include "flash/movie/shape_styles.h"
#include "movie_writer.h"

namespace vela {
namespace {

using test::kBlue;
using test::kGreen;
using test::kRed;
using test::MovieWriter;
using test::PlaceSpec;

Gradient StopsAt(std::vector<std::pair<int, SwfRgba>> stops) {
  Gradient gradient;
  for (const auto& [ratio, colour] : stops) gradient.stops.push_back({ratio / 255.0, colour});
  return gradient;
}

Gradient InLinearLight(Gradient gradient, GradientSpread spread) {
  gradient.linearRgb = true;
  gradient.spread = spread;
  return gradient;
}

TEST(GradientRamp, StopsTakeEffectAsPlayersBuildTheirTable) {
  struct Case {
    const char* name;
    Gradient gradient;
    std::vector<std::pair<int, SwfRgba>> expected;  // ratio, colour
  };
  const std::vector<Case> cases = {
      {"in order", StopsAt({{0, kRed}, {255, kBlue}}), {{0, kRed}, {255, kBlue}, {51, {204, 0, 51, 255}}}},
      {"before the first and after the last stop",
       StopsAt({{100, kRed}, {200, kBlue}}),
       {{0, kRed}, {100, kRed}, {200, kBlue}, {255, kBlue}}},
      // A stop at the ratio of the one before: that one holds at the ratio, the next from after.
      {"same ratio",
       StopsAt({{0, kRed}, {128, kGreen}, {128, kBlue}, {255, kRed}}),
       {{128, kGreen}, {129, {3, 0, 252, 255}}, {254, {252, 0, 3, 255}}}},
      // More at one ratio: each but the last shows one entry wide, the last goes on from the ratio.
      {"three at one ratio",
       StopsAt({{0, kRed}, {100, kGreen}, {100, kBlue}, {100, test::kWhite}, {255, test::kBlack}}),
       {{99, {3, 252, 0, 255}}, {100, kGreen}, {101, kBlue}, {102, {252, 252, 252, 255}}}},
      {"the same ratio at the end: the first stands",
       StopsAt({{0, kRed}, {255, kGreen}, {255, kBlue}}),
       {{255, kGreen}}},
      // A stop written before one of a lower ratio: the pair that reaches a ratio first decides.
      {"out of order",
       StopsAt({{0, kRed}, {100, kGreen}, {50, kBlue}, {150, kRed}}),
       {{100, kGreen}, {101, {130, 0, 125, 255}}, {150, kRed}}},
      // Repeated or reflected linear light keeps whole linear levels, so dark channels drop (20
      // shows as 13), and a see-through entry darkens as the player's pictures show it (alpha
      // 140 over white: 121, 121, 215). Padded, the player's pictures show neither.
      {"repeated linear light",
       InLinearLight(StopsAt({{0, {255, 20, 25, 255}}, {255, {14, 20, 255, 255}}}), GradientSpread::Repeat),
       {{0, {255, 13, 22, 255}}, {255, {13, 13, 255, 255}}}},
      {"reflected linear light, see-through",
       InLinearLight(StopsAt({{0, {14, 20, 255, 140}}, {255, {14, 20, 255, 140}}}), GradientSpread::Reflect),
       {{0, {11, 11, 182, 140}}, {200, {11, 11, 182, 140}}}},
      {"padded linear light, see-through",
       InLinearLight(StopsAt({{0, {255, 0, 0, 255}}, {255, {0, 255, 0, 0}}}), GradientSpread::Pad),
       {{0, {255, 0, 0, 255}}, {128, {187, 188, 0, 127}}}},
  };
  for (const Case& c : cases) {
    const auto ramp = GradientRamp(c.gradient);
    for (const auto& [ratio, colour] : c.expected) {
      const SwfRgba got = ramp[static_cast<std::size_t>(ratio)];
      EXPECT_NEAR(got.r, colour.r, 2) << c.name << " at " << ratio;
      EXPECT_NEAR(got.g, colour.g, 2) << c.name << " at " << ratio;
      EXPECT_NEAR(got.b, colour.b, 2) << c.name << " at " << ratio;
    }
  }
}

TEST(ShapeGeometry, NewStylesStartALayerAndDropChoicesTheyDoNotHave) {
  // Two fill styles, then new styles with one: the second fill chosen before must not carry over.
  ShapeOutline outline;
  outline.styleSets.resize(2);
  outline.styleSets[0].fills.resize(2);
  outline.styleSets[1].fills.resize(1);
  auto style = [](int fill1, int newStyles, SwfPoint move) {
    ShapeOp op;
    op.fill1 = fill1;
    op.newStyles = newStyles;
    op.hasMove = true;
    op.to = move;
    return op;
  };
  auto line = [](double x, double y) {
    ShapeOp op;
    op.kind = ShapeOp::Kind::Line;
    op.to = {x, y};
    return op;
  };
  outline.ops = {style(2, -1, {0, 0}),   line(100, 0), line(100, 100), line(0, 0),
                 style(-1, 1, {200, 0}), line(300, 0), line(300, 100), line(200, 0),
                 style(1, -1, {400, 0}), line(500, 0), line(500, 100), line(400, 0)};
  const ShapeGeometry geometry = BuildShapeGeometry(outline);
  ASSERT_EQ(geometry.layers.size(), 2u);
  ASSERT_EQ(geometry.layers[0].fills.size(), 1u);
  EXPECT_EQ(geometry.layers[0].fills[0].style, 1u);
  ASSERT_EQ(geometry.layers[1].fills.size(), 1u);
  EXPECT_EQ(geometry.layers[1].fills[0].style, 0u);
  EXPECT_EQ(geometry.layers[1].fills[0].path.points.front(), (SwfPoint{400, 0}));
  EXPECT_EQ(geometry.bounds.xMax, 500);
}

TEST(DisplayList, LoopingKeepsWhatStaysPlacedPlayingOn) {
  // A sprite of three frames stays placed while the movie of two frames loops; a square placed in
  // the second frame goes when the movie starts over.
  MovieWriter movie(4000, 2000, 12);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 100, 100, kRed));
  std::vector<std::pair<SwfTag, Bytes>> frames;
  for (int i = 0; i < 3; ++i) frames.emplace_back(SwfTag::ShowFrame, Bytes());
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(2, 3, frames));
  movie.Place(PlaceSpec(1).Character(2));
  movie.ShowFrame();
  movie.Place(PlaceSpec(2).Character(1));
  movie.ShowFrame();
  SwfMovie loaded;
  ASSERT_TRUE(loaded.LoadFromMemory(movie.Build()));
  SwfStage stage(loaded);

  auto spriteFrame = [&] { return stage.Root().objects.at(1)->children->frame; };
  EXPECT_EQ(spriteFrame(), 0);
  stage.NextFrame();
  EXPECT_EQ(stage.CurrentFrame(), 1);
  EXPECT_EQ(spriteFrame(), 1);
  EXPECT_TRUE(stage.Root().objects.contains(2));
  stage.NextFrame();
  EXPECT_EQ(stage.CurrentFrame(), 0);
  EXPECT_EQ(spriteFrame(), 2) << "the sprite plays on across the movie's loop";
  EXPECT_FALSE(stage.Root().objects.contains(2));
  stage.NextFrame();
  EXPECT_EQ(spriteFrame(), 0) << "and loops on its own";

  stage.GotoFrame(1);
  stage.GotoFrame(0);
  EXPECT_EQ(spriteFrame(), 0) << "going back plays the movie again from its start";
}

TEST(DisplayList, SpritesPlacingThemselvesStop) {
  // Sprite 1 places itself twice; without a limit this would never end.
  MovieWriter movie(4000, 2000, 12);
  std::vector<std::pair<SwfTag, Bytes>> tags{{SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(1))},
                                             {SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(2).Character(1))},
                                             {SwfTag::ShowFrame, Bytes()}};
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(1, 1, tags));
  movie.Place(PlaceSpec(1).Character(1));
  movie.ShowFrame();
  SwfMovie loaded;
  ASSERT_TRUE(loaded.LoadFromMemory(movie.Build()));
  SwfStage stage(loaded);
  stage.NextFrame();
  const DisplayContainer* level = &stage.Root();
  int depth = 0;
  while (!level->objects.empty() && level->objects.begin()->second->children) {
    level = level->objects.begin()->second->children.get();
    ++depth;
  }
  EXPECT_GT(depth, 8);
  EXPECT_LT(depth, 100);
}

// Writers end place tags early or miscount their clip actions; the player keeps what was read.
TEST(Timeline, DamagedPlaceTagsKeepThePartsReadBeforeTheDamage) {
  const Bytes clipped = Bytes{0x86, 1, 0,    1, 0,    0x00,  // clip actions, matrix, character 1 at depth 1
                              0,    0, 0x01, 0, 0x02, 0,     // reserved, all events
                              0x01, 0, 0,    0, 2,    0,    0, 0, 0x07, 0x00,        // load: stop
                              0,    0, 0x02, 0, 3,    0,    0, 0, 'A',  0x06, 0x00,  // key A: play
                              0x02, 0, 0,    0, 16,   0,    0, 0, 0x07, 0x00};       // enter frame: cut short
  const Bytes filtered = Bytes{0x06, 0x03, 2, 0, 1, 0, 0x00,                         // filters and blend mode flagged
                               1,    1,    0, 0};                                    // one blur, cut short
  const Bytes movie = test::RawMovie(2000, 2000,
                                     {{SwfTag::PlaceObject2, clipped},
                                      {SwfTag::PlaceObject3, filtered},
                                      {SwfTag::PlaceObject2, Bytes{0x02, 1}},  // no whole depth
                                      {SwfTag::RemoveObject2, Bytes{3}},
                                      {SwfTag::ShowFrame, {}},
                                      {SwfTag::End, {}}});
  SwfMovie loaded;
  ASSERT_TRUE(loaded.LoadFromMemory(movie));
  ASSERT_EQ(loaded.Root().frames.size(), 1u);
  const std::vector<PlaceCommand>& commands = loaded.Root().frames[0];
  ASSERT_EQ(commands.size(), 2u);

  EXPECT_EQ(commands[0].depth, 1);
  EXPECT_EQ(commands[0].characterId, 1);
  EXPECT_TRUE(commands[0].matrix.has_value());
  ASSERT_NE(commands[0].clipEvents, nullptr);
  ASSERT_EQ(commands[0].clipEvents->size(), 2u);
  EXPECT_EQ((*commands[0].clipEvents)[0].events, clip_events::kLoad);
  EXPECT_EQ((*commands[0].clipEvents)[0].actions, (Bytes{0x07, 0x00}));
  EXPECT_EQ((*commands[0].clipEvents)[1].events, clip_events::kKeyPress);
  EXPECT_EQ((*commands[0].clipEvents)[1].actions, (Bytes{0x06, 0x00})) << "the key code is no action";

  EXPECT_EQ(commands[1].depth, 2);
  EXPECT_EQ(commands[1].characterId, 1);
  EXPECT_TRUE(commands[1].matrix.has_value());
  EXPECT_FALSE(commands[1].filters.has_value());
  EXPECT_FALSE(commands[1].blendMode.has_value());
  EXPECT_EQ(loaded.Damage(), std::vector<std::string>{
                                 "a tag could not be read: PlaceObject2 in frame 1 (its body ends early), and 3 more"});
}

// A movie that did not arrive whole plays the frames it holds whole, as a Flash player plays a
// download that stopped, and says where it is cut; only one without its headers is refused.
TEST(DamagedMovies, CutMoviesPlayTheFramesTheyHoldWhole) {
  constexpr int kFrames = 13;
  constexpr int kStep = 100;
  const auto written = [](int frames) { return test::MovingRectangle(frames, 12, 4000, 2000, 400, 2000, kStep); };
  // The movie of k frames holds the same tags as the longer one up to its End tag: its size
  // less the End tag is where the k-th ShowFrame ends.
  std::vector<std::size_t> frameEnds;
  for (int k = 1; k <= kFrames; ++k) frameEnds.push_back(written(k).Build('F').size() - 2);

  for (const char compression : {'F', 'C', 'Z'}) {
    const Bytes whole = written(kFrames).Build(compression);
    bool loadedShorter = false;
    int framesOfShorter = 0;
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
      SCOPED_TRACE(std::string(1, compression) + "WS cut to " + std::to_string(cut) + " of " +
                   std::to_string(whole.size()) + " bytes");
      SwfMovie movie;
      if (!movie.LoadFromMemory(std::span<const std::uint8_t>(whole).first(cut))) {
        EXPECT_FALSE(loadedShorter) << "a longer part of the same movie loads";
        continue;
      }
      loadedShorter = true;
      const int shown = static_cast<int>(movie.Root().frames.size());
      ASSERT_GE(shown, 1);
      const std::vector<PlaceCommand>& last = movie.Root().frames.back();
      if (last.empty()) {
        EXPECT_EQ(shown, 1) << "only a first frame cut before its place tag is empty";
      } else {
        ASSERT_TRUE(last[0].matrix.has_value());
        EXPECT_EQ(last[0].matrix->tx, (shown - 1) * kStep) << "the frames shown are the movie's own";
      }
      EXPECT_GE(shown, framesOfShorter);
      framesOfShorter = shown;

      const bool lostEnd = cut + 2 == whole.size();  // all frames are there, the End tag is not
      std::vector<std::string> damage;
      if (compression == 'F') {
        const int wholeFrames =
            static_cast<int>(std::upper_bound(frameEnds.begin(), frameEnds.end(), cut) - frameEnds.begin());
        EXPECT_EQ(shown, std::max(wholeFrames, 1));
        if (wholeFrames == 0) {
          damage = {"the movie is cut before the end of its first frame"};
        } else if (cut < whole.size() && !lostEnd) {
          damage = {"the movie is cut after frame " + std::to_string(wholeFrames) + " of 13"};
        }
        EXPECT_EQ(movie.Damage(), damage);
      } else if (cut == whole.size()) {
        EXPECT_EQ(shown, kFrames);
        EXPECT_TRUE(movie.Damage().empty());
      } else if (shown < kFrames) {
        ASSERT_FALSE(movie.Damage().empty());
        const std::string& line = movie.Damage()[0];
        EXPECT_TRUE(line == "the movie is cut after frame " + std::to_string(shown) + " of 13" ||
                    (shown == 1 && line == "the movie is cut before the end of its first frame"))
            << line;
      }
    }
    EXPECT_TRUE(loadedShorter);
  }
}

// Each tag the player reads only in part, or not at all, is counted; the first is named with
// where it is and why, in one line.
TEST(DamagedMovies, TagsThatCannotBeReadAreNamedInOneLine) {
  const Bytes shape = test::RectangleShape(1, 0, 0, 400, 400, kRed);
  const Bytes place = MovieWriter::PlaceBody(PlaceSpec(1).Character(1).At(SwfMatrix::Translation(20, 20)));
  const auto cut = [](Bytes bytes, std::size_t less) {
    bytes.resize(bytes.size() - less);
    return bytes;
  };
  // The first fill's type follows the id, the bounds and the fill count: 0x55 is no fill type.
  Bytes badFill = shape;
  badFill[2 + (5 + 4 * (shape[2] >> 3) + 7) / 8 + 1] = 0x55;
  struct Case {
    const char* name;
    std::vector<std::pair<SwfTag, Bytes>> tags;
    std::vector<std::string> damage;
  };
  const std::vector<Case> cases = {
      {"whole", {{SwfTag::DefineShape3, shape}, {SwfTag::PlaceObject2, place}, {SwfTag::ShowFrame, {}}}, {}},
      {"shape records cut short",
       {{SwfTag::DefineShape3, cut(shape, 2)}, {SwfTag::PlaceObject2, place}, {SwfTag::ShowFrame, {}}},
       {"a tag could not be read: DefineShape3 in frame 1 (its body ends early)"}},
      {"an unknown fill style",
       {{SwfTag::DefineShape3, badFill}, {SwfTag::PlaceObject2, place}, {SwfTag::ShowFrame, {}}},
       {"a tag could not be read: DefineShape3 in frame 1 (unknown fill style type)"}},
      {"place tags cut short in later frames",
       {{SwfTag::DefineShape3, shape},
        {SwfTag::PlaceObject2, place},
        {SwfTag::ShowFrame, {}},
        {SwfTag::PlaceObject2, cut(place, 1)},
        {SwfTag::ShowFrame, {}},
        {SwfTag::RemoveObject2, Bytes{1}},
        {SwfTag::ShowFrame, {}}},
       {"a tag could not be read: PlaceObject2 in frame 2 (its body ends early), and 1 more"}},
      {"a sprite whose tags are cut",
       {{SwfTag::DefineShape3, shape},
        {SwfTag::DefineSprite, cut(MovieWriter::SpriteBody(2, 1, {{SwfTag::ShowFrame, {}}}), 1)},
        {SwfTag::ShowFrame, {}}},
       {"a tag could not be read: DefineSprite in frame 1 (its tags are cut)"}},
      {"a place tag in a sprite",
       {{SwfTag::DefineShape3, shape},
        {SwfTag::ShowFrame, {}},
        {SwfTag::DefineSprite,
         MovieWriter::SpriteBody(2, 1, {{SwfTag::PlaceObject2, cut(place, 3)}, {SwfTag::ShowFrame, {}}})},
        {SwfTag::ShowFrame, {}}},
       {"a tag could not be read: PlaceObject2 in frame 1 of sprite 2 (its body ends early)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<SwfTag, Bytes>> tags = c.tags;
    tags.emplace_back(SwfTag::End, Bytes{});
    SwfMovie movie;
    ASSERT_TRUE(movie.LoadFromMemory(test::RawMovie(2000, 2000, tags)));
    EXPECT_EQ(movie.Damage(), c.damage);
  }
}

TEST(LosslessBitmaps, IndicesPastTheColourTableAreTransparentBlack) {
  // Every index 0..255 once; a table of two entries. Damaged movies carry such indices.
  Bytes rgbTable{255, 0, 0, 0, 0, 255};
  Bytes rgbaTable{255, 0, 0, 255, 0, 0, 255, 255};
  Bytes indices(256);
  for (int i = 0; i < 256; ++i) indices[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  TSWF_TAG_DefineBitsLossless plain;
  TSWF_TAG_DefineBitsLossless2 alpha;
  for (auto [tag, table] : {std::pair<TSWF_TAG_DefineBitsLossless*, Bytes>{&plain, rgbTable}, {&alpha, rgbaTable}}) {
    tag->BitmapFormat = TSWF_TAG_DefineBitsLossless::kColormapped;
    tag->BitmapWidth = 16;
    tag->BitmapHeight = 16;
    tag->BitmapColorTableSize = 1;
    table.insert(table.end(), indices.begin(), indices.end());
    tag->ZlibBitmapData = Deflate(table);
    const std::optional<DecodedBitmap> bitmap = DecodeLossless(*tag);
    ASSERT_TRUE(bitmap.has_value()) << tag->TagCode;
    ASSERT_EQ(bitmap->pixels.size(), 256u);
    EXPECT_EQ(bitmap->pixels[0], 0xFFFF0000u) << tag->TagCode;
    EXPECT_EQ(bitmap->pixels[1], 0xFF0000FFu) << tag->TagCode;
    for (std::size_t i = 2; i < 256; ++i) ASSERT_EQ(bitmap->pixels[i], 0u) << tag->TagCode << " index " << i;
  }
}

}  // namespace
}  // namespace vela
