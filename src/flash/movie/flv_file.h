#pragma once
// FLV files that a movie's scripts play (NetStream): their video frames, in the codecs embedded
// video uses, with their times, their sound, and the data of their onMetaData event.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "flash/movie/swf_movie.h"

namespace vela {

// The sound of an FLV file: the tags of its first sound format, coded as in a movie's sounds.
struct FlvSound {
  std::uint8_t format = 0;  // codec, rate, size and channels packed as in DefineSound
  std::uint32_t start = 0;  // milliseconds of the first sound tag
  Bytes config;             // AAC: the decoder's configuration
  std::vector<Bytes> blocks;
};

struct FlvVideo {
  // The frames as embedded video holds them, numbered from 0; its size is left 0.
  VideoCharacter video;
  std::vector<std::uint32_t> times;       // milliseconds, by frame number
  std::uint32_t lastTime = 0;             // milliseconds of the last tag of any kind
  std::shared_ptr<const FlvSound> sound;  // none without sound tags
  Bytes metadata;                         // the AMF0 values of the onMetaData tag after its name; empty without one
};

// None when the data is no FLV file. A file cut short keeps the tags read up to the cut.
std::optional<FlvVideo> ReadFlv(std::span<const std::uint8_t> data);

}  // namespace vela
