#pragma once
// A run's own folder for its working files (the movie's expanded copy, its sound file, its
// frames), so that runs side by side, of one user or of several, never share a file.

#include <memory>
#include <string>

#include "core/file_descriptor.h"
#include "core/result.h"

namespace vela {

class RunScratch {
 public:
  // A new folder "vela-run-<pid>-XXXXXX" in `parent`, mode 0700. The owning process is recorded
  // in it, and a lock held on that record for the folder's life says that the run is alive.
  static Result<std::unique_ptr<RunScratch>> Create(const std::string& parent);
  // Removes the folder with everything in it.
  ~RunScratch();
  RunScratch(const RunScratch&) = delete;
  RunScratch& operator=(const RunScratch&) = delete;

  // With a trailing "/".
  const std::string& Folder() const { return folder_; }

  // Removes the folders in `parent` that runs of this user left when they were killed: those
  // whose owner neither holds the lock nor lives any more. Returns how many were removed.
  static int RemoveLeftovers(const std::string& parent);

 private:
  RunScratch(std::string folder, FileDescriptor owner) : folder_(std::move(folder)), owner_(std::move(owner)) {}

  std::string folder_;
  FileDescriptor owner_;  // the locked record
};

}  // namespace vela
