#pragma once
// The readable table an output type's shipped preset file is made from: the type's settings as
// "key: value, value, ..." lines and one "preset:" row per built-in preset, columns split by "|".
// Lines starting with "#" and blank lines are ignored. Besides the nine columns every preset
// has, a tenth may give how H.264 spends its bits ("bit rate", "crf N" or "2pass") and an
// eleventh "crop" to cut black borders away.

#include <string>
#include <vector>

#include "core/result.h"
#include "model/output_type_settings.h"
#include "model/preset.h"
#include "model/preset_choices.h"

namespace vela {

struct PresetRow {
  std::string name;
  PresetValues values;
};

struct PresetTable {
  // What the user sees of the type: the player named on its button and in listings, the
  // button's icon and tool-tip, and the sub-folder proposed for its output.
  std::string player;
  std::string icon;
  std::string hint;
  std::string outputFolder;
  // What the player's device needs.
  bool thumbnails = false;
  bool transferOffer = false;
  std::int32_t kind = 0;
  std::string extension;
  std::string format;
  TextList videoFormats, videoSizes, videoFrameRates, videoBitrates;
  TextList audioFormats, audioBitrates, sampleRates, outputFormats;
  TextList videoProfiles;  // "codec profile [level]", optional
  TextList videoPeaks;     // "codec WxH kbps buffer", optional
  std::string colours;     // "bt601", or empty to keep the source's
  std::string subtitles;   // "soft", "burn", or empty
  bool fixedSizes = false;
  std::vector<PresetRow> presets;
};

// Parses and checks the table: every key once, every list filled, every preset value offered by
// the type's lists. Errors name the line.
Result<PresetTable> ParsePresetTable(const std::string& text);

// The preset file's list: "ITEMS" from the settings, one built-in preset per row.
void FillPresetList(const PresetTable& table, TProFileList& list);

}  // namespace vela
