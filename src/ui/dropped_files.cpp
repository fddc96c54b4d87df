/*
 * Turns dropped paths into a plain list of files. AddDialogMasks takes the patterns out of a
 * dialog filter, and ExpandFolders can use them to choose files inside folders. Paths given
 * directly are not tested against the masks.
 */
#include "ui/dropped_files.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "core/file_utils.h"

namespace vela {

namespace fs = std::filesystem;

std::vector<std::string> AddDialogMasks(const std::string& supportFilter) {
  std::vector<std::string> masks;
  std::istringstream parts(supportFilter);
  std::string part;
  for (int index = 0; std::getline(parts, part, '|'); ++index) {
    // Descriptions and pattern lists alternate, so "Video|*.mp4;*.MP4|All|*.*" yields just
    // "*.mp4": the second spelling is a duplicate and "*.*" is dropped.
    if (index % 2 == 0) continue;  // a description
    std::istringstream patterns(part);
    for (std::string mask; std::getline(patterns, mask, ';');) {
      if (mask.empty() || mask == "*.*" || mask == "*") continue;
      if (std::find_if(masks.begin(), masks.end(),
                       [&](const std::string& known) { return EqualsIgnoringCase(known, mask); }) == masks.end()) {
        masks.push_back(mask);
      }
    }
  }
  return masks;
}

std::vector<std::string> ExpandFolders(const std::vector<std::string>& paths, const std::vector<std::string>& masks) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    std::error_code error;
    // A path that does not exist or cannot be examined also counts as a file and is passed on.
    if (!fs::is_directory(path, error)) {
      files.push_back(path);
      continue;
    }
    std::vector<std::string> found;
    // A failed step ends the walk of this folder but keeps what was found so far.
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file(error)) continue;
      const std::string name = it->path().filename().string();
      if (std::any_of(masks.begin(), masks.end(), [&](const std::string& mask) { return MatchesMask(name, mask); })) {
        found.push_back(it->path().string());
      }
    }
    // Sorted per folder, so the order of the given paths themselves is kept.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

}  // namespace vela
