#pragma once
// Splits MPEG audio data into its frames by their headers, so that each frame can be decoded as
// one packet and the samples of a stream block are known before decoding.

#include <cstdint>
#include <span>
#include <vector>

namespace vela {

struct Mp3Frame {
  std::span<const std::uint8_t> bytes;
  int samples = 0;  // per channel
  int sampleRate = 0;
};

// The whole frames in `data`; bytes that hold no frame header are skipped.
std::vector<Mp3Frame> SplitMp3Frames(std::span<const std::uint8_t> data);

}  // namespace vela
