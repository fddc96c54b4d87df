#pragma once
// Videos in a folder, the names of new videos on a device, and the ".THM" thumbnail that
// travels with each video.

#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace vela {

// `folder` and `name` joined by exactly one "/".
std::string JoinPath(const std::string& folder, const std::string& name);

// Names of the files in `folder` matching "*.mp4" (letter case ignored), sorted ignoring case.
// Sub-folders are not listed; a missing folder lists nothing.
std::vector<std::string> ListVideos(const std::string& folder);

// Full path of a new video in `deviceFolder`: "m4v" + five digits + ".mp4", numbered after the
// highest "M4Vnnnnn" among `names` (the videos listed there), wrapping from 99999 to 00001, and
// never the name of an entry that exists there in any letter case. An error when every number
// is taken.
Result<std::string> NextDeviceFileName(const std::string& deviceFolder, const std::vector<std::string>& names);

// The thumbnail path of a video: its extension replaced by ".THM" (a name without one gains it).
std::string CompanionPath(const std::string& videoPath);
// The thumbnail that exists next to `videoPath`, its extension in any letter case.
std::optional<std::string> FindCompanion(const std::string& videoPath);

}  // namespace vela
