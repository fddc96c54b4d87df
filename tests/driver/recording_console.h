/*
 * Stands in for the user interface during a run. What the run reports lands in public fields for
 * the test to read afterwards, while its queries are answered from the presets, row and folder
 * given at construction. Replacing the last log line also calls onProgress, which lets a test step
 * in halfway. The fields have no lock, so the run and the test must not touch them at the same
 * time.
 */
#pragma once
// A console that keeps the log as lines, answers questions as told, and builds the run's
// settings from a preset of real preset files.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/run_console.h"
#include "model/output_type_presets.h"

namespace vela::test {

class RecordingConsole : public RunConsole {
 public:
  // The presets are kept by reference and must outlive the console; the row is stored without a
  // range check.
  RecordingConsole(const OutputTypePresets& presets, int presetRow, std::string outputFolder)
      : presets_(presets), presetRow_(presetRow), outputFolder_(std::move(outputFolder)) {}

  void AppendLog(const std::string& line) override { log.push_back(line); }
  void ReplaceLastLog(const std::string& line) override;
  void ClearLog() override { log.clear(); }
  // Keeps just the latest pair, so earlier steps can't be read back.
  void SetOverallProgress(int position, int maximum) override {
    overall = position;
    overallMaximum = maximum;
  }
  void SetFileProgress(int percent) override { fileProgress = percent; }
  void SetMainInfo(const std::string& text) override { mainInfo = text; }
  void SetSubInfo(const std::string& text) override { subInfo = text; }
  std::string OutputFolder() const override { return outputFolder_; }
  // Asks the presets at the time of the call, so a type selected after construction is seen here
  // too.
  int OutputType() const override { return presets_.OutputType(); }
  const TMp4SettingObj& OutputTypeSettings() const override { return presets_.Settings(); }
  int SelectedPresetRow() const override { return presetRow_; }
  Result<std::unique_ptr<TProfileOout>> BuildOutputSettings() const override;
  void ShowLogPage() override { ++logPageShown; }
  void RefreshButtons() override {}
  void ShowInformation(const std::string& text) override { information.push_back(text); }
  // Records the question whichever answer is given, so a test can check that it was asked at all.
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    return answerYes;
  }
  void OpenDeviceTransfer(TFileList&) override { ++transfersOpened; }

  std::vector<std::string> log;
  // -1 means nothing was reported yet, which a reported 0 would hide.
  int overall = -1;
  int overallMaximum = -1;
  int fileProgress = -1;
  std::string mainInfo;
  std::string subInfo;
  int logPageShown = 0;
  std::vector<std::string> information;
  std::vector<std::string> questions;
  // Questions are declined unless the test sets this before the run asks.
  bool answerYes = false;
  int transfersOpened = 0;
  // Called after every progress line, e.g. to press stop.
  std::function<void(const std::string&)> onProgress;

 private:
  const OutputTypePresets& presets_;
  int presetRow_;
  std::string outputFolder_;
};

}  // namespace vela::test
