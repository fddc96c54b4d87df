#pragma once
// Adding sources to the conversion list and taking them out again.

#include <string>
#include <vector>

#include "core/result.h"
#include "driver/movie_lengths.h"
#include "model/file_item.h"

namespace vela {

// Imports one file: a Flash movie as far as the player reads it (damaged and cut movies too),
// anything else through the engine's media report. A Flash movie is as long as it plays:
// `lengths` measures it while the import goes on (the record holds the length of the frames the
// player reads until then); without `lengths` it is measured before the call returns, within the
// default bounds. A file that is not added comes back with the reason: missing or unreadable, why
// the player cannot load a file that starts as a movie, else the engine's.
Status ImportSourceFile(const std::string& appFolder, const std::string& path, TFileList& list,
                        MovieLengths* lengths = nullptr);

// Removes the records at `rows` (in any order); the others keep their order.
void RemoveSources(TFileList& list, std::vector<int> rows);

}  // namespace vela
