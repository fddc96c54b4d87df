/*
 * Picks output folders by fallback, taking an empty text to mean that none was set.
 */
#include "model/output_folder.h"

#include "core/app_folders.h"

namespace vela {

std::string ProposedOutputFolder(const TLocSetting& settings, int outputType, const std::string& typeSubFolder) {
  std::string folder = settings.LastPath(outputType);
  if (!folder.empty()) return folder;
  // Joined as they stand, so a separator must already be in one of the parts.
  return UserVideosFolder() + typeSubFolder;
}

std::string TypeSubFolder(const TMp4SettingObj& type, const std::string& skinSubFolder) {
  std::string folder = type.OutputFolder();
  return folder.empty() ? skinSubFolder : folder;
}

}  // namespace vela
