#pragma once
// What the scripts' Sound objects and video streams play through: the movie's sound track, at the
// tick the stage is at. Without one (pictures only), they keep their state and play nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vela {
struct FlvSound;
}

namespace vela::avm1 {

class ScriptSounds {
 public:
  virtual ~ScriptSounds() = default;
  // The sound exported under `name` (attachSound); none when the movie has no such sound.
  virtual std::optional<std::uint16_t> IdOfName(const std::string& name) const = 0;
  virtual void Start(std::uint16_t id, double offsetSeconds, int loops) = 0;
  virtual void Stop(std::uint16_t id) = 0;
  virtual void StopAll() = 0;
  // 0 to 100 for every sound from now on, playing or not.
  virtual void SetVolume(double percent) = 0;
  // The sound of a video file that stream `key` plays, from `seconds` into the file, until it
  // is stopped or played again under the same key.
  virtual void PlayVideoSound(std::uint32_t key, std::shared_ptr<const FlvSound> sound, double seconds) = 0;
  virtual void StopVideoSound(std::uint32_t key) = 0;
};

}  // namespace vela::avm1
