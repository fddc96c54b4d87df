#pragma once
// Converts the imported files with several runs at once, each on its own share of the files.

#include <string>

#include "flash/player/flash_player.h"
#include "model/output_type_presets.h"
#include "startup/app_context.h"

namespace vela {

// Up to `jobs` runs side by side; true when every file was converted. Flash movies share one
// frame folder and one sound file, so they all go to the first run, one after another.
bool ConvertSideBySide(AppContext& context, const OutputTypePresets& presets, int presetRow,
                       const std::string& outputFolder, int jobs, FlashPlayer* player);

}  // namespace vela
