#include "model/output_folder.h"

#include <cstdlib>

#include "core/file_utils.h"

namespace vela {

std::string ProposedOutputFolder(const TLocSetting& settings, int outputType, const std::string& skinSubFolder) {
  std::string folder = settings.LastPath(outputType);
  if (!folder.empty()) return folder;
  const char* home = std::getenv("HOME");
  std::string base = home != nullptr && *home != '\0' ? std::string(home) : ProgramFolder();
  if (base.back() != '/') base += '/';
  return base + "MediaOut/" + skinSubFolder;
}

}  // namespace vela
