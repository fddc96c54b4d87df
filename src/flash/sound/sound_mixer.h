#pragma once
// Mixes the sounds of a movie as a player plays them: event sounds started at a tick with their
// SoundInfo (stop, no-multiple, in and out points, loops, envelope), and the stream sound of
// every playing timeline. Time is counted in ticks of the movie; the mix is made afterwards for
// any range of output frames, so each sound is decoded and resampled once.

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flash/sound/movie_sounds.h"
#include "flash/sound/sound_decoder.h"

namespace vela {

struct FlvSound;

// Sounds beyond this many at once are not started, as players limit their channels.
inline constexpr int kMaxSimultaneousSounds = 32;

class SoundMixer {
 public:
  // Mix decodes every sound it starts, to mix them. Times keeps when each event sound plays and
  // decodes nothing (how long a movie plays): an event sound lasts its sample count, and the
  // stream sounds and the sound of video files are left to the timelines and streams that play
  // them, which last as long.
  enum class Mode { Mix, Times };

  // Output frame 0 is the start of tick `firstTick`; ticks last 1 / `frameRate` seconds.
  SoundMixer(const MovieSounds& sounds, int outputRate, double frameRate, std::int64_t firstTick,
             Mode mode = Mode::Mix);

  int OutputRate() const { return outputRate_; }
  // The output frame where `tick` begins (negative before the first tick).
  std::int64_t FrameOfTick(std::int64_t tick) const;

  // Event sounds by character id, from StartSound and from scripts' Sound objects.
  void StartSound(std::int64_t tick, std::uint16_t id, const SoundInfo& info);
  void StopSound(std::int64_t tick, std::uint16_t id);
  void StopAllSounds(std::int64_t tick);
  // The global volume, 1 for full; applies to the whole mix.
  void SetVolume(double volume) { volume_ = static_cast<float>(volume); }
  // The volume of every sound from `tick` on, playing or started later (a script's
  // Sound.setVolume), 1 for full; the global volume applies on top of it.
  void SetVolumeFrom(std::int64_t tick, double volume);

  // The sound of a video file that a script's stream plays under `key`, from `seconds` into the
  // file at `tick`, until stopped. Playing under a key again replaces what played under it.
  void StartVideoSound(std::int64_t tick, std::uint32_t key, const std::shared_ptr<const FlvSound>& sound,
                       double seconds);
  void StopVideoSound(std::int64_t tick, std::uint32_t key);
  // No sound was started or streamed at all.
  bool Empty() const { return voices_.empty(); }
  // A sound started so far still plays at output frame `frame`.
  bool SoundingAt(std::int64_t frame) const;

  // `instance`, a playing copy of `timeline`, entered `frame` at `tick`: its stream sound starts
  // with the frame's block, goes on while the frames follow each other, and stops on a jump.
  void StreamFrame(std::int64_t tick, const void* instance, const TimelineSounds& timeline, int frame);
  // The instance left the stage: its stream stops.
  void StreamEnded(std::int64_t tick, const void* instance);

  // Adds what plays in output frames [from, from + out.size() / 2) to `out` (left, right, ...).
  void Mix(std::int64_t from, std::span<float> out) const;
  // Sounds that could not be decoded; they stay silent.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  struct Voice {
    std::shared_ptr<const PcmSound> pcm;
    std::uint16_t soundId = 0;   // 0 for streams
    std::uint32_t videoKey = 0;  // the stream of a video file that plays it; 0 for the movie's own
    bool stream = false;
    std::int64_t start = 0;  // output frame of its first sample
    std::int64_t from = 0;   // range of `pcm` played in each loop
    std::int64_t to = 0;
    int loops = 1;
    std::int64_t stop = std::numeric_limits<std::int64_t>::max();
    std::vector<EnvelopePoint> envelope;  // positions in output frames from `start`
    std::int64_t End() const;
  };
  struct DecodedStream {
    std::shared_ptr<const PcmSound> pcm;
    std::vector<std::int64_t> blockStart;  // by frame, in output frames; -1 without a block
    std::vector<std::int64_t> blockEnd;
    std::vector<std::int64_t> seek;  // where each frame's sound starts after its block start
  };
  struct StreamState {
    const TimelineSounds* timeline = nullptr;
    int voice = -1;
    int lastFrame = -1;
    std::int64_t lastTick = -1;
  };

  struct DecodedVideoSound {
    std::shared_ptr<const FlvSound> sound;  // held so that its address names no other sound
    std::shared_ptr<const PcmSound> pcm;    // none when it could not be decoded
  };

  std::shared_ptr<const PcmSound> EventSound(std::uint16_t id);
  // The output frames of an event sound: decoded for the mix, from its sample count for the
  // times; none when it cannot be played.
  std::optional<std::int64_t> EventFrames(std::uint16_t id, std::shared_ptr<const PcmSound>& pcm);
  std::shared_ptr<const PcmSound> VideoSound(const std::shared_ptr<const FlvSound>& sound);
  const DecodedStream* Stream(const TimelineSounds& timeline);
  int ActiveAt(std::int64_t frame) const;
  void MixVoice(const Voice& voice, std::int64_t from, std::span<float> out) const;

  const MovieSounds& sounds_;
  Mode mode_;
  int outputRate_;
  double frameRate_;
  std::int64_t firstTick_;
  float volume_ = 1;
  std::vector<std::pair<std::int64_t, float>> volumeSteps_;  // output frame, volume from there on
  std::vector<Voice> voices_;
  std::map<std::uint16_t, std::shared_ptr<const PcmSound>> decoded_;
  std::map<const TimelineSounds*, std::unique_ptr<DecodedStream>> streams_;
  std::map<const FlvSound*, DecodedVideoSound> videoSounds_;
  std::map<const void*, StreamState> playing_;
  std::vector<std::string> problems_;
};

}  // namespace vela
