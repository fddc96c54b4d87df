/*
 * Compares device and inode numbers; the overload for paths follows symbolic links through stat
 * and hands both records to the other one.
 */
#include "core/same_file.h"

namespace vela {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  return SameFile(first, second);
}

}  // namespace vela
