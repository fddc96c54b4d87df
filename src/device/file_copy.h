#pragma once
// Copying and moving one file in chunks, reporting progress after each chunk so that the window
// can keep itself alive.

#include <cstddef>
#include <functional>
#include <string>

#include "core/result.h"

namespace vela {

inline constexpr std::size_t kCopyChunkSize = 102400;

// Receives whole percentages (bytes written × 100 / source size) after each chunk; the window's
// callback also lets pending events run. Never called for an empty source.
using CopyProgress = std::function<void(int percent)>;

// Copies `source` to `destination`, replacing an existing file. The bytes go to a ".part" file
// next to the destination, which is flushed to the drive and checked for the full size before it
// takes the destination's name; a failed copy removes it and leaves an existing destination as
// it was. Copying a file onto itself changes nothing and succeeds.
Status CopyFileWithProgress(const std::string& source, const std::string& destination, const CopyProgress& progress);

// Copies, then deletes `source` only when the complete copy, read back from the drive, equals the
// source byte for byte and the source did not change meanwhile. When the source cannot be deleted the copy stays and
// the result is an error.
Status MoveFileWithProgress(const std::string& source, const std::string& destination, const CopyProgress& progress);

}  // namespace vela
