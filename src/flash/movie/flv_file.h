#pragma once
// FLV files that a movie's scripts play (NetStream): their video frames, in the codecs embedded
// video uses, with their times, and the data of their onMetaData event.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "flash/movie/swf_movie.h"

namespace vela {

struct FlvVideo {
  // The frames as embedded video holds them, numbered from 0; its size is left 0.
  VideoCharacter video;
  std::vector<std::uint32_t> times;  // milliseconds, by frame number
  std::uint32_t lastTime = 0;        // milliseconds of the last tag of any kind
  bool hasSound = false;
  Bytes metadata;  // the AMF0 values of the onMetaData tag after its name; empty without one
};

// None when the data is no FLV file. A file cut short keeps the tags read up to the cut.
std::optional<FlvVideo> ReadFlv(std::span<const std::uint8_t> data);

}  // namespace vela
