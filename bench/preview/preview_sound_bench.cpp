// Plays a file in the main window's preview from its start, several times, as a user does: the
// file is added and selected, Play is pressed, and after a while Pause; the row is selected again
// (which stops the preview) before the next play. The sound goes to the default sound output.
// Printed, with wall-clock times so that a recording of the output can be lined up with them:
//   play WALL                           each press of Play
//   picture SECOND WALL                 when the picture (the clock, for a file without pictures)
//                                       first reaches each whole second
//   paused CURRENT_US PICTURE_US        what "Current" and the picture say once paused
//   preview_sound_bench APP_FOLDER FILE SECONDS_EACH PLAYS
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "quiet_dialogs.h"
#include "startup/app_context.h"
#include "ui/main_window.h"
#include "ui/sources_page.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: preview_sound_bench APP_FOLDER FILE SECONDS_EACH PLAYS\n");
    return EXIT_FAILURE;
  }
  const int each = static_cast<int>(std::atof(argv[3]) * 1000);
  const int plays = std::atoi(argv[4]);
  const auto context = vela::AppContext::Start(std::string(argv[1]));
  vela::bench::QuietDialogs dialogs;
  vela::Tfrm00_Main window(*context, dialogs);
  window.show();
  QTest::qWait(500);
  window.AddSourceFiles({argv[2]});
  if (context->FileList.Count() != 1) {
    std::fprintf(stderr, "preview_sound_bench: %s was not added\n", argv[2]);
    return EXIT_FAILURE;
  }
  vela::SourcesPage& sources = window.MainContent().Sources();
  vela::Tfrm09_TimeRange& preview = window.Preview();

  int nextSecond = 0;
  QTimer watch;
  watch.setTimerType(Qt::PreciseTimer);
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (preview.State() != vela::PlaybackState::Playing) return;
    const std::int64_t at = preview.PicturePosition();
    while (at >= static_cast<std::int64_t>(nextSecond) * 10'000'000) {
      std::printf("picture %d %.6f\n", nextSecond, Now());
      ++nextSecond;
    }
  });
  watch.start();

  for (int play = 0; play < plays; ++play) {
    sources.SelectRows({0});
    QTest::qWait(300);
    nextSecond = 0;
    std::printf("play %.6f\n", Now());
    window.ButtonClicked("BtnPlay");
    if (preview.State() != vela::PlaybackState::Playing) {
      std::fprintf(stderr, "preview_sound_bench: %s\n", preview.LastError().c_str());
      return EXIT_FAILURE;
    }
    QTest::qWait(each);
    window.ButtonClicked("BtnPause");
    std::printf("paused %lld %lld\n", static_cast<long long>(sources.CurrentPosition()),
                static_cast<long long>(preview.PicturePosition() / 10));
    std::fflush(stdout);
  }
  return EXIT_SUCCESS;
}
