// The pictures of BitmapData.noise and perlinNoise, on the pixels directly.

#include <gtest/gtest.h>

#include <cstdlib>

#include "flash/avm1/builtins/bitmap_noise.h"
#include "flash/avm1/builtins/bitmap_pixels.h"

namespace vela::avm1 {
namespace {

ScriptBitmap Blank(int width, int height, bool transparent) {
  ScriptBitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.transparent = transparent;
  bitmap.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  return bitmap;
}

std::uint32_t At(const ScriptBitmap& bitmap, int x, int y) {
  return bitmap.pixels[static_cast<std::size_t>(y * bitmap.width + x)];
}

// Perlin noise of square features `base` pixels wide; the rest as the player's defaults.
PerlinNoiseOptions Perlin(double base, int octaves, std::int32_t seed, bool fractal) {
  PerlinNoiseOptions options;
  options.baseX = base;
  options.baseY = base;
  options.octaves = octaves;
  options.seed = seed;
  options.fractalNoise = fractal;
  return options;
}

int Level(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

TEST(RandomNoise, LevelsAreTheGeneratorsNumbersInTurn) {
  // Park and Miller's generator from 1 gives 16807, 282475249, 1622650073, ... and 1043618065
  // as its 10,000th number.
  ScriptBitmap colour = Blank(100, 100, false);
  FillWithRandomNoise(colour, {.seed = 1});
  EXPECT_EQ(At(colour, 0, 0), 0xFFA7F1D9u);

  ScriptBitmap gray = Blank(100, 100, false);
  FillWithRandomNoise(gray, {.seed = 1, .channels = kNoiseRed, .grayScale = true});
  EXPECT_EQ(At(gray, 0, 0), 0xFFA7A7A7u);
  EXPECT_EQ(At(gray, 1, 0), 0xFFF1F1F1u);
  EXPECT_EQ(At(gray, 99, 99), 0xFF111111u);

  // Seeds of 0 and below count from 1 upwards.
  for (const auto& [seed, same] : {std::pair{0, 1}, {-1, 2}, {-7, 8}}) {
    ScriptBitmap a = Blank(8, 8, false);
    ScriptBitmap b = Blank(8, 8, false);
    FillWithRandomNoise(a, {.seed = seed});
    FillWithRandomNoise(b, {.seed = same});
    EXPECT_EQ(a.pixels, b.pixels) << seed;
  }
}

TEST(RandomNoise, RangesChannelsAndAlpha) {
  // From 5: 84035, 1412376245, ... each taken modulo 3 above 10.
  ScriptBitmap ranged = Blank(1, 1, false);
  FillWithRandomNoise(ranged, {.seed = 5, .low = 10, .high = 12});
  EXPECT_EQ(At(ranged, 0, 0), 0xFF0C0C0Bu);

  // Channels left out stay 0; opaque bitmaps ignore the alpha channel and take no number for it.
  ScriptBitmap green = Blank(1, 1, false);
  FillWithRandomNoise(green, {.seed = 1, .channels = kNoiseGreen | kNoiseAlpha});
  EXPECT_EQ(At(green, 0, 0), 0xFF00A700u);

  // With alpha the pixel is premultiplied and reads back close to the numbers: alpha is the
  // fourth number, 984943658, whose low level 42 rounds the colours to steps of about 6.
  ScriptBitmap translucent = Blank(1, 1, true);
  FillWithRandomNoise(translucent, {.seed = 1, .channels = kNoiseRed | kNoiseGreen | kNoiseBlue | kNoiseAlpha});
  const std::uint32_t read = Unmultiplied(At(translucent, 0, 0));
  EXPECT_EQ(read >> 24, 984943658u % 256);
  EXPECT_NEAR(Level(read, 16), 0xA7, 6);
  EXPECT_NEAR(Level(read, 8), 0xF1, 6);
}

TEST(PerlinNoise, TheSeedMakesThePicture) {
  PerlinNoiseOptions options = Perlin(20, 3, 42, true);
  options.baseY = 10;
  ScriptBitmap first = Blank(48, 32, false);
  ScriptBitmap again = Blank(48, 32, false);
  ScriptBitmap other = Blank(48, 32, false);
  FillWithPerlinNoise(first, options);
  FillWithPerlinNoise(again, options);
  options.seed = 43;
  FillWithPerlinNoise(other, options);
  EXPECT_EQ(first.pixels, again.pixels);
  EXPECT_NE(first.pixels, other.pixels);
  // The fractal sum swings round the middle level.
  int below = 0, above = 0;
  for (std::uint32_t pixel : first.pixels) (Level(pixel, 16) < 128 ? below : above) += 1;
  EXPECT_GT(below, 100);
  EXPECT_GT(above, 100);

  // No octaves: the middle level for a fractal sum, nothing for turbulence; alpha full.
  for (const auto& [fractal, expected] : {std::pair{true, 0xFF7F7F7Fu}, {false, 0xFF000000u}}) {
    ScriptBitmap flat = Blank(4, 4, true);
    FillWithPerlinNoise(flat, Perlin(8, 0, 1, fractal));
    EXPECT_EQ(At(flat, 3, 3), expected) << fractal;
  }
}

TEST(PerlinNoise, StitchedPicturesTile) {
  // The last column leads into the first as smoothly as any column into the next.
  auto seam = [](bool stitch) {
    ScriptBitmap bitmap = Blank(64, 64, false);
    PerlinNoiseOptions options = Perlin(23, 2, 9, true);
    options.stitch = stitch;
    options.channels = kNoiseRed;
    FillWithPerlinNoise(bitmap, options);
    int seamStep = 0, largestStep = 0;
    for (int y = 0; y < 64; ++y) {
      seamStep = std::max(seamStep, std::abs(Level(At(bitmap, 63, y), 16) - Level(At(bitmap, 0, y), 16)));
      for (int x = 1; x < 64; ++x) {
        largestStep = std::max(largestStep, std::abs(Level(At(bitmap, x, y), 16) - Level(At(bitmap, x - 1, y), 16)));
      }
    }
    return std::pair{seamStep, largestStep};
  };
  const auto [stitchedSeam, stitchedStep] = seam(true);
  EXPECT_LE(stitchedSeam, stitchedStep);
  const auto [plainSeam, plainStep] = seam(false);
  EXPECT_GT(plainSeam, plainStep);
}

TEST(PerlinNoise, AlphaNoiseKeepsPixelsValidAndExtremesStayBounded) {
  ScriptBitmap bitmap = Blank(32, 32, true);
  PerlinNoiseOptions options = Perlin(10, 2, 578, true);
  options.channels = kNoiseRed | kNoiseGreen | kNoiseBlue | kNoiseAlpha;
  FillWithPerlinNoise(bitmap, options);
  bool translucent = false;
  for (std::uint32_t pixel : bitmap.pixels) {
    const int alpha = Level(pixel, 24);
    translucent |= alpha < 255;
    for (int shift : {16, 8, 0}) ASSERT_LE(Level(pixel, shift), alpha);
  }
  EXPECT_TRUE(translucent);

  // Octaves past any effect, frequencies past the lattice and NaN end with a picture.
  std::vector<PerlinNoiseOptions> extremes = {
      Perlin(1e-300, 2000000000, 0, false), Perlin(std::nan(""), 40, -2147483647 - 1, true), Perlin(1e300, 5, 3, true)};
  extremes[0].stitch = true;
  extremes[1].baseY = -3;
  extremes[2].baseY = 0.5;
  extremes[2].stitch = true;
  extremes[2].offsets = {{1e308, -1e308}, {std::nan(""), 0}};
  for (const PerlinNoiseOptions& extreme : extremes) {
    ScriptBitmap picture = Blank(16, 16, false);
    FillWithPerlinNoise(picture, extreme);
    EXPECT_EQ(Level(At(picture, 15, 15), 24), 255);
  }
}

}  // namespace
}  // namespace vela::avm1
