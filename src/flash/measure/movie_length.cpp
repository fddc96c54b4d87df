/*
 * Plays a movie tick by tick without drawing and counts the ticks until its timelines, sounds and
 * scripts have all ended, or until a bound cuts it. The parts are built in order, each from
 * earlier ones: movie, sounds, mixer, follower, watch, scripts. The stage reports to the watch,
 * which hands events on to the follower, so one listener serves both the end test and the sounds.
 */
#include "flash/measure/movie_length.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "flash/measure/movie_end_watch.h"
#include "flash/movie/script_runtime.h"
#include "flash/movie/swf_movie.h"
#include "flash/player/movie_services.h"
#include "flash/player/text_painter.h"
#include "flash/runtimes/script_runtimes.h"
#include "flash/sound/movie_sounds.h"
#include "flash/sound/sound_follower.h"
#include "flash/sound/sound_mixer.h"

namespace vela {

namespace {

// What a movie that claims 0 frames per second plays at.
constexpr double kDefaultFrameRate = 12;
// The sound times are kept at this rate; it only needs to be finer than a tick.
constexpr int kTimesRate = 44100;
// A cancel or the time bound may be noticed this many ticks late, in return for not asking at
// every tick.
constexpr std::int64_t kTicksPerCheck = 16;

// The movie with everything it plays through, as one pass over its ticks.
struct MeasuredMovie {
  // Members are destroyed in reverse order, the scripts first and the movie last; a new member
  // belongs after whatever it is built from.
  SwfMovie movie;
  std::unique_ptr<MovieSounds> sounds;
  std::unique_ptr<SoundMixer> mixer;
  std::unique_ptr<SoundFollower> follower;
  std::unique_ptr<MovieEndWatch> watch;
  TextPainter texts;
  std::unique_ptr<ScriptRuntime> scripts;
};

}  // namespace

std::int64_t MovieLength::Microseconds() const {
  return static_cast<std::int64_t>(std::trunc(static_cast<double>(frames) / frameRate * 1e6));
}

std::int64_t FramesOfSeconds(double seconds, double frameRate) {
  // A little under a whole frame is that frame: the bound is in seconds the user wrote.
  const double frames = std::floor(seconds * frameRate + 1e-6);
  // Written as a negation so that NaN gives 1 as well. A bound of 0.05 seconds at 12 frames per
  // second is 0.6 frames, floored to 0, and also gives 1.
  if (!(frames >= 1)) return 1;
  // Capped while still a double, since converting one too large for the integer type is undefined.
  return frames > 2e9 ? static_cast<std::int64_t>(2e9) : static_cast<std::int64_t>(frames);
}

Result<MovieLength> MeasureMovieLength(const std::string& path, const std::string& origin, const LengthBounds& bounds,
                                       const std::function<bool()>& cancelled) {
  // Taken before the load, so loading counts towards the measure's time bound.
  const auto started = std::chrono::steady_clock::now();
  auto measured = std::make_unique<MeasuredMovie>();
  SwfMovie& movie = measured->movie;
  if (const Status loaded = movie.LoadFromFile(path); !loaded) return loaded;

  MovieLength length;
  length.frameRate = movie.FrameRate() > 0 ? movie.FrameRate() : kDefaultFrameRate;
  const std::int64_t most = FramesOfSeconds(bounds.movieSeconds, length.frameRate);

  measured->sounds = std::make_unique<MovieSounds>(MovieSounds::Read(movie.Tags()));
  MovieSounds& sounds = *measured->sounds;
  measured->mixer = std::make_unique<SoundMixer>(sounds, kTimesRate, length.frameRate, 0, SoundMixer::Mode::Times);
  measured->follower = std::make_unique<SoundFollower>(movie, sounds, *measured->mixer);
  measured->watch = std::make_unique<MovieEndWatch>(measured->follower.get());

  ScriptHost host;
  host.sounds = measured->follower.get();
  ServeMovieScripts(host, movie, origin.empty() ? path : origin, measured->texts);
  // The capture copies the earlier addMovie before the assignment replaces it, so the new function
  // calls that one and not itself. It adds the sounds of movies loaded by scripts, which can then
  // hold off the end too.
  host.addMovie = [add = host.addMovie, &sounds](const std::string& url, std::span<const std::uint8_t> data) {
    Result<LoadedMovie> loaded = add(url, data);
    if (loaded && loaded->root != nullptr) sounds.AddLoaded(*loaded->tags, loaded->root, *loaded->ids);
    return loaded;
  };
  measured->follower->SetTick(0);
  measured->scripts = StartScriptRuntime(movie, std::move(host), {}, measured->watch.get());
  SwfStage& stage = measured->scripts->Stage();

  const auto ended = [&](std::int64_t tick) {
    if (!measured->watch->TimelinesDone(stage)) return false;
    if (measured->mixer->SoundingAt(measured->mixer->FrameOfTick(tick + 1))) return false;
    const ScriptActivity activity = measured->scripts->Activity();
    // A video that ends within the tick has ended with it.
    const double tickEnd = static_cast<double>(tick + 1) / length.frameRate;
    // At 12 frames per second tick 23 ends at 24 / 12 = 2 seconds, so a video lasting until 2.0 is
    // over; the small margin absorbs rounding.
    return !activity.loading && activity.videoUntilSeconds <= tickEnd + 1e-6;
  };
  for (std::int64_t tick = 0;; ++tick) {
    // Tested before the bound, so a movie that ends exactly on its last permitted tick is not
    // marked as cut.
    if (ended(tick)) {
      length.frames = tick + 1;
      break;
    }
    if (tick + 1 >= most) {
      length.frames = most;
      length.cut = LengthCut::MovieTime;
      break;
    }
    if ((tick + 1) % kTicksPerCheck == 0) {
      if (cancelled && cancelled()) return Status::Error("The measure of the movie's length was stopped.");
      const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - started;
      // Running out of time still succeeds, with the ticks played so far and the cut marked; a
      // cancel gives an error instead.
      if (taken.count() >= bounds.measureSeconds) {
        length.frames = tick + 1;
        length.cut = LengthCut::MeasureTime;
        break;
      }
    }
    // The follower learns the new tick before the stage enters it, as it did with tick 0 before
    // the scripts started.
    measured->follower->SetTick(tick + 1);
    stage.NextFrame();
  }
  stage.SetListener(nullptr);
  return length;
}

}  // namespace vela
