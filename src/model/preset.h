#pragma once
// Named presets of an output type and the preset file ("Preset/type<n>.pre") that holds them
// together with the type's settings.

#include <cstdint>
#include <memory>
#include <string>

#include "core/node_obj.h"
#include "model/output_type_settings.h"

namespace vela {

class TProfileItem : public TNodeObj {
 public:
  TProfileItem();

  void StoreFields() override;
  void LoadFields() override;

  std::string FProfileName;
  std::int32_t FVideoQ = 0;   // kbit/s
  std::int32_t FChannel = 0;  // 1 mono, 2 stereo
  std::string FVideoFormat;
  std::string FVideoFR;    // frames per second, as text
  std::string FAudioFR;    // Hz, as text
  std::string FVideoSize;  // width "x" height
  std::string FOutType;    // container name of a built-in preset; empty for the user's own
  std::string FAudioQ;     // kbit/s, as text
  bool FCanDel = false;    // the user may update and delete it
  std::string FAudioFormat;
  // How H.264 spends its bits: empty for the bit rate FVideoQ (as presets were before these
  // fields), "crf" for a constant quality FVideoQuality (0 best to 51 worst, 23 usual), "2pass"
  // for FVideoQ in two passes.
  std::string FVideoMode;
  std::int32_t FVideoQuality = 0;
  bool FAutoCrop = false;  // black borders are cut away
};

inline constexpr const char* kVideoModeQuality = "crf";
inline constexpr const char* kVideoModeTwoPass = "2pass";
// The constant quality a preset of that mode starts with.
inline constexpr std::int32_t kUsualVideoQuality = 23;

// The video codecs of which a preset may choose FVideoMode: H.264 ("h264", "x264").
bool IsH264Codec(const std::string& codec);

class TProFileList : public TNodeList {
 public:
  TProFileList() : TNodeList("PList") {}

  // A new preset bound to the child at `index` with its fields read; beyond the list, an empty
  // preset bound to its own new element.
  std::unique_ptr<TProfileItem> Item(int index) const;

  // The output type's settings read from "ITEMS"; an absent or unreadable value leaves an empty
  // settings element, so every list takes its default.
  std::unique_ptr<TMp4SettingObj> Settings() const;
  void SetSettings(const TMp4SettingObj& settings);
};

}  // namespace vela
