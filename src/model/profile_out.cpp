/*
 * Turns a preset, the measures of the source and the limits of the output type into converter
 * command-line options. MakeRunSettings fills in the user's choices, UseTypeSettings adds the
 * limits for the chosen codec, ComputeLetterbox settles frame and bars, and VideoOptions prints
 * the result. That order matters: the limits depend on FVideoFormat, the frame depends on the
 * limits and the source size, and the options only read what was computed before.
 */
#include "model/profile_out.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"

namespace vela {

namespace {

// Rounds down to an even number, but not below 2: 639.5 gives 638 and 1 gives 2. Video with halved
// colour planes needs even sides.
std::int32_t Even(double value) { return std::max<std::int32_t>(2, static_cast<std::int32_t>(value / 2) * 2); }

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Needs a number on both sides of the "x". The text of kSameAsSource has no "x" and would give
// none, so callers test for it first.
std::optional<Size> ParseSize(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto width = ParseInt32(std::string_view(text).substr(0, x));
  const auto height = ParseInt32(std::string_view(text).substr(x + 1));
  if (!width || !height) return std::nullopt;
  return Size{*width, *height};
}

// The listed rates that are numbers, and the fastest of them.
std::string RateList(const TextList& rates, double* fastest) {
  std::string list;
  for (const std::string& rate : rates) {
    const auto value = ParseDouble(rate);
    if (!value || *value <= 0) continue;
    // The rate is passed on as it is written, "25.00" staying "25.00"; the parsed value serves
    // only for the comparison. Since `fastest` is only ever raised, the caller starts it at 0.
    list += (list.empty() ? "" : ",") + rate;
    if (fastest && *value > *fastest) *fastest = *value;
  }
  return list;
}

}  // namespace

PixelShape TProfileOout::OutputPixelShape() const {
  // Pixels wider than high: a 352x288 frame is shown 352 * 12 / 11 = 384 wide, which makes it 4:3.
  return FVideoFormat == "h263" ? PixelShape{12, 11} : PixelShape{1, 1};
}

void TProfileOout::ComputeLetterbox() {
  // Bars of an earlier call are cleared first because several paths below return without setting
  // them.
  Pad = 0;
  SidePad = 0;
  const bool sourceKnown = SourceWidth > 0 && SourceHeight > 0;
  if (FVideoSize == kSameAsSource) {
    // Within the largest size the player takes, never larger than the source.
    Size box;
    for (const std::string& text : DeviceSizes) {
      const auto size = ParseSize(text);
      // The largest is chosen by area, in 64 bits so that the product cannot overflow; of equal
      // areas the first stays. The built-in list gives 640x480.
      if (size && std::int64_t{size->width} * size->height > std::int64_t{box.width} * box.height) box = *size;
    }
    if (!sourceKnown) {
      // With neither a source size nor a usable listed size, the output size stays as it was.
      if (box.width > 0) {
        OutputWidth = box.width;
        OutputHeight = box.height;
      }
      return;
    }
    double scale = 1;
    if (box.width > 0) {
      // One factor for both sides keeps the proportions, and the 1.0 rules out enlarging: 1280x720
      // in a 640x480 box takes the smaller of 0.5 and 0.667 and becomes 640x360.
      scale =
          std::min({1.0, static_cast<double>(box.width) / SourceWidth, static_cast<double>(box.height) / SourceHeight});
    }
    OutputWidth = Even(SourceWidth * scale);
    OutputHeight = Even(SourceHeight * scale);
    return;
  }
  const auto size = ParseSize(FVideoSize);
  if (!size) return;
  OutputWidth = size->width;
  OutputHeight = size->height;
  if (!sourceKnown) return;
  if (KeepAspect) {
    const Letterbox bars = FitLetterbox(OutputWidth, OutputHeight, SourceWidth, SourceHeight, OutputPixelShape());
    Pad = bars.padTop;
    SidePad = bars.padSide;
  }
  // A small source is not blown up where the player takes any size.
  const std::int32_t pictureWidth = OutputWidth - 2 * SidePad;
  const std::int32_t pictureHeight = OutputHeight - 2 * Pad;
  // The picture is compared without its bars and must exceed the source both ways. With no bars, a
  // 320x240 source in a 640x480 frame is put out as 320x240, while a 640x240 source keeps the
  // frame.
  if (!FixedFrameSize && pictureWidth > SourceWidth && pictureHeight > SourceHeight) {
    Pad = 0;
    SidePad = 0;
    OutputWidth = Even(SourceWidth);
    OutputHeight = Even(SourceHeight);
  }
}

std::string TProfileOout::VideoOptions() const {
  const std::int64_t bitsPerSecond = static_cast<std::int64_t>(FVideoQ) * 1000;
  const std::string sides =
      SidePad == 0 ? std::string() : " -padleft " + std::to_string(SidePad) + " -padright " + std::to_string(SidePad);
  double fastest = 0;
  const std::string rates = RateList(DeviceRates, &fastest);
  // A chosen rate goes into the line as stored text. Only kSameAsSource is replaced: by the
  // fastest listed rate, else by the source's rate, else by 25.
  std::string rate = FVideoFR;
  if (rate == kSameAsSource) {
    // The fastest the player takes; the source keeps its own rate when it is one of them.
    rate = fastest > 0 ? FormatFixed(fastest, 3) : FormatFixed(SourceFrameRate > 0 ? SourceFrameRate : 25, 3);
  }
  // The size after "-s" is the picture without bars: a 640x480 frame with Pad 60 is written as
  // 640x360 plus 60 above and below. Every piece ends with a blank so that the next can follow
  // directly.
  std::string line = "-vcodec " + FVideoFormat + " -padtop " + std::to_string(Pad) + " -padbottom " +
                     std::to_string(Pad) + sides + " -s " + std::to_string(OutputWidth - 2 * SidePad) + "x" +
                     std::to_string(OutputHeight - 2 * Pad) + " -b " + std::to_string(bitsPerSecond) + " -r " + rate +
                     " ";
  if (!rates.empty()) line += "-rates " + rates + " ";
  // Looked up with the whole frame, bars included, not with the smaller size after "-s".
  if (const auto peak = FindVideoPeak(VideoPeaks, FVideoFormat, OutputWidth, OutputHeight)) {
    line += "-maxrate " + std::to_string(std::int64_t{peak->kbps} * 1000) + " -bufsize " +
            std::to_string(std::int64_t{peak->bufferKbit} * 1000) + " ";
  }
  if (IsH264Codec(FVideoFormat) && FVideoMode == kVideoModeQuality) {
    // The stored quality may be any number, so it is held to the 0 to 51 of H.264. The bit rate
    // option stays in the line beside it.
    line += "-crf " + std::to_string(std::clamp(FVideoQuality, 0, 51)) + " ";
  }
  if (IsH264Codec(FVideoFormat) && FVideoMode == kVideoModeTwoPass) line += "-passes 2 ";
  // Players of standard definition decode BT.601.
  if (Bt601Colours && OutputHeight <= 576) line += "-colors bt601 ";
  if (FAutoCrop) line += "-autocrop ";
  if (!SubtitleWay.empty()) line += "-subtitles " + SubtitleWay + " ";
  return line + ProfileOptions();
}

std::string TProfileOout::ProfileOptions() const {
  // A level counts only together with a profile; alone it is not written.
  if (VideoProfile.empty()) return {};
  return "-vprofile " + VideoProfile + " " + (VideoLevel.empty() ? std::string() : "-level " + VideoLevel + " ");
}

std::string TProfileOout::MetadataOptions() const {
  if (Title.empty()) return {};
  // A double quote cannot stand inside a quoted argument.
  std::string title = Title;
  title.erase(std::remove(title.begin(), title.end(), '"'), title.end());
  return " -title \"" + title + "\"";
}

std::int32_t TProfileOout::VolumeValue() const {
  // Maps percent to a scale where 100 is 255: 50 gives 127.5, rounded to 128. Negative volumes
  // become 0, but there is no upper limit, so 200 gives 510.
  return static_cast<std::int32_t>(std::lround(std::max(0, Volume) * 255.0 / 100));
}

void UseTypeSettings(const TMp4SettingObj& type, TProfileOout& out) {
  const auto profile = type.ProfileFor(out.FVideoFormat);
  // Emptied when the type states no profile for this codec, so that values from an earlier type or
  // codec do not linger.
  out.VideoProfile = profile ? profile->profile : std::string();
  out.VideoLevel = profile ? profile->level : std::string();
  out.DeviceRates = type.VideoFrameRates();
  out.DeviceSizes = type.VideoSizes();
  out.FixedFrameSize = type.FixedFrameSizes();
  out.VideoPeaks = type.VideoPeaks();
  out.Bt601Colours = type.Colours() == "bt601";
  switch (out.Subtitles) {
    case SubtitleChoice::None:
      out.SubtitleWay.clear();
      break;
    case SubtitleChoice::TypeWay:
      // Any stored way other than these two counts as none, and VideoOptions then leaves the
      // option out. The explicit choices below do not ask the type at all.
      out.SubtitleWay = type.SubtitleWay() == "soft" || type.SubtitleWay() == "burn" ? type.SubtitleWay() : "";
      break;
    case SubtitleChoice::Soft:
      out.SubtitleWay = "soft";
      break;
    case SubtitleChoice::Burn:
      out.SubtitleWay = "burn";
      break;
  }
}

std::string TProfileOout::AudioOptions() const {
  // A language code is letters; anything else in the setting cannot reach the line.
  std::string language;
  for (const char c : AudioLanguage) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) language.push_back(c);
  }
  // Sample rate and bit rate are inserted as texts, so their units must be gone already, as
  // ReadChoices leaves them.
  return "-acodec " + FAudioFormat + " -ac " + std::to_string(FChannel) + " -ar " + FAudioFR + " -ab " + FAudioQ +
         " -vol " + std::to_string(VolumeValue()) + (language.empty() ? std::string() : " -alang " + language);
}

Result<std::unique_ptr<TProfileOout>> MakeRunSettings(const PresetChoices& choices, const std::string& profileName,
                                                      bool keepAspect, std::int32_t volume) {
  auto values = ReadChoices(choices);
  if (!values) return values.status();
  auto settings = std::make_unique<TProfileOout>();
  // Fills the preset part of the run settings; source measures, type limits and subtitle choice
  // are left for the caller to set.
  ApplyValues(values.value(), *settings);
  settings->FProfileName = profileName;
  settings->KeepAspect = keepAspect;
  settings->Volume = volume;
  return settings;
}

}  // namespace vela
