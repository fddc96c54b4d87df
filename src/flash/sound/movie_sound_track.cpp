#include "flash/sound/movie_sound_track.h"

#include <algorithm>
#include <cstdio>

#include "flash/movie/display_list.h"
#include "flash/sound/movie_sounds.h"
#include "flash/sound/sound_mixer.h"
#include "flash/sound/wav_writer.h"
#include "flash/format/swf_file.h"
#include "flash/movie/swf_movie.h"

namespace vela {

namespace {

constexpr std::int64_t kTicksPerCheck = 64;
constexpr std::int64_t kFramesPerPiece = 1 << 16;

// Hands the sounds of every frame a timeline enters to the mixer.
class SoundFollower : public StageListener {
 public:
  SoundFollower(const SwfMovie& movie, const MovieSounds& sounds, SoundMixer& mixer)
      : movie_(movie), sounds_(sounds), mixer_(mixer) {}

  std::int64_t tick = 0;

  void FrameEntered(const DisplayContainer& container) override {
    const TimelineSounds* timeline =
        container.timeline == &movie_.Root() ? &sounds_.Root() : sounds_.Sprite(container.characterId);
    if (timeline == nullptr) return;
    const auto frame = static_cast<std::size_t>(container.frame);
    if (frame < timeline->starts.size()) {
      for (const StartSoundCommand& start : timeline->starts[frame]) {
        if (start.className.empty()) {
          mixer_.StartSound(tick, start.id, start.info);
        } else if (const auto id = sounds_.IdOfName(start.className)) {
          mixer_.StartSound(tick, *id, start.info);
        }
      }
    }
    if (!timeline->blocks.empty()) mixer_.StreamFrame(tick, &container, *timeline, container.frame);
  }

  void Left(const DisplayContainer& container) override { mixer_.StreamEnded(tick, &container); }

 private:
  const SwfMovie& movie_;
  const MovieSounds& sounds_;
  SoundMixer& mixer_;
};

}  // namespace

Result<SoundTrack> WriteMovieSoundTrack(const SoundTrackRequest& request, const SoundTrackHooks& hooks) {
  const auto cancelled = [&] { return hooks.cancelRequested && hooks.cancelRequested(); };
  const auto progress = [&](int percent) {
    if (hooks.progress) hooks.progress(percent);
  };
  SoundTrack track;

  TSWFFile file;
  if (const Status loaded = file.LoadFromFile(request.movie); !loaded && file.Tags.empty()) return loaded;
  const MovieSounds sounds = MovieSounds::Read(file);
  file.Clear();
  if (sounds.Silent()) return track;

  SwfMovie movie;
  if (const Status loaded = movie.LoadFromFile(request.movie); !loaded) return loaded;
  SwfStage stage(movie);
  const std::int64_t first = std::max<std::int64_t>(0, request.firstFrame);
  const std::int64_t last = std::min<std::int64_t>(request.lastFrame, stage.FrameCount() - 1);
  if (last < first) return track;
  if (request.frameRate <= 0) return Status::Error("a sound track needs a positive frame rate");

  SoundMixer mixer(sounds, request.sampleRate, request.frameRate, first);
  SoundFollower follower(movie, sounds, mixer);
  stage.SetListener(&follower);
  // Half of the work is following the movie, half is mixing and writing.
  for (std::int64_t tick = 0; tick <= last; ++tick) {
    follower.tick = tick;
    if (tick == 0) {
      stage.Restart();
    } else {
      stage.NextFrame();
    }
    if (tick % kTicksPerCheck == 0) {
      if (cancelled()) {
        track.outcome = SoundTrackOutcome::Cancelled;
        return track;
      }
      progress(static_cast<int>(tick * 50 / (last + 1)));
    }
  }
  stage.SetListener(nullptr);

  auto writer = WavWriter::Create(request.target, request.sampleRate, request.channels);
  if (!writer) return writer.status();
  const std::int64_t frames = mixer.FrameOfTick(last + 1);
  std::vector<float> piece;
  for (std::int64_t at = 0; at < frames; at += kFramesPerPiece) {
    if (cancelled()) {
      (void)writer.value()->Close();
      std::remove(request.target.c_str());
      track.outcome = SoundTrackOutcome::Cancelled;
      return track;
    }
    const std::int64_t count = std::min(kFramesPerPiece, frames - at);
    piece.assign(static_cast<std::size_t>(count) * 2, 0.0f);
    mixer.Mix(at, piece);
    if (Status written = writer.value()->Write(piece); !written) {
      (void)writer.value()->Close();
      std::remove(request.target.c_str());
      return written;
    }
    progress(50 + static_cast<int>((at + count) * 50 / frames));
  }
  if (Status closed = writer.value()->Close(); !closed) return closed;
  track.outcome = SoundTrackOutcome::Written;
  track.problems = mixer.Problems();
  return track;
}

}  // namespace vela
