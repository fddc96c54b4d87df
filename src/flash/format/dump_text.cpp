/*
 * Turns numbers and bytes into the text pieces from which records and tags build their
 * descriptions. Numbers go through Format, which measures before it prints, and FormatFloat2 adds
 * its own rounding on top of it. Finished lines are gathered in DumpLines, and only Text joins
 * them with line ends.
 */
#include "flash/format/dump_text.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace vela {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up an argument list, so it works on a copy and leaves args for the
  // printing pass.
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  // The extra one is for the closing zero, which lands on the string's own terminator.
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

std::string FormatFloat2(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // The exact decimal expansion, rounded by hand: printf would round halves to even.
  std::string digits = Format("%.40f", std::fabs(value));
  const std::size_t point = digits.find('.');
  std::string integer = digits.substr(0, point);
  std::string fraction = digits.substr(point + 1);
  std::string kept = integer + fraction.substr(0, 2);
  // The third decimal decides: 0.125 keeps "012", sees '5' and becomes "013", which gives 0.13.
  if (fraction[2] >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        break;
      }
    }
    // The carry ran off the front: 9.999 turns "999" into "000", and the new '1' makes it 10.00.
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  std::string text = kept.substr(0, kept.size() - 2) + "." + kept.substr(kept.size() - 2);
  // Keeps -0.001 from showing as "-0.00".
  if (value < 0 && text != "0.00") text.insert(text.begin(), '-');
  return text;
}

std::string HexText(std::span<const std::uint8_t> bytes) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
  return text;
}

void AppendHexRows(std::vector<std::string>& lines, std::string_view indent, std::span<const std::uint8_t> bytes) {
  static const char* const kDigits = "0123456789ABCDEF";
  for (std::size_t start = 0; start < bytes.size(); start += 16) {
    std::string row(indent);
    // The last row may be short: 20 bytes give rows of 16 and 4.
    const std::size_t end = start + 16 < bytes.size() ? start + 16 : bytes.size();
    for (std::size_t i = start; i < end; ++i) {
      row += kDigits[bytes[i] >> 4];
      row += kDigits[bytes[i] & 15];
      row += ' ';
    }
    lines.push_back(std::move(row));
  }
}

std::string DumpLines::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += kLineEnd;
  }
  return text;
}

}  // namespace vela
