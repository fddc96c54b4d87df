#pragma once
// The file the engine writes a target under until it is whole.

#include <memory>
#include <string>

#include "core/result.h"

namespace vela {

// Hidden beside the target, with a name no other run has, so that runs side by side (in this
// process or in others) never write one file; a stopped or failed file never shows under its
// final name.
class WorkingFile {
 public:
  // Makes ".<name>.XXXXXXXX.part<extension>" beside `target`, empty.
  static Result<std::unique_ptr<WorkingFile>> Create(const std::string& target);
  // Removes the file unless it was published.
  ~WorkingFile();
  WorkingFile(const WorkingFile&) = delete;
  WorkingFile& operator=(const WorkingFile&) = delete;

  const std::string& Path() const { return path_; }

  // Gives the whole file the name `target`, never replacing a file of that name: false when one
  // is there (another run may have finished it meanwhile).
  Result<bool> Publish(const std::string& target);
  // Removes the file now; true when it held something the engine had written.
  bool Discard();

 private:
  explicit WorkingFile(std::string path) : path_(std::move(path)) {}

  std::string path_;
  bool gone_ = false;
};

}  // namespace vela
