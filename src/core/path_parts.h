#pragma once
// The folder and the file name of a path, split at its last "/".

#include <string>

namespace vela {

// The folder with its trailing "/" ("/a/b.mp4" gives "/a/"), or empty for a bare name, so that
// folder + name gives the path back.
std::string FolderOf(const std::string& path);

// What follows the last "/": the whole path for a bare name, empty for a path ending in "/".
std::string FileNameOf(const std::string& path);

}  // namespace vela
