#include "device/file_copy.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_descriptor.h"
#include "core/path_parts.h"
#include "core/same_file.h"

namespace vela {
namespace {

// Chunks written between two flushes to the drive, so that the progress shown follows what the
// stick has really taken rather than what the page cache has.
constexpr int kChunksPerFlush = 32;

Status Failure(const char* what, const std::string& path, int error) {
  return Status::Error(std::string(what) + " \"" + path + "\": " + std::strerror(error));
}

bool ReadFully(int fd, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENODATA;  // the source became shorter while it was copied
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFully(int fd, const char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Flush(int fd) { return ::fdatasync(fd) == 0 || errno == EINVAL; }

// Makes the new name of a renamed file durable, so that a move never deletes its source while
// the copy exists only in memory.
void FlushFolder(const std::string& path) {
  const std::string folder = FolderOf(path);
  FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

// Writes the `size` bytes of `from` into the new file `to`; messages name `destination`, the
// file the user asked for.
Status CopyContent(int from, const std::string& source, const std::string& to, const std::string& destination,
                   off_t size, const CopyProgress& progress) {
  FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!out.valid()) return Failure("Cannot create", destination, errno);
  std::vector<char> buffer(kCopyChunkSize);
  off_t written = 0;
  int chunks = 0;
  while (written < size) {
    const auto chunk = static_cast<std::size_t>(std::min<off_t>(size - written, static_cast<off_t>(kCopyChunkSize)));
    if (!ReadFully(from, buffer.data(), chunk)) return Failure("Cannot read", source, errno);
    if (!WriteFully(out.get(), buffer.data(), chunk)) return Failure("Cannot write", destination, errno);
    written += static_cast<off_t>(chunk);
    if (++chunks % kChunksPerFlush == 0 && !Flush(out.get())) return Failure("Cannot write", destination, errno);
    if (progress) progress(static_cast<int>(written * 100 / size));
  }
  if (!Flush(out.get())) return Failure("Cannot write", destination, errno);
  if (!out.Close()) return Failure("Cannot write", destination, errno);
  struct stat result {};
  if (::stat(to.c_str(), &result) != 0) return Failure("Cannot check", destination, errno);
  if (result.st_size != size)
    return Status::Error("The copy \"" + destination + "\" came out shorter than its source.");
  return Status::Ok();
}

// Reads the finished copy `to` back from the drive (not from the page cache) and compares it
// with `from` byte for byte.
Status CompareWithCopy(int from, const std::string& source, const std::string& to, const std::string& destination) {
  FileDescriptor copy(::open(to.c_str(), O_RDONLY | O_CLOEXEC));
  if (!copy.valid()) return Failure("Cannot read back", destination, errno);
  ::posix_fadvise(copy.get(), 0, 0, POSIX_FADV_DONTNEED);  // best effort: a refusal still compares
  if (::lseek(from, 0, SEEK_SET) != 0) return Failure("Cannot read", source, errno);
  std::vector<char> original(kCopyChunkSize);
  std::vector<char> copied(kCopyChunkSize);
  for (;;) {
    const ssize_t n = ::read(from, original.data(), original.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure("Cannot read", source, errno);
    if (n == 0) break;
    if (!ReadFully(copy.get(), copied.data(), static_cast<std::size_t>(n))) {
      return Failure("Cannot read back", destination, errno);
    }
    if (std::memcmp(original.data(), copied.data(), static_cast<std::size_t>(n)) != 0) {
      return Status::Error("The copy \"" + destination + "\" differs from its source; the source was kept.");
    }
  }
  char extra = 0;
  if (::read(copy.get(), &extra, 1) != 0) {
    return Status::Error("The copy \"" + destination + "\" differs from its source; the source was kept.");
  }
  return Status::Ok();
}

// The copy through a ".part" file; with `compare`, the copy must read back equal before it
// takes the destination's name.
Status CopyFile(const std::string& source, const std::string& destination, const CopyProgress& progress, bool compare) {
  FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) return Failure("Cannot open", source, errno);
  struct stat from {};
  if (::fstat(in.get(), &from) != 0) return Failure("Cannot open", source, errno);
  if (!S_ISREG(from.st_mode)) return Status::Error("\"" + source + "\" is not a file.");
  struct stat existing {};
  if (::stat(destination.c_str(), &existing) == 0) {
    if (SameFile(from, existing)) return Status::Ok();
    if (S_ISDIR(existing.st_mode)) return Status::Error("\"" + destination + "\" is a folder.");
  }

  const std::string part = destination + ".part";
  ::unlink(part.c_str());  // left over from an interrupted copy
  Status copied = CopyContent(in.get(), source, part, destination, from.st_size, progress);
  if (copied && compare) copied = CompareWithCopy(in.get(), source, part, destination);
  if (copied && ::rename(part.c_str(), destination.c_str()) != 0) copied = Failure("Cannot write", destination, errno);
  if (!copied) {
    ::unlink(part.c_str());
    return copied;
  }
  FlushFolder(destination);
  return Status::Ok();
}

}  // namespace

Status CopyFileWithProgress(const std::string& source, const std::string& destination, const CopyProgress& progress) {
  return CopyFile(source, destination, progress, false);
}

Status MoveFileWithProgress(const std::string& source, const std::string& destination, const CopyProgress& progress) {
  struct stat before {};
  if (::stat(source.c_str(), &before) != 0) return Failure("Cannot open", source, errno);
  struct stat existing {};
  if (::stat(destination.c_str(), &existing) == 0 && SameFile(before, existing)) return Status::Ok();
  if (Status copied = CopyFile(source, destination, progress, true); !copied) return copied;
  struct stat after {};
  if (::stat(source.c_str(), &after) != 0 || !SameFile(before, after) || after.st_size != before.st_size ||
      after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec) {
    return Status::Error("\"" + source + "\" changed while it was copied; it was kept.");
  }
  if (::unlink(source.c_str()) != 0) return Failure("Copied, but cannot delete", source, errno);
  return Status::Ok();
}

}  // namespace vela
