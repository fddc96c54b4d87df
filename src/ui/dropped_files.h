#pragma once
// Files and folders that reach the list from outside the Add dialog (a drop, the command line).

#include <string>
#include <vector>

namespace vela {

// The masks of the Add dialog's filter ("name|*.mp4;*.m4v|..."), each once, without "*.*".
std::vector<std::string> AddDialogMasks(const std::string& supportFilter);

// Files stay as given; a folder gives the files in it and its subfolders that match one of
// `masks` (letter case ignored), in name order.
std::vector<std::string> ExpandFolders(const std::vector<std::string>& paths, const std::vector<std::string>& masks);

}  // namespace vela
