#pragma once
// The real program in a scratch application folder (the built engine, skin and presets), with
// its home and temporary folders inside the scratch folder too, and its dialogs answered by the
// test. Commands are given as pointer clicks at the skin buttons' places.

#include <memory>
#include <string>
#include <vector>

#include "answering_dialogs.h"
#include "startup/app_context.h"
#include "temp_dir.h"
#include "ui/main_window.h"

namespace vela::test {

class MainWindowHarness {
 public:
  MainWindowHarness();
  ~MainWindowHarness();
  MainWindowHarness(const MainWindowHarness&) = delete;
  MainWindowHarness& operator=(const MainWindowHarness&) = delete;

  // Shows the main window and waits until its content has faded in.
  void Open();

  const TCustomGlassButton& Button(const std::string& name) const;
  bool Visible(const std::string& name) const;
  bool Enabled(const std::string& name) const;
  // A left click at the middle of the button, through the window's pointer events.
  void Click(const std::string& name);

  // A clip made by the ffmpeg program in the media folder: test picture and a tone.
  std::string MakeClip(const std::string& name, const std::string& size, double seconds);
  // Adds the files through the add dialog.
  void AddFiles(const std::vector<std::string>& paths);

  // Answers the folder dialog with the test's output folder and clicks "BtnSetPath".
  void ChooseOutputFolder();
  // From page 1: the settings page, output type `typeButton`, the test's output folder, then
  // the run until "All Finished".
  bool ConvertAs(const std::string& typeButton, int seconds);

  std::vector<std::string> Log() const;
  bool LogHas(const std::string& line) const;
  // Waits until the log holds a line starting with `line` and the run is over.
  bool WaitForRunEnd(const std::string& line, int seconds);

  Tfrm00_MainInfo& Content() const { return window->MainContent(); }
  PresetsPage& Settings() const { return Content().Settings(); }
  SourcesPage& Sources() const { return Content().Sources(); }

  TempDir root;
  std::string appFolder;
  std::string homeFolder;
  std::string mediaFolder;
  std::string outFolder;
  AnsweringDialogs dialogs;
  std::unique_ptr<AppContext> context;
  std::unique_ptr<Tfrm00_Main> window;

 private:
  std::string savedHome_;
  std::string savedTmp_;
  std::string savedConfig_;
};

// Whether `lines` holds `line`.
bool Contains(const std::vector<std::string>& lines, const std::string& line);

}  // namespace vela::test
