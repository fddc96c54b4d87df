/*
 * Rewrites the newest log line and turns the chosen preset row into run settings.
 */
#include "recording_console.h"

#include "model/preset_choices.h"

namespace vela::test {

void RecordingConsole::ReplaceLastLog(const std::string& line) {
  // back() needs an element, so a replace on an empty log acts as an append.
  if (log.empty()) log.emplace_back();
  log.back() = line;
  // Runs after the log has changed, so a callback that reads it finds the new line.
  if (onProgress) onProgress(line);
}

Result<std::unique_ptr<TProfileOout>> RecordingConsole::BuildOutputSettings() const {
  const auto preset = presets_.Preset(presetRow_);
  return MakeRunSettings(ChoicesShowing(*preset), preset->FProfileName, true, 100);
}

}  // namespace vela::test
