#include "startup/app_context.h"

#include <filesystem>

#include "core/file_utils.h"

namespace vela {

std::unique_ptr<AppContext> AppContext::Start(const std::string& appPath) {
  std::unique_ptr<AppContext> context(new AppContext());
  context->AppPath = appPath;
  context->SkinFile = appPath + "skin/default.gskin";
  context->LocSettingFile = appPath + kLocSettingFileName;
  context->LoadSkin();
  context->LoadLocalSettings();
  context->EnsureInstallationId();
  context->UnpackSkinImages();
  context->SpecialOp.AppPath = appPath;
  return context;
}

void AppContext::LoadSkin() {
  // Without a skin file the package stays empty and the windows come up bare.
  std::error_code error;
  if (std::filesystem::exists(SkinFile, error)) (void)SkinPackage.LoadFromFile(SkinFile);  // unreadable: empty too
}

void AppContext::LoadLocalSettings() {
  std::error_code error;
  if (std::filesystem::exists(LocSettingFile, error)) {
    // A file that exists but does not parse is left untouched: the settings stay unbound to
    // it, so no later save can overwrite what the user has.
    (void)LocSetting.LoadFromFile(LocSettingFile);
  } else {
    (void)LocSetting.SaveToFile(LocSettingFile);  // unwritable, the settings live for this run only
  }
}

void AppContext::EnsureInstallationId() {
  if (!LocSetting.AppGuid().empty()) return;
  LocSetting.SetAppGuid(TNodeObj::NewGuid());
  (void)LocSetting.Save();  // unsaved, a new id is made at the next start
}

void AppContext::UnpackSkinImages() {
  UnpackFolder = TempFolder() + LocSetting.AppGuid() + "/";
  if (const Status unpacked = SkinPackage.ExtractImages(UnpackFolder); !unpacked) SkinProblem = unpacked.message();
}

}  // namespace vela
