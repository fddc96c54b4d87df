#pragma once
// Opening the transfer window, for the main window's "BtnPSPTrans" and for the offer at the end
// of a "psp" run.

#include <string>

#include "device/drive_roots.h"

class QWidget;

namespace vela {

class TCustomGlassPackage;
class TFileList;
class UserDialogs;

// Shows the transfer window modally over `parent` and returns once the user has closed it: the
// number of videos copied or moved meanwhile. `list` is the conversion list whose outputs are
// offered, or null to offer the last source folder of "pspinfo.xin" in `appPath` (which the
// caller has written). `skin` has had its images unpacked. Nothing is stored here.
int ShowDeviceTransfer(QWidget* parent, const std::string& appPath, TCustomGlassPackage& skin, UserDialogs& dialogs,
                       TFileList* list, DriveRootsSource roots = MountedDriveRoots);

}  // namespace vela
