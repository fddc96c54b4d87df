// The main window converts the same files RUNS times in a row; after each run, once it has
// rested, the process's resident memory is printed: a leak grows with every run, a cache stops.
//   idle_memory_bench APP_FOLDER RUNS FILE...
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "quiet_dialogs.h"
#include "startup/app_context.h"
#include "ui/main_window.h"

namespace {

long ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: idle_memory_bench APP_FOLDER RUNS FILE...\n");
    return EXIT_FAILURE;
  }
  const int runs = std::atoi(argv[2]);
  const auto context = vela::AppContext::Start(std::string(argv[1]));
  vela::bench::QuietDialogs dialogs;
  vela::Tfrm00_Main window(*context, dialogs);
  window.show();
  QTest::qWait(500);
  std::printf("start: %ld MB\n", ResidentMegabytes());
  window.AddSourceFiles(std::vector<std::string>(argv + 3, argv + argc));
  for (int run = 1; run <= runs; ++run) {
    window.ChangePage(2);
    window.ButtonClicked("BtnStartConvert");
    if (!QTest::qWaitFor([&] { return !window.Run().Active(); }, 600000)) return EXIT_FAILURE;
    window.ChangePage(1);
    QTest::qWait(2000);
    std::printf("after run %d: %ld MB\n", run, ResidentMegabytes());
    std::fflush(stdout);
  }
  return EXIT_SUCCESS;
}
