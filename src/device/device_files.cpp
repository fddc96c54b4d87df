/*
 * Lists the videos of a folder, chooses free names for new ones and finds the thumbnail beside a
 * video. Names are compared in lower case where case must not matter, since two names differing
 * only in case would clash on such a device. Folder scans use error codes instead of exceptions
 * and simply end at the first failure, keeping what was found so far.
 */
#include "device/device_files.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/file_utils.h"
#include "core/path_parts.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

constexpr int kHighestNumber = 99999;

// The number of a device video name "M4Vnnnnn.xxx" (letter case ignored), or nothing.
std::optional<int> DeviceNumber(const std::string& name) {
  // Twelve characters are three for the prefix, five digits and four for the extension. The
  // extension itself is not checked, so "M4V00012.MP4" and "m4v00012.thm" both give 12.
  if (name.size() != 12 || LowerAscii(name.substr(0, 3)) != "m4v") return std::nullopt;
  int number = 0;
  for (std::size_t i = 3; i < 8; ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

// 42 becomes "m4v00042.mp4". The min keeps the unsigned subtraction from wrapping should a number
// have more than five digits.
std::string DeviceName(int number) {
  std::string digits = std::to_string(number);
  return "m4v" + std::string(5 - std::min<std::size_t>(5, digits.size()), '0') + digits + ".mp4";
}

// Every entry of `folder` in lower case, so that names differing only in case count as taken.
std::set<std::string> TakenNames(const std::string& folder) {
  std::set<std::string> taken;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    taken.insert(LowerAscii(it->path().filename().string()));
  }
  return taken;
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::vector<std::string> ListVideos(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Kept apart from the loop's own error, so that one entry whose type cannot be read is skipped
    // without ending the scan.
    std::error_code typeError;
    if (MatchesMask(name, "*.mp4") && it->is_regular_file(typeError)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = LowerAscii(a);
    const std::string lb = LowerAscii(b);
    // Names equal but for case fall back to an exact comparison, which makes the order independent
    // of how the folder was read.
    return la != lb ? la < lb : a < b;
  });
  return names;
}

// The highest number in the given names only sets where the search starts; the folder's real
// content decides whether a name is free.
Result<std::string> NextDeviceFileName(const std::string& deviceFolder, const std::vector<std::string>& names) {
  int start = 0;
  for (const std::string& name : names) {
    if (const auto number = DeviceNumber(name)) start = std::max(start, *number);
  }
  const std::set<std::string> taken = TakenNames(deviceFolder);
  int number = start;
  // As many tries as there are numbers, so each is tested once. Starting from 5 it runs 6 to
  // 99999, then 1 to 5; starting from 99999 it begins with 1.
  for (int tries = 0; tries < kHighestNumber; ++tries) {
    number = number >= kHighestNumber ? 1 : number + 1;
    const std::string candidate = DeviceName(number);
    // DeviceName writes lower case, as TakenNames does, so a plain lookup is enough.
    if (!taken.count(candidate)) return JoinPath(deviceFolder, candidate);
  }
  return Result<std::string>::Error(
      "The PSP has no free video name left: m4v00001.mp4 to m4v99999.mp4 are all in use.");
}

std::string CompanionPath(const std::string& videoPath) {
  const std::string extension = ExtensionOf(videoPath);
  return videoPath.substr(0, videoPath.size() - extension.size()) + ".THM";
}

std::optional<std::string> FindCompanion(const std::string& videoPath) {
  const std::string exact = CompanionPath(videoPath);
  std::error_code error;
  // The usual spelling is tried first, which saves reading the folder.
  if (fs::is_regular_file(exact, error)) return exact;
  // Only the extension's case may differ: "Clip" and "clip" are different videos here.
  const std::string stem = FileNameOf(exact.substr(0, exact.size() - 4));
  // A bare name has an empty folder: "." is scanned for it, but the path returned stays bare like
  // the one passed in.
  const std::string folder = FolderOf(exact);
  for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    // The length test comes first, so that exactly four characters remain after the stem for the
    // extension comparison.
    if (name.size() == stem.size() + 4 && name.compare(0, stem.size(), stem) == 0 &&
        EqualsIgnoringCase(name.substr(stem.size()), ".thm") && it->is_regular_file(typeError)) {
      return folder + name;
    }
  }
  return std::nullopt;
}

}  // namespace vela
