/*
 * Fills the scratch folder, joins presets, console and run over it, and turns the run's end, which
 * arrives by callback, into a plain blocking call. The callback quits a local event loop, and a
 * timer quits the same loop, so a stuck run ends the wait instead of hanging the test.
 */
#include "run_fixture.h"

#include <filesystem>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "driver/source_import.h"

namespace fs = std::filesystem;

namespace vela::test {

// presets takes the folder path in the initializer list, so app must stay declared before it. The
// preset files are copied in before a type is selected from them.
RunFixture::RunFixture(int type, int row) : presets(app.Folder()) {
  fs::create_symlink(AppFolder() + "libVelaMMConvert.so", app.File("libVelaMMConvert.so"));
  fs::copy(AppFolder() + "Preset", app.File("Preset"), fs::copy_options::recursive);
  settings.SaveToFile(app.File("loc.setting"));
  (void)presets.SelectOutputType(type, settings);  // the shipped presets read; the runs check the rest
  // The console comes before the run, which is handed a reference to it.
  console = std::make_unique<RecordingConsole>(presets, row, out.path().string());
  run = std::make_unique<ConversionRun>(app.Folder(), sources, settings, *console);
}

bool RunFixture::Add(const std::string& path) { return ImportSourceFile(app.Folder(), path, sources, nullptr).ok(); }

bool RunFixture::RunToEnd(int seconds) {
  QEventLoop loop;
  bool ended = false;
  // The callback holds references to locals of this method, so it is removed again before
  // returning.
  run->SetOnEnded([&] {
    ended = true;
    loop.quit();
  });
  // With the loop as context object, a timer still pending when this method returns is dropped
  // with the loop.
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  run->StartConversion();
  // A quit() sent before exec() is lost, so entering the loop after the run has already ended
  // would wait for the full timeout.
  if (run->Active()) loop.exec();
  run->SetOnEnded(nullptr);
  // A refused start ends before the loop runs.
  QCoreApplication::processEvents();
  return ended || !run->Active();
}

std::vector<std::string> LinesFrom(const std::vector<std::string>& log, const std::string& first) {
  for (auto line = log.begin(); line != log.end(); ++line) {
    // rfind from position 0 can match only at the start, so this is a prefix test. With {"a",
    // "b1", "c"} and "b" the result is {"b1", "c"}.
    if (line->rfind(first, 0) == 0) return {line, log.end()};
  }
  return {};
}

}  // namespace vela::test
