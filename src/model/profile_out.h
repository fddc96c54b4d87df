#pragma once
// The output settings of one batch run: the page's preset values, what the output type tells
// about its players, and, per source, the letterbox geometry; and the video and audio option
// groups of the engine's command line.

#include <cstdint>
#include <memory>
#include <string>

#include "core/letterbox.h"
#include "core/result.h"
#include "model/output_type_settings.h"
#include "model/preset.h"
#include "model/preset_choices.h"

namespace vela {

// What the user asks of subtitles: none, the type's own way, or one way whatever the type.
enum class SubtitleChoice { None, TypeWay, Soft, Burn };

class TProfileOout : public TProfileItem {
 public:
  // Sets OutputWidth, OutputHeight, Pad and SidePad for the current source: a wider source gets
  // bars at the top and bottom, a narrower one at the sides, each an even number of pixels. An
  // unusable frame size text keeps the previous output size (with no padding). Unless the
  // type's sizes are fixed, a source smaller than the picture keeps its own size, without bars,
  // and "Same as source" keeps it within the type's largest size.
  void ComputeLetterbox();

  // "-vcodec .. -padtop .. -padbottom .. [-padleft .. -padright ..] -s WxH -b .. -r .. " and
  // what else there is to say (device rates, peak rate, quality or two passes, colours, crop,
  // subtitles, profile), with its trailing blank.
  std::string VideoOptions() const;
  // "-acodec .. -ac .. -ar .. -ab .. -vol .." [" -alang .."].
  std::string AudioOptions() const;

  // "-vprofile .. -level .. " or empty.
  std::string ProfileOptions() const;

  // The engine's "-vol" for the page's Volume: 255 at 100 %, as the lines always gave it.
  std::int32_t VolumeValue() const;
  // Shape of the output frame's pixels: 12:11 for H.263, square for the rest.
  PixelShape OutputPixelShape() const;

  bool KeepAspect = true;
  // The current source as it is shown: turned upright, of square pixels.
  std::int32_t SourceWidth = 0;
  std::int32_t SourceHeight = 0;
  double SourceFrameRate = 0;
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

  // What the output type tells about its players (UseTypeSettings).
  TextList DeviceRates;  // the rates they play; the preset's is the most a file gets
  TextList DeviceSizes;  // the sizes they play, for "Same as source"
  bool FixedFrameSize = false;
  TextList VideoPeaks;  // "codec WxH kbps buffer"
  bool Bt601Colours = false;
  SubtitleChoice Subtitles = SubtitleChoice::None;
  // How subtitles are carried, from the choice and the type: "soft", "burn", or empty for none.
  std::string SubtitleWay;
  // The sound track of this language when the source has one ("-alang"); empty for its default.
  std::string AudioLanguage;

  // Carried for the page; the container never reaches the command line.
  std::string ContainerFormat = "mp4";
  std::int32_t Volume = 100;  // percent
};

// Holds `out` to what `type` tells about its players: profile and level for the video codec,
// rates, sizes, peak rates and colours; and carries subtitles as `out.Subtitles` asks.
void UseTypeSettings(const TMp4SettingObj& type, TProfileOout& out);

// The run's settings from the page's choices; fails when the video bit rate is not a number.
Result<std::unique_ptr<TProfileOout>> MakeRunSettings(const PresetChoices& choices, const std::string& profileName,
                                                      bool keepAspect, std::int32_t volume);

}  // namespace vela
