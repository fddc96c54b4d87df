/*
 * Translates stage events and script requests into mixer calls stamped with `tick_`, so the tick
 * has to be set before the step that raises them. Entering a frame looks up the timeline's sounds,
 * starts the frame's event sounds and then passes the frame to the stream sound. Leaving the stage
 * ends that stream.
 */
#include "flash/sound/sound_follower.h"

#include <algorithm>

#include "flash/sound/movie_sounds.h"
#include "flash/sound/sound_mixer.h"

namespace vela {

void SoundFollower::FrameEntered(const DisplayContainer& container) {
  // Root timelines are matched by address first; only when that fails is the character id looked
  // up as a sprite.
  const TimelineSounds* timeline =
      container.timeline == &movie_.Root() ? &sounds_.Root() : sounds_.LoadedRoot(container.timeline);
  if (timeline == nullptr) timeline = sounds_.Sprite(container.characterId);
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
  // Frames without a block are passed on too, since the mixer has to see the gap. The container's
  // address identifies the stream until `Left`.
  if (!timeline->blocks.empty()) mixer_.StreamFrame(tick_, &container, *timeline, container.frame);
}

void SoundFollower::Left(const DisplayContainer& container) { mixer_.StreamEnded(tick_, &container); }

std::optional<std::uint16_t> SoundFollower::IdOfName(const std::string& name) const {
  const auto id = sounds_.IdOfName(name);
  if (!id || sounds_.Definition(*id) == nullptr) return std::nullopt;
  return id;
}

// An offset of 1.5 seconds becomes in point 66150. Zero or a negative offset leaves the in point
// unset, and a loop count below 1 plays once.
void SoundFollower::Start(std::uint16_t id, double offsetSeconds, int loops) {
  SoundInfo info;
  // In and out points count samples at 44.1 kHz.
  const double in = std::min(offsetSeconds * 44100.0, 4294967295.0);
  if (in > 0) info.inPoint = static_cast<std::uint32_t>(in);
  info.loops = static_cast<std::uint16_t>(std::clamp(loops, 1, 65535));
  mixer_.StartSound(tick_, id, info);
}

void SoundFollower::Stop(std::uint16_t id) { mixer_.StopSound(tick_, id); }

void SoundFollower::StopAll() { mixer_.StopAllSounds(tick_); }

void SoundFollower::SetVolume(double percent) { mixer_.SetVolumeFrom(tick_, percent / 100.0); }

void SoundFollower::PlayVideoSound(std::uint32_t key, std::shared_ptr<const FlvSound> sound, double seconds) {
  mixer_.StartVideoSound(tick_, key, sound, seconds);
}

void SoundFollower::StopVideoSound(std::uint32_t key) { mixer_.StopVideoSound(tick_, key); }

}  // namespace vela
