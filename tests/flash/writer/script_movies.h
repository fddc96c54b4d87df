#pragma once
// Movies whose scripts steer them, for the fuzzer's seeds and the script benchmark.

#include <string>
#include <utility>
#include <vector>

#include "flash/format/byte_stream.h"

namespace vela::test {

// `sprites` sprites, each moved and turned a little by its onEnterFrame handler every tick, on a
// root timeline stopped at its only frame.
Bytes EnterFrameSprites(int sprites);

// Small movies that use timeline control, clips made by scripts, functions, objects and loops.
std::vector<std::pair<std::string, Bytes>> ScriptedMovies();

}  // namespace vela::test
