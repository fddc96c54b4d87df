#include "flash/sound/sound_follower.h"

#include "flash/sound/movie_sounds.h"
#include "flash/sound/sound_mixer.h"

namespace vela {

void SoundFollower::FrameEntered(const DisplayContainer& container) {
  const TimelineSounds* timeline =
      container.timeline == &movie_.Root() ? &sounds_.Root() : sounds_.Sprite(container.characterId);
  if (timeline == nullptr) return;
  const auto frame = static_cast<std::size_t>(container.frame);
  if (frame < timeline->starts.size()) {
    for (const StartSoundCommand& start : timeline->starts[frame]) {
      if (start.className.empty()) {
        mixer_.StartSound(tick_, start.id, start.info);
      } else if (const auto id = sounds_.IdOfName(start.className)) {
        mixer_.StartSound(tick_, *id, start.info);
      }
    }
  }
  if (!timeline->blocks.empty()) mixer_.StreamFrame(tick_, &container, *timeline, container.frame);
}

void SoundFollower::Left(const DisplayContainer& container) { mixer_.StreamEnded(tick_, &container); }

}  // namespace vela
