/*
 * Looks up GetLastErrorText in the loaded library and returns its text, or the fallback when the
 * export or the text is missing.
 */
#include "engine/engine_errors.h"

#include "engine/engine_api.h"

namespace vela {

std::string LastEngineError(const EngineLibrary& library, const std::string& fallback) {
  auto* lastError = library.Find<decltype(::GetLastErrorText)>("GetLastErrorText");
  if (!lastError) return fallback;
  char text[1025] = {};
  lastError(text, sizeof text);
  return text[0] ? std::string(text) : fallback;
}

}  // namespace vela
