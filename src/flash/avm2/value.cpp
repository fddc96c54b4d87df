/*
 * Converts between numbers and text by the player's rules, and wraps doubles to 32-bit integers.
 * The readers share two helpers that take a number off the front of a view and leave the rest; the
 * callers differ in what they allow to follow. StringToNumber wants the whole text used up, while
 * ParseInt and ParseFloat ignore what is left. Failure to read a number is NaN, not an exception.
 */
#include "flash/avm2/value.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace vela::avm2 {

namespace {

// The no-break space (0xA0) is not a blank here, so a text that starts with one does not read as a
// number.
bool IsSpace(char16_t c) {
  return c == 0x20 || c == 0x09 || c == 0x0D || c == 0x0A || c == 0x0C || c == 0x0B || (c >= 0x2000 && c <= 0x200B) ||
         c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

void SkipSpaces(std::u16string_view& text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
}

// Takes off one sign at most: "--5" leaves "-5", in which the readers then find no leading digit.
bool Sign(std::u16string_view& text) {
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
    const bool negative = text.front() == u'-';
    text.remove_prefix(1);
    return negative;
  }
  return false;
}

int DigitOf(char16_t c, int radix) {
  // 99 is above any radix in use, so a character that is no digit fails the test below just as a
  // digit too large for the radix does.
  int digit = 99;
  if (c >= u'0' && c <= u'9') digit = c - u'0';
  if (c >= u'a' && c <= u'z') digit = c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') digit = c - u'A' + 10;
  return digit < radix ? digit : -1;
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Ten to the power `n` as the player computes it: by squaring, so that large powers round as
// the player's do.
double PowerOfTen(std::uint32_t n) {
  // For 5 (binary 101) the result takes 10, skips 100, then takes 10000, giving 100000. Powers too
  // large for a double come out as infinity.
  double result = 1;
  double base = 10;
  while (n != 0) {
    if ((n & 1) != 0) result *= base;
    base *= base;
    n >>= 1;
  }
  return result;
}

// The decimal number at the start of `text` as the player reads it: up to 15 digits in double
// arithmetic, more as an exact integer; an exponent in 32-bit arithmetic that wraps round; the
// part read is taken off `text`. With `legacyDigits` (movies before SWF 11) the digits run on
// past a second point ("1.5.25" reads as 15.25), as the player's old reader did. None when no
// digit (nor Infinity) leads.
bool LeadingDecimal(std::u16string_view& text, double& result, bool legacyDigits = false) {
  const bool negative = Sign(text);
  std::string digits;
  // -1 until a point is seen, then the count of digits after it. The point itself is not stored:
  // "1.25" gives the digits "125" and a fraction of 2, made good through the exponent.
  int fraction = -1;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      digits.push_back(static_cast<char>(c));
      if (fraction >= 0) ++fraction;
    } else if (c == u'.' && fraction < 0) {
      fraction = 0;
    } else {
      break;
    }
  }
  if (digits.empty()) {
    // Infinity, after a lone point or exponent and blanks, and before the end or a blank.
    std::u16string_view rest = text.substr(i);
    if (!rest.empty() && (rest.front() == u'e' || rest.front() == u'E')) {
      rest.remove_prefix(1);
      Sign(rest);
      while (!rest.empty() && rest.front() >= u'0' && rest.front() <= u'9') rest.remove_prefix(1);
    }
    SkipSpaces(rest);
    if (!StartsWith(rest, u"Infinity") || (rest.size() > 8 && !IsSpace(rest[8]))) return false;
    text = rest.substr(8);
    result = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  const bool manyDigits = digits.size() > 15;
  if (legacyDigits) {
    // `i` stays at the second point, so no exponent is read after it. For "1.5.25" the digits grow
    // from "15" to "1525" while the count restarts at the second point and ends at 2, hence 15.25.
    for (std::size_t j = i; j < text.size(); ++j) {
      const char16_t c = text[j];
      if (c >= u'0' && c <= u'9') {
        digits.push_back(static_cast<char>(c));
        if (fraction >= 0) ++fraction;
      } else if (c == u'.') {
        fraction = 0;
      } else {
        break;
      }
    }
  }
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    std::u16string_view rest = text.substr(i + 1);
    const bool negativeExponent = Sign(rest);
    // "1e-" is refused outright, but "1e" and "1e+" read as 1 with an exponent of 0.
    if (negativeExponent && rest.empty()) return false;
    std::size_t used = 0;
    std::uint32_t value = 0;
    while (used < rest.size() && rest[used] >= u'0' && rest[used] <= u'9') {
      // Unsigned, so that running over is well defined: the exponent 4294967297 wraps to 1, and
      // "1e4294967297" reads as 10.
      value = value * 10 + static_cast<std::uint32_t>(rest[used] - u'0');
      ++used;
    }
    if (negativeExponent) value = 0u - value;
    exponent = static_cast<std::int32_t>(value);
    i = text.size() - rest.size() + used;
  }
  text.remove_prefix(i);
  // "12.5e1" has the digits 125 and an exponent of 1 - 1 = 0, giving 125.
  if (fraction > 0) exponent -= fraction;
  double value = 0;
  if (manyDigits) {
    // The exact integer, correctly rounded, then scaled up exactly.
    std::string exact = digits;
    if (exponent > 0) {
      // 400 zeros already take any digit but 0 past the largest double, so a longer run would cost
      // memory and change nothing.
      exact.append(static_cast<std::size_t>(std::min<std::int64_t>(exponent, 400)), '0');
      exponent = 0;
    }
    value = std::strtod(exact.c_str(), nullptr);
  } else {
    for (char d : digits) value = value * 10 + (d - '0');
    if (exponent > 0) {
      value *= PowerOfTen(static_cast<std::uint32_t>(exponent));
      exponent = 0;
    }
  }
  if (exponent < 0) {
    // Ten to a power above 308 is infinite as a double, and dividing by it would give 0. An
    // exponent of -320 is therefore done in two steps, by 10^13 and then by 10^307.
    if (exponent < -307) {
      value /= PowerOfTen(static_cast<std::uint32_t>(-(exponent + 307)));
      exponent = -307;
    }
    value /= PowerOfTen(static_cast<std::uint32_t>(-exponent));
  }
  result = negative ? -value : value;
  return true;
}

// An integer in `radix` (0: hexadecimal after "0x", else decimal); NaN when no digit comes.
double LeadingInteger(std::u16string_view& text, int radix) {
  const bool negative = Sign(text);
  // The prefix is also skipped when radix 16 is given outright. In other radixes "0x" is read as
  // the digit 0 followed by whatever the radix makes of "x".
  if ((radix == 16 || radix == 0) && (StartsWith(text, u"0x") || StartsWith(text, u"0X"))) {
    text.remove_prefix(2);
    radix = 16;
  } else if (radix == 0) {
    radix = 10;
  }
  if (radix < 2 || radix > 36) return std::nan("");
  double result = 0;
  std::size_t used = 0;
  if (radix == 10) {
    // Decimal digits beyond 15 are read exactly, as the player reads them.
    std::string digits;
    while (used < text.size() && DigitOf(text[used], 10) >= 0) digits.push_back(static_cast<char>(text[used++]));
    if (!digits.empty()) result = std::strtod(digits.c_str(), nullptr);
  } else {
    for (; used < text.size(); ++used) {
      const int digit = DigitOf(text[used], radix);
      if (digit < 0) break;
      // Summed in a double, so long numbers in these radixes round as they grow instead of
      // overflowing.
      result = result * radix + digit;
    }
  }
  // A lone "0x" ends here too, since its prefix does not count as a digit.
  if (used == 0) return std::nan("");
  text.remove_prefix(used);
  return negative ? -result : result;
}

}  // namespace

// The unsigned result is taken as two's complement: 4294967295 becomes -1.
std::int32_t ToInt32(double number) { return static_cast<std::int32_t>(ToUint32(number)); }

std::uint32_t ToUint32(double number) {
  if (!std::isfinite(number)) return 0;
  if (number >= 0 && number < 4294967296.0) return static_cast<std::uint32_t>(number);
  // fmod keeps the sign of the number, so a negative remainder is moved up by 2^32: -1 becomes
  // 4294967295. Cutting the fraction first makes -0.5 come out as 0.
  double wrapped = std::fmod(std::trunc(number), 4294967296.0);
  if (wrapped < 0) wrapped += 4294967296.0;
  return static_cast<std::uint32_t>(wrapped);
}

std::u16string Text(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string NumberToString(double number) {
  if (std::isnan(number)) return u"NaN";
  // Negative zero equals 0 and loses its sign here.
  if (number == 0) return u"0";
  if (std::isinf(number)) return number < 0 ? u"-Infinity" : u"Infinity";
  if (number >= -2147483648.0 && number <= 2147483647.0 && number == std::trunc(number)) {
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int32_t>(number)).ptr;
    return Text(std::string_view(buffer, end - buffer));
  }
  // The shortest digits that read back as the number, and where the point goes.
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number), std::chars_format::scientific).ptr;
  std::string_view scientific(buffer, end - buffer);
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  // `n` is the number of digits before the point. 1234.5 is written as 1.2345e+03, which gives the
  // digits "12345" and n = 4.
  const int n = std::atoi(std::string(scientific.substr(e + 1)).c_str()) + 1;
  const int k = static_cast<int>(digits.size());
  std::string text = number < 0 ? "-" : "";
  // Whole numbers are written out up to 21 digits: 1e20 in full, 1e21 as "1e+21".
  if (k <= n && n <= 21) {
    text.append(digits).append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    text.append(digits, 0, static_cast<std::size_t>(n)).append(".").append(digits, static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    // 0.000001 has n = -5 and gets five zeros after the point; 1e-7 has n = -6 and falls through
    // to the exponent form.
    text.append("0.").append(static_cast<std::size_t>(-n), '0').append(digits);
  } else {
    text.push_back(digits[0]);
    if (k > 1) text.append(".").append(digits, 1);
    text.append(n - 1 < 0 ? "e-" : "e+").append(std::to_string(std::abs(n - 1)));
  }
  return Text(text);
}

// `radix` must be from 2 to 36 and is not checked here: with 1 the loop below would not end,
// because dividing would not make the number smaller.
std::u16string NumberToString(double number, int radix) {
  if (radix == 10 || !std::isfinite(number)) return NumberToString(number);
  // The player writes the whole part only.
  const bool negative = number <= -1;
  double whole = std::floor(std::fabs(number));
  double fraction = 0;
  std::u16string digits;
  // Runs at least once, so that 0 gives "0". Digits come out last first and are put in front: 255
  // in radix 16 gives "f", then "ff". Staying in doubles lets it handle numbers beyond the integer
  // types.
  do {
    const double next = std::floor(whole / radix);
    const int digit = static_cast<int>(whole - next * radix);
    digits.insert(digits.begin(), static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + digit - 10));
    whole = next;
  } while (whole > 0);
  if (fraction > 0) {
    digits.push_back(u'.');
    for (int i = 0; i < 52 && fraction > 0; ++i) {
      fraction *= radix;
      const int digit = static_cast<int>(fraction);
      fraction -= digit;
      digits.push_back(static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + digit - 10));
    }
  }
  return negative ? u"-" + digits : digits;
}

double StringToNumber(std::u16string_view text) {
  SkipSpaces(text);
  // Empty or blank text is 0 here, whereas ParseInt and ParseFloat give NaN for it.
  if (text.empty()) return 0;
  std::u16string_view hex = text;
  Sign(hex);
  if (StartsWith(hex, u"0x") || StartsWith(hex, u"0X")) {
    // Starts from the text with its sign, which LeadingInteger reads itself: "-0x10" gives -16.
    // Only blanks may follow the digits.
    std::u16string_view rest = text;
    const double value = LeadingInteger(rest, 0);
    SkipSpaces(rest);
    return rest.empty() ? value : std::nan("");
  }
  double value = 0;
  if (!LeadingDecimal(text, value)) return std::nan("");
  SkipSpaces(text);
  // A string may end early at a zero character.
  if (!text.empty() && text.front() != 0) return std::nan("");
  return value;
}

double ParseInt(std::u16string_view text, int radix) {
  SkipSpaces(text);
  if (radix != 0 && (radix < 2 || radix > 36)) return std::nan("");
  // What follows the digits is dropped: "12px" gives 12, where StringToNumber gives NaN.
  return LeadingInteger(text, radix);
}

double ParseFloat(std::u16string_view text, int swfVersion) {
  SkipSpaces(text);
  double value = 0;
  if (!LeadingDecimal(text, value, swfVersion < 11)) return std::nan("");
  return value;
}

// Accepts only the form an index is written in, so "7" and "0" pass but "07" and "+7" do not.
// `index` is set only on success.
bool ArrayIndexOf(std::u16string_view text, std::uint32_t& index) {
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == u'0')) return false;
  std::uint64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - u'0');
  }
  // The largest 32-bit value is refused, so the highest index is 4294967294 and a length of one
  // more still fits. Ten digits at most cannot overflow the 64-bit sum.
  if (value >= 0xFFFFFFFFull) return false;
  index = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace vela::avm2
