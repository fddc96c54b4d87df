#include "flash/avm2/lib/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "flash/avm2/value.h"

namespace vela::avm2 {

namespace {

// Decimal digits of a positive finite number and the power of ten of the first one.
struct Digits {
  std::string digits;
  int exponent = 0;
};

// Every digit of the number's exact value.
Digits ExactDigits(double value) {
  char buffer[800];
  std::snprintf(buffer, sizeof buffer, "%.767e", value);
  Digits out;
  const char* p = buffer;
  for (; *p != 0 && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') out.digits.push_back(*p);
  }
  out.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

// The shortest digits that read back as the number.
Digits ShortestDigits(double value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  Digits out;
  const char* p = buffer;
  for (; p != end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') out.digits.push_back(*p);
  }
  out.exponent =
      p != end ? std::atoi(std::string(static_cast<const char*>(p) + 1, static_cast<const char*>(end)).c_str()) : 0;
  return out;
}

// Keeps `count` digits (at least 0), rounding half up; a carry may add a digit in front.
void RoundTo(Digits& number, int count) {
  if (count < 0) {
    number.digits.assign(1, '0');
    return;
  }
  if (static_cast<int>(number.digits.size()) <= count) return;
  const bool up = number.digits[static_cast<std::size_t>(count)] >= '5';
  number.digits.resize(static_cast<std::size_t>(count));
  if (up) {
    int i = count - 1;
    while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9')
      number.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++number.digits[static_cast<std::size_t>(i)];
    } else {
      number.digits.insert(number.digits.begin(), '1');
      ++number.exponent;
    }
  }
  if (number.digits.empty()) number.digits.assign(1, '0');
}

// The digits as fixed notation with `fraction` digits after the point.
std::string Fixed(const Digits& number, int fraction) {
  std::string whole;
  std::string after;
  const int point = number.exponent + 1;  // digits before the point
  for (int i = 0; i < std::max(point, 1); ++i) {
    whole.push_back(i < point && i < static_cast<int>(number.digits.size()) ? number.digits[static_cast<std::size_t>(i)]
                                                                            : '0');
  }
  for (int i = 0; i < fraction; ++i) {
    const int at = point + i;
    after.push_back(at >= 0 && at < static_cast<int>(number.digits.size()) ? number.digits[static_cast<std::size_t>(at)]
                                                                           : '0');
  }
  if (fraction > 0) whole.append(1, '.').append(after);
  return whole;
}

std::string Exponent(int exponent) { return (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent)); }

std::u16string Special(double value) { return NumberToString(value); }

}  // namespace

std::u16string ToFixedText(double value, int digits) {
  if (!std::isfinite(value)) return Special(value);
  const bool negative = std::signbit(value) && value != 0;
  const double magnitude = std::fabs(value);
  Digits number;
  if (magnitude == 0) {
    number.digits.assign(1, '0');
  } else if (digits == 0) {
    number = ShortestDigits(magnitude);
    RoundTo(number, number.exponent + 1);
  } else {
    number = ExactDigits(magnitude);
    RoundTo(number, number.exponent + 1 + digits);
  }
  // A number that rounds to nothing keeps its sign, as the player writes it.
  const bool minus = negative || (std::signbit(value) && value != 0);
  std::string text = minus ? "-" : "";
  return Text(text.append(Fixed(number, digits)));
}

std::u16string ToPrecisionText(double value, int precision) {
  if (!std::isfinite(value)) return Special(value);
  const bool negative = value < 0;
  Digits number;
  if (value == 0) {
    number.digits.assign(1, '0');
  } else {
    number = ExactDigits(std::fabs(value));
    RoundTo(number, precision);
  }
  while (static_cast<int>(number.digits.size()) < precision) number.digits.push_back('0');
  std::string text;
  if (value != 0 && number.exponent >= precision) {
    text = number.digits.substr(0, 1);
    if (precision > 1) text.append(1, '.').append(number.digits, 1);
    text += Exponent(number.exponent);
  } else {
    text = Fixed(number, std::max(0, precision - 1 - number.exponent));
  }
  return Text((negative ? "-" : "") + text);
}

std::u16string ToExponentialText(double value, int digits) {
  if (!std::isfinite(value)) return Special(value);
  if (value == 0) {
    // The player's own way of writing zero.
    if (digits == 0) return u"1e-15";
    return Text("0." + std::string(static_cast<std::size_t>(digits), '0') + "e-16");
  }
  const bool negative = value < 0;
  Digits number = ExactDigits(std::fabs(value));
  // Digits past the last shown are dropped, not rounded.
  number.digits.resize(static_cast<std::size_t>(digits) + 1, '0');
  std::string text = number.digits.substr(0, 1);
  if (digits > 0) text.append(1, '.').append(number.digits, 1);
  return Text((negative ? "-" : "") + text + Exponent(number.exponent));
}

}  // namespace vela::avm2
