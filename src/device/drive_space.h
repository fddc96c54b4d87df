#pragma once
// Size and free space of a drive.

#include <cstdint>
#include <optional>
#include <string>

namespace vela {

struct TDriveSpace {
  std::uint64_t TotalBytes = 0;
  std::uint64_t FreeBytes = 0;  // what the user may still write
  int UsedPercent = 0;          // whole percent, rounded down
};

// Figures of the file system holding `rootPath`; nothing when it cannot be asked or is empty.
std::optional<TDriveSpace> DriveSpace(const std::string& rootPath);

}  // namespace vela
