/*
 * Manages the presets of one output type at a time, in one list that the rows of all calls refer
 * to. When the shipped and user folders differ, the list holds the shipped presets first and the
 * user's own behind them, with shippedCount_ as the border; otherwise one file holds them all and
 * the border is 0. Loading a type must come first, as it sets the list, border and unreadable_
 * that the changing calls depend on. Those calls check first, then change the list, then save it.
 */
#include "model/output_type_presets.h"

#include <filesystem>

#include "core/file_utils.h"
#include "model/output_types.h"

namespace vela {

// With 3 presets, a stored 2 stays 2 and a stored 5 becomes 0; with no presets the result is -1.
int PresetRowFor(int storedIndex, int count) {
  if (storedIndex >= 0 && storedIndex < count) return storedIndex;
  return count > 0 ? 0 : -1;
}

namespace {

std::string PresetFileIn(const std::string& folder, int n) {
  return folder + kPresetFolder + OutputTypeFileName(n, kPresetFileExtension);
}

// A copy bound to its own new element.
std::unique_ptr<TProfileItem> CopyOf(const TProfileItem& preset) {
  // The fields are copied one by one, so a field added to TProfileItem must be added here too, or
  // it is lost whenever the user's own presets are loaded or saved apart.
  auto copy = std::make_unique<TProfileItem>();
  copy->FProfileName = preset.FProfileName;
  copy->FVideoQ = preset.FVideoQ;
  copy->FChannel = preset.FChannel;
  copy->FVideoFormat = preset.FVideoFormat;
  copy->FVideoFR = preset.FVideoFR;
  copy->FAudioFR = preset.FAudioFR;
  copy->FVideoSize = preset.FVideoSize;
  copy->FOutType = preset.FOutType;
  copy->FAudioQ = preset.FAudioQ;
  copy->FCanDel = preset.FCanDel;
  copy->FAudioFormat = preset.FAudioFormat;
  // Puts the values into the new element; until then they are only in the members.
  copy->StoreFields();
  return copy;
}

}  // namespace

OutputTypePresets::OutputTypePresets(const std::string& appPath) : OutputTypePresets(AppFolders::Portable(appPath)) {}

OutputTypePresets::OutputTypePresets(const AppFolders& folders)
    : shippedFolder_(folders.data),
      userFolder_(folders.userData),
      settingsFolder_(folders.settings),
      list_(std::make_unique<TProFileList>()),
      settings_(std::make_unique<TMp4SettingObj>()) {}

std::string OutputTypePresets::PresetFilePath(int n) const { return PresetFileIn(shippedFolder_, n); }

std::string OutputTypePresets::UserPresetFilePath(int n) const { return PresetFileIn(userFolder_, n); }

bool OutputTypePresets::MaintenanceMode() const {
  std::error_code error;
  return std::filesystem::exists(settingsFolder_ + kMaintenanceFlagFile, error);
}

Status OutputTypePresets::LoadUserPresets(const std::string& path) {
  std::error_code error;
  // No file simply means that the user has no presets of this type yet.
  if (!std::filesystem::exists(path, error)) return Status::Ok();
  TProFileList own;
  if (!own.LoadFromFile(path)) {
    return Status::Error("The file of your own presets \"" + path +
                         "\" cannot be read. It was left as it is; presets of this type cannot be saved until it "
                         "is repaired or removed.");
  }
  for (int row = 0; row < own.Count(); ++row) {
    // `own` ends with this function, so each row goes into list_ as a copy with its own element.
    auto copy = CopyOf(*own.Item(row));
    list_->AddChild(*copy);
  }
  return Status::Ok();
}

Status OutputTypePresets::LoadOutputType(int n, const TLocSetting& localSettings, bool& exists) {
  outputType_ = n;
  const std::string path = PresetFilePath(n);
  // A fresh list per type, so that a file that cannot be read never takes another type's place
  // and nothing is ever saved over it.
  list_ = std::make_unique<TProFileList>();
  std::error_code error;
  exists = std::filesystem::exists(path, error);
  bool unreadable = exists && !list_->LoadFromFile(path);
  settings_ = list_->Settings();
  // Counted before the user's presets are added. With 5 shipped and 2 own presets it is 5, and
  // rows 5 and 6 are the user's.
  shippedCount_ = KeptApart() ? list_->Count() : 0;
  Status own = Status::Ok();
  // The user's file is not read when the shipped one is unreadable. When only the user's file
  // fails, the shipped rows stay in the list, but unreadable_ still blocks saving.
  if (KeptApart() && !unreadable) {
    own = LoadUserPresets(UserPresetFilePath(n));
    if (!own) unreadable = true;
  }
  // Checked against the full list, since a stored row may be one of the user's own behind the
  // shipped ones.
  initialRow_ = PresetRowFor(localSettings.OutProfile(n, 0), list_->Count());
  // Set before the error returns below, so the state is complete even when loading fails.
  unreadable_ = unreadable;
  if (!own) return own;
  if (unreadable) {
    return Status::Error("The preset file \"" + path +
                         "\" cannot be read. It was left as it is; presets of this type cannot be saved until it "
                         "is repaired or removed.");
  }
  return Status::Ok();
}

Status OutputTypePresets::SelectOutputType(int n, const TLocSetting& localSettings) {
  bool exists = false;
  if (Status loaded = LoadOutputType(n, localSettings, exists); !loaded) return loaded;
  if (!KeptApart()) {
    // Written back as it was read; a file that can only be read is no reason to stop.
    const std::string path = PresetFilePath(n);
    std::error_code error;
    std::filesystem::create_directories(shippedFolder_ + kPresetFolder, error);
    (void)list_->SaveToFile(path);
  }
  return Status::Ok();
}

Status OutputTypePresets::ReadOutputType(int n, const TLocSetting& localSettings) {
  bool exists = false;
  if (Status loaded = LoadOutputType(n, localSettings, exists); !loaded) return loaded;
  // LoadOutputType accepts a missing file and leaves the state set up, so its absence is reported
  // only here.
  if (!exists) return Status::Error("There is no preset file \"" + PresetFilePath(n) + "\".");
  return Status::Ok();
}

// Rows below shippedCount_ are refused even in maintenance mode. With a single file that count is
// 0, and FCanDel decides outside maintenance mode.
bool OutputTypePresets::MayChange(int row) const {
  if (row < 0 || row >= Count() || row < shippedCount_) return false;
  return MaintenanceMode() || Preset(row)->FCanDel;
}

Status OutputTypePresets::CheckChangeable(int row) const {
  if (row < 0 || row >= Count()) return Status::Error("No preset is selected.");
  if (!MayChange(row)) {
    return Status::Error("The preset \"" + Preset(row)->FProfileName + "\" is built in and cannot be changed.");
  }
  return Status::Ok();
}

Status OutputTypePresets::SaveList() {
  if (KeptApart()) {
    if (unreadable_) return Status::Error("The file of your own presets cannot be read, so it is not written.");
    // Only the user's own rows: the shipped ones are read anew from the program at every start.
    TProFileList own;
    // Starting at the border keeps shipped presets out of the user's file, where they would show
    // up twice at the next load.
    for (int row = shippedCount_; row < Count(); ++row) {
      auto copy = CopyOf(*Preset(row));
      own.AddChild(*copy);
    }
    const std::string path = UserPresetFilePath(outputType_);
    std::error_code error;
    std::filesystem::create_directories(userFolder_ + kPresetFolder, error);
    if (own.SaveToFile(path)) return Status::Ok();
    return Status::Error("Cannot write the preset file \"" + path + "\".");
  }
  if (list_->Save()) return Status::Ok();
  // Needed for the message only: a list without a file name of its own is reported under the
  // type's path.
  const std::string path = list_->FileName().empty() ? PresetFilePath(outputType_) : list_->FileName();
  return Status::Error("Cannot write the preset file \"" + path + "\".");
}

Status OutputTypePresets::CheckNameFree(const std::string& name, int exceptRow) const {
  for (int row = 0; row < Count(); ++row) {
    // Letter case does not count, so "ipod" clashes with "iPod"; the message shows the name as the
    // existing preset spells it.
    if (row != exceptRow && EqualsIgnoringCase(Preset(row)->FProfileName, name)) {
      return Status::Error("A preset named \"" + Preset(row)->FProfileName + "\" exists already. Choose another name.");
    }
  }
  return Status::Ok();
}

Status OutputTypePresets::SaveAs(const std::string& name, const PresetChoices& choices) {
  if (name.empty()) return Status::Ok();
  // No row is -1, so every preset is compared.
  if (Status free = CheckNameFree(name, -1); !free) return free;
  // The choices are read before anything changes, so a bad value leaves the list as it was.
  auto values = ReadChoices(choices);
  if (!values) return values.status();
  TProfileItem preset;
  preset.FProfileName = name;
  ApplyValues(values.value(), preset);
  // A preset made in maintenance mode counts as built in, and MayChange then allows changing it
  // only in that mode.
  preset.FCanDel = !MaintenanceMode();
  preset.StoreFields();
  list_->AddChild(preset);
  return SaveList();
}

Status OutputTypePresets::Update(int row, const PresetChoices& choices, const std::string& name) {
  if (Status allowed = CheckChangeable(row); !allowed) return allowed;
  auto values = ReadChoices(choices);
  if (!values) return values.status();
  const bool maintenance = MaintenanceMode();
  if (maintenance) {
    // The preset's own row is left out, or keeping its name would be refused as a duplicate.
    if (Status free = CheckNameFree(name, row); !free) return free;
  }
  auto preset = Preset(row);
  ApplyValues(values.value(), *preset);
  // In maintenance mode this also turns a user's preset into a built-in one; outside it, only
  // presets that already had FCanDel set get this far.
  preset->FCanDel = !maintenance;
  if (maintenance) preset->FProfileName = name;
  // Preset returned an object owned here, so the new values reach the list's element only through
  // this call.
  preset->StoreFields();
  return SaveList();
}

Status OutputTypePresets::Delete(int row) {
  if (Status allowed = CheckChangeable(row); !allowed) return allowed;
  // Later rows move up by one. Shipped rows were refused above, so shippedCount_ still marks the
  // border.
  list_->Delete(row);
  return SaveList();
}

}  // namespace vela
