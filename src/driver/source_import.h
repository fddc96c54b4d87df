#pragma once
// Adding sources to the conversion list and taking them out again.

#include <string>
#include <vector>

#include "core/result.h"
#include "flash/player/flash_player.h"
#include "model/file_item.h"

namespace vela {

// Imports one file: a Flash movie as far as the player reads it (its length from the player when
// there is one; damaged and cut movies too), anything else through the engine's media report. A
// file that is not added comes back with the reason: missing or unreadable, why the player cannot
// load a file that starts as a movie, else the engine's.
Status ImportSourceFile(const std::string& appFolder, const std::string& path, TFileList& list, FlashPlayer* player);

// Removes the records at `rows` (in any order); the others keep their order.
void RemoveSources(TFileList& list, std::vector<int> rows);

}  // namespace vela
