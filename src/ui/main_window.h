#pragma once
// The main window: the skinned background of the skin form "frmMain", whose buttons are the
// program's commands, over the wizard pages. It owns the batch run and shows it on the pages.

#include <memory>
#include <string>

#include "startup/app_context.h"
#include "driver/conversion_run.h"
#include "driver/run_console.h"
#include "flash/player/frame_capture_control.h"
#include "preview/widgets/preview_window.h"
#include "skin/widgets/trans_bg.h"
#include "ui/button_refresh.h"
#include "ui/main_info.h"

namespace vela {

class UserDialogs;

inline constexpr const char* kMainFormName = "frmMain";
inline constexpr const char* kChooseOutputTitle = "Select Output Path for Convertion:";
inline constexpr int kAddDialogFilterIndex = 11;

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
  int CurrentOutputType() const { return outputType_; }
  int OutputTypeCount() const { return outputTypeCount_; }
  MainWindowState State();
  Tfrm00_MainInfo& MainContent() const { return *content_; }
  Tfrm09_TimeRange& Preview() const { return *preview_; }
  Tfrm09_SwfCtl& CaptureWindow() const { return *swfCtl_; }
  // The preview's position on the slider and the time label, every 1000 ms while it plays on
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
  void ShowHelp() override;
  void PlaceInitially() override;
  void PlaceContent() override;
  void showEvent(QShowEvent* event) override;

 private:
  void AddFiles();
  void ClearFiles();
  void RemoveSelectedFiles();
  void SelectOutputType(const std::string& number);
  void ChooseOutputFolder();
  void StoreRangePoint(bool begin);
  void OpenTransferWindow();
  void PlayPreview();
  void PausePreview();
  void PlayTimerTick();
  void SourceClicked();

  AppContext& context_;
  UserDialogs& dialogs_;
  Tfrm00_MainInfo* content_;
  Tfrm09_TimeRange* preview_ = nullptr;
  // The hidden frame-capture window: measures Flash movies as they are added, captures their
  // frames in a run.
  std::unique_ptr<Tfrm09_SwfCtl> swfCtl_;
  std::unique_ptr<ConversionRun> run_;
  int outputType_ = 1;
  int outputTypeCount_ = 0;
  int rangeLeft_ = 0;
  int rangeTop_ = 0;
  bool createSwfOcx_ = false;
  std::string faqUrl_;
  std::string supportFilter_;
  bool shownOnce_ = false;
};

}  // namespace vela
