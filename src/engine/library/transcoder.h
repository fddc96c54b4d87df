#pragma once
// One conversion: demux, decode, filter, encode, mux, with progress and stop requests.

#include <string>

#include "core/result.h"
#include "engine/engine_api.h"
#include "engine/library/job.h"

namespace vela::engine {

// VELA_RESULT_DONE, or VELA_RESULT_STOPPED when the callback asked to stop (the output written
// so far is finalised and kept; a stop in the first of two passes leaves none). On failure
// nothing is left at the target that was not there. `notes`, when given, receives lines for the
// log: what was done to the pictures and tracks, and a note on a source that was damaged but
// still converted.
Result<int> Transcode(const Job& job, VelaProgressCallback callback, void* user, std::string* notes = nullptr);

}  // namespace vela::engine
