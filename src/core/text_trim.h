#pragma once

#include <string>

namespace vela {

// The text without blanks and control characters (every byte up to the space) at either end.
std::string TrimBlanksAndControls(const std::string& text);

}  // namespace vela
