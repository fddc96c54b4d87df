/*
 * Numbers frame files from one: folder "out/", which must bring its own separator, and index 0
 * give out/swf000001.jpg.
 */
#include "flash/player/flash_player.h"

#include "core/time_text.h"

namespace vela {

std::string FrameFileName(const std::string& folder, int fileIndex) {
  const std::string number = std::to_string(fileIndex + 1);
  return folder + "swf" + (number.size() < 6 ? PadLeft(number, "0", 6) : number) + ".jpg";
}

}  // namespace vela
