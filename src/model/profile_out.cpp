#include "model/profile_out.h"

#include <algorithm>

#include "core/number_text.h"

namespace vela {

namespace {

// Narrower than this, a picture cannot be encoded.
constexpr std::int64_t kSmallestPicture = 2;

// Half of what is left over, made even; the picture keeps a few pixels however far the source's
// shape is from the frame's.
std::int32_t EvenBar(std::int64_t available, std::int64_t used) {
  std::int64_t bar = (available - std::max(used, kSmallestPicture)) / 2;
  if (bar % 2 != 0) bar -= 1;
  return static_cast<std::int32_t>(bar);
}

}  // namespace

void TProfileOout::ComputeLetterbox() {
  Pad = 0;
  SidePad = 0;
  const auto x = FVideoSize.find('x');
  if (x == std::string::npos) return;
  const auto width = ParseInt32(std::string_view(FVideoSize).substr(0, x));
  const auto height = ParseInt32(std::string_view(FVideoSize).substr(x + 1));
  if (!width || !height) return;
  OutputWidth = *width;
  OutputHeight = *height;
  if (!KeepAspect || SourceWidth <= 0 || SourceHeight <= 0) return;
  // 64-bit products: the same result as 32-bit for every real size, without overflow for odd ones.
  const std::int64_t scaledHeight = static_cast<std::int64_t>(OutputWidth) * SourceHeight / SourceWidth;
  if (scaledHeight < OutputHeight) {
    Pad = EvenBar(OutputHeight, scaledHeight);
    return;
  }
  const std::int64_t scaledWidth = static_cast<std::int64_t>(OutputHeight) * SourceWidth / SourceHeight;
  if (scaledWidth < OutputWidth) SidePad = EvenBar(OutputWidth, scaledWidth);
}

std::string TProfileOout::VideoOptions() const {
  const std::int64_t bitsPerSecond = static_cast<std::int64_t>(FVideoQ) * 1000;
  const std::string sides =
      SidePad == 0 ? std::string() : " -padleft " + std::to_string(SidePad) + " -padright " + std::to_string(SidePad);
  return "-vcodec " + FVideoFormat + " -padtop " + std::to_string(Pad) + " -padbottom " + std::to_string(Pad) + sides +
         " -s " + std::to_string(OutputWidth - 2 * SidePad) + "x" + std::to_string(OutputHeight - 2 * Pad) + " -b " +
         std::to_string(bitsPerSecond) + " -r " + FVideoFR + " " + ProfileOptions();
}

std::string TProfileOout::ProfileOptions() const {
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

void UseTypeProfile(const TMp4SettingObj& type, TProfileOout& out) {
  const auto profile = type.ProfileFor(out.FVideoFormat);
  out.VideoProfile = profile ? profile->profile : std::string();
  out.VideoLevel = profile ? profile->level : std::string();
}

std::string TProfileOout::AudioOptions() const {
  return "-acodec " + FAudioFormat + " -ac " + std::to_string(FChannel) + " -ar " + FAudioFR + " -ab " + FAudioQ +
         " -vol 255";
}

Result<std::unique_ptr<TProfileOout>> MakeRunSettings(const PresetChoices& choices, const std::string& profileName,
                                                      bool keepAspect, std::int32_t volume) {
  auto values = ReadChoices(choices);
  if (!values) return values.status();
  auto settings = std::make_unique<TProfileOout>();
  ApplyValues(values.value(), *settings);
  settings->FProfileName = profileName;
  settings->KeepAspect = keepAspect;
  settings->Volume = volume;
  return settings;
}

}  // namespace vela
