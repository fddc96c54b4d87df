#pragma once
// Starts and stops the sounds of a playing movie as its timelines play: attached to the stage
// that plays the movie, it hands the StartSound tags and stream blocks of every frame a timeline
// enters to the mixer, at the tick the player is at. Whoever drives the stage (the conversion's
// walk through the frames, or a player that runs the movie's scripts) sets the tick before each
// step; scripts reach the same mixer for their Sound objects (StartSound, StopSound, SetVolume,
// with MovieSounds::IdOfName for attachSound) and for the sound of the video files their streams
// play.

#include <cstdint>

#include "flash/movie/display_list.h"
#include "flash/movie/script_runtime.h"

namespace vela {

class MovieSounds;
class SoundMixer;

class SoundFollower : public StageListener, public ScriptSounds {
 public:
  SoundFollower(const SwfMovie& movie, const MovieSounds& sounds, SoundMixer& mixer)
      : movie_(movie), sounds_(sounds), mixer_(mixer) {}

  void SetTick(std::int64_t tick) { tick_ = tick; }

  void FrameEntered(const DisplayContainer& container) override;
  void Left(const DisplayContainer& container) override;

  std::optional<std::uint16_t> IdOfName(const std::string& name) const override;
  void Start(std::uint16_t id, double offsetSeconds, int loops) override;
  void Stop(std::uint16_t id) override;
  void StopAll() override;
  void SetVolume(double percent) override;
  void PlayVideoSound(std::uint32_t key, std::shared_ptr<const FlvSound> sound, double seconds) override;
  void StopVideoSound(std::uint32_t key) override;

 private:
  const SwfMovie& movie_;
  const MovieSounds& sounds_;
  SoundMixer& mixer_;
  std::int64_t tick_ = 0;
};

}  // namespace vela
