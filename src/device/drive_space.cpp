/*
 * Turns the block counts of statvfs into bytes and a percentage; a failed call or a file system of
 * size zero, which would mean dividing by zero, gives nothing.
 */
#include "device/drive_space.h"

#include <cmath>

#include <sys/statvfs.h>

namespace vela {

std::optional<TDriveSpace> DriveSpace(const std::string& rootPath) {
  struct statvfs figures {};
  if (rootPath.empty() || ::statvfs(rootPath.c_str(), &figures) != 0) return std::nullopt;
  TDriveSpace space;
  // Widened before multiplying, so large drives do not overflow where the counts are 32 bits wide.
  space.TotalBytes = static_cast<std::uint64_t>(figures.f_blocks) * figures.f_frsize;
  // f_bavail leaves out blocks reserved for the superuser, which therefore count as used below.
  // With 1000 bytes in total and 4 free, 99.6 is cut to 99.
  space.FreeBytes = static_cast<std::uint64_t>(figures.f_bavail) * figures.f_frsize;
  if (space.TotalBytes == 0) return std::nullopt;
  space.UsedPercent = static_cast<int>(std::trunc(static_cast<double>(space.TotalBytes - space.FreeBytes) * 100.0 /
                                                  static_cast<double>(space.TotalBytes)));
  return space;
}

}  // namespace vela
