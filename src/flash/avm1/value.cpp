/*
 * Converts between numbers and text by the rules scripts see, and wraps numbers to 32 bits. Text
 * is read through LeadingNumber, which reports how much it took; StringNumber uses that count to
 * refuse leftovers, ParseFloat ignores it. In the other direction NumberText writes decimals with
 * up to 15 significant digits, and its radix form writes whole numbers after ToInt32. The
 * functions share no state, and failed readings are reported as NaN, or as 0 for versions below 5.
 */
#include "flash/avm1/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vela::avm1 {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only the start is trimmed, so from version 5 on StringNumber makes "5 " NaN but " 5" 5.
std::string_view TrimStart(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                           text.front() == '\r' || text.front() == '\f' || text.front() == '\v')) {
    text.remove_prefix(1);
  }
  return text;
}

// A decimal number at the start of `text`; `used` says how much of it was taken (0: none).
double LeadingNumber(std::string_view text, std::size_t& used) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digitsStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  bool digits = i > digitsStart;
  if (i < text.size() && text[i] == '.') {
    ++i;
    const std::size_t fraction = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    // Digits on one side of the point are enough: "5." and ".5" are numbers, "." is not.
    digits = digits || i > fraction;
  }
  if (!digits) {
    used = 0;
    return std::nan("");
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    // An exponent counts only with a digit after it; "1e" yields 1 with the "e" left over.
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  used = i;
  // The copy ends where the scan did, so std::strtod can't read further, as it would with the
  // hexadecimal "0x10", of which only "0" is taken.
  const std::string copy(text.substr(0, i));
  return std::strtod(copy.c_str(), nullptr);
}

}  // namespace

std::string NumberText(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  // Also catches negative zero, which is written without a sign.
  if (number == 0) return "0";
  if (number >= -2147483648.0 && number <= 2147483647.0 && number == std::floor(number)) {
    return std::to_string(static_cast<std::int32_t>(number));
  }
  // 15 significant digits, then the player's choice between fixed and exponent notation.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(number));
  std::string digits;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (IsDigit(*p)) digits.push_back(*p);
  }
  // Taken from the rounded text, so a carry into a new digit is already counted. 1234.5 gives the
  // digits "12345" and exponent 3.
  int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text = number < 0 ? "-" : "";
  // 1e14 is written out in full and 1e15 as "1e+15"; 0.00001 stays fixed and 0.000001 becomes
  // "1e-6".
  if (exponent >= 15 || exponent < -5) {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text.append(".").append(digits, 1);
    text += exponent < 0 ? "e-" : "e+";
    text += std::to_string(std::abs(exponent));
  } else if (exponent < 0) {
    // For 0.05 the exponent is -2, which puts one zero before the digit.
    text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  } else {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      text.append(digits).append(whole - digits.size(), '0');
    } else {
      text.append(digits, 0, whole).append(".").append(digits, whole);
    }
  }
  return text;
}

std::string NumberText(double number, int radix) {
  if (radix == 10 || radix < 2 || radix > 36 || !std::isfinite(number)) return NumberText(number);
  // Fractions are dropped and large values wrap. 64 bits let -2147483648 be negated without
  // overflow.
  std::int64_t whole = static_cast<std::int64_t>(ToInt32(number));
  const bool negative = whole < 0;
  std::uint64_t magnitude = static_cast<std::uint64_t>(negative ? -whole : whole);
  std::string text;
  // Runs at least once, so that 0 gives "0". 255 in radix 16 gives "ff".
  do {
    const int digit = static_cast<int>(magnitude % static_cast<std::uint64_t>(radix));
    text.insert(text.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
    magnitude /= static_cast<std::uint64_t>(radix);
  } while (magnitude > 0);
  return negative ? "-" + text : text;
}

double StringNumber(std::string_view text, int swfVersion) {
  if (swfVersion >= 6) {
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
      negative = body.front() == '-';
      body.remove_prefix(1);
    }
    // The data pointers are equal only if no sign was removed, so "-0x10" is not read as
    // hexadecimal and ends as NaN below.
    if (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X') && body.data() == text.data()) {
      std::uint32_t value = 0;
      if (body.size() == 2) return std::nan("");
      for (const char c : body.substr(2)) {
        int digit;
        if (IsDigit(c)) {
          digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
          digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
          digit = c - 'A' + 10;
        } else {
          return std::nan("");
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
      }
      // Eight digits fill all 32 bits: "0xFFFFFFFF" is -1.
      return static_cast<std::int32_t>(value);
    }
    if (body.size() >= 2 && body[0] == '0') {
      bool octal = true;
      for (const char c : body) octal = octal && c >= '0' && c <= '7';
      // "010" is 8 and "-010" is -8, but "09" has a digit outside octal and falls through to
      // decimal 9.
      if (octal) {
        std::uint32_t value = 0;
        for (const char c : body) value = value * 8 + static_cast<std::uint32_t>(c - '0');
        const double result = static_cast<std::int32_t>(value);
        return negative ? -result : result;
      }
    }
  }
  const std::string_view trimmed = TrimStart(text);
  std::size_t used = 0;
  const double value = LeadingNumber(trimmed, used);
  // Below version 5 leftovers are ignored and no number is 0: "12abc" gives 12, "abc" gives 0.
  if (swfVersion < 5) return used == 0 ? 0 : value;
  if (used == 0 || used != trimmed.size()) return std::nan("");
  return value;
}

double ParseFloat(std::string_view text) {
  std::size_t used = 0;
  return LeadingNumber(TrimStart(text), used);
}

std::int32_t ToInt32(double number) {
  if (!std::isfinite(number)) return 0;
  const double truncated = std::trunc(number);
  const double wrapped = std::fmod(truncated, 4294967296.0);
  // Converting a negative double to unsigned is undefined, so it is first moved into range: -1.5
  // becomes -1, then 4294967295, and the casts return -1.
  const double positive = wrapped < 0 ? wrapped + 4294967296.0 : wrapped;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(positive));
}

// Encodes as UTF-8 in one, two or three bytes: 0xE9 becomes C3 A9.
std::string CharacterOfCode(std::uint32_t code) {
  std::string text;
  if (code < 0x80) {
    text.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (code >> 6)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xE0 | ((code >> 12) & 0x0F)));
    text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return text;
}

}  // namespace vela::avm1
