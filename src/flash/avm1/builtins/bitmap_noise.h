#pragma once
// The pictures BitmapData.noise and BitmapData.perlinNoise make. Both come from the player's own
// random numbers (Park and Miller's generator), so a seed gives the same pixels there and here.

#include <cstdint>
#include <utility>
#include <vector>

#include "flash/movie/script_bitmap.h"

namespace vela::avm1 {

// Which channels get noise: the bits of BitmapDataChannel.
enum NoiseChannel : unsigned { kNoiseRed = 1, kNoiseGreen = 2, kNoiseBlue = 4, kNoiseAlpha = 8 };

struct RandomNoiseOptions {
  std::int32_t seed = 0;
  int low = 0;     // 0 to 255
  int high = 255;  // low to 255
  unsigned channels = kNoiseRed | kNoiseGreen | kNoiseBlue;
  bool grayScale = false;
};

// Each octave adds half the last one's amount: past 32 octaves none changes a level, and every
// octave costs a pass over the bitmap, so later ones are not worked out.
constexpr int kMostPerlinOctaves = 32;

struct PerlinNoiseOptions {
  double baseX = 0;  // the size of the pattern's features in pixels; 0 makes it flat that way
  double baseY = 0;
  int octaves = 1;
  std::int32_t seed = 0;
  bool stitch = false;        // tiles seamlessly
  bool fractalNoise = false;  // a fractal sum; otherwise turbulence
  unsigned channels = kNoiseRed | kNoiseGreen | kNoiseBlue;
  bool grayScale = false;
  std::vector<std::pair<double, double>> offsets;  // of each octave; (0, 0) where missing
};

// Every pixel of `bitmap`, row after row, from the seed's random numbers.
void FillWithRandomNoise(ScriptBitmap& bitmap, const RandomNoiseOptions& options);
// Every pixel of `bitmap` from Perlin noise. The player takes the levels as premultiplied ones,
// so alpha noise darkens nothing.
void FillWithPerlinNoise(ScriptBitmap& bitmap, const PerlinNoiseOptions& options);

}  // namespace vela::avm1
