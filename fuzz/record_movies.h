#pragma once
// Small movies for the fuzzers' seeds: one or a few records of each kind the reader and the
// player know (every bitmap format, shape version, font, text, morph, button, sound, video and
// action record, and the control tags), each in a movie of one frame, so that mutations reach
// inside them.

#include <string>
#include <utility>
#include <vector>

#include "flash/format/byte_stream.h"

namespace vela::fuzz {

std::vector<std::pair<std::string, Bytes>> RecordMovies();

}  // namespace vela::fuzz
