#pragma once

#include <string>

namespace vela {

// A random version-4 identifier in braced upper-case form, 38 characters:
// {XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}
std::string NewGuid();

}  // namespace vela
