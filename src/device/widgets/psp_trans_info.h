#pragma once
// The content of the transfer window: the computer's video folder on the left, the PSP's videos
// on the right, the empty middle column under the skin's transfer buttons, and the progress line.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QTimer>

#include "device/drive_roots.h"
#include "device/transfer.h"
#include "model/file_item.h"
#include "model/local_settings.h"
#include "skin/widgets/sub_root.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace vela {

class UserDialogs;

inline constexpr const char* kNoFolderMessage = "Please choose the folder of your videos first.";
inline constexpr const char* kFinishedMessage = "Finished";
inline constexpr int kMountWatchMs = 1000;

class Tfrm19_PSPFileTransBGInfo : public Tfrm89_SubRoot {
  Q_OBJECT

 public:
  // Loads the transfer record ("pspinfo.xin" in `appPath`, which ends with "/").
  Tfrm19_PSPFileTransBGInfo(Tfrm89_TransBg* owner, std::string appPath, UserDialogs& dialogs, DriveRootsSource roots);
  ~Tfrm19_PSPFileTransBGInfo() override;

  void ApplySkin(TCustomGlassForm* form) override;
  // The conversion list whose outputs are offered; not owned. Nothing keeps the window's own
  // empty list.
  void SetFileList(TFileList* list);

  void SetSourceFolder(const std::string& path);
  // Looks for sticks again; `quiet` leaves out the message that none is attached.
  void RefreshDevices(bool quiet = false);
  void DeviceChanged();
  void ShowFreeSpace();
  void UpdateSelection();
  void CopyToDevice();
  void MoveToDevice();
  void CopyFromDevice();
  void MoveFromDevice();
  void RemoveFromDevice();
  void SetLabelColor(int tag, const QColor& color);

  // The source folder with a trailing "/", or empty; the device's video folder likewise.
  const std::string& SourceFolder() const { return sourceFolder_; }
  const std::string& DeviceFolder() const { return deviceFolder_; }
  std::vector<std::string> SourceNames() const;
  std::vector<std::string> DeviceNames() const;
  // A transfer is running (its copy lets events through).
  bool Busy() const { return busy_; }
  // Ends the running transfer after the file in hand, without the closing message.
  void RequestStop() { stopRequested_ = busy_; }
  // Videos copied or moved since the window was made.
  int Transferred() const { return transferred_; }

  bool Shown = false;
  TPSPInfomation Info;
  TFileList* FileList;
  std::vector<std::string> SourceSelection;
  std::vector<std::string> DeviceSelection;
  bool DeviceFound = false;
  bool CanCopyTo = false;
  bool CanCopyFrom = false;
  QColor LabelColor;
  // Set by the background window: its UpdateButtons.
  std::function<void()> SelectionChanged;
  // Set by the background window: runs once the transfer in progress has ended.
  std::function<void()> TransferEnded;

  QWidget* OleSrc;
  QWidget* OleSrcTop;
  QLabel* Label1;
  QLineEdit* edtSrc;
  QListWidget* ctlListSrc;
  QWidget* OleBtns;
  QLabel* imgPreview;
  QWidget* OleDest;
  QWidget* OlePSPTop;
  QLabel* Label2;
  QComboBox* cmbPSPList;
  QListWidget* ctlListPSP;
  QWidget* pnlInfo;
  QWidget* OleProgress;
  QLabel* labProgressInfo;
  QProgressBar* ctlPrgOp;
  QWidget* OleDiscSize;
  QLabel* labPSPDrvInfo;
  QProgressBar* ctlPrgSize;
  QWidget* OleInfo;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void LayOut();
  void FillSourceSide();
  void ShowSourceFolder(const std::string& folder);
  void ListClicked();
  void SendToDevice(bool move);
  void FetchFromDevice(bool move);
  void BeginTransfer();
  // "Finished", followed by what could not be done under the heading `notDone`.
  void EndTransfer(const char* notDone, const std::vector<TransferFailure>& failures);
  void ShowProgress(int percent);
  void SetProgressText(const std::string& text);
  // Progress under `label` + the name, the stop request, and `done` after each video.
  TransferHooks Hooks(const std::string& label, std::function<void(const std::string&, const std::string&)> done);

  std::string appPath_;
  UserDialogs& dialogs_;
  DriveRootsSource roots_;
  std::unique_ptr<TFileList> ownList_;
  std::string sourceFolder_;
  std::string deviceFolder_;
  bool busy_ = false;
  bool stopRequested_ = false;
  int transferred_ = 0;
  // A stick plugged in or pulled out shows without a click: the drives are looked at every
  // second while the window shows.
  QTimer* mountWatch_;
  std::vector<std::string> knownRoots_;
};

}  // namespace vela
