#pragma once

#include <string>

#include "model/local_settings.h"
#include "model/output_type_settings.h"

namespace vela {

// The output folder proposed for output type n: the one last used for that type, else the
// user's videos folder followed by the type's sub-folder.
std::string ProposedOutputFolder(const TLocSetting& settings, int outputType, const std::string& typeSubFolder);

// The type's sub-folder: the one its preset file names, else the skin's ("OutPath" + n), which
// preset files made before types named their folder rely on.
std::string TypeSubFolder(const TMp4SettingObj& type, const std::string& skinSubFolder);

}  // namespace vela
