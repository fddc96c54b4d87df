/*
 * Plays a movie from its first tick while a follower hands the sounds it meets to a mixer, then
 * draws the samples out of that mixer. Load prepares the movie and its table of sounds, and Follow
 * does the playing for both users: Mix, which returns samples in memory, and WriteMovieSoundTrack,
 * which writes a WAV file piece by piece. Movies that scripts load during the playing are added to
 * the source's own movie and sound table, so they remain there for later calls.
 */
#include "flash/sound/movie_sound_track.h"

#include <algorithm>
#include <cstdio>

#include "flash/movie/display_list.h"
#include "flash/runtimes/script_runtimes.h"
#include "flash/sound/movie_sounds.h"
#include "flash/sound/pcm16.h"
#include "flash/sound/sound_follower.h"
#include "flash/sound/sound_mixer.h"
#include "flash/sound/wav_writer.h"
#include "flash/movie/swf_movie.h"

namespace vela {

namespace {

constexpr std::int64_t kTicksPerCheck = 64;
// One piece is 65536 stereo frames, about 1.5 seconds at 44100 Hz. It bounds the mixing buffer and
// the work done between two looks at the cancel hook.
constexpr std::int64_t kFramesPerPiece = 1 << 16;

}  // namespace

// The constructor and destructor are defined here because the header only declares MovieSounds and
// SwfMovie, and unique_ptr needs the complete types to delete them.
MovieSoundSource::MovieSoundSource() = default;
MovieSoundSource::~MovieSoundSource() = default;

Result<std::unique_ptr<MovieSoundSource>> MovieSoundSource::Load(const std::string& path, FileLoader loadFile,
                                                                 ScriptLayout layout) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<MovieSoundSource> source(new MovieSoundSource());
  source->loadFile_ = std::move(loadFile);
  source->layout_ = std::move(layout);
  source->movie_ = std::make_unique<SwfMovie>();
  if (const Status loaded = source->movie_->LoadFromFile(path); !loaded) return loaded;
  source->sounds_ = std::make_unique<MovieSounds>(MovieSounds::Read(source->movie_->Tags()));
  // Its scripts see the symbols it imports, as the pictures' do.
  source->movie_->ImportAssets(MoviesAmong(source->loadFile_));
  return source;
}

// A mention in the scripts is enough to answer false, so a movie that is not silent here may still
// turn out to make no sound. Without a file loader the mentions do not count.
bool MovieSoundSource::Silent() const {
  // Video files that scripts play, and movies they load, may sound.
  return TagsSilent() && !(loadFile_ && (movie_->ScriptsMention("NetStream") || movie_->ScriptsMention(".swf")));
}

bool MovieSoundSource::TagsSilent() const { return sounds_->Silent(); }

int MovieSoundSource::FrameCount() const { return movie_->Root().FrameCount(); }

std::unique_ptr<SoundMixer> MovieSoundSource::Follow(std::int64_t first, std::int64_t last, double frameRate,
                                                     int sampleRate, const std::function<bool(int percent)>& goOn) {
  auto mixer = std::make_unique<SoundMixer>(*sounds_, sampleRate, frameRate, first);
  SoundFollower follower(*movie_, *sounds_, *mixer);
  // The movie plays with its scripts, as its pictures do: they steer the timelines and start
  // sounds of their own.
  ScriptHost host;
  host.sounds = &follower;
  if (layout_) layout_(host, *movie_);
  host.loadFile = loadFile_;
  // The loaded movie's sounds are filed under its root timeline and its new character ids, ready
  // for the follower when that timeline plays.
  host.addMovie = [this](const std::string& url, std::span<const std::uint8_t> data) {
    Result<LoadedMovie> loaded = movie_->AddLoadedMovie(url, data);
    if (loaded && loaded->root != nullptr) sounds_->AddLoaded(*loaded->tags, loaded->root, *loaded->ids);
    return loaded;
  };
  // Set before the runtime is made, because making it already plays the first tick, whose sounds
  // belong to tick 0.
  follower.SetTick(0);
  const std::unique_ptr<ScriptRuntime> scripts = StartScriptRuntime(*movie_, std::move(host), {}, &follower);
  // Playing starts at the beginning even when `first` is far in, since earlier ticks decide the
  // state of the scripts and which sounds are still running.
  for (std::int64_t tick = 1; tick <= last; ++tick) {
    follower.SetTick(tick);
    scripts->Stage().NextFrame();
    // Dividing by last + 1 keeps the percentage below 100: with last = 199, tick 128 reports 64. A
    // range that ends before tick 64 never asks.
    if (tick % kTicksPerCheck == 0 && goOn && !goOn(static_cast<int>(tick * 100 / (last + 1)))) return nullptr;
  }
  // From here on nothing the stage does reaches the follower, so the mixer is returned as the last
  // tick left it.
  scripts->Stage().SetListener(nullptr);
  return mixer;
}

Result<std::vector<std::int16_t>> MovieSoundSource::Mix(std::int64_t first, std::int64_t last, double frameRate,
                                                        int sampleRate, int channels) {
  std::vector<std::int16_t> samples;
  first = std::max<std::int64_t>(0, first);
  if (Silent() || last < first) return samples;
  if (frameRate <= 0 || sampleRate <= 0) return Status::Error("a sound track needs a positive frame and sample rate");
  const std::unique_ptr<SoundMixer> mixer = Follow(first, last, frameRate, sampleRate, {});
  // The end of the last frame is the start of tick last + 1, so first == last still gives one
  // frame's length of sound. The mixer works in stereo, hence two floats per frame; the channel
  // count matters only in the conversion to 16 bits.
  std::vector<float> stereo(static_cast<std::size_t>(mixer->FrameOfTick(last + 1)) * 2, 0.0f);
  mixer->Mix(0, stereo);
  AppendPcm16(stereo, channels == 1 ? 1 : 2, samples);
  return samples;
}

Result<SoundTrack> WriteMovieSoundTrack(const SoundTrackRequest& request, const SoundTrackHooks& hooks) {
  const auto cancelled = [&] { return hooks.cancelRequested && hooks.cancelRequested(); };
  const auto progress = [&](int percent) {
    if (hooks.progress) hooks.progress(percent);
  };
  SoundTrack track;

  auto source = MovieSoundSource::Load(request.movie, request.loadFile, request.layout);
  if (!source) return source.status();
  if (source.value()->Silent()) return track;
  const std::int64_t first = std::max<std::int64_t>(0, request.firstFrame);
  const std::int64_t last = request.lastFrame;
  if (last < first) return track;
  if (request.frameRate <= 0) return Status::Error("a sound track needs a positive frame rate");

  // Half of the work is following the movie, half is mixing and writing.
  const std::unique_ptr<SoundMixer> mixer =
      source.value()->Follow(first, last, request.frameRate, request.sampleRate, [&](int percent) {
        // Following reports 0 to 99, which fills the lower half of the overall progress.
        progress(percent / 2);
        return !cancelled();
      });
  if (!mixer) {
    track.outcome = SoundTrackOutcome::Cancelled;
    return track;
  }
  // Only its scripts' video files could have sounded, and none did.
  if (mixer->Empty() && source.value()->TagsSilent()) {
    track.problems = mixer->Problems();
    return track;
  }

  // Nothing exists on disk before this point, so the returns above leave no file behind.
  auto writer = WavWriter::Create(request.target, request.sampleRate, request.channels);
  if (!writer) return writer.status();
  const std::int64_t frames = mixer->FrameOfTick(last + 1);
  std::vector<float> piece;
  for (std::int64_t at = 0; at < frames; at += kFramesPerPiece) {
    if (cancelled()) {
      (void)writer.value()->Close();
      // A partial track must not remain, and the file is closed first because some systems refuse
      // to remove an open one.
      std::remove(request.target.c_str());
      track.outcome = SoundTrackOutcome::Cancelled;
      return track;
    }
    // The last piece may be short: 150000 frames go out as 65536, 65536 and 18928.
    const std::int64_t count = std::min(kFramesPerPiece, frames - at);
    piece.assign(static_cast<std::size_t>(count) * 2, 0.0f);
    mixer->Mix(at, piece);
    if (Status written = writer.value()->Write(piece); !written) {
      (void)writer.value()->Close();
      std::remove(request.target.c_str());
      return written;
    }
    // After the first of those 150000 frames' pieces this reports 50 + 21 = 71, and 100 after the
    // last.
    progress(50 + static_cast<int>((at + count) * 50 / frames));
  }
  if (Status closed = writer.value()->Close(); !closed) return closed;
  track.outcome = SoundTrackOutcome::Written;
  track.problems = mixer->Problems();
  return track;
}

}  // namespace vela
