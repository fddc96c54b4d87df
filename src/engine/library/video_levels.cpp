#include "engine/library/video_levels.h"

#include <iterator>

namespace vela::engine {
namespace {

struct Mpeg4Level {
  int level;
  std::int64_t macroblocksPerFrame;
  std::int64_t macroblocksPerSecond;
  std::int64_t kbps;
};

// ISO/IEC 14496-2 Annex N, Simple Profile.
const Mpeg4Level kMpeg4Simple[] = {
    {1, 99, 1485, 64},      {2, 396, 5940, 128},    {3, 396, 11880, 384},
    {4, 1200, 36000, 4000}, {5, 1620, 40500, 8000}, {6, 3600, 108000, 12000},
};

struct H263LevelRow {
  int level;
  int width;  // largest picture
  int height;
  double framesPerSecond;         // at that picture
  double smallerFramesPerSecond;  // at a quarter of it (QCIF when the largest is CIF)
  std::int64_t kbps;
};

// ITU-T H.263 Annex X, Profile 0, in the order a decoder's capability grows.
const H263LevelRow kH263[] = {
    {10, 176, 144, 30000.0 / 2002, 30000.0 / 2002, 64},
    {45, 176, 144, 30000.0 / 2002, 30000.0 / 2002, 128},
    {20, 352, 288, 30000.0 / 2002, 30000.0 / 1001, 128},
    {30, 352, 288, 30000.0 / 1001, 30000.0 / 1001, 384},
    {40, 352, 288, 30000.0 / 1001, 30000.0 / 1001, 2048},
    {50, 352, 288, 60000.0 / 1001, 60000.0 / 1001, 4096},
    {60, 720, 288, 50, 50, 8192},
    {70, 720, 576, 50, 50, 16384},
};

// A frame rate a hair above a limit (29.97 against 30000/1001) still fits it.
bool AtMost(double value, double limit) { return value <= limit * 1.001; }

}  // namespace

int Mpeg4SimpleLevel(int width, int height, double framesPerSecond, std::int64_t bitRate) {
  const std::int64_t macroblocks = static_cast<std::int64_t>((width + 15) / 16) * ((height + 15) / 16);
  for (const Mpeg4Level& row : kMpeg4Simple) {
    if (macroblocks <= row.macroblocksPerFrame && AtMost(macroblocks * framesPerSecond, row.macroblocksPerSecond) &&
        bitRate <= row.kbps * 1000) {
      return row.level;
    }
  }
  return kMpeg4Simple[std::size(kMpeg4Simple) - 1].level;
}

int H263Level(int width, int height, double framesPerSecond, std::int64_t bitRate) {
  for (const H263LevelRow& row : kH263) {
    if (width > row.width || height > row.height || bitRate > row.kbps * 1000) continue;
    const bool quarter = width * 2 <= row.width && height * 2 <= row.height;
    if (AtMost(framesPerSecond, quarter ? row.smallerFramesPerSecond : row.framesPerSecond)) return row.level;
  }
  return kH263[std::size(kH263) - 1].level;
}

}  // namespace vela::engine
