#pragma once
// A scratch application folder with the real engine and the shipped presets, media made by the
// ffmpeg program, and a run over them driven by the Qt event loop.

#include <memory>
#include <string>

#include "driver/conversion_run.h"
#include "model/file_item.h"
#include "model/local_settings.h"
#include "model/output_type_presets.h"
#include "recording_console.h"
#include "temp_dir.h"

namespace vela::test {

class RunFixture {
 public:
  // Output type `type` of the shipped presets, preset row `row`.
  RunFixture(int type, int row);

  // Adds a file through the import; false when the import skipped it.
  bool Add(const std::string& path);
  // Starts the run and waits (at most `seconds`) until it has stopped running.
  bool RunToEnd(int seconds = 120);

  TempDir app;
  TempDir media;
  TempDir out;
  TFileList sources;
  TLocSetting settings;
  OutputTypePresets presets;
  std::unique_ptr<RecordingConsole> console;
  std::unique_ptr<ConversionRun> run;
};

// The log lines from the first one that starts with `first`.
std::vector<std::string> LinesFrom(const std::vector<std::string>& log, const std::string& first);

}  // namespace vela::test
