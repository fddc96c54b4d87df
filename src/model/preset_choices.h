#pragma once
// The option choices of the output settings page as texts (bit rates with " kbps", sample rates
// with " Hz"), and their conversion to and from preset values.

#include <cstdint>
#include <string>

#include "core/result.h"
#include "model/preset.h"

namespace vela {

struct PresetChoices {
  std::string videoFormat;
  std::string videoSize;
  std::string videoFrameRate;
  std::string videoBitrate;  // "768 kbps"
  std::string audioFormat;
  int channelIndex = 1;         // 0 mono, 1 stereo
  std::string audioSampleRate;  // "44100 Hz"
  std::string audioBitrate;     // "128 kbps"
  // How H.264 spends its bits (a preset's FVideoMode, with its quality) and the crop.
  std::string videoMode;
  std::int32_t videoQuality = 0;
  bool autoCrop = false;
};

// The preset values the choices stand for.
struct PresetValues {
  std::string FVideoFormat;
  std::string FVideoSize;
  std::string FVideoFR;
  std::int32_t FVideoQ = 0;
  std::string FAudioFormat;
  std::int32_t FChannel = 0;
  std::string FAudioFR;
  std::string FAudioQ;
  std::string FVideoMode;
  std::int32_t FVideoQuality = 0;
  bool FAutoCrop = false;
};

// Fails with a readable message when the video bit rate is not a whole number.
Result<PresetValues> ReadChoices(const PresetChoices& choices);

// The texts that show `preset` in the page's lists.
PresetChoices ChoicesShowing(const TProfileItem& preset);

// Copies the values into the preset's fields (not into its element).
void ApplyValues(const PresetValues& values, TProfileItem& preset);

}  // namespace vela
