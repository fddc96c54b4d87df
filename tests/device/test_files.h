#pragma once
// Video stand-ins for transfer tests: the transfer moves bytes, so each file gets its own
// pseudo-random content and every byte is compared afterwards.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <vector>
#include <algorithm>
#include <string>

#include "temp_dir.h"

namespace vela::test {

inline std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// The content of `path`, or nothing when there is no such file.
inline std::optional<std::string> Content(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return ReadFile(path);
}

inline bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// Names of the entries of `folder`, sorted.
inline std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vela::test
