#pragma once
// Names between quotes: double quotes in the engine's command lines and the run's log, single
// quotes in the engine's own messages.

#include <string>

namespace vela {

std::string DoubleQuoted(const std::string& text);
std::string SingleQuoted(const std::string& text);

// An argument of a command line is quoted and there is no escape: a path holding a double quote
// would end its argument early and let the rest act as options.
bool CanQuoteInCommandLine(const std::string& path);

}  // namespace vela
