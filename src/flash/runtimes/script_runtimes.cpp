/*
 * Chooses between two runtimes by one question to the movie and moves the host into the one it
 * makes; both get the same listener, which may be null.
 */
#include "flash/runtimes/script_runtimes.h"

#include "flash/avm1/movie_scripts.h"
#include "flash/avm2/movie_scripts.h"
#include "flash/movie/swf_movie.h"

namespace vela {

std::unique_ptr<ScriptRuntime> StartScriptRuntime(const SwfMovie& movie, ScriptHost host, ScriptLimits limits,
                                                  StageListener* listener) {
  if (movie.ActionScript3()) return std::make_unique<avm2::MovieScripts>(movie, std::move(host), listener);
  return std::make_unique<avm1::MovieScripts>(movie, std::move(host), limits, listener);
}

}  // namespace vela
