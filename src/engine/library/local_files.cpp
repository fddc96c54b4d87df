/*
 * Screens file names and creates the hidden work files of a conversion. CheckLocalName judges the
 * text of a name alone, while CheckInputFile asks the file system. PartialOutput and PassLog both
 * get an already created file from CreateHiddenBeside and own its path from then on: their
 * destructors unlink it, unless Commit has moved a PartialOutput onto its target.
 */
#include "engine/library/local_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "core/path_parts.h"
#include "core/quoting.h"

namespace vela::engine {
namespace {

bool IsSchemeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// A new hidden file ".<name>.<random><ending>" beside `target`.
Result<std::string> CreateHiddenBeside(const std::string& target, const char* ending) {
  std::random_device random;
  const std::string folder = FolderOf(target);
  const std::string name = FileNameOf(target);
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    const std::string path = folder + "." + name + "." + suffix + ending;
    // The mode is filtered by the umask, like any file the user creates.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL has reserved the name by creating an empty file, so the descriptor can go; the writer
    // opens the file again by its path.
    if (fd >= 0) {
      close(fd);
      return path;
    }
    // Only a name already taken is worth another try; a missing folder or a lack of permission
    // would fail the same way each time.
    if (errno != EEXIST) {
      return Result<std::string>::Error("Cannot create output " + SingleQuoted(target) + ": " + std::strerror(errno));
    }
  }
  return Result<std::string>::Error("Cannot create output " + SingleQuoted(target) + ": no free temporary name");
}

}  // namespace

std::string LocalUrl(const std::string& path) { return "file:" + path; }

Status CheckLocalName(const std::string& path, const char* role) {
  if (path.empty()) return Status::Error(std::string("No ") + role + " file name given");
  if (path == "-") return Status::Error(std::string("The ") + role + " must be a file, not a pipe");
  const auto colon = path.find(':');
  if (colon != std::string::npos && colon > 0) {
    bool scheme = true;
    for (std::size_t i = 0; i < colon; ++i) scheme = scheme && IsSchemeCharacter(path[i]);
    if (scheme) {
      return Status::Error(std::string("Cannot use ") + role + " " + SingleQuoted(path) +
                           ": only local files are accepted");
    }
  }
  return Status::Ok();
}

Status CheckInputFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    return Status::Error("Cannot open input " + SingleQuoted(path) + ": " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    return Status::Error("Cannot open input " + SingleQuoted(path) + ": not a regular file");
  }
  if (info.st_size == 0) return Status::Error("Cannot open input " + SingleQuoted(path) + ": the file is empty");
  return Status::Ok();
}

Result<PartialOutput> PartialOutput::Create(const std::string& target) {
  struct stat info {};
  // A failing stat is no error here, since the target need not exist yet.
  if (stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return Result<PartialOutput>::Error("Cannot write output " + SingleQuoted(target) + ": not a regular file");
  }
  auto path = CreateHiddenBeside(target, ".part");
  if (!path) return path.status();
  return PartialOutput(path.value(), target);
}

Result<PassLog> PassLog::Create(const std::string& target) {
  auto path = CreateHiddenBeside(target, ".passlog");
  if (!path) return path.status();
  return PassLog(path.value());
}

// A moved-from string has no guaranteed content, so the source is cleared; otherwise its
// destructor could remove the file that now belongs here.
PassLog::PassLog(PassLog&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

PassLog::~PassLog() {
  if (path_.empty()) return;
  // Files that do not exist make unlink fail, which is ignored.
  for (const char* ending : {"", ".temp", ".mbtree", ".mbtree.temp"}) unlink((path_ + ending).c_str());
}

PartialOutput::PartialOutput(PartialOutput&& other) noexcept
    : path_(std::move(other.path_)), target_(std::move(other.target_)), done_(other.done_) {
  // The source counts as finished, so its destructor leaves the file alone.
  other.done_ = true;
}

PartialOutput::~PartialOutput() {
  if (!done_) unlink(path_.c_str());
}

Status PartialOutput::Commit() {
  // Both names lie in one folder, so rename can replace the target in one step. On failure done_
  // stays false and the destructor removes the hidden file.
  if (rename(path_.c_str(), target_.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    return Status::Error("Cannot write output " + SingleQuoted(target_) + ": " + reason);
  }
  done_ = true;
  return Status::Ok();
}

}  // namespace vela::engine
