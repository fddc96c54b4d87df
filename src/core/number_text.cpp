/*
 * Turns text into numbers and numbers into text, with "." as the decimal point whatever the
 * locale. The parsers accept a text only if all of it is used up, and otherwise return nothing
 * instead of a partial value. FormatGeneralFloat gives the compact stored form, FormatFixed a set
 * number of decimals, and FormatThousands groups the digits of FormatFixed's result.
 */
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vela {
namespace {

std::string_view SkipLeadingBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  text = SkipLeadingBlanks(text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
  // Only leading blanks are skipped, so "7 " is refused here although ParseDouble accepts "1.5 ".
  text = SkipLeadingBlanks(text);
  // std::from_chars does not accept a leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Refuses overflow as well as leftovers: as 32-bit integers, "2147483648" and "12x" both give
  // nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

std::optional<double> ParseDouble(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // std::from_chars also reads "inf" and "nan", which the last test rejects.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string FormatGeneralFloat(double value) {
  // Negative zero also compares equal to 0, so it is written "0" and not "-0".
  if (value == 0 || !std::isfinite(value)) return "0";
  char buffer[64];
  // "general" with 15 digits switches to the exponent form exactly at 1E15 and below 1E-5.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  const auto e = text.find('e');
  if (e == std::string::npos) return text;
  // "1e+16" -> "1E16", "1.5e-07" -> "1.5E-7"
  std::string mantissa = text.substr(0, e);
  // The view points into `text`, which must stay unchanged until the result is built.
  std::string_view exponent(text.c_str() + e + 1);
  std::string sign;
  if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) {
    if (exponent.front() == '-') sign = "-";
    exponent.remove_prefix(1);
  }
  while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
  return mantissa + "E" + sign + std::string(exponent);
}

std::string FormatFixed(double value, int decimals) {
  // With two decimals the longest double takes 313 characters: sign, 309 digits, point and two
  // decimals.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  // snprintf follows LC_NUMERIC; stored and shown numbers always use ".".
  for (char* c = buffer; *c; ++c) {
    // The format asks for no digit grouping, so a comma here can only be the decimal point.
    if (*c == ',') *c = '.';
  }
  return buffer;
}

std::string FormatThousands(double value) {
  // Rounding comes before grouping, so 999.999 becomes "1000.00" and then "1,000.00".
  std::string fixed = FormatFixed(value, 2);
  const bool negative = !fixed.empty() && fixed.front() == '-';
  // The sign would count as a digit below and turn "-123" into "-,123".
  if (negative) fixed.erase(0, 1);
  const auto point = fixed.find('.');
  std::string integer = fixed.substr(0, point);
  const std::string fraction = fixed.substr(point);
  std::string grouped;
  for (std::size_t i = 0; i < integer.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: "1234567" gets
    // one before index 1 (6 left) and index 4 (3 left), giving "1,234,567".
    if (i > 0 && (integer.size() - i) % 3 == 0) grouped += ',';
    grouped += integer[i];
  }
  return (negative ? "-" : "") + grouped + fraction;
}

}  // namespace vela
