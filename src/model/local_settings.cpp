#include "model/local_settings.h"

#include <filesystem>

namespace vela {

void TLocSetting::StoreFields() {
  WriteText("iPodPath", iPodPath);
  WriteText("PSPPath", PSPPath);
  WriteText("PDAPath", PDAPath);
  WriteText("AppleTVPath", AppleTVPath);
  WriteText("Mp4Path", Mp4Path);
  WriteText("A3GPPath", A3GPPath);
}

void TLocSetting::LoadFields() {
  iPodPath = ReadText("iPodPath", iPodPath);
  PSPPath = ReadText("PSPPath", PSPPath);
  PDAPath = ReadText("PDAPath", PDAPath);
  AppleTVPath = ReadText("AppleTVPath", AppleTVPath);
  Mp4Path = ReadText("Mp4Path", Mp4Path);
  A3GPPath = ReadText("A3GPPath", A3GPPath);
}

std::string TLocSetting::LastPath(int outputType) const {
  return ReadText("LASTPATH" + std::to_string(outputType));
}

void TLocSetting::SetLastPath(int outputType, const std::string& folder) {
  WriteText("LASTPATH" + std::to_string(outputType), folder);
}

std::int32_t TLocSetting::OutProfile(int outputType, std::int32_t fallback) const {
  return ReadInteger("OutProfile" + std::to_string(outputType), fallback);
}

void TLocSetting::SetOutProfile(int outputType, std::int64_t row) {
  WriteInt64("OutProfile" + std::to_string(outputType), row);
}

void TPSPInfomation::LoadInfo() {
  std::error_code error;
  if (!std::filesystem::exists(FilePath(), error)) return;
  if (LoadFromFile(FilePath())) LoadFields();
}

bool TPSPInfomation::SaveInfo() {
  StoreFields();
  return SaveToFile(FilePath());
}

}  // namespace vela
