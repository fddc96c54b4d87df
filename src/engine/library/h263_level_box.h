#pragma once
// The level an H.263 track of an MP4-family file states in its "d263" box. FFmpeg's muxer always
// writes level 10 there; the finished file is mended in place once it is written.

#include <string>

#include "core/result.h"

namespace vela::engine {

// Sets the level byte of every "d263" box under moov/trak/mdia/minf/stbl/stsd/s263 of `path`.
Status SetH263Level(const std::string& path, int level);

}  // namespace vela::engine
