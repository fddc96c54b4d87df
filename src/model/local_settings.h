#pragma once
// Per-installation settings ("loc.setting") and the transfer window's record ("pspinfo.xin").

#include <cstdint>
#include <optional>
#include <string>

#include "core/node_obj.h"

namespace vela {

inline constexpr const char* kLocSettingFileName = "loc.setting";
inline constexpr const char* kPspInfoFileName = "pspinfo.xin";

class TLocSetting : public TNodeList {
 public:
  TLocSetting() : TNodeList("LOCSETTING") {}

  void StoreFields() override;
  void LoadFields() override;

  // Kept only so that whatever the file holds survives every save.
  std::string iPodPath;
  std::string PSPPath;
  std::string PDAPath;
  std::string AppleTVPath;
  std::string Mp4Path;
  std::string A3GPPath;

  std::string AppGuid() const { return ReadText("APPGUID"); }
  void SetAppGuid(const std::string& guid) { WriteText("APPGUID", guid); }

  // Output folder last used for output type n ("LASTPATH" + n).
  std::string LastPath(int outputType) const;
  void SetLastPath(int outputType, const std::string& folder);
  // Preset row selected when the last run of type n started ("OutProfile" + n).
  std::int32_t OutProfile(int outputType, std::int32_t fallback = 0) const;
  void SetOutProfile(int outputType, std::int64_t row);
  // The sound track to take from a source with several: its language code ("eng"); empty for
  // the source's default track.
  std::string AudioLanguage() const { return ReadText("AUDIOLANGUAGE"); }
  void SetAudioLanguage(const std::string& language) { WriteText("AUDIOLANGUAGE", language); }
  // Subtitles are carried, the output type's way (the page's check box).
  bool Subtitles() const { return ReadBool("SUBTITLES", false); }
  void SetSubtitles(bool wanted) { WriteBool("SUBTITLES", wanted); }
  // Whether the letterbox keeps the picture's shape for output type n ("KeepAspect" + n); on
  // unless the user turned it off for that type.
  bool KeepAspect(int outputType) const { return ReadText("KeepAspect" + std::to_string(outputType)) != "0"; }
  void SetKeepAspect(int outputType, bool on) { WriteInteger("KeepAspect" + std::to_string(outputType), on ? 1 : 0); }
  // The output type chosen last ("LastOutType"); 0 when none was.
  std::int32_t LastOutputType() const { return ReadInteger("LastOutType", 0); }
  void SetLastOutputType(std::int32_t n) { WriteInteger("LastOutType", n); }
  // The most of a Flash movie's own time that is measured and converted, in seconds
  // ("MaxFlashSeconds"); none when unset or not a positive number.
  std::optional<double> MaxFlashSeconds() const;
  void SetMaxFlashSeconds(double seconds) { WriteFloat("MaxFlashSeconds", seconds); }
  // The main window's size when it was last closed ("WindowWidth", "WindowHeight"); 0 for none.
  std::int32_t WindowWidth() const { return ReadInteger("WindowWidth", 0); }
  std::int32_t WindowHeight() const { return ReadInteger("WindowHeight", 0); }
  void SetWindowSize(std::int32_t width, std::int32_t height) {
    WriteInteger("WindowWidth", width);
    WriteInteger("WindowHeight", height);
  }
};

class TPSPInfomation : public TNodeList {
 public:
  explicit TPSPInfomation(std::string appPath) : TNodeList("PSP"), appPath_(std::move(appPath)) {}

  void StoreFields() override;
  void LoadFields() override;

  // Reads "pspinfo.xin" of the application folder when it exists; an unreadable file is ignored.
  void LoadInfo();
  bool SaveInfo();
  std::string FilePath() const { return appPath_ + kPspInfoFileName; }

  std::string FLastSrcPath;  // folder whose videos the transfer window offers

 private:
  std::string appPath_;
};

}  // namespace vela
