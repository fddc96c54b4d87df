// Plays a file in the preview window from its start, twice, as the Play button does (the
// second time after a stop, as after the end of a preview), with the sound going to the
// default sound output, and prints the wall-clock time of each play so that a recording of
// the output can be lined up with it.
//   preview_sound_bench FILE SECONDS_EACH
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "model/file_item.h"
#include "preview/widgets/preview_window.h"
#include "skin/widgets/trans_bg.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: preview_sound_bench FILE SECONDS_EACH\n");
    return EXIT_FAILURE;
  }
  const int each = static_cast<int>(std::atof(argv[2]) * 1000);
  vela::Tfrm89_TransBg window;
  window.resize(400, 300);
  auto* preview = new vela::Tfrm09_TimeRange(&window);
  preview->setGeometry(20, 20, 227, 127);
  window.show();
  preview->show();
  vela::TFileItem source;
  source.FFileLocation = argv[1];
  source.FFileName = "clip.mp4";

  const auto play = [&] {
    const double at = Now();
    if (!preview->OpenAndPlay(source)) {
      std::fprintf(stderr, "preview_sound_bench: %s\n", preview->LastError().c_str());
      std::exit(EXIT_FAILURE);
    }
    std::printf("play %.6f\n", at);
    std::fflush(stdout);
  };
  QTimer::singleShot(0, &application, play);
  QTimer::singleShot(each, &application, [&] {
    preview->Stop();
    play();
  });
  QTimer::singleShot(2 * each, &application, &QApplication::quit);
  return QApplication::exec();
}
