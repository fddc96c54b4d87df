/*
 * Moves two indexes inward over the unwanted bytes and copies what lies between, which is empty
 * when nothing else is left.
 */
#include "core/text_trim.h"

namespace vela {

std::string TrimBlanksAndControls(const std::string& text) {
  // Where char is signed, bytes from 0x80 up, as in UTF-8 letters, would be negative without the
  // cast and be trimmed too.
  const auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isTrimmed(text[begin])) ++begin;
  while (end > begin && isTrimmed(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace vela
