#pragma once
// The main window: the skinned background of the skin form "frmMain", whose buttons are the
// program's commands, over the wizard pages. It owns the batch run and shows it on the pages.

#include <QElapsedTimer>
#include <QPoint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "driver/conversion_run.h"
#include "driver/movie_lengths.h"
#include "driver/run_console.h"
#include "flash/player/frame_capture_control.h"
#include "preview/widgets/preview_window.h"
#include "skin/widgets/trans_bg.h"
#include "startup/app_context.h"
#include "ui/button_refresh.h"
#include "ui/main_info.h"
#include "ui/run_progress.h"
#include "ui/single_instance.h"

namespace vela {

class UserDialogs;

inline constexpr const char* kMainFormName = "frmMain";
inline constexpr const char* kChooseOutputTitle = "Select the output folder for the conversion:";
inline constexpr int kAddDialogFilterIndex = 12;
inline constexpr const char* kQuitDuringRunQuestion = "A conversion is running. Stop it and quit?";

class Tfrm00_Main : public Tfrm89_TransBg, public RunConsole {
  Q_OBJECT

 public:
  // `context` has run the start-up; its skin images are unpacked.
  Tfrm00_Main(AppContext& context, UserDialogs& dialogs, QWidget* parent = nullptr);
  ~Tfrm00_Main() override;

  void LoadSkin(const TCustomGlassForm& form) override;
  void RepaintLayered() override;
  // Runs the command of a skin button (letter case ignored).
  void ButtonClicked(const std::string& name) override;

  // Moves the wizard to page n: the content fades out, changes and fades in again.
  void ChangePage(int n);
  // Adds files from outside the Add dialog (the command line, another start, a drop): folders
  // give their files by the Add dialog's masks. During a run they are kept, and added to the
  // list when it has ended. The answer says what became of them; refused when none could be
  // added.
  HandOverAnswer AddSourceFiles(const std::vector<std::string>& paths);
  int CurrentOutputType() const { return outputType_; }
  // The numbers of the output types there are, found from their preset files.
  const std::vector<int>& OutputTypes() const { return outputTypes_; }
  MainWindowState State();
  Tfrm00_MainInfo& MainContent() const { return *content_; }
  Tfrm09_TimeRange& Preview() const { return *preview_; }
  Tfrm09_SwfCtl& CaptureWindow() const { return *swfCtl_; }
  // The preview's position on the slider and the time label, every 200 ms while it plays on
  // page 1.
  QTimer* playTimer;
  ConversionRun& Run() const { return *run_; }

  // RunConsole: the run as the pages show it.
  void AppendLog(const std::string& line) override;
  void ReplaceLastLog(const std::string& line) override;
  void ClearLog() override;
  void SetOverallProgress(int position, int maximum) override;
  void SetFileProgress(int percent) override;
  void SetMainInfo(const std::string& text) override;
  void SetSubInfo(const std::string& text) override;
  void SetTimes(const RunTimes& times) override;
  void RunEnded(double seconds, bool aborted) override;
  // A run that took at least this long ends with a desktop notification (and the window asks
  // for attention); `notify` replaces the notification service.
  void SetRunNotice(double seconds, std::function<void(const std::string&, const std::string&)> notify);
  std::string OutputFolder() const override;
  int OutputType() const override { return outputType_; }
  const TMp4SettingObj& OutputTypeSettings() const override;
  int SelectedPresetRow() const override;
  Result<std::unique_ptr<TProfileOout>> BuildOutputSettings() const override;
  void ShowLogPage() override { ChangePage(3); }
  void RefreshButtons() override;
  void ShowInformation(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  void OpenDeviceTransfer(TFileList& sources) override;

 protected:
  std::string ButtonToolTip(const TCustomGlassButton& button) const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void ShowHelp() override;
  // The second click of a double-click on Next or Back lands on the new page's button in the
  // same place (Next and Convert share one): it is not taken.
  bool AcceptsClickAt(int x, int y) override;
  void PlaceInitially() override;
  void PlaceContent() override;
  void showEvent(QShowEvent* event) override;
  // During a run the user is asked first; a yes stops the run and the window closes once the
  // file in hand is cleaned up.
  void closeEvent(QCloseEvent* event) override;

 private:
  void AddFiles();
  void InstallShortcuts();
  void HideButtonsOfMissingTypes();
  // Keeps the window's size for the next start.
  void RememberWindow();
  // Adds the files to the list; returns the lines naming those left out, with their reasons.
  std::string ImportFiles(const std::vector<std::string>& files);
  void ShowLeftOut(const std::string& leftOut);
  // Files handed over during the run join the list once it has ended.
  void AddPendingFiles();
  void ClearFiles();
  void RemoveSelectedFiles();
  void SelectOutputType(const std::string& number);
  void ChooseOutputFolder();
  // Starts the run, unless what is known already would stop it or one of its files.
  void StartRun();
  void StoreRangePoint(bool begin);
  void OpenTransferWindow();
  void PlayPreview();
  void PausePreview();
  void PlayTimerTick();
  // "Current" and the slider take the position of the preview's picture; true once the preview
  // has stopped.
  bool FollowPicture();
  void SourceClicked();

  AppContext& context_;
  UserDialogs& dialogs_;
  Tfrm00_MainInfo* content_;
  Tfrm09_TimeRange* preview_ = nullptr;
  // The hidden frame-capture window: captures the frames of Flash movies in a run.
  std::unique_ptr<Tfrm09_SwfCtl> swfCtl_;
  // Measures Flash movies as they are added, off this thread; the run waits for a length it needs.
  std::unique_ptr<MovieLengths> lengths_;
  std::unique_ptr<ConversionRun> run_;
  int outputType_ = 1;
  std::vector<int> outputTypes_;
  int rangeLeft_ = 0;
  int rangeTop_ = 0;
  bool createSwfOcx_ = false;
  std::string faqUrl_;
  std::string supportFilter_;
  bool shownOnce_ = false;
  double noticeAfterSeconds_ = 60;
  std::function<void(const std::string&, const std::string&)> notify_;
  bool closeAfterRun_ = false;
  std::vector<std::string> pendingFiles_;
  RunProgress runProgress_;
  // The place and time of the click that changed the page, until the next click.
  std::optional<QPoint> pageClickAt_;
  std::optional<QPoint> clickInHand_;  // the pointer click being dispatched
  QElapsedTimer pageChangedAt_;
};

}  // namespace vela
