#pragma once
// The presets of the chosen output type and the rules for choosing, saving, updating and
// deleting them, without any window: the output settings page calls these with the values it
// reads back from its controls.

#include <memory>
#include <string>

#include "core/app_folders.h"
#include "core/result.h"
#include "model/local_settings.h"
#include "model/output_type_settings.h"
#include "model/preset.h"
#include "model/preset_choices.h"

namespace vela {

inline constexpr const char* kPresetFolder = "Preset/";
inline constexpr const char* kPresetFileExtension = ".pre";
inline constexpr const char* kMaintenanceFlagFile = "debug.ini";

class OutputTypePresets {
 public:
  // `appPath` is the application folder with a trailing "/": one preset file per type, read and
  // written there.
  explicit OutputTypePresets(const std::string& appPath);
  // The shipped files are read from `folders.data`; when the user's folder is another one, the
  // user's own presets are kept there, apart, so that a new shipped file never loses them.
  explicit OutputTypePresets(const AppFolders& folders);

  // Loads "Preset/type<n>.pre" (a missing file gives an empty list) and the user's own presets
  // after it, reads the type's settings and picks the row stored as "OutProfile" + n (the first
  // row when that is not a valid row). A single file is written back when it can be; a failure
  // to write is no error. A file that exists but cannot be read is left untouched and gives an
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

  // The shipped file of type n, and the file the user's presets are written to.
  std::string PresetFilePath(int n) const;
  std::string UserPresetFilePath(int n) const;
  // Rows from the shipped file when the user's presets are kept apart; they are never changed.
  int ShippedCount() const { return shippedCount_; }
  // On while "debug.ini" exists in the settings folder; tested anew on every call.
  bool MaintenanceMode() const;
  // A row exists and is the user's own, or maintenance mode is on.
  bool MayChange(int row) const;

  // Appends a preset named `name` with the chosen values and saves the file; an empty name does
  // nothing, a name that exists already is refused. The preset is built in when made in
  // maintenance mode.
  Status SaveAs(const std::string& name, const PresetChoices& choices);
  // Writes the chosen values into the preset at `row` (and, in maintenance mode, `name`) and saves.
  Status Update(int row, const PresetChoices& choices, const std::string& name);
  Status Delete(int row);

 private:
  // Reads type n's file into a fresh list; `exists` tells whether there was one.
  Status LoadOutputType(int n, const TLocSetting& localSettings, bool& exists);
  Status SaveList();
  Status CheckChangeable(int row) const;
  // No preset but the one at `exceptRow` has `name` (letter case ignored).
  Status CheckNameFree(const std::string& name, int exceptRow) const;

  bool KeptApart() const { return shippedFolder_ != userFolder_; }
  Status LoadUserPresets(const std::string& path);

  std::string shippedFolder_;
  std::string userFolder_;
  std::string settingsFolder_;
  int shippedCount_ = 0;
  bool unreadable_ = false;  // a file of this type could not be read: nothing is written
  int outputType_ = 0;
  int initialRow_ = -1;
  std::unique_ptr<TProFileList> list_;
  std::unique_ptr<TMp4SettingObj> settings_;
};

// The row to select for a stored index: the stored one when valid, else the first (or -1).
int PresetRowFor(int storedIndex, int count);

}  // namespace vela
