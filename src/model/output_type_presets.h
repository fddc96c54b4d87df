#pragma once
// The presets of the chosen output type and the rules for choosing, saving, updating and
// deleting them, without any window: the output settings page calls these with the values it
// reads back from its controls.

#include <memory>
#include <string>

#include "core/result.h"
#include "model/local_settings.h"
#include "model/output_type_settings.h"
#include "model/preset.h"
#include "model/preset_choices.h"

namespace vela {

inline constexpr const char* kPresetFolder = "Preset/";
inline constexpr const char* kMaintenanceFlagFile = "debug.ini";

class OutputTypePresets {
 public:
  // `appPath` is the application folder with a trailing "/".
  explicit OutputTypePresets(std::string appPath);

  // Loads "Preset/type<n>.pre" (a missing file gives an empty list), reads the type's settings,
  // picks the row stored as "OutProfile" + n (the first row when that is not a valid row) and
  // writes the list back. A file that exists but cannot be read is left untouched and gives an
  // empty list with nowhere to save; the status says so. The state is set up in every case.
  Status SelectOutputType(int n, const TLocSetting& localSettings);
  // As SelectOutputType, but only reads: a missing or unreadable file is an error and nothing
  // is written.
  Status ReadOutputType(int n, const TLocSetting& localSettings);

  int OutputType() const { return outputType_; }
  const TProFileList& Presets() const { return *list_; }
  const TMp4SettingObj& Settings() const { return *settings_; }
  int Count() const { return list_->Count(); }
  std::unique_ptr<TProfileItem> Preset(int row) const { return list_->Item(row); }
  // Row to select after SelectOutputType; -1 for an empty list.
  int InitialRow() const { return initialRow_; }

  std::string PresetFilePath(int n) const;
  // On while "debug.ini" exists in the application folder; tested anew on every call.
  bool MaintenanceMode() const;
  // A row exists and is the user's own, or maintenance mode is on.
  bool MayChange(int row) const;

  // Appends a preset named `name` with the chosen values and saves the file; an empty name does
  // nothing. The preset is built in when made in maintenance mode.
  Status SaveAs(const std::string& name, const PresetChoices& choices);
  // Writes the chosen values into the preset at `row` (and, in maintenance mode, `name`) and saves.
  Status Update(int row, const PresetChoices& choices, const std::string& name);
  Status Delete(int row);

 private:
  // Reads type n's file into a fresh list; `exists` tells whether there was one.
  Status LoadOutputType(int n, const TLocSetting& localSettings, bool& exists);
  Status SaveList();
  Status CheckChangeable(int row) const;

  std::string appPath_;
  int outputType_ = 0;
  int initialRow_ = -1;
  std::unique_ptr<TProFileList> list_;
  std::unique_ptr<TMp4SettingObj> settings_;
};

// The row to select for a stored index: the stored one when valid, else the first (or -1).
int PresetRowFor(int storedIndex, int count);

}  // namespace vela
