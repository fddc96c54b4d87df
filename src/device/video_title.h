#pragma once
// The title a PSP shows for a video: the text of type 1 in the "USMT" metadata box that the
// PSP's MP4 flavour keeps in its movie box.

#include <optional>
#include <string>

namespace vela {

// The title in UTF-8; none for a file without one or that cannot be read.
std::optional<std::string> ReadVideoTitle(const std::string& path);

}  // namespace vela
