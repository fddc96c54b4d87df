/*
 * Adds the quote characters and leaves the text between them unchanged, so a path meant for a
 * command line has to pass CanQuoteInCommandLine first.
 */
#include "core/quoting.h"

namespace vela {

std::string DoubleQuoted(const std::string& text) { return "\"" + text + "\""; }

std::string SingleQuoted(const std::string& text) { return "'" + text + "'"; }

bool CanQuoteInCommandLine(const std::string& path) { return path.find('"') == std::string::npos; }

}  // namespace vela
