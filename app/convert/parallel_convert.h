#pragma once
// Converts the imported files with several runs at once, each on its own share of the files.

#include <functional>
#include <string>

#include "driver/conversion_run.h"
#include "flash/player/flash_player.h"
#include "model/output_type_presets.h"
#include "startup/app_context.h"
#include "terminal_console.h"

namespace vela {

// Told of every source that was tried, with its record, when it has ended.
using FileEndedHandler = std::function<void(const ConversionRun::FileOutcome&, const TFileItem&)>;

// Up to `jobs` runs side by side; true when every file was converted. Flash movies share the one
// player, so they all go to the first run, one after another, each converted up to
// `longestMovieSeconds` of its time at most.
bool ConvertSideBySide(AppContext& context, const OutputTypePresets& presets, int presetRow,
                       const std::string& outputFolder, int jobs, FlashPlayer* player, double longestMovieSeconds,
                       const RunChoices& choices, const FileEndedHandler& onFileEnded);

}  // namespace vela
