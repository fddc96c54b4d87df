#pragma once
// File-system helpers shared by the run, the windows and the device transfer.

#include <optional>
#include <string>

namespace vela {

// Windows-style mask ("*.jpg", "M4V?????.MP4", "*.*"), matched without regard to letter case.
bool MatchesMask(const std::string& name, const std::string& mask);

// Size of the file in bytes; nothing when it cannot be opened.
std::optional<double> FileSizeOf(const std::string& path);

// Deletes the entries of `folder` that match `pattern`: files (read-only ones too) are removed,
// matching subfolders are emptied recursively but kept. Stops at the first failure.
void DeleteFiles(const std::string& folder, const std::string& pattern);

// The user's temporary folder (TMPDIR, else /tmp) with a trailing "/".
std::string TempFolder();

// `folder` exists, or its nearest existing parent is a folder this process may write into.
bool FolderExistsOrCanBeMade(const std::string& folder);

// The folder of the running program with a trailing "/".
std::string ProgramFolder();

// Lower-case ASCII copy, for comparisons that ignore letter case.
std::string LowerAscii(std::string text);
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

// Extension of a path including its dot (".swf"), or empty.
std::string ExtensionOf(const std::string& path);

// The name given to the `number`th file of one name: "Trailer.mp4" becomes "Trailer (2).mp4".
std::string NumberedName(const std::string& name, int number);

}  // namespace vela
