#pragma once
// The command line of vela-convert.

#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace vela {

struct ConvertOptions {
  enum class Action { Convert, ListTypes, ListPresets, Help, Version };
  Action action = Action::Convert;
  bool json = false;  // listings as one JSON document
  int outputType = 1;
  std::optional<int> presetNumber;  // as listed, from 1
  std::optional<std::string> outputFolder;
  std::optional<double> beginSeconds;
  std::optional<double> endSeconds;
  // "--longest-movie SECONDS": the most of a Flash movie's time that is converted; without it,
  // what loc.setting says.
  std::optional<double> longestMovieSeconds;
  int jobs = 1;                           // files converted at once
  std::optional<std::string> reportFile;  // one JSON line per source appended to it
  bool skipDone = false;                  // leave out what the report says is converted
  // "--subtitles burn|soft|none"; without it, the type's way when the desktop program's
  // Subtitles box is checked.
  std::optional<std::string> subtitles;
  std::string audioLanguage;  // "--audio-language", a code such as "eng"
  bool crop = false;          // "--crop"
  std::vector<std::string> files;
};

Result<ConvertOptions> ParseConvertOptions(const std::vector<std::string>& arguments);

extern const char* const kConvertUsage;

}  // namespace vela
