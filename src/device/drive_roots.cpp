/*
 * Reads the mounts table as text and turns it into a list of drive roots. Each line is split at
 * blanks; the second field is the mount point and the third the file system type, which decides
 * whether the line is kept. Splitting comes before unescaping, because a space inside a mount
 * point is written as an escape and would otherwise break the field in two.
 */
#include "device/drive_roots.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace vela {
namespace {

constexpr std::array<std::string_view, 20> kPseudoFileSystems = {
    "proc",        "sysfs",    "cgroup", "cgroup2", "devpts",     "securityfs", "debugfs",
    "tracefs",     "pstore",   "bpf",    "mqueue",  "hugetlbfs",  "configfs",   "fusectl",
    "binfmt_misc", "efivarfs", "autofs", "nsfs",    "rpc_pipefs", "selinuxfs"};

// The table writes space, tab, newline and backslash in names as three octal digits.
std::string Unescape(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Checks the bound as well, so a backslash near the end of the field is copied as it stands
    // instead of reading past it.
    const auto isOctal = [&](std::size_t k) { return k < field.size() && field[k] >= '0' && field[k] <= '7'; };
    if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
      // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

// The fields are views into the line and stay valid only as long as the text behind it. Runs of
// blanks give no empty fields.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

}  // namespace

std::vector<std::string> ParseMountPoints(std::string_view mountsText) {
  std::vector<std::string> roots;
  std::size_t start = 0;
  while (start < mountsText.size()) {
    std::size_t end = mountsText.find('\n', start);
    // The last line may lack its newline; it then ends with the text.
    if (end == std::string_view::npos) end = mountsText.size();
    const auto fields = Fields(mountsText.substr(start, end - start));
    start = end + 1;
    if (fields.size() < 3) continue;
    if (std::find(kPseudoFileSystems.begin(), kPseudoFileSystems.end(), fields[2]) != kPseudoFileSystems.end()) {
      continue;
    }
    std::string root = Unescape(fields[1]);
    if (root.empty() || root.front() != '/') continue;
    // The slash is added before the search for duplicates, so equal roots compare equal; "/"
    // already ends in one and stays as it is.
    if (root.back() != '/') root += '/';
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(std::move(root));
  }
  return roots;
}

// If the table cannot be opened the text stays empty, and so does the list.
std::vector<std::string> MountedDriveRoots() {
  std::ifstream mounts("/proc/self/mounts");
  std::ostringstream text;
  text << mounts.rdbuf();
  return ParseMountPoints(text.str());
}

}  // namespace vela
