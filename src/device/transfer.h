#pragma once
// Transfers of videos with their ".THM" thumbnails between a folder of the computer and the
// device's video folder, and removal from the device. The window shows progress and updates its
// lists through the hooks; what could not be done comes back with the reasons.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/file_copy.h"

namespace vela {

inline constexpr const char* kNoDeviceMessage = "Please attach your PSP to the computer.";

// One video (or thumbnail) that could not be transferred or removed, with the reason.
struct TransferFailure {
  std::string name;
  std::string reason;
};

struct TransferHooks {
  // Before each video: its name.
  std::function<void(const std::string& name)> started;
  // After each chunk of a video.
  CopyProgress progress;
  // After each video that arrived (or was removed): its name and where it went (empty for a
  // removal).
  std::function<void(const std::string& name, const std::string& destination)> done;
  // Asked before each video; true ends the transfer after the video in hand.
  std::function<bool()> stopRequested;
  // The name a video fetched from the device takes on the computer; its device name when this
  // is not set or gives nothing.
  std::function<std::string(const std::string& deviceName)> localName;
};

// What a transfer of `names` from `folder` takes on the device: the videos and their thumbnails,
// each rounded up to whole blocks of the file system.
std::uint64_t BytesNeededOnDevice(const std::string& folder, const std::vector<std::string>& names);

// A title as a file name: what a file name cannot hold ("/", control characters) becomes "_",
// and the ends are trimmed; empty for nothing usable.
std::string FileNameOfTitle(const std::string& title);

// Copies or moves `names` from `folder` to `deviceFolder`, each under the next free device name.
// A move deletes a source only once its copy has been read back equal.
std::vector<TransferFailure> SendToDevice(const std::string& folder, const std::vector<std::string>& names,
                                          const std::string& deviceFolder, bool move, const TransferHooks& hooks);

// Copies or moves `names` from `deviceFolder` to `folder` under their local names (the hook's,
// else the device names); a name that exists there (for the video or its thumbnail) gets a free
// one: "M4V00005 (2).MP4".
std::vector<TransferFailure> FetchFromDevice(const std::string& deviceFolder, const std::vector<std::string>& names,
                                             const std::string& folder, bool move, const TransferHooks& hooks);

// Deletes `names` and their thumbnails from `deviceFolder`.
std::vector<TransferFailure> RemoveFromDevice(const std::string& deviceFolder, const std::vector<std::string>& names,
                                              const TransferHooks& hooks);

// The free local path for a video named `name` in `folder`: neither it nor its thumbnail exists.
std::string FreeLocalPath(const std::string& folder, const std::string& name);

}  // namespace vela
