// vela-bench-script [SPRITES] [TICKS] [WIDTH] [HEIGHT]
// A script-heavy movie written by our own writer: SPRITES sprites (200), each moved and turned by
// its onEnterFrame handler, played for TICKS ticks (1000). The same movie is ticked without its
// scripts as the peer, and every picture is drawn at WIDTH x HEIGHT (550 x 400). Prints ticks per
// second with scripts and the time per tick of scripts against drawing.

#include <QGuiApplication>
#include <QImage>

#include <chrono>
#include <cstdio>

#include "core/number_text.h"
#include "flash/player/qpainter_backend.h"
#include "flash/avm1/movie_scripts.h"
#include "script_movies.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const int sprites = argc > 1 ? vela::ParseInt32(argv[1]).value_or(200) : 200;
  const int ticks = argc > 2 ? vela::ParseInt32(argv[2]).value_or(1000) : 1000;
  const int width = argc > 3 ? vela::ParseInt32(argv[3]).value_or(550) : 550;
  const int height = argc > 4 ? vela::ParseInt32(argv[4]).value_or(400) : 400;

  vela::SwfMovie movie;
  if (!movie.LoadFromMemory(vela::test::EnterFrameSprites(sprites))) {
    std::fprintf(stderr, "vela-bench-script: the test movie does not load\n");
    return 1;
  }

  // The peer: the display list alone, ticked as often.
  vela::SwfStage plain(movie);
  const Clock::time_point plainStart = Clock::now();
  for (int i = 1; i < ticks; ++i) plain.NextFrame();
  const double plainSeconds = SecondsSince(plainStart);

  vela::avm1::MovieScripts scripts(movie, {});
  QImage picture(width, height, QImage::Format_RGB32);
  vela::PaintCache cache;
  double tickSeconds = 0;
  double drawSeconds = 0;
  for (int i = 1; i < ticks; ++i) {
    const Clock::time_point tickStart = Clock::now();
    scripts.Stage().NextFrame();
    tickSeconds += SecondsSince(tickStart);
    const Clock::time_point drawStart = Clock::now();
    vela::PaintStage(scripts.Stage(), picture, vela::ScaleMode::ShowAll, cache);
    drawSeconds += SecondsSince(drawStart);
  }
  const double scriptSeconds = std::max(0.0, tickSeconds - plainSeconds);
  const double perTick = 1000.0 / ticks;
  std::printf("%d sprites, %d ticks, pictures of %dx%d\n", sprites, ticks, width, height);
  std::printf("ticks per second with scripts (no drawing): %.0f\n", ticks / tickSeconds);
  std::printf("display list alone: %.3f ms/tick; scripts: %.3f ms/tick; drawing: %.3f ms/tick\n",
              plainSeconds * perTick, scriptSeconds * perTick, drawSeconds * perTick);
  std::printf("script time / drawing time: %.2f; share of scripts in tick+draw: %.0f%%\n",
              drawSeconds > 0 ? scriptSeconds / drawSeconds : 0.0,
              100.0 * scriptSeconds / std::max(1e-9, tickSeconds + drawSeconds));
  return 0;
}
