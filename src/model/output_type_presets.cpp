#include "model/output_type_presets.h"

#include <filesystem>

namespace vela {

int PresetRowFor(int storedIndex, int count) {
  if (storedIndex >= 0 && storedIndex < count) return storedIndex;
  return count > 0 ? 0 : -1;
}

OutputTypePresets::OutputTypePresets(std::string appPath)
    : appPath_(std::move(appPath)),
      list_(std::make_unique<TProFileList>()),
      settings_(std::make_unique<TMp4SettingObj>()) {}

std::string OutputTypePresets::PresetFilePath(int n) const {
  return appPath_ + kPresetFolder + "type" + std::to_string(n) + ".pre";
}

bool OutputTypePresets::MaintenanceMode() const {
  std::error_code error;
  return std::filesystem::exists(appPath_ + kMaintenanceFlagFile, error);
}

Status OutputTypePresets::LoadOutputType(int n, const TLocSetting& localSettings, bool& exists) {
  outputType_ = n;
  const std::string path = PresetFilePath(n);
  // A fresh list per type, so that a file that cannot be read never takes another type's place
  // and nothing is ever saved over it.
  list_ = std::make_unique<TProFileList>();
  std::error_code error;
  exists = std::filesystem::exists(path, error);
  const bool unreadable = exists && !list_->LoadFromFile(path);
  settings_ = list_->Settings();
  initialRow_ = PresetRowFor(localSettings.OutProfile(n, 0), list_->Count());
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
  const std::string path = PresetFilePath(n);
  std::error_code error;
  std::filesystem::create_directories(appPath_ + kPresetFolder, error);
  if (!list_->SaveToFile(path)) return Status::Error("Cannot write the preset file \"" + path + "\".");
  return Status::Ok();
}

Status OutputTypePresets::ReadOutputType(int n, const TLocSetting& localSettings) {
  bool exists = false;
  if (Status loaded = LoadOutputType(n, localSettings, exists); !loaded) return loaded;
  if (!exists) return Status::Error("There is no preset file \"" + PresetFilePath(n) + "\".");
  return Status::Ok();
}

bool OutputTypePresets::MayChange(int row) const {
  if (row < 0 || row >= Count()) return false;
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
  if (list_->Save()) return Status::Ok();
  const std::string path = list_->FileName().empty() ? PresetFilePath(outputType_) : list_->FileName();
  return Status::Error("Cannot write the preset file \"" + path + "\".");
}

Status OutputTypePresets::SaveAs(const std::string& name, const PresetChoices& choices) {
  if (name.empty()) return Status::Ok();
  auto values = ReadChoices(choices);
  if (!values) return values.status();
  TProfileItem preset;
  preset.FProfileName = name;
  ApplyValues(values.value(), preset);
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
  auto preset = Preset(row);
  ApplyValues(values.value(), *preset);
  preset->FCanDel = !maintenance;
  if (maintenance) preset->FProfileName = name;
  preset->StoreFields();
  return SaveList();
}

Status OutputTypePresets::Delete(int row) {
  if (Status allowed = CheckChangeable(row); !allowed) return allowed;
  list_->Delete(row);
  return SaveList();
}

}  // namespace vela
