#pragma once
// The command line the batch run builds for a source with a shipped preset: the engine's report
// read into a source record, the page's values, the type's settings, the letterbox.

#include <functional>
#include <memory>
#include <string>

#include "model/file_item.h"
#include "model/profile_out.h"

namespace vela::test {

struct PresetLine {
  std::string commandLine;
  std::unique_ptr<TFileItem> source;  // as the import made it from the engine's report
};

// For `seconds` of `source` from `startSeconds`, with preset `row` of shipped type `type`;
// `adjust` may change the run's settings before the letterbox.
PresetLine LineFor(const std::string& source, int type, int row, const std::string& target, double startSeconds,
                   double seconds, const std::function<void(TProfileOout&)>& adjust = {});

}  // namespace vela::test
