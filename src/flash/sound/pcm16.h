#pragma once
// The mixer's stereo floats as 16-bit samples: clipped to full scale, and folded to one channel
// for mono.

#include <cstdint>
#include <span>
#include <vector>

namespace vela {

void AppendPcm16(std::span<const float> stereo, int channels, std::vector<std::int16_t>& out);

}  // namespace vela
