/*
 * Turns interleaved stereo floats into 16-bit samples at the end of the caller's vector, taking
 * the mean of left and right for one channel.
 */
#include "flash/sound/pcm16.h"

#include <algorithm>
#include <cmath>

namespace vela {

namespace {

// Without the clamp, 1.5 would become 49150, which 16 bits cannot hold.
std::int16_t ToSample(float value) {
  return static_cast<std::int16_t>(std::lrint(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

void AppendPcm16(std::span<const float> stereo, int channels, std::vector<std::int16_t>& out) {
  const std::size_t frames = stereo.size() / 2;
  out.reserve(out.size() + frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const float left = stereo[i * 2];
    const float right = stereo[i * 2 + 1];
    if (channels == 1) {
      out.push_back(ToSample((left + right) * 0.5f));
    } else {
      out.push_back(ToSample(left));
      out.push_back(ToSample(right));
    }
  }
}

}  // namespace vela
