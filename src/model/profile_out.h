#pragma once
// The output settings of one batch run: the page's preset values plus, per source, the letterbox
// geometry; and the video and audio option groups of the engine's command line.

#include <cstdint>
#include <memory>
#include <string>

#include "core/result.h"
#include "model/output_type_settings.h"
#include "model/preset.h"
#include "model/preset_choices.h"

namespace vela {

class TProfileOout : public TProfileItem {
 public:
  // Sets OutputWidth, OutputHeight, Pad and SidePad for the current source: a wider source gets
  // bars at the top and bottom, a narrower one at the sides, each an even number of pixels. An
  // unusable frame size text keeps the previous output size (with no padding).
  void ComputeLetterbox();

  // "-vcodec .. -padtop .. -padbottom .. [-padleft .. -padright ..] -s WxH -b .. -r ..
  // [-vprofile .. [-level ..]] " (with its trailing blank); the side bars and the profile only
  // when there are any.
  std::string VideoOptions() const;
  // "-acodec .. -ac .. -ar .. -ab .. -vol 255".
  std::string AudioOptions() const;

  // "-vprofile .. -level .. " or empty.
  std::string ProfileOptions() const;

  bool KeepAspect = true;
  std::int32_t SourceWidth = 0;
  std::int32_t SourceHeight = 0;
  std::int32_t OutputWidth = 0;
  std::int32_t OutputHeight = 0;  // padding included
  std::int32_t Pad = 0;           // rows added at the top and again at the bottom
  std::int32_t SidePad = 0;       // columns added at the left and again at the right

  // The profile and level the type's player decodes ("-vprofile", "-level"); empty for none.
  std::string VideoProfile;
  std::string VideoLevel;
  // The output's title ("-title"), for players that show one; empty for none.
  std::string Title;
  // " -title "..."" when there is a title, else empty.
  std::string MetadataOptions() const;

  // Carried for the page; neither reaches the command line.
  std::string ContainerFormat = "mp4";
  std::int32_t Volume = 100;
};

// Holds `out` to the profile and level its type states for its video codec.
void UseTypeProfile(const TMp4SettingObj& type, TProfileOout& out);

// The run's settings from the page's choices; fails when the video bit rate is not a number.
Result<std::unique_ptr<TProfileOout>> MakeRunSettings(const PresetChoices& choices, const std::string& profileName,
                                                      bool keepAspect, std::int32_t volume);

}  // namespace vela
