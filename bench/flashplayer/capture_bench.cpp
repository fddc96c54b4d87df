// vela-bench-capture [APP_FOLDER] [FRAMES] [WIDTH] [HEIGHT]
// The Flash conversion's picture stages on a vector animation written by our own writer: every
// frame rendered by the capture window's player and written as a JPEG of quality 100 (timed
// apart), then the image sequence encoded by the engine with the PSP standard preset, as the run
// does. Prints frames per second of render + JPEG write, one frame at a time and overlapped, and
// the share of each stage.

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/number_text.h"
#include "driver/command_lines.h"
#include "engine/command_line.h"
#include "engine/engine_api.h"
#include "engine/engine_library.h"
#include "feature_movies.h"
#include "flash/player/flash_player.h"
#include "flash/player/frame_capture_control.h"
#include "flash/player/jpeg_file.h"
#include "model/local_settings.h"
#include "model/output_type_presets.h"
#include "model/preset_choices.h"
#include "model/profile_out.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr int kRounds = 3;  // the capture is timed this often; the fastest round counts
constexpr int kPspType = 2;
constexpr int kPspStandardRow = 1;
constexpr double kMovieRate = 25;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const std::string appFolder = argc > 1 ? fs::path(argv[1]).string() + "/" : "./";
  const int frames = argc > 2 ? vela::ParseInt32(argv[2]).value_or(100) : 100;
  const int width = argc > 3 ? vela::ParseInt32(argv[3]).value_or(640) : 640;
  const int height = argc > 4 ? vela::ParseInt32(argv[4]).value_or(480) : 480;

  const fs::path work = fs::temp_directory_path() / "vela-bench-capture";
  fs::remove_all(work);
  fs::create_directories(work / "frames");
  const std::string movie = (work / "animation.swf").string();
  {
    const vela::Bytes bytes = vela::test::VectorAnimation(frames, width, height);
    std::FILE* file = std::fopen(movie.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  const std::string folder = (work / "frames").string() + "/";

  vela::Tfrm09_SwfCtl window;
  window.CreateFlashControl();
  if (const vela::Status loaded = window.LoadMovie(movie, {}); !loaded) {
    std::fprintf(stderr, "vela-bench-capture: %s\n", loaded.message().c_str());
    return 1;
  }
  window.SetPlayerSize(width, height);

  double bestRender = 1e9;
  double bestJpeg = 1e9;
  double bestCapture = 1e9;
  double bestOverlapped = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    double render = 0;
    double jpeg = 0;
    QImage picture(width, height, QImage::Format_RGB32);
    for (int frame = 0; frame < frames; ++frame) {
      const auto start = Clock::now();
      window.FlashCtl->GotoFrame(frame);
      window.FlashCtl->RenderInto(picture);
      render += SecondsSince(start);
      const auto written = Clock::now();
      if (!vela::WriteJpegFile(picture, vela::FrameFileName(folder, frame), 100)) return 1;
      jpeg += SecondsSince(written);
    }
    // The capture window's own path, as the run calls it.
    window.FlashCtl->GotoFrame(0);
    const auto start = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
      if (!window.CaptureFrame(folder, frame, frame)) return 1;
    }
    bestCapture = std::min(bestCapture, SecondsSince(start));
    // The run's path: the next frame drawn while earlier ones are compressed and written.
    const auto overlapped = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
      if (!window.QueueFrame(folder, frame, frame)) return 1;
    }
    if (!window.FinishFrames()) return 1;
    bestOverlapped = std::min(bestOverlapped, SecondsSince(overlapped));
    bestRender = std::min(bestRender, render);
    bestJpeg = std::min(bestJpeg, jpeg);
  }

  // The encode of the image sequence with the PSP standard preset.
  vela::TLocSetting settings;
  vela::OutputTypePresets presets(appFolder);
  if (const vela::Status selected = presets.SelectOutputType(kPspType, settings); !selected) {
    std::fprintf(stderr, "vela-bench-capture: no presets in %s: %s\n", appFolder.c_str(), selected.message().c_str());
    return 1;
  }
  const auto preset = presets.Preset(kPspStandardRow);
  const auto output = vela::MakeRunSettings(vela::ChoicesShowing(*preset), preset->FProfileName, true, 100);
  auto library = vela::EngineLibrary::Open(appFolder);
  if (output) {
    output.value()->SourceWidth = width;
    output.value()->SourceHeight = height;
    output.value()->ComputeLetterbox();
  }
  if (!output || !library) {
    std::fprintf(stderr, "vela-bench-capture: no engine or settings in %s\n", appFolder.c_str());
    return 1;
  }
  const std::string line =
      vela::FlashCommandLine("", kMovieRate, folder + "swf%6d.jpg", *output.value(), (work / "animation.mp4").string());
  auto arguments = vela::SplitCommandLine(line);
  auto* convert = library.value().Find<decltype(::ConvertFileEx)>("ConvertFileEx");
  char error[1025] = {};
  const auto encodeStart = Clock::now();
  const int encoded = convert(arguments->Count(), arguments->Argv(), nullptr, nullptr, error, sizeof error);
  const double encode = SecondsSince(encodeStart);
  if (encoded < 0) {
    std::fprintf(stderr, "vela-bench-capture: encode failed: %s\n", error);
    return 1;
  }

  const double total = bestRender + bestJpeg + encode;
  std::printf("%d frames at %dx%d, %s\n", frames, width, height, preset->FProfileName.c_str());
  std::printf("render + JPEG write: %.1f frames/s (capture window one frame at a time: %.1f frames/s)\n",
              frames / (bestRender + bestJpeg), frames / bestCapture);
  std::printf("overlapped capture (render while JPEG on worker threads): %.1f frames/s\n", frames / bestOverlapped);
  std::printf("render:  %.2f ms/frame, %4.1f %%\n", bestRender * 1000 / frames, bestRender * 100 / total);
  std::printf("JPEG:    %.2f ms/frame, %4.1f %%\n", bestJpeg * 1000 / frames, bestJpeg * 100 / total);
  std::printf("encode:  %.2f ms/frame, %4.1f %% (%.2f s)\n", encode * 1000 / frames, encode * 100 / total, encode);
  fs::remove_all(work);
  return 0;
}
