#pragma once
// Finding attached PSPs: a drive is one when its root holds the video folder "MP_ROOT/100MNV01/",
// whatever the letter case (the stick's FAT file system ignores it).

#include <optional>
#include <string>
#include <vector>

#include "device/drive_roots.h"

namespace vela {

inline constexpr const char* kDeviceVideoFolder = "MP_ROOT/100MNV01/";

// The video folder under `root` as it is spelled on the drive, with a trailing "/"; nothing when
// the drive has none.
std::optional<std::string> DeviceVideoFolder(const std::string& root);

class TPSPDriverOp {
 public:
  explicit TPSPDriverOp(DriveRootsSource roots = MountedDriveRoots) : roots_(std::move(roots)) {}

  // Refills Devices; true when at least one device was found.
  bool FindDevices();

  // Roots of the attached devices, in the order the drives are listed.
  std::vector<std::string> Devices;

 private:
  DriveRootsSource roots_;
};

}  // namespace vela
