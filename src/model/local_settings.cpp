/*
 * Stores settings under fixed names in the nodes of two small settings files. The path members
 * travel through field tables when StoreFields and LoadFields run, while the other settings are
 * read and written directly on the node by their accessors. Settings kept per output type add its
 * number to the name, so type 3 uses "LASTPATH3" and "OutProfile3".
 */
#include "model/local_settings.h"

#include <cmath>
#include <filesystem>

#include "core/stored_fields.h"

namespace vela {
namespace {

const StoredField<TLocSetting> kLocSettingFields[] = {
    {"iPodPath", &TLocSetting::iPodPath}, {"PSPPath", &TLocSetting::PSPPath},
    {"PDAPath", &TLocSetting::PDAPath},   {"AppleTVPath", &TLocSetting::AppleTVPath},
    {"Mp4Path", &TLocSetting::Mp4Path},   {"A3GPPath", &TLocSetting::A3GPPath},
};

const StoredField<TPSPInfomation> kPSPInfomationFields[] = {{"FLastSrcPath", &TPSPInfomation::FLastSrcPath}};

}  // namespace

void TLocSetting::StoreFields() { StoreFieldTable(*this, kLocSettingFields); }

void TLocSetting::LoadFields() { LoadFieldTable(*this, kLocSettingFields); }

std::optional<double> TLocSetting::MaxFlashSeconds() const {
  const double seconds = ReadFloat("MaxFlashSeconds", 0);
  // Written as a negated test so that a NaN, which compares false with everything, is refused as
  // well as zero and negative numbers.
  if (!(seconds > 0) || !std::isfinite(seconds)) return std::nullopt;
  return seconds;
}

std::string TLocSetting::LastPath(int outputType) const { return ReadText("LASTPATH" + std::to_string(outputType)); }

void TLocSetting::SetLastPath(int outputType, const std::string& folder) {
  WriteText("LASTPATH" + std::to_string(outputType), folder);
}

std::int32_t TLocSetting::OutProfile(int outputType, std::int32_t fallback) const {
  return ReadInteger("OutProfile" + std::to_string(outputType), fallback);
}

void TLocSetting::SetOutProfile(int outputType, std::int64_t row) {
  WriteInt64("OutProfile" + std::to_string(outputType), row);
}

void TPSPInfomation::StoreFields() { StoreFieldTable(*this, kPSPInfomationFields); }

void TPSPInfomation::LoadFields() { LoadFieldTable(*this, kPSPInfomationFields); }

void TPSPInfomation::LoadInfo() {
  std::error_code error;
  // With an error code, exists does not throw; a path that cannot be examined counts as missing.
  if (!std::filesystem::exists(FilePath(), error)) return;
  if (LoadFromFile(FilePath())) LoadFields();
}

bool TPSPInfomation::SaveInfo() {
  // The members must reach the node first, or the file would be saved with their old values.
  StoreFields();
  return SaveToFile(FilePath());
}

}  // namespace vela
