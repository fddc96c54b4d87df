#pragma once
// The engine's reason for the last failure on this thread, for calls without an error buffer.

#include <string>

#include "engine/engine_library.h"

namespace vela {

// The engine's text, or `fallback` when it has none (or is an older engine without the export).
std::string LastEngineError(const EngineLibrary& library, const std::string& fallback);

}  // namespace vela
