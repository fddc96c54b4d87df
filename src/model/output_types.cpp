/*
 * Translates type numbers into preset file names and skin button names, and back. FindOutputTypes
 * walks the preset folder, lets OutputTypeOfFileName judge each regular file and returns the
 * accepted numbers sorted. File names must match exactly, whereas button names may differ in
 * letter case.
 */
#include "model/output_types.h"

#include <algorithm>
#include <filesystem>

#include "core/file_utils.h"
#include "core/number_text.h"
#include "model/output_type_presets.h"

namespace vela {
namespace {

constexpr const char* kTypePrefix = "type";
constexpr const char* kTypeButtonPrefix = "OutType";
constexpr const char* kTypeBackgroundPrefix = "OutBg";

}  // namespace

std::string OutputTypeFileName(int n, const std::string& extension) {
  return kTypePrefix + std::to_string(n) + extension;
}

std::optional<int> OutputTypeOfFileName(const std::string& fileName, const std::string& extension) {
  const std::string prefix = kTypePrefix;
  // Keeps the subtraction below from wrapping and demands something between prefix and extension:
  // "type.pre" has 8 characters, 4 + 4, and is refused. The prefix itself is checked later, when
  // the name is built again.
  if (fileName.size() <= prefix.size() + extension.size()) return std::nullopt;
  const auto n = ParseInt32(fileName.substr(prefix.size(), fileName.size() - prefix.size() - extension.size()));
  // Only the very name the program opens for n: not "type01.pre", "type+1.pre" or "type1.PRE".
  if (!n || *n < 1 || OutputTypeFileName(*n, extension) != fileName) return std::nullopt;
  return *n;
}

std::vector<int> FindOutputTypes(const std::string& dataFolder) {
  std::vector<int> types;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(dataFolder + kPresetFolder, error)) {
    if (!entry.is_regular_file(error)) continue;
    if (const auto n = OutputTypeOfFileName(entry.path().filename().string(), kPresetFileExtension)) {
      types.push_back(*n);
    }
  }
  // Directory iteration has no defined order.
  std::sort(types.begin(), types.end());
  return types;
}

std::string TypeButtonName(int n) { return kTypeButtonPrefix + std::to_string(n); }

std::string TypeBackgroundName(int n) { return kTypeBackgroundPrefix + std::to_string(n); }

std::optional<int> OutputTypeOfButton(const std::string& buttonName) {
  for (const std::string prefix : {kTypeButtonPrefix, kTypeBackgroundPrefix}) {
    if (buttonName.size() <= prefix.size() || !EqualsIgnoringCase(buttonName.substr(0, prefix.size()), prefix)) {
      continue;
    }
    const std::string digits = buttonName.substr(prefix.size());
    // Checked before parsing so that a sign or a letter after the prefix is refused: "OutType12"
    // gives 12, "OutType+1" none.
    if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return ParseInt32(digits);
  }
  return std::nullopt;
}

}  // namespace vela
