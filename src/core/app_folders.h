#pragma once
// Where the program finds what it ships and keeps what a user writes.
//
// A program folder that holds the engine library and can be written keeps everything together
// (the portable layout, as the build makes it). An installed program (bin/ beside share/vela/ and lib/vela/) reads what
// it ships from there and keeps each user's files in the XDG folders.

#include <string>

namespace vela {

inline constexpr const char* kEngineLibraryName = "libVelaMMConvert.so";

struct AppFolders {
  std::string program;   // the running program
  std::string engine;    // the engine library
  std::string data;      // shipped, only read: skin/, Preset/, help/
  std::string settings;  // "loc.setting", "pspinfo.xin", "debug.ini"
  std::string userData;  // the user's own presets ("Preset/")
  std::string cache;     // working files: the frame folder (and, installed, the skin's images)
  bool portable = true;

  // Every folder is `programFolder` (ending with "/").
  static AppFolders Portable(const std::string& programFolder);
  // The layout for a program living in `programFolder` (ending with "/"), user folders from
  // the environment as the XDG base directories define them.
  static AppFolders For(const std::string& programFolder);
};

// "$<variable>/vela/", or "$HOME/<homeRelative>/vela/" when the variable is unset or not absolute.
std::string XdgUserFolder(const char* variable, const char* homeRelative);

// The user's videos folder as "xdg-user-dir VIDEOS" gives it ("XDG_VIDEOS_DIR" of
// user-dirs.dirs), else "$HOME/Videos/"; with a trailing "/".
std::string UserVideosFolder();

}  // namespace vela
