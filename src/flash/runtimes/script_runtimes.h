#pragma once
// The script runtime that runs a movie's scripts: the one place that knows which runtimes exist,
// so that the player and the sound pass hold every movie by the same seam (ScriptRuntime).

#include <memory>

#include "flash/movie/display_list.h"
#include "flash/movie/script_runtime.h"

namespace vela {

// The runtime for `movie`, with the stage it plays: made here, it has played its first tick on
// return, told to `listener` from the start when there is one. ActionScript 1/2 runs in avm1,
// ActionScript 3 in avm2 (which keeps its own bounds instead of `limits`).
std::unique_ptr<ScriptRuntime> StartScriptRuntime(const SwfMovie& movie, ScriptHost host, ScriptLimits limits = {},
                                                  StageListener* listener = nullptr);

}  // namespace vela
