#pragma once
// What the batch run needs from the pages: the log, the bars and labels, the output folder and
// preset choice, the run's output settings, and a few dialogs. The windows implement it for the
// desktop program and the terminal converter implements it for the command line.

#include <memory>
#include <string>

#include "core/result.h"
#include "driver/run_clock.h"
#include "model/file_item.h"
#include "model/output_type_settings.h"
#include "model/profile_out.h"

namespace vela {

class RunConsole {
 public:
  virtual ~RunConsole() = default;

  // The conversion log.
  virtual void AppendLog(const std::string& line) = 0;
  virtual void ReplaceLastLog(const std::string& line) = 0;
  virtual void ClearLog() = 0;

  // The overall bar (files done of all) and the file bar (0 to 100), and their labels.
  virtual void SetOverallProgress(int position, int maximum) = 0;
  virtual void SetFileProgress(int percent) = 0;
  virtual void SetMainInfo(const std::string& text) = 0;
  virtual void SetSubInfo(const std::string& text) = 0;
  // Elapsed and remaining time, with every progress of a file.
  virtual void SetTimes(const RunTimes& /*times*/) {}
  // The run has ended after `seconds` (finished or stopped), before any closing dialog.
  virtual void RunEnded(double /*seconds*/, bool /*aborted*/) {}

  // The output folder as the user chose it.
  virtual std::string OutputFolder() const = 0;
  // Number of the chosen output type (from 1) and its settings (kind, extension, format).
  virtual int OutputType() const = 0;
  virtual const TMp4SettingObj& OutputTypeSettings() const = 0;
  // Row of the chosen preset, -1 when none is chosen.
  virtual int SelectedPresetRow() const = 0;
  // Fresh output settings from the chosen values; fails with a message naming an unusable one.
  virtual Result<std::unique_ptr<TProfileOout>> BuildOutputSettings() const = 0;

  // Shows the log page.
  virtual void ShowLogPage() = 0;
  // Brings the commands' visibility and enabled states up to date.
  virtual void RefreshButtons() = 0;
  // An information box, closed by the user before the call returns.
  virtual void ShowInformation(const std::string& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The device transfer window, modal, offering the converted files of `sources`.
  virtual void OpenDeviceTransfer(TFileList& sources) = 0;
};

}  // namespace vela
