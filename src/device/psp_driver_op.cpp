/*
 * Tells a device from other drives by looking for two nested folders below each root, and keeps
 * the roots that have both. DeviceVideoFolder serves the scan as well as later lookups of a single
 * root.
 */
#include "device/psp_driver_op.h"

#include <filesystem>
#include <system_error>

#include "core/file_utils.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

// The sub-folder of `folder` named `name`, the exact spelling first, then ignoring letter case.
std::optional<fs::path> SubFolder(const fs::path& folder, const std::string& name) {
  std::error_code error;
  // The exact name needs one lookup; the folder is listed only when that fails, as on a mount
  // where "mp_root" and "MP_ROOT" differ. A folder that cannot be read gives nothing.
  if (fs::is_directory(folder / name, error)) return folder / name;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (EqualsIgnoringCase(it->path().filename().string(), name) && it->is_directory(error)) return it->path();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DeviceVideoFolder(const std::string& root) {
  if (root.empty()) return std::nullopt;
  const auto mpRoot = SubFolder(root, "MP_ROOT");
  if (!mpRoot) return std::nullopt;
  const auto videos = SubFolder(*mpRoot, "100MNV01");
  if (!videos) return std::nullopt;
  return videos->string() + "/";
}

bool TPSPDriverOp::FindDevices() {
  Devices.clear();
  if (!roots_) return false;
  for (const std::string& root : roots_()) {
    if (DeviceVideoFolder(root)) Devices.push_back(root);
  }
  return !Devices.empty();
}

}  // namespace vela
