/*
 * Keeps the transfer window on the stack for one modal run, so it is gone by the time the caller
 * has the count.
 */
#include "device/widgets/device_transfer.h"

#include "device/widgets/psp_trans_bg.h"

namespace vela {

int ShowDeviceTransfer(QWidget* parent, const std::string& appPath, TCustomGlassPackage& skin, UserDialogs& dialogs,
                       TFileList* list, DriveRootsSource roots) {
  Tfrm19_PSPFileTransBG window(appPath, skin, dialogs, std::move(roots), parent);
  if (list) window.SetFileList(list);
  return window.ShowModal();
}

}  // namespace vela
