/*
 * Starts the program's context and main window in a folder tree of their own and works them with
 * mouse events and prepared dialog answers. The constructor points the environment at that tree
 * before anything reads it, and the destructor puts it back after the window and the context are
 * gone. The steps build on each other: Open shows the window, AddFiles fills the list, and
 * ConvertAs goes on from there to the end of a run.
 */
#include "main_window_harness.h"

#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "media_tools.h"
#include "qt_app.h"

namespace fs = std::filesystem;

namespace vela::test {
namespace {

// An unset variable and an empty one both read as "", and Restore unsets the variable in both
// cases.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void Restore(const char* name, const std::string& value) {
  if (value.empty()) {
    unsetenv(name);
  } else {
    setenv(name, value.c_str(), 1);
  }
}

}  // namespace

// The folder names are built from root, which must therefore be declared before them in the class.
// The old environment is saved here too, before the body changes it.
MainWindowHarness::MainWindowHarness()
    : appFolder(root.Folder() + "app/"),
      homeFolder(root.Folder() + "home/"),
      mediaFolder(root.Folder() + "media/"),
      outFolder(root.Folder() + "out"),
      savedHome_(Environment("HOME")),
      savedTmp_(Environment("TMPDIR")),
      savedConfig_(Environment("XDG_CONFIG_HOME")) {
  // Qt needs the application object before the first widget is made.
  Application();
  for (const std::string& folder : {appFolder, homeFolder, mediaFolder, outFolder, root.Folder() + "tmp/"}) {
    fs::create_directories(folder);
  }
  // The proposed output folders go under the home folder; unpacked skin images and working
  // files under the temporary folder.
  setenv("HOME", homeFolder.c_str(), 1);
  setenv("TMPDIR", (root.Folder() + "tmp").c_str(), 1);
  // The videos folder comes from the home folder's own user directories.
  unsetenv("XDG_CONFIG_HOME");
  fs::create_symlink(AppFolder() + "libVelaMMConvert.so", appFolder + "libVelaMMConvert.so");
  // Presets and skin are copies, so a test that changes them leaves the build's own files alone.
  fs::copy(AppFolder() + "Preset", appFolder + "Preset", fs::copy_options::recursive);
  fs::copy(AppFolder() + "skin", appFolder + "skin", fs::copy_options::recursive);
  context = AppContext::Start(appFolder);
  window = std::make_unique<Tfrm00_Main>(*context, dialogs);
}

MainWindowHarness::~MainWindowHarness() {
  // The window was given a reference to the context, so it has to go first.
  window.reset();
  context.reset();
  Restore("HOME", savedHome_);
  Restore("TMPDIR", savedTmp_);
  Restore("XDG_CONFIG_HOME", savedConfig_);
}

void MainWindowHarness::Open() {
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Content().AlphaTime->isActive(); }, 5000));
}

const TCustomGlassButton& MainWindowHarness::Button(const std::string& name) const {
  const int index = FindButton(window->Buttons(), name);
  // EXPECT_GE records the failure but goes on, so an unknown name fails the test and yields the
  // first button instead of indexing with -1.
  EXPECT_GE(index, 0) << name;
  return *window->Buttons()[static_cast<std::size_t>(std::max(index, 0))].Button;
}

bool MainWindowHarness::Visible(const std::string& name) const { return Button(name).FBtnVisible; }

bool MainWindowHarness::Enabled(const std::string& name) const { return Button(name).FBtnEnable; }

void MainWindowHarness::Click(const std::string& name) {
  const TCustomGlassButton& button = Button(name);
  const QPoint at(button.Left + button.Width / 2, button.Top + button.Height / 2);
  QTest::mouseMove(window->windowHandle(), at);
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
}

std::string MainWindowHarness::MakeClip(const std::string& name, const std::string& size, double seconds) {
  const std::string path = mediaFolder + name;
  // The length follows both inputs and so limits the output; the generated sources have no end of
  // their own. At 25 pictures a second, 2 seconds make 50.
  const std::string length = std::to_string(seconds);
  EXPECT_TRUE(MakeMedia("-f lavfi -i testsrc2=size=" + size +
                        ":rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 -t " + length +
                        " -c:v mpeg4 -q:v 4 -c:a aac -b:a 96k '" + path + "'"))
      << name;
  return path;
}

void MainWindowHarness::AddFiles(const std::vector<std::string>& paths) {
  // OpenFiles hands this answer out once, so it is set anew before each click.
  dialogs.filesAnswer = paths;
  Click("BtnAdd");
}

std::vector<std::string> MainWindowHarness::Log() const { return Content().Log().LogLines(); }

bool MainWindowHarness::LogHas(const std::string& line) const { return Contains(Log(), line); }

void MainWindowHarness::ChooseOutputFolder() {
  dialogs.folderAnswer = outFolder;
  Click("BtnSetPath");
}

// Expects files in the list already. False means that the run didn't end in time.
bool MainWindowHarness::ConvertAs(const std::string& typeButton, int seconds) {
  Click("BtnNext");
  Click(typeButton);
  ChooseOutputFolder();
  Click("BtnStartConvert");
  return WaitForRunEnd("All Finished", seconds);
}

bool MainWindowHarness::WaitForRunEnd(const std::string& line, int seconds) {
  const auto logged = [&] {
    const std::vector<std::string> log = Log();
    // Only the start of a log line has to match, so text after "All Finished" doesn't matter.
    return std::any_of(log.begin(), log.end(), [&](const std::string& text) { return text.rfind(line, 0) == 0; });
  };
  // The line alone isn't enough: the run must also be inactive, so that the caller finds it
  // completely over.
  return QTest::qWaitFor([&] { return logged() && !window->Run().Active(); }, seconds * 1000);
}

// Compares whole lines, unlike WaitForRunEnd.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace vela::test
