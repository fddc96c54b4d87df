#include "preview/swf_preview_player.h"

namespace vela {

Status SwfPreviewPlayer::LoadMovie(const std::string& path) {
  player_.Stop();
  const Status loaded = player_.LoadMovie(path);
  if (loaded) player_.SetScaleMode(TSwfPlayer::kShowAll);
  return loaded;
}

}  // namespace vela
