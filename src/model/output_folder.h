#pragma once

#include <string>

#include "model/local_settings.h"

namespace vela {

// The output folder proposed for output type n: the one last used for that type, else the
// user's videos folder followed by the skin's sub-folder for the type.
std::string ProposedOutputFolder(const TLocSetting& settings, int outputType, const std::string& skinSubFolder);

}  // namespace vela
