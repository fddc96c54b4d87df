#pragma once
// Failures raised deep inside record reading. They never leave the library: the tag factory
// and the movie reader turn them into results with a readable message.

#include <stdexcept>
#include <string>

namespace vela {

class SwfError : public std::runtime_error {
 public:
  explicit SwfError(const std::string& message) : std::runtime_error(message) {}
};

// The text a short copy out of a byte stream reports.
inline constexpr const char* kStreamReadError = "Stream read error.";

}  // namespace vela
