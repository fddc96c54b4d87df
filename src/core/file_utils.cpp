/*
 * Matches file names against masks, sizes and deletes files, and works out folders and names.
 * File-system failures arrive in error codes and become a false, empty or early return. Letter
 * case is folded for ASCII only, so other bytes have to match exactly.
 */
#include "core/file_utils.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vela {
namespace {

// Compares name from position `n` with mask from position `m`. A star is resolved by trying the
// rest of the mask at each later position: for "a.tar.gz" and "*.gz" the dot at 1 fails on "t",
// and the one at 5 matches.
bool MatchFrom(const std::string& name, std::size_t n, const std::string& mask, std::size_t m) {
  while (m < mask.size()) {
    const char c = mask[m];
    if (c == '*') {
      while (m < mask.size() && mask[m] == '*') ++m;
      // A star at the end takes whatever is left, even nothing.
      if (m == mask.size()) return true;
      for (std::size_t i = n; i <= name.size(); ++i) {
        if (MatchFrom(name, i, mask, m)) return true;
      }
      return false;
    }
    // "?" needs a character too, so it cannot match past the end of the name.
    if (n == name.size()) return false;
    if (c != '?' && c != name[n]) return false;
    ++n;
    ++m;
  }
  return n == name.size();
}

// A failure is ignored here, because the removal that follows reports whether the entry could be
// deleted.
void MakeWritable(const fs::path& path) {
  std::error_code error;
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
}

// Deletes every file below `folder`, keeping the folders. False at the first failure.
bool EmptyFolderTree(const fs::path& folder) {
  std::error_code error;
  // Advancing with increment(error) keeps a read failure from throwing, as ++ could.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path entry = it->path();
    MakeWritable(entry);
    // A link to a folder is removed as a link, so the files in the folder it points to stay.
    if (it->is_directory(error) && !it->is_symlink(error)) {
      if (!EmptyFolderTree(entry)) return false;
    } else if (!fs::remove(entry, error) || error) {
      return false;
    }
  }
  return !error;
}

}  // namespace

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) { return LowerAscii(a) == LowerAscii(b); }

bool MatchesMask(const std::string& name, const std::string& mask) {
  // "*.*" has to be caught here: MatchFrom would insist on a dot and refuse a name such as
  // "README".
  if (mask == "*.*" || mask == "*") return true;
  return MatchFrom(LowerAscii(name), 0, LowerAscii(mask), 0);
}

std::string ExtensionOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder name, so "/a.b/movie" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

std::optional<double> FileSizeOf(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  const auto size = fs::file_size(path, error);
  if (error) return std::nullopt;
  return static_cast<double>(size);
}

void DeleteFiles(const std::string& folder, const std::string& pattern) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path entry = it->path();
    // The mask applies to the entries of `folder` itself; once a subfolder matches,
    // EmptyFolderTree deletes the files in it whatever their names.
    if (!MatchesMask(entry.filename().string(), pattern)) continue;
    MakeWritable(entry);
    if (it->is_directory(error) && !it->is_symlink(error)) {
      if (!EmptyFolderTree(entry)) return;
    } else if (!fs::remove(entry, error) || error) {
      return;
    }
  }
}

std::string TempFolder() {
  std::string folder;
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') folder = tmp;
  else folder = "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/";
}

bool FolderExistsOrCanBeMade(const std::string& folder) {
  std::error_code error;
  fs::path path = fs::absolute(folder, error).lexically_normal();
  if (error) return false;
  if (fs::exists(path, error)) return fs::is_directory(path, error);
  // Climbs to the nearest existing parent: for "/home/u/a/b" with only "/home/u" present, that
  // folder is tested.
  while (!path.empty() && !fs::exists(path, error)) {
    // The root is its own parent, so without this check the climb could loop forever.
    if (path == path.parent_path()) return false;
    path = path.parent_path();
  }
  // Creating an entry in a folder takes both write and search permission.
  return fs::is_directory(path, error) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string ProgramFolder() {
  std::error_code error;
  // On Linux this link names the running executable, whatever the current folder is or however the
  // program was started.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return "./";
  std::string folder = program.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string NumberedName(const std::string& name, int number) {
  const std::string extension = ExtensionOf(name);
  // The extension is a suffix of the name or empty, so the subtraction cannot underflow; "Trailer"
  // becomes "Trailer (2)".
  return name.substr(0, name.size() - extension.size()) + " (" + std::to_string(number) + ")" + extension;
}

}  // namespace vela
