#pragma once

#include <string>

#include "core/result.h"

namespace vela {

// Makes sure the output folder exists (creating it with its parents) and that a file can be
// written into it, by writing and deleting an empty test file. The failure message is one of
// the two reasons the log shows.
Status CheckOutputFolder(const std::string& folder);

}  // namespace vela
