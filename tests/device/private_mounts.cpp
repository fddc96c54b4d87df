/*
 * Gives tests small tmpfs drives that do not show up in the rest of the system. The first query
 * sets up a mount namespace of its own and keeps the outcome for good, and each later mount relies
 * on it. A ScopedMount owns its mount and undoes it when destroyed.
 */
#include "private_mounts.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vela::test {

// The static runs the setup once; an empty text means success.
const std::string& PrivateMountsProblem() {
  static const std::string problem = []() -> std::string {
    if (::geteuid() != 0) return "mounting needs root";
    if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace of its own: ") + std::strerror(errno);
    // Without this the mounts would still reach the parent namespace.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return {};
    if (errno == EINVAL) return "/ is not a mount point (a chroot?), so mounts cannot be kept private";
    return std::string("mounts cannot be kept private: ") + std::strerror(errno);
  }();
  return problem;
}

bool PrivateMounts() { return PrivateMountsProblem().empty(); }

std::unique_ptr<ScopedMount> ScopedMount::Tmpfs(const std::string& folder, std::size_t bytes) {
  if (!PrivateMounts()) return nullptr;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) return nullptr;
  return std::unique_ptr<ScopedMount>(new ScopedMount(folder, bytes));
}

// Detaching works even while files on the mount are still open, which a plain unmount would
// refuse.
ScopedMount::~ScopedMount() { ::umount2(folder_.c_str(), MNT_DETACH); }

bool ScopedMount::MakeReadOnly() {
  const std::string options = "size=" + std::to_string(bytes_) + ",mode=0755";
  // A remount sets the flags anew, so the original nosuid and nodev are repeated beside read-only.
  return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, options.c_str()) ==
         0;
}

}  // namespace vela::test
