// Vela Converter: start-up, then the main window.
#include <cstdio>

#include "core/app_context.h"
#include "core/file_utils.h"

int main() {
  const auto context = vela::AppContext::Start(vela::ProgramFolder());
  std::printf("Vela Converter: settings in %s\n", context->LocSettingFile.c_str());
  return 0;
}
