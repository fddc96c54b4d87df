#pragma once
// The command-line dialect: an ffmpeg-style argument vector becomes a job description.

#include <string>
#include <vector>

#include "core/result.h"
#include "engine/library/job.h"

namespace vela::engine {

// Options before an "-i" belong to that input, the rest to the one output file, which is the
// only argument that is not an option or its value. arguments[0] is the program token.
Result<Job> ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace vela::engine
