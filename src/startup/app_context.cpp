#include "startup/app_context.h"

#include <filesystem>

extern "C" {
#include <libavutil/log.h>
}

#include "core/file_utils.h"

namespace vela {

std::unique_ptr<AppContext> AppContext::Start(const std::string& appPath) {
  return Start(AppFolders::Portable(appPath));
}

std::unique_ptr<AppContext> AppContext::Start(const AppFolders& folders) {
  // FFmpeg prints nothing of its own: the engine keeps the messages of its work for the log, and
  // the Flash player notes what its decoders could not read.
  av_log_set_level(AV_LOG_QUIET);
  std::unique_ptr<AppContext> context(new AppContext());
  context->Folders = folders;
  context->AppPath = folders.program;
  context->SkinFile = folders.data + "skin/default.gskin";
  context->LocSettingFile = folders.settings + kLocSettingFileName;
  context->LoadSkin();
  context->LoadLocalSettings();
  context->EnsureInstallationId();
  context->UnpackSkinImages();
  context->SpecialOp.AppPath = folders.data;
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
    std::filesystem::create_directories(Folders.settings, error);
    (void)LocSetting.SaveToFile(LocSettingFile);  // unwritable, the settings live for this run only
  }
}

void AppContext::EnsureInstallationId() {
  if (!LocSetting.AppGuid().empty()) return;
  LocSetting.SetAppGuid(TNodeObj::NewGuid());
  (void)LocSetting.Save();  // unsaved, a new id is made at the next start
}

void AppContext::UnpackSkinImages() {
  UnpackFolder = Folders.portable ? TempFolder() + LocSetting.AppGuid() + "/" : Folders.cache + "skin/";
  if (const Status unpacked = SkinPackage.ExtractImages(UnpackFolder); !unpacked) SkinProblem = unpacked.message();
}

}  // namespace vela
