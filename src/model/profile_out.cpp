#include "model/profile_out.h"

#include "core/number_text.h"

namespace vela {

void TProfileOout::ComputeLetterbox() {
  Pad = 0;
  const auto x = FVideoSize.find('x');
  if (x == std::string::npos) return;
  const auto width = ParseInt32(std::string_view(FVideoSize).substr(0, x));
  const auto height = ParseInt32(std::string_view(FVideoSize).substr(x + 1));
  if (!width || !height) return;
  OutputWidth = *width;
  OutputHeight = *height;
  if (!KeepAspect || SourceWidth == 0 || SourceHeight == 0) return;
  // 64-bit product: the same result as 32-bit for every real size, without overflow for odd ones.
  const std::int64_t scaledHeight = static_cast<std::int64_t>(OutputWidth) * SourceHeight / SourceWidth;
  if (scaledHeight >= OutputHeight) return;
  std::int64_t pad = (OutputHeight - scaledHeight) / 2;
  if (pad % 2 != 0) pad -= 1;
  Pad = static_cast<std::int32_t>(pad);
}

std::string TProfileOout::VideoOptions() const {
  const std::int64_t bitsPerSecond = static_cast<std::int64_t>(FVideoQ) * 1000;
  return "-vcodec " + FVideoFormat + " -padtop " + std::to_string(Pad) + " -padbottom " + std::to_string(Pad) +
         " -s " + std::to_string(OutputWidth) + "x" + std::to_string(OutputHeight - 2 * Pad) + " -b " +
         std::to_string(bitsPerSecond) + " -r " + FVideoFR + " ";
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
