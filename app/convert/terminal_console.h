#pragma once
// The run's pages as a terminal: log lines go to standard output. On a terminal the running
// progress line is rewritten in place; elsewhere only the last text of a line is printed.

#include <cstdio>
#include <memory>
#include <string>

#include "driver/run_console.h"
#include "model/output_type_presets.h"

namespace vela {

// What the command line asks of every file beyond the preset.
struct RunChoices {
  SubtitleChoice subtitles = SubtitleChoice::None;
  std::string audioLanguage;  // empty: the local setting's
  bool crop = false;          // black borders cut away, whatever the preset says
};

class TerminalConsole : public RunConsole {
 public:
  TerminalConsole(std::FILE* out, const OutputTypePresets& presets, int presetRow, std::string outputFolder);
  ~TerminalConsole() override;

  void AppendLog(const std::string& line) override;
  void ReplaceLastLog(const std::string& line) override;
  void ClearLog() override {}
  void SetOverallProgress(int, int) override {}
  void SetFileProgress(int) override {}
  void SetMainInfo(const std::string&) override {}
  void SetSubInfo(const std::string&) override {}
  // Shown at the end of the progress line that follows.
  void SetTimes(const RunTimes& times) override { times_ = RunTimesText(times); }

  std::string OutputFolder() const override { return outputFolder_; }
  int OutputType() const override { return presets_.OutputType(); }
  const TMp4SettingObj& OutputTypeSettings() const override { return presets_.Settings(); }
  int SelectedPresetRow() const override { return presetRow_; }
  Result<std::unique_ptr<TProfileOout>> BuildOutputSettings() const override;
  void SetRunChoices(RunChoices choices) { choices_ = std::move(choices); }

  void ShowLogPage() override {}
  void RefreshButtons() override {}
  void ShowInformation(const std::string&) override {}
  // Nobody is there to answer: the copy to the device is declined.
  bool AskYesNo(const std::string&) override { return false; }
  void OpenDeviceTransfer(TFileList&) override {}

 private:
  void EndPendingLine();

  std::FILE* out_;
  const bool interactive_;
  const OutputTypePresets& presets_;
  const int presetRow_;
  const std::string outputFolder_;
  // The last line, not yet ended (on a terminal: shown without its line end).
  bool pending_ = false;
  std::string pendingText_;
  std::string times_;
  RunChoices choices_;
};

}  // namespace vela
