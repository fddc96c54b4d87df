/*
 * Converts between the texts on the settings page and the values of a preset. ReadChoices strips
 * units and parses into a separate PresetValues, and ApplyValues then copies that into a preset,
 * so a refused bit rate leaves the preset unchanged. ChoicesShowing goes the other way and adds
 * the units again. Texts are not compared with the lists an output type offers.
 */
#include "model/preset_choices.h"

#include "core/file_utils.h"
#include "core/number_text.h"
#include "core/text_trim.h"

namespace vela {
namespace {

// Removes every occurrence of `unit` (letter case ignored), then blanks at both ends.
std::string WithoutUnit(const std::string& text, const std::string& unit) {
  // The search runs on lowered copies while the kept characters come from the original. One index
  // serves both because lowering ASCII letters keeps the length: "768 Kbps" leaves "768 ", trimmed
  // to "768".
  const std::string lowerText = LowerAscii(text);
  const std::string lowerUnit = LowerAscii(unit);
  std::string kept;
  // Each branch advances the index itself. The unit must not be empty, since an empty one would
  // match everywhere and move nothing.
  for (std::size_t i = 0; i < text.size();) {
    if (lowerText.compare(i, lowerUnit.size(), lowerUnit) == 0) {
      i += lowerUnit.size();
    } else {
      kept.push_back(text[i++]);
    }
  }
  return TrimBlanksAndControls(kept);
}

}  // namespace

Result<PresetValues> ReadChoices(const PresetChoices& choices) {
  const std::string bitrate = WithoutUnit(choices.videoBitrate, "kbps");
  const auto kbps = ParseInt32(bitrate);
  // Only this choice becomes a number, so only it can make the call fail; the audio rates stay
  // texts.
  if (!kbps) {
    return Result<PresetValues>::Error("The video bit rate \"" + choices.videoBitrate +
                                       "\" is not a whole number of kbit/s.");
  }
  PresetValues values;
  values.FVideoFormat = choices.videoFormat;
  values.FVideoSize = choices.videoSize;
  values.FVideoFR = choices.videoFrameRate;
  values.FVideoQ = *kbps;
  values.FAudioFormat = choices.audioFormat;
  // The page counts from 0 and the preset holds the number of channels: index 1, stereo, becomes
  // 2.
  values.FChannel = choices.channelIndex + 1;
  values.FAudioFR = WithoutUnit(choices.audioSampleRate, "Hz");
  values.FAudioQ = WithoutUnit(choices.audioBitrate, "kbps");
  values.FVideoMode = choices.videoMode;
  values.FVideoQuality = choices.videoQuality;
  values.FAutoCrop = choices.autoCrop;
  return values;
}

PresetChoices ChoicesShowing(const TProfileItem& preset) {
  PresetChoices choices;
  choices.videoFormat = preset.FVideoFormat;
  choices.videoSize = preset.FVideoSize;
  choices.videoFrameRate = preset.FVideoFR;
  choices.videoBitrate = std::to_string(preset.FVideoQ) + " kbps";
  choices.audioFormat = preset.FAudioFormat;
  // Reverses the step in ReadChoices; a preset whose FChannel is still 0 gives -1, which is
  // neither mono nor stereo.
  choices.channelIndex = preset.FChannel - 1;
  choices.audioSampleRate = preset.FAudioFR + " Hz";
  choices.audioBitrate = preset.FAudioQ + " kbps";
  choices.videoMode = preset.FVideoMode;
  choices.videoQuality = preset.FVideoQuality;
  choices.autoCrop = preset.FAutoCrop;
  return choices;
}

// Leaves FProfileName, FOutType and FCanDel as they are, so a caller making a new preset sets
// these itself.
void ApplyValues(const PresetValues& values, TProfileItem& preset) {
  preset.FVideoFormat = values.FVideoFormat;
  preset.FVideoSize = values.FVideoSize;
  preset.FVideoFR = values.FVideoFR;
  preset.FVideoQ = values.FVideoQ;
  preset.FAudioFormat = values.FAudioFormat;
  preset.FChannel = values.FChannel;
  preset.FAudioFR = values.FAudioFR;
  preset.FAudioQ = values.FAudioQ;
  preset.FVideoMode = values.FVideoMode;
  preset.FVideoQuality = values.FVideoQuality;
  preset.FAutoCrop = values.FAutoCrop;
}

}  // namespace vela
