#pragma once
// Building blocks of the text descriptions ("dumps") of records and tags.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vela {

inline constexpr const char* kLineEnd = "\r\n";

// printf-style formatting into a string ("%d", "%s", "%X" ...).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A floating-point value with two decimals, rounded half away from zero, "." as separator.
std::string FormatFloat2(double value);

// Two upper-case hexadecimal digits per byte, no separators.
std::string HexText(std::span<const std::uint8_t> bytes);

// Removes trailing white space and control characters.
std::string TrimRight(std::string text);

// Rows of up to 16 bytes, each row `indent` followed by "XX " per byte.
void AppendHexRows(std::vector<std::string>& lines, std::string_view indent, std::span<const std::uint8_t> bytes);

// A list of lines that becomes one text with every entry followed by CR LF. An entry may hold
// line ends of its own (a nested record's dump).
class DumpLines {
 public:
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  std::vector<std::string>& Lines() { return lines_; }
  std::string Text() const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace vela
