/*
 * Splits a command line into zero-terminated arguments packed in one buffer. SplitCommandLine
 * records where each argument begins as an offset, and Argv turns the offsets into pointers on
 * request, so a result that has been moved still yields pointers into its own buffer.
 */
#include "engine/command_line.h"

#include <cstring>

#include "core/text_trim.h"

namespace vela {

char** ArgumentVector::Argv() {
  for (std::size_t i = 0; i < count_; ++i) pointers_[i] = buffer_.data() + offsets_[i];
  // The closing null is why pointers_ has one slot more than kMaxArguments.
  pointers_[count_] = nullptr;
  return pointers_.data();
}

std::vector<std::string> ArgumentVector::Arguments() const {
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < count_; ++i) arguments.emplace_back(buffer_.data() + offsets_[i]);
  return arguments;
}

std::optional<ArgumentVector> SplitCommandLine(const std::string& text) {
  ArgumentVector result;
  std::string rest = TrimBlanksAndControls(text);
  std::size_t position = 0;
  std::size_t remaining = ArgumentVector::kBufferSize;
  while (!rest.empty()) {
    std::string argument;
    if (rest.front() == '"') {
      const std::size_t close = rest.find('"', 1);
      if (close == std::string::npos) return std::nullopt;
      argument = rest.substr(1, close - 1);
      rest.erase(0, close + 1);
    } else {
      // A quote counts only at the start of an argument: a"b c" gives a"b and c".
      const std::size_t blank = rest.find(' ');
      if (blank == std::string::npos) {
        argument = rest;
        rest.clear();
      } else {
        argument = rest.substr(0, blank);
        rest.erase(0, blank + 1);
      }
    }
    rest = TrimBlanksAndControls(rest);
    // An empty or blank quoted argument is dropped and takes no slot.
    if (TrimBlanksAndControls(argument).empty()) continue;
    // Each argument costs its length plus one: "ab" and "cd" take 6 bytes, at offsets 0 and 3.
    if (result.count_ >= ArgumentVector::kMaxArguments || argument.size() + 1 > remaining) return std::nullopt;
    std::memcpy(result.buffer_.data() + position, argument.data(), argument.size());
    result.buffer_[position + argument.size()] = '\0';
    result.offsets_[result.count_++] = position;
    position += argument.size() + 1;
    remaining -= argument.size() + 1;
  }
  return result;
}

}  // namespace vela
