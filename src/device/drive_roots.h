#pragma once
// The drives of the computer: the roots of the mounted file systems, each with a trailing "/".

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vela {

// Where the list of drive roots comes from; tests hand their own folders.
using DriveRootsSource = std::function<std::vector<std::string>()>;

// Mount points of a mounts table (the text of /proc/self/mounts), in its order, each once and
// with a trailing "/". Kernel pseudo file systems (proc, sysfs, cgroup, ...) are left out: no
// removable drive is ever mounted as one of them.
std::vector<std::string> ParseMountPoints(std::string_view mountsText);

// The roots of the file systems mounted for this process.
std::vector<std::string> MountedDriveRoots();

}  // namespace vela
