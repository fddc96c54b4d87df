#pragma once
// One conversion: demux, decode, filter, encode, mux, with progress and stop requests.

#include "core/result.h"
#include "engine/engine_api.h"
#include "engine/library/job.h"

namespace vela::engine {

// VELA_RESULT_DONE, or VELA_RESULT_STOPPED when the callback asked to stop (the output written
// so far is finalised and kept). On failure nothing is left at the target that was not there.
Result<int> Transcode(const Job& job, VelaProgressCallback callback, void* user);

}  // namespace vela::engine
