#include "flash/runtimes/script_runtimes.h"

#include "flash/avm1/movie_scripts.h"

namespace vela {

std::unique_ptr<ScriptRuntime> StartScriptRuntime(const SwfMovie& movie, ScriptHost host, ScriptLimits limits,
                                                  StageListener* listener) {
  return std::make_unique<avm1::MovieScripts>(movie, std::move(host), limits, listener);
}

}  // namespace vela
