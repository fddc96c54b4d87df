#pragma once
// Asks the engine for the media report of a file.

#include <string>

#include "core/result.h"

namespace vela {

// The report text (parse it with TFileInfo). Fails when the engine cannot be loaded, the path
// is longer than the engine accepts (255 characters), or the engine has no report for it.
Result<std::string> ReadMediaReport(const std::string& appFolder, const std::string& path);

}  // namespace vela
