#pragma once
// Numbers as stored in files: "." as the decimal separator whatever the locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vela {

// Decimal integer; leading blanks and a sign are allowed, nothing else.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);

// Decimal number with optional exponent; surrounding blanks allowed.
std::optional<double> ParseDouble(std::string_view text);

// General form: at most 15 significant digits, no trailing zeros or separator; exponent form
// ("1E16", "1.5E-7") when the integer part has more than 15 digits or the magnitude is below 1E-5.
std::string FormatGeneralFloat(double value);

// Fixed form with the given number of decimals ("%0.2f").
std::string FormatFixed(double value, int decimals);

// Two decimals with thousands separators ("1,234.50").
std::string FormatThousands(double value);

}  // namespace vela
