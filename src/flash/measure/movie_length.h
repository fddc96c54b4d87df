#pragma once
// How long a Flash movie plays. The movie is played headless from its first tick, its scripts
// running and nothing drawn, until the first tick at which it has ended:
//   - its root timeline is stopped or has shown its last frame;
//   - every sprite on the stage at any depth, and every movie loaded into a clip or a level, is
//     stopped or has shown its last frame since it was placed (a looping one counts once round);
//   - no event sound plays on past the tick (stream sounds play with their timelines);
//   - nothing its scripts play or load goes on (ScriptRuntime::Activity: videos, pending loads).
// Frame n of the movie's video is the picture after n + 1 ticks, so a movie that ends at tick t
// is t + 1 frames long. A movie that plays on is cut at a bound of its own time, and a measure
// that takes too long at a bound of the time it takes. A measure owns its movie, stage and
// runtime: measures may run on threads of their own, side by side.

#include <cstdint>
#include <functional>
#include <string>

#include "core/result.h"

namespace vela {

// Ten minutes of a movie unless the settings say otherwise.
inline constexpr double kDefaultLongestMovieSeconds = 600;

struct LengthBounds {
  double movieSeconds = kDefaultLongestMovieSeconds;  // of the movie's time
  double measureSeconds = 60;                         // of the time the measure takes
};

enum class LengthCut { None, MovieTime, MeasureTime };

struct MovieLength {
  std::int64_t frames = 1;  // ticks played: the frames of its video
  double frameRate = 12;    // the rate its ticks follow each other at
  LengthCut cut = LengthCut::None;

  // frames / frameRate, cut toward zero.
  std::int64_t Microseconds() const;
};

// The frames of `seconds` of a movie at `frameRate`, at least 1.
std::int64_t FramesOfSeconds(double seconds, double frameRate);

// `origin` is the movie that `path` is a copy of, beside which the files its scripts load are
// (empty: `path` itself). `cancelled` is read every few ticks; a cancelled measure fails.
Result<MovieLength> MeasureMovieLength(const std::string& path, const std::string& origin, const LengthBounds& bounds,
                                       const std::function<bool()>& cancelled = {});

}  // namespace vela
