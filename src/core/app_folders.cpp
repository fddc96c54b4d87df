/*
 * Resolves the folders that shipped files are read from and user files are kept in. A writable
 * program folder holding the engine library serves for everything; otherwise shipped files come
 * from fixed places relative to the program and user files from environment variables. Folders are
 * handed out as text ending in "/", so a file name can be appended directly.
 */
#include "core/app_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vela {

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// An unset, empty or relative HOME gives "/", so paths built on it stay absolute.
std::string Home() {
  const char* home = std::getenv("HOME");
  return WithSlash(home != nullptr && *home == '/' ? home : "/");
}

// Works on the text alone and resolves no links: "/opt/app/bin/../lib/vela/" becomes
// "/opt/app/lib/vela/".
std::string Normal(const std::string& folder) { return WithSlash(fs::path(folder).lexically_normal().string()); }

}  // namespace

AppFolders AppFolders::Portable(const std::string& programFolder) {
  const std::string folder = WithSlash(programFolder);
  return AppFolders{folder, folder, folder, folder, folder, folder, true};
}

AppFolders AppFolders::For(const std::string& programFolder) {
  const std::string folder = WithSlash(programFolder);
  std::error_code error;
  const bool shipsBeside = fs::exists(folder + kEngineLibraryName, error);
  // The library alone does not make the layout portable, because settings and cache would have to
  // be written into this folder too.
  if (shipsBeside && ::access(folder.c_str(), W_OK) == 0) return Portable(folder);
  AppFolders folders;
  folders.program = folder;
  folders.portable = false;
  // A read-only copy of the portable layout still reads its files beside the program.
  folders.engine = shipsBeside ? folder : Normal(folder + "../lib/vela/");
  folders.data = shipsBeside ? folder : Normal(folder + "../share/vela/");
  folders.settings = XdgUserFolder("XDG_CONFIG_HOME", ".config");
  folders.userData = XdgUserFolder("XDG_DATA_HOME", ".local/share");
  folders.cache = XdgUserFolder("XDG_CACHE_HOME", ".cache");
  return folders;
}

std::string XdgUserFolder(const char* variable, const char* homeRelative) {
  const char* value = std::getenv(variable);
  // Relative values are invalid for the XDG base directories and are ignored.
  const std::string base = value != nullptr && *value == '/' ? WithSlash(value) : Home() + homeRelative + "/";
  return base + "vela/";
}

std::string UserVideosFolder() {
  const std::string home = Home();
  std::string config = XdgUserFolder("XDG_CONFIG_HOME", ".config");
  // Cuts off the "vela/" that XdgUserFolder appends, since user-dirs.dirs lies directly in the
  // configuration folder.
  config.resize(config.size() - std::string("vela/").size());
  std::ifstream dirs(config + "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_VIDEOS_DIR=\"";
  while (std::getline(dirs, line)) {
    if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // `home` already ends with "/", so "$HOME/Films" drops six characters and a bare "$HOME" five.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
    if (value.empty() || value[0] != '/') break;
    return WithSlash(value);
  }
  return home + "Videos/";
}

}  // namespace vela
