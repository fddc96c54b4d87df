#pragma once
// Splits Speex data into its frames. Nothing in the data sizes a frame; its mode numbers say how
// many bits it holds. Frames are taken to start on a byte, as Flash writes them.

#include <cstdint>
#include <span>
#include <vector>

namespace vela {

// The frames in `data`, terminators dropped; from the first frame that cannot be sized on, the
// rest is handed on as one piece.
std::vector<std::span<const std::uint8_t>> SplitSpeexFrames(std::span<const std::uint8_t> data);

}  // namespace vela
