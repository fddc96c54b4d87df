#pragma once
// The transfer window: the skinned background of the skin form "frm01_PSPFileTrans" with the
// transfer buttons, over the content window with the two lists.

#include <string>

#include "device/drive_roots.h"
#include "model/file_item.h"
#include "skin/glass_package.h"
#include "skin/widgets/trans_bg.h"

namespace vela {

class Tfrm19_PSPFileTransBGInfo;
class UserDialogs;

inline constexpr const char* kTransferFormName = "frm01_PSPFileTrans";
inline constexpr const char* kChooseFolderTitle = "Select Conversion Output Path";
inline constexpr const char* kCloseDuringCopyQuestion = "A copy is running. Stop it and close the window?";

inline constexpr const char* kTransferWindowTitle = "PSP Transfer";

class Tfrm19_PSPFileTransBG : public Tfrm89_TransBg {
  Q_OBJECT

 public:
  // `skin` has had its images unpacked; `appPath` (ending with "/") holds "pspinfo.xin".
  Tfrm19_PSPFileTransBG(const std::string& appPath, TCustomGlassPackage& skin, UserDialogs& dialogs,
                        DriveRootsSource roots = MountedDriveRoots, QWidget* parent = nullptr);
  ~Tfrm19_PSPFileTransBG() override;

  // The conversion list whose outputs are offered; call before showing. Not owned.
  void SetFileList(TFileList* list);
  // Enables the transfer buttons by what is selected on each side.
  void UpdateButtons();
  void RepaintLayered() override;
  // Shows the window application-modal and returns when it has closed: the number of videos
  // copied or moved meanwhile.
  int ShowModal();

  Tfrm19_PSPFileTransBGInfo& TransferContent() const { return *content_; }

 signals:
  void Closed();

 protected:
  void ButtonClicked(const std::string& name) override;
  void PlaceInitially() override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  UserDialogs& dialogs_;
  Tfrm19_PSPFileTransBGInfo* content_;
  bool closeWhenIdle_ = false;
};

}  // namespace vela
