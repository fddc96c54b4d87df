/*
 * Carries out a batch of video transfers or removals, one name at a time, and gathers what went
 * wrong into a list for the caller. SendToDevice and FetchFromDevice work out a destination for
 * each video and hand it to TransferVideo, which copies or moves the video and then sends its
 * thumbnail after it. A failed video does not end a batch; sending stops early only when the
 * device folder is gone, no device name can be had or a stop is asked for. Nothing is kept between
 * calls.
 */
#include "device/transfer.h"

#include <filesystem>
#include <system_error>

#include "core/file_utils.h"
#include "core/path_parts.h"
#include "device/device_files.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

bool Stopped(const TransferHooks& hooks) { return hooks.stopRequested && hooks.stopRequested(); }

void Started(const TransferHooks& hooks, const std::string& name) {
  if (hooks.started) hooks.started(name);
}

void Done(const TransferHooks& hooks, const std::string& name, const std::string& destination) {
  if (hooks.done) hooks.done(name, destination);
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// symlink_status looks at the link itself, so a dangling link also counts as a name in use.
bool Present(const std::string& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

Status Transfer(const std::string& source, const std::string& destination, bool move, const CopyProgress& progress) {
  return move ? MoveFileWithProgress(source, destination, progress)
              : CopyFileWithProgress(source, destination, progress);
}

// The thumbnail of `video` goes to the thumbnail of `destination`, when it has one.
void CarryCompanion(const std::string& video, const std::string& destination, bool move,
                    std::vector<TransferFailure>& failures) {
  const auto thumbnail = FindCompanion(video);
  if (!thumbnail) return;
  // The null progress leaves the bar to the video, and a thumbnail that fails is listed under its
  // own name without undoing the video.
  if (const Status done = Transfer(*thumbnail, CompanionPath(destination), move, nullptr); !done) {
    failures.push_back({FileNameOf(*thumbnail), done.message()});
  }
}

// One video and its thumbnail. A move whose copy arrived but whose source stayed gives the copy
// its thumbnail too.
bool TransferVideo(const std::string& name, const std::string& source, const std::string& destination, bool move,
                   const TransferHooks& hooks, std::vector<TransferFailure>& failures) {
  const Status done = Transfer(source, destination, move, hooks.progress);
  if (!done) {
    failures.push_back({name, done.message()});
    // The thumbnail is copied here even in a move, because the video that stayed behind keeps its
    // own.
    if (IsFile(destination)) CarryCompanion(source, destination, false, failures);
    return false;
  }
  CarryCompanion(source, destination, move, failures);
  return true;
}

}  // namespace

std::string FreeLocalPath(const std::string& folder, const std::string& name) {
  std::string path = JoinPath(folder, name);
  // Each number is put on the original name, so after "A (2).MP4" comes "A (3).MP4" and not "A (2)
  // (3).MP4".
  for (int number = 2; Present(path) || Present(CompanionPath(path)); ++number) {
    path = JoinPath(folder, NumberedName(name, number));
  }
  return path;
}

std::uint64_t BytesNeededOnDevice(const std::string& folder, const std::vector<std::string>& names) {
  // Files take whole blocks; 4 KiB is the block of the file systems sticks carry.
  constexpr std::uint64_t kBlock = 4096;
  // Adding 4095 before the division rounds up: 1 byte gives 4096, 4096 stays 4096, 4097 gives 8192
  // and 0 stays 0.
  const auto Blocks = [](std::uint64_t bytes) { return (bytes + kBlock - 1) / kBlock * kBlock; };
  std::uint64_t needed = 0;
  for (const std::string& name : names) {
    const std::string video = JoinPath(folder, name);
    std::error_code error;
    const auto size = fs::file_size(video, error);
    // On failure file_size returns the largest value of its type, so a size that cannot be read
    // must be left out of the sum.
    if (!error) needed += Blocks(size);
    if (const auto thumbnail = FindCompanion(video)) {
      const auto thumbnailSize = fs::file_size(*thumbnail, error);
      if (!error) needed += Blocks(thumbnailSize);
    }
  }
  return needed;
}

std::string FileNameOfTitle(const std::string& title) {
  std::string name;
  // The cast matters where char is signed: the bytes of UTF-8 letters beyond ASCII would be
  // negative, thus below 0x20, and turn into "_".
  for (const char c : title) name += c == '/' || static_cast<unsigned char>(c) < 0x20 ? '_' : c;
  const auto first = name.find_first_not_of(" .");
  if (first == std::string::npos) return {};
  // Only spaces go from the end, while dots go from the front too: " ..Trip. " becomes "Trip.".
  const auto last = name.find_last_not_of(' ');
  return name.substr(first, last - first + 1);
}

std::vector<TransferFailure> SendToDevice(const std::string& folder, const std::vector<std::string>& names,
                                          const std::string& deviceFolder, bool move, const TransferHooks& hooks) {
  std::vector<TransferFailure> failures;
  for (const std::string& name : names) {
    if (Stopped(hooks)) break;
    std::error_code error;
    if (!fs::is_directory(deviceFolder, error)) {  // the stick went away
      failures.push_back({name, kNoDeviceMessage});
      break;
    }
    // The folder is listed again for each video, so the name the previous one took is no longer
    // free.
    const Result<std::string> destination = NextDeviceFileName(deviceFolder, ListVideos(deviceFolder));
    if (!destination) {
      failures.push_back({name, destination.message()});
      break;
    }
    Started(hooks, name);
    if (TransferVideo(name, JoinPath(folder, name), destination.value(), move, hooks, failures)) {
      Done(hooks, name, destination.value());
    }
  }
  return failures;
}

std::vector<TransferFailure> FetchFromDevice(const std::string& deviceFolder, const std::vector<std::string>& names,
                                             const std::string& folder, bool move, const TransferHooks& hooks) {
  std::vector<TransferFailure> failures;
  for (const std::string& name : names) {
    if (Stopped(hooks)) break;
    Started(hooks, name);
    const std::string local = hooks.localName ? hooks.localName(name) : std::string();
    // Looked up per video, so two videos with the same title in one batch end up as different
    // files.
    const std::string destination = FreeLocalPath(folder, local.empty() ? name : local);
    if (TransferVideo(name, JoinPath(deviceFolder, name), destination, move, hooks, failures)) {
      Done(hooks, name, destination);
    }
  }
  return failures;
}

std::vector<TransferFailure> RemoveFromDevice(const std::string& deviceFolder, const std::vector<std::string>& names,
                                              const TransferHooks& hooks) {
  std::vector<TransferFailure> failures;
  for (const std::string& name : names) {
    const std::string video = JoinPath(deviceFolder, name);
    std::error_code error;
    // remove returns false without an error when there was nothing to delete, hence the separate
    // text. The thumbnail is then left alone.
    if (!fs::remove(video, error)) {
      failures.push_back({name, error ? error.message() : "no such file"});
      continue;
    }
    Done(hooks, name, std::string());
    if (const auto thumbnail = FindCompanion(video); thumbnail && !fs::remove(*thumbnail, error)) {
      failures.push_back({FileNameOf(*thumbnail), error.message()});
    }
  }
  return failures;
}

}  // namespace vela
