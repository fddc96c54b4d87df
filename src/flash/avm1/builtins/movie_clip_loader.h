#pragma once
// Loading files into clips and levels: MovieClipLoader, loadMovie and unloadMovie, the GetURL
// actions that load, and the loads the runtime completes after the tick that asked
// (movie_clip_loader.cpp).

#include <string>

#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

// Asks for `url` to be loaded into `target` (an empty url unloads its content).
void RequestLoad(Vm& vm, DisplayObject& target, const std::string& url, const Value& loader = Value());
// The same for a level (loadMovieNum); 0 is the root.
void RequestLevelLoad(Vm& vm, int level, const std::string& url, const Value& loader = Value());
// Loads the files asked for before this tick into their clips, telling their loaders.
void CompleteLoads(Vm& vm);
// Tells the loaders of the movies just loaded that their first frames have run.
void FinishLoads(Vm& vm);

}  // namespace vela::avm1
