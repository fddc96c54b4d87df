/*
 * Reserves a hidden, empty file beside the target and later either renames it to the final name or
 * deletes it. Create claims the name, the engine's output goes to Path(), and Publish or Discard
 * ends the file's life. Both set gone_, which keeps the destructor from touching a published file.
 */
#include "driver/working_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "core/file_descriptor.h"
#include "core/path_parts.h"

namespace vela {
namespace {

constexpr int kNameAttempts = 32;

// Renames without replacing: atomically where the file system can, by a hard link where it has
// those, else after a look (FAT drives), which another writer may still beat.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only a missing kernel or file system feature leads to the fallbacks; other errors, a taken
  // name among them, are final.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // link() fails when the target exists, so it cannot replace a file either.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

Result<std::unique_ptr<WorkingFile>> WorkingFile::Create(const std::string& target) {
  const std::string name = FileNameOf(target);
  const auto dot = name.find_last_of('.');
  // A leading dot starts a hidden name, not an extension: ".film" is all stem.
  const bool hasExtension = dot != std::string::npos && dot != 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : std::string();
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    // "film.mp4" becomes a name like ".film.0a1b2c3d.part.mp4".
    const std::string path = FolderOf(target) + "." + stem + "." + suffix + ".part" + extension;
    // The mode is filtered by the umask, like any file the user creates.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.valid()) return std::unique_ptr<WorkingFile>(new WorkingFile(path));
    // Only a taken name is worth another random suffix; a full disk or a missing folder would fail
    // again.
    if (errno != EEXIST) {
      return Result<std::unique_ptr<WorkingFile>>::Error("The output \"" + target +
                                                         "\" cannot be written: " + std::strerror(errno));
    }
  }
  return Result<std::unique_ptr<WorkingFile>>::Error("The output \"" + target + "\" cannot be written: no free name.");
}

WorkingFile::~WorkingFile() { (void)Discard(); }

Result<bool> WorkingFile::Publish(const std::string& target) {
  if (gone_) return Result<bool>::Error("The converted file is gone.");
  const int error = RenameNoReplace(path_, target);
  // The working file remains and gone_ stays false, so the caller can publish it under another
  // name.
  if (error == EEXIST) return false;
  if (error != 0) {
    return Result<bool>::Error("The converted file could not be named \"" + target + "\": " + std::strerror(error));
  }
  gone_ = true;
  return true;
}

bool WorkingFile::Discard() {
  if (gone_) return false;
  gone_ = true;
  struct stat info {};
  // The size has to be read before the file is unlinked.
  const bool written = ::stat(path_.c_str(), &info) == 0 && info.st_size > 0;
  ::unlink(path_.c_str());
  return written;
}

}  // namespace vela
