// vela-swftrace FILE --frames N
// Plays N ticks of a Flash movie with its scripts and prints every trace() line to standard
// output (for ActionScript 3 also the errors nothing caught, as the player's log shows them);
// notes about the scripts (limits reached, links not opened) go to standard error.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "flash/player/movie_files.h"
#include "flash/player/text_painter.h"
#include "flash/runtimes/script_runtimes.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: vela-swftrace FILE --frames N\n"
    "Plays N frames of a Flash movie and prints what its scripts trace.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string path;
  std::optional<int> frames;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--frames" && i + 1 < arguments.size()) {
      const auto parsed = vela::ParseInt32(arguments[++i]);
      if (!parsed || *parsed < 1) {
        std::fprintf(stderr, "vela-swftrace: --frames needs a count from 1\n%s", kUsage);
        return kExitUsage;
      }
      frames = *parsed;
    } else if (!arguments[i].empty() && arguments[i][0] != '-' && path.empty()) {
      path = arguments[i];
    } else {
      std::fprintf(stderr, "vela-swftrace: unexpected argument %s\n%s", arguments[i].c_str(), kUsage);
      return kExitUsage;
    }
  }
  if (path.empty() || !frames) {
    std::fprintf(stderr, "vela-swftrace: a movie and --frames are needed\n%s", kUsage);
    return kExitUsage;
  }
  vela::SwfMovie movie;
  if (const vela::Status loaded = movie.LoadFromFile(path); !loaded) {
    std::fprintf(stderr, "vela-swftrace: %s: %s\n", path.c_str(), loaded.message().c_str());
    return kExitFailed;
  }
  vela::ScriptHost host;
  host.trace = [](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  };
  host.note = [](const std::string& note) { std::fprintf(stderr, "vela-swftrace: %s\n", note.c_str()); };
  host.loadFile = [&path](const std::string& url) { return vela::LoadFileBesideMovie(path, url); };
  movie.ImportAssets(vela::MoviesAmong(host.loadFile));
  host.addMovie = vela::AddingMoviesTo(movie);
  vela::TextPainter texts;
  host.measureText = [&](const vela::TextField& field) { return texts.Measure(movie, field); };
  const std::unique_ptr<vela::ScriptRuntime> scripts = vela::StartScriptRuntime(movie, host);
  for (int tick = 1; tick < *frames; ++tick) scripts->Stage().NextFrame();
  return kExitDone;
}
