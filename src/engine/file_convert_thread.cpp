/*
 * Runs a whole command line through the engine's ConvertFileEx. Run splits the text, loads the
 * library and finds the export, and a failure in any of these ends in NoCall without a result
 * code.
 */
#include "engine/file_convert_thread.h"

#include "engine/command_line.h"
#include "engine/engine_api.h"
#include "engine/engine_library.h"

namespace vela {

Status TFileConvertExThread::Run() {
  auto arguments = SplitCommandLine(CommandLine);
  if (!arguments) {
    return NoCall("The command line has an unclosed quote, more than 101 arguments or more than 1025 bytes");
  }
  auto library = EngineLibrary::Open(AppFolder);
  if (!library) return NoCall(library.message());
  auto* convert = library->Find<decltype(::ConvertFileEx)>("ConvertFileEx");
  if (!convert) return NoCall("The conversion engine has no \"ConvertFileEx\"");
  char errorText[1025] = {};
  const int code = convert(arguments->Count(), arguments->Argv(), &EngineProgress, this, errorText, sizeof errorText);
  errorText[sizeof errorText - 1] = '\0';
  // Called keeps the text as a damage note when the code is zero or more, and as the failure
  // reason when it is negative.
  return Called(code, errorText);
}

}  // namespace vela
