// vela-bench-movie-capture MOVIE [WIDTH] [FRAMES] [KEEP_FOLDER]
// Captures a movie's frames as the run does (the capture window's player at WIDTH, default 320,
// and the movie's shape; every frame a JPEG of quality 100, drawn while earlier ones are written)
// and prints the milliseconds a frame took. With KEEP_FOLDER the frame files stay there, so that
// two builds can be compared file by file.

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/number_text.h"
#include "flash/player/frame_capture_control.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: vela-bench-movie-capture MOVIE [WIDTH] [FRAMES] [KEEP_FOLDER]\n");
    return 2;
  }
  const std::string movie = argv[1];
  const int width = argc > 2 ? vela::ParseInt32(argv[2]).value_or(320) : 320;
  vela::Tfrm09_SwfCtl window;
  window.CreateFlashControl();
  if (const vela::Status loaded = window.LoadMovie(movie, {}); !loaded) {
    std::fprintf(stderr, "vela-bench-movie-capture: %s\n", loaded.message().c_str());
    return 1;
  }
  const int frames = argc > 3 ? vela::ParseInt32(argv[3]).value_or(window.TotalFrames()) : window.TotalFrames();
  const QSize stage = window.FlashCtl->MovieSize();
  const int height = stage.width() > 0
                         ? static_cast<int>(static_cast<long long>(width) * stage.height() / stage.width())
                         : width * 3 / 4;
  window.SetPlayerSize(width, std::max(height, 1));

  const bool keep = argc > 4;
  const fs::path folder = keep ? fs::path(argv[4]) : fs::temp_directory_path() / "vela-bench-movie-capture";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string prefix = folder.string() + "/";
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < frames; ++frame) {
    if (const vela::Status queued = window.QueueFrame(prefix, frame, frame); !queued) {
      std::fprintf(stderr, "vela-bench-movie-capture: %s\n", queued.message().c_str());
      return 1;
    }
  }
  if (const vela::Status finished = window.FinishFrames(); !finished) {
    std::fprintf(stderr, "vela-bench-movie-capture: %s\n", finished.message().c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!keep) fs::remove_all(folder);
  std::printf("%d frames at %dx%d: %.3f s, %.2f ms/frame\n", frames, width, std::max(height, 1), seconds,
              seconds * 1000 / std::max(frames, 1));
  return 0;
}
