#pragma once
// An engine command line split into the engine's argument vector: at most 101 arguments,
// stored one after the other with their terminating zeros in 1025 bytes.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vela {

class ArgumentVector {
 public:
  static constexpr std::size_t kBufferSize = 1025;
  static constexpr std::size_t kMaxArguments = 101;

  int Count() const { return static_cast<int>(count_); }
  // Pointers into this object's buffer, valid while it lives and is not moved.
  char** Argv();
  std::vector<std::string> Arguments() const;

 private:
  friend std::optional<ArgumentVector> SplitCommandLine(const std::string& text);
  std::array<char, kBufferSize> buffer_{};
  std::array<std::size_t, kMaxArguments> offsets_{};
  std::array<char*, kMaxArguments + 1> pointers_{};
  std::size_t count_ = 0;
};

// Arguments are separated by blanks; a double quote opens an argument that runs to the next
// double quote (no escapes). Nothing when a quote is not closed or the arguments do not fit.
std::optional<ArgumentVector> SplitCommandLine(const std::string& text);

}  // namespace vela
