#pragma once
// Real mounts for tests that need a small or read-only drive. The test process first moves into
// a mount namespace of its own, so its mounts stay invisible to the rest of the machine and go
// away with it. That needs root and a root folder that is a mount point; without them
// PrivateMounts() is false and PrivateMountsProblem() says why.

#include <cstddef>
#include <memory>
#include <string>

namespace vela::test {

bool PrivateMounts();
// Why there are no private mounts, as a test skips with it; empty when there are.
const std::string& PrivateMountsProblem();

class ScopedMount {
 public:
  // A tmpfs of `bytes` at `folder` (created when missing); nothing when mounting fails.
  static std::unique_ptr<ScopedMount> Tmpfs(const std::string& folder, std::size_t bytes);
  ~ScopedMount();
  ScopedMount(const ScopedMount&) = delete;
  ScopedMount& operator=(const ScopedMount&) = delete;

  bool MakeReadOnly();
  const std::string& Folder() const { return folder_; }

 private:
  ScopedMount(std::string folder, std::size_t bytes) : folder_(std::move(folder)), bytes_(bytes) {}
  std::string folder_;
  std::size_t bytes_;
};

}  // namespace vela::test
