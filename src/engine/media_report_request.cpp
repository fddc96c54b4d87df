/*
 * Checks the path, opens the engine library, looks up GetFileInfo by name and lets it fill a local
 * buffer that is returned as a string. A step that fails ends the call with an error.
 */
#include "engine/media_report_request.h"

#include <vector>

#include "engine/engine_api.h"
#include "engine/engine_library.h"
#include "engine/engine_errors.h"

namespace vela {
namespace {

constexpr std::size_t kReportSize = 32768;
constexpr std::size_t kMaxPathLength = 255;

}  // namespace

Result<std::string> ReadMediaReport(const std::string& appFolder, const std::string& path) {
  if (path.size() > kMaxPathLength) {
    return Result<std::string>::Error("The file name is longer than 255 characters: " + path);
  }
  auto library = EngineLibrary::Open(appFolder);
  if (!library) return library.status();
  auto* getFileInfo = library->Find<decltype(::GetFileInfo)>("GetFileInfo");
  if (!getFileInfo) return Result<std::string>::Error("The conversion engine has no \"GetFileInfo\"");
  std::vector<char> report(kReportSize, '\0');
  if (getFileInfo(report.data(), static_cast<std::int32_t>(report.size()), path.c_str()) < 0) {
    return Result<std::string>::Error(LastEngineError(library.value(), "The engine has no media report for " + path));
  }
  // Ends the text inside the buffer even if the engine filled all 32768 bytes, since the string is
  // built up to the first zero.
  report.back() = '\0';
  return std::string(report.data());
}

}  // namespace vela
