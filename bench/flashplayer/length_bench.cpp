// vela-bench-length MOVIE...
// vela-bench-length --once [--longest SECONDS] MOVIE...
// The measure of how long a movie plays, which the import runs on every Flash movie. Timed: for
// each movie, in alternating rounds, the movie read as the import read it before it measured
// (the peer) and the movie measured (read, then played headless to its end); prints how many
// times real time the measure plays and what it costs the import, as a ratio to the read.
// With --once: each movie measured once, one line each as soon as it is known, for a run over a
// folder of real movies (length_suite.sh):
//   <main timeline frames> <measured frames> <frame rate> <none|longest|measure-time|error> <seconds> <path>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "flash/measure/movie_length.h"
#include "flash/movie/swf_movie.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;  // the fastest round of each counts

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

const char* CutName(vela::LengthCut cut) {
  switch (cut) {
    case vela::LengthCut::MovieTime:
      return "longest";
    case vela::LengthCut::MeasureTime:
      return "measure-time";
    case vela::LengthCut::None:
      break;
  }
  return "none";
}

int Once(const std::vector<std::string>& movies, const vela::LengthBounds& bounds) {
  for (const std::string& path : movies) {
    int mainFrames = 0;
    {
      vela::SwfMovie movie;
      if (movie.LoadFromFile(path)) mainFrames = movie.Root().FrameCount();
    }
    const auto start = Clock::now();
    const vela::Result<vela::MovieLength> length = vela::MeasureMovieLength(path, {}, bounds);
    const double seconds = SecondsSince(start);
    if (length) {
      std::printf("%d %lld %g %s %.4f %s\n", mainFrames, static_cast<long long>(length->frames), length->frameRate,
                  CutName(length->cut), seconds, path.c_str());
    } else {
      std::printf("%d 0 0 error %.4f %s\n", mainFrames, seconds, path.c_str());
    }
    std::fflush(stdout);
  }
  return 0;
}

int Timed(const std::vector<std::string>& movies) {
  std::printf("%-28s %8s %8s %10s %10s %12s %12s\n", "movie", "frames", "movie s", "read ms", "measure ms",
              "x real time", "import cost");
  for (const std::string& path : movies) {
    double bestRead = 1e9;
    double bestMeasure = 1e9;
    vela::MovieLength length;
    for (int round = 0; round < kRounds; ++round) {
      auto start = Clock::now();
      {
        vela::SwfMovie movie;
        if (const vela::Status loaded = movie.LoadFromFile(path); !loaded) {
          std::fprintf(stderr, "vela-bench-length: %s: %s\n", path.c_str(), loaded.message().c_str());
          return 1;
        }
      }
      bestRead = std::min(bestRead, SecondsSince(start));
      start = Clock::now();
      const vela::Result<vela::MovieLength> measured = vela::MeasureMovieLength(path, {}, vela::LengthBounds{});
      bestMeasure = std::min(bestMeasure, SecondsSince(start));
      if (!measured) {
        std::fprintf(stderr, "vela-bench-length: %s: %s\n", path.c_str(), measured.message().c_str());
        return 1;
      }
      length = measured.value();
    }
    const double movieSeconds = static_cast<double>(length.Microseconds()) / 1e6;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::printf("%-28s %8lld %8.1f %10.2f %10.2f %12.0f %11.1fx\n", name.c_str(), static_cast<long long>(length.frames),
                movieSeconds, bestRead * 1e3, bestMeasure * 1e3, movieSeconds / bestMeasure, bestMeasure / bestRead);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool once = false;
  vela::LengthBounds bounds;
  std::vector<std::string> movies;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--once") {
      once = true;
    } else if (argument == "--longest" && i + 1 < argc) {
      bounds.movieSeconds = vela::ParseDouble(argv[++i]).value_or(bounds.movieSeconds);
    } else {
      movies.push_back(argument);
    }
  }
  if (movies.empty()) {
    std::fprintf(stderr,
                 "usage: vela-bench-length MOVIE...\n"
                 "       vela-bench-length --once [--longest SECONDS] MOVIE...\n");
    return 2;
  }
  return once ? Once(movies, bounds) : Timed(movies);
}
