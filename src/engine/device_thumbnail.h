#pragma once
// The small JPEG picture (".THM") a handheld player shows beside each video.

#include <string>

#include "core/result.h"

namespace vela {

// The video's path with its extension replaced by ".THM" (a name without one gains it).
std::string ThumbnailPathFor(const std::string& videoPath);

// Writes the 160x120 first-frame picture beside the video, blocking until it is written or has
// failed. Does nothing (and says why) when the engine is not in the application folder.
Status MakeDeviceThumbnail(const std::string& appFolder, const std::string& videoPath);

}  // namespace vela
