/*
 * Both functions look for the last slash on their own and work on the text alone, so the disk is
 * never consulted.
 */
#include "core/path_parts.h"

namespace vela {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vela
