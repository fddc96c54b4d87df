#pragma once
// Whether two names lead to one file: the same device and inode, whatever links or spellings
// lead there.

#include <sys/stat.h>

#include <string>

namespace vela {

bool SameFile(const struct stat& a, const struct stat& b);
// False when either file cannot be looked at.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace vela
