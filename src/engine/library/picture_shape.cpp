/*
 * Turns the container's hints about rotation and pixel shape into plain numbers. The results of
 * ClockwiseRotation and PixelAspect are in the form DisplaySize takes, which then gives the size
 * as shown.
 */
#include "engine/library/picture_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

extern "C" {
#include <libavutil/display.h>
}

namespace vela::engine {

int ClockwiseRotation(const AVStream* stream) {
  double counterClockwise = 0;
  bool known = false;
  if (const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
    const double angle = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    // A matrix that yields no angle counts as absent, so the tag below is still tried.
    if (!std::isnan(angle)) {
      counterClockwise = angle;
      known = true;
    }
  }
  if (!known) {
    // Older muxers wrote the clockwise turn as a tag.
    if (const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0)) {
      counterClockwise = -std::strtod(tag->value, nullptr);
    }
  }
  // To the nearest quarter turn, clockwise, in [0, 360).
  long quarters = std::lround(-counterClockwise / 90.0) % 4;
  // The remainder keeps its sign in C++: 90 degrees counterclockwise gives -1, which becomes 3
  // quarters, or 270 clockwise.
  if (quarters < 0) quarters += 4;
  return static_cast<int>(quarters * 90);
}

AVRational PixelAspect(AVFormatContext* context, AVStream* stream) {
  const AVRational aspect = av_guess_sample_aspect_ratio(context, stream, nullptr);
  if (aspect.num <= 0 || aspect.den <= 0) return AVRational{1, 1};
  return aspect;
}

FrameSize DisplaySize(int width, int height, AVRational pixelAspect, int rotation) {
  // Halving before rounding gives the nearest even number, never below 2: 720x480 with 32:27
  // pixels is 853.33 wide and becomes 854x480, or 480x854 after a quarter turn.
  const auto even = [](double value) { return std::max(2, static_cast<int>(std::lround(value / 2)) * 2); };
  FrameSize size{even(width * av_q2d(pixelAspect)), even(height)};
  if (rotation == 90 || rotation == 270) std::swap(size.width, size.height);
  return size;
}

}  // namespace vela::engine
