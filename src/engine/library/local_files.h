#pragma once
// The engine reads and writes local files only, whatever a name looks like, and never writes
// over one of its inputs. Output goes to a hidden file beside the target that becomes the
// target only when it has been finalised.

#include <string>

#include "core/result.h"

namespace vela::engine {

// FFmpeg address of a local path: the file protocol, so that no name selects another one.
std::string LocalUrl(const std::string& path);

// Refuses empty names, "-" and names that start like a protocol ("http://", "concat:").
Status CheckLocalName(const std::string& path, const char* role);

// The input must be a non-empty regular file.
Status CheckInputFile(const std::string& path);

// A hidden file in the target's folder; removed on destruction unless committed.
class PartialOutput {
 public:
  static Result<PartialOutput> Create(const std::string& target);
  PartialOutput(PartialOutput&& other) noexcept;
  PartialOutput& operator=(PartialOutput&&) = delete;
  PartialOutput(const PartialOutput&) = delete;
  ~PartialOutput();

  const std::string& Path() const { return path_; }
  // Moves the finished file onto the target (replacing an older file of that name).
  Status Commit();

 private:
  PartialOutput(std::string path, std::string target) : path_(std::move(path)), target_(std::move(target)) {}
  std::string path_;
  std::string target_;
  bool done_ = false;
};

// A hidden file beside the target where the first of two passes keeps its statistics for the
// second; removed on destruction, with the files the encoder keeps beside it.
class PassLog {
 public:
  static Result<PassLog> Create(const std::string& target);
  PassLog(PassLog&& other) noexcept;
  PassLog& operator=(PassLog&&) = delete;
  PassLog(const PassLog&) = delete;
  ~PassLog();

  const std::string& Path() const { return path_; }

 private:
  explicit PassLog(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace vela::engine
