// Fuzz target: a movie through the whole player: loading, its scripts and the display list over
// its frames (and round its loop), and painting each picture with the QPainter backend, at both
// scale modes. Scripts run under tight limits so that one input stays fast. Then the input again as
// a movie loaded into a clip of itself, its characters renumbered beside its own, importing its
// symbols from itself.

#include <QImage>
#include <QThreadPool>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "flash/player/qpainter_backend.h"
#include "flash/player/swf_player.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Enough frames to reach sprites' later frames and a loop, few enough to keep runs fast.
constexpr int kFramesPlayed = 12;

void PlayLoadedIntoItself(std::span<const std::uint8_t> input, QImage& picture) {
  vela::SwfMovie movie;
  if (!movie.LoadFromMemory(input)) return;
  // Every movie it imports from is itself.
  movie.ImportAssets(
      [input](const std::string&) { return std::optional<vela::Bytes>(vela::Bytes(input.begin(), input.end())); });
  const vela::Result<vela::LoadedMovie> loaded = movie.AddLoadedMovie("self.swf", input);
  if (!loaded) return;
  vela::SwfStage stage(movie);
  vela::DisplayObject* clip = stage.PlaceEmpty(stage.RootClip(), 0, "holder");
  if (clip == nullptr) return;
  stage.LoadMovie(*clip, *loaded->root);
  vela::PaintCache cache;
  for (int frame = 0; frame < kFramesPlayed / 2; ++frame) {
    vela::PaintStage(stage, picture, vela::ScaleMode::ShowAll, cache);
    stage.NextFrame();
  }
}

}  // namespace

// The programs keep FFmpeg's printing off; so does the target, whose runs would otherwise print
// a line for every damaged video frame. The pictures are painted on Qt's pool threads: they end
// before the leak check at exit, so a task the pool has not yet freed is not taken for a leak.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  av_log_set_level(AV_LOG_QUIET);
  std::atexit([] { QThreadPool::globalInstance()->waitForDone(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vela::TSwfPlayer player;
  vela::ScriptLimits limits;
  limits.actionsPerTick = 20000;
  limits.stringBytes = 1 << 20;
  limits.arrayItems = 1 << 16;
  limits.objects = 1 << 16;
  limits.bitmapPixels = 1 << 20;
  player.SetScriptLimits(limits);
  if (!player.LoadMovieFromMemory(std::span<const std::uint8_t>(data, size))) return 0;
  QImage picture(48, 36, QImage::Format_RGB32);
  const int frames = std::min(player.TotalFrames(), kFramesPlayed);
  for (int frame = 0; frame < frames; ++frame) {
    player.GotoFrame(frame);
    player.RenderInto(picture);
  }
  player.AdvanceFrame();
  player.SetScaleMode(vela::TSwfPlayer::kNoScale);
  player.SetHighQuality(false);
  player.RenderInto(picture);
  player.GotoFrame(0);
  player.RenderInto(picture);
  PlayLoadedIntoItself(std::span<const std::uint8_t>(data, size), picture);
  return 0;
}
