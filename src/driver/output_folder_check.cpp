/*
 * Proves that a folder can take output by creating it if needed and then writing a probe file,
 * each failure giving its own message.
 */
#include "driver/output_folder_check.h"

#include <filesystem>
#include <fstream>

#include "core/guid.h"

namespace fs = std::filesystem;

namespace vela {

Status CheckOutputFolder(const std::string& folder) {
  std::error_code error;
  if (folder.empty()) return Status::Error("Create Output path failed.");
  if (!fs::exists(folder, error)) fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) return Status::Error("Create Output path failed.");

  // The fresh GUID keeps the probe from overwriting a file already in the folder.
  const std::string testFile = folder + "/" + NewGuid() + ".tet";
  { std::ofstream out(testFile, std::ios::binary); }
  if (fs::exists(testFile, error)) {
    fs::remove(testFile, error);
    return Status::Ok();
  }
  return Status::Error("Can not create test file, please check this path allow write!");
}

}  // namespace vela
