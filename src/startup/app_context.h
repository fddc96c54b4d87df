#pragma once
// The process-wide objects, created once at start-up and handed to the windows.

#include <memory>
#include <string>

#include "core/app_folders.h"
#include "model/file_item.h"
#include "model/local_settings.h"
#include "model/special_op.h"
#include "skin/glass_package.h"

namespace vela {

class AppContext {
 public:
  // Runs the start-up sequence for the program living in `appPath` (with a trailing "/"):
  // global objects in order, the skin file when present, "loc.setting" created or loaded, the
  // installation identifier kept across starts, and the skin's unpack folder.
  static std::unique_ptr<AppContext> Start(const std::string& appPath);
  // The same for a program whose shipped files, settings and working files live in `folders`.
  static std::unique_ptr<AppContext> Start(const AppFolders& folders);

  AppFolders Folders;
  std::string AppPath;  // the program's folder
  std::string SkinFile;
  std::string LocSettingFile;
  // Portable: temporary folder + APPGUID + "/"; installed: the user's cache folder + "skin/".
  std::string UnpackFolder;
  // Why parts of the skin were not unpacked; empty when all of it was.
  std::string SkinProblem;

  // Created in this order.
  TCustomGlassPackage SkinPackage;
  TFileList FileList;
  TLocSetting LocSetting;
  TSpecialOp SpecialOp;

 private:
  AppContext() = default;
  void LoadSkin();
  void LoadLocalSettings();
  void EnsureInstallationId();
  void UnpackSkinImages();
};

}  // namespace vela
