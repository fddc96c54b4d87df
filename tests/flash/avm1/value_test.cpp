// Conversions between numbers and strings as the Flash Player does them.

#include <gtest/gtest.h>

#include <cmath>

#include "flash/avm1/value.h"

namespace vela::avm1 {
namespace {

// Each number must give exactly the text beside it, which pins rounding to fifteen significant
// digits, the dropping of trailing zeros and the two points where exponents begin. 9.9999e14 is
// still written out in full while 1e15 becomes 1e+15; 1e-5 stays 0.00001 while 0.999e-5 becomes
// 9.99e-6. Negative zero loses its sign.
TEST(NumberText, FifteenDigitsAndThePlayersExponents) {
  const std::vector<std::pair<double, const char*>> cases = {{0, "0"},
                                                             {-0.0, "0"},
                                                             {1.4, "1.4"},
                                                             {-990.123, "-990.123"},
                                                             {9.9999e14, "999990000000000"},
                                                             {1e15, "1e+15"},
                                                             {-1e15, "-1e+15"},
                                                             {1e-5, "0.00001"},
                                                             {0.999e-5, "9.99e-6"},
                                                             {0.19999999999999996, "0.2"},
                                                             {100000.12345678912, "100000.123456789"},
                                                             {1.0 / 3, "0.333333333333333"},
                                                             {1.7976931348623157e308, "1.79769313486232e+308"},
                                                             {4294967296.0, "4294967296"},
                                                             {-2147483648.0, "-2147483648"},
                                                             {HUGE_VAL, "Infinity"},
                                                             {-HUGE_VAL, "-Infinity"},
                                                             {std::nan(""), "NaN"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(NumberText(number), text) << text;
  // The second argument is the radix. A negative number is a minus sign and the digits of its
  // magnitude, not two's complement, so -5 in base 2 is -101.
  EXPECT_EQ(NumberText(255, 16), "ff");
  EXPECT_EQ(NumberText(-5, 2), "-101");
}

TEST(StringNumber, PrefixesAndGarbageByVersion) {
  struct Case {
    const char* text;
    int version;
    double expected;  // NaN: not a number
  };
  // Version 4 takes the leading digits and falls back to 0, where version 5 gives NaN for the same
  // text. Hexadecimal and leading-zero octal count from version 6: "010" is 8 there and 10 in
  // version 5. A sign is accepted before octal but not before 0x.
  const std::vector<Case> cases = {{"12", 5, 12},   {" 12", 7, 12},    {"12abc", 4, 12},  {"abc", 4, 0},
                                   {"abc", 5, NAN}, {"12abc", 5, NAN}, {"0x1F", 6, 31},   {"0x1F", 5, NAN},
                                   {"010", 6, 8},   {"010", 5, 10},    {"-010", 6, -8},   {"1e3", 7, 1000},
                                   {".5", 7, 0.5},  {"", 7, NAN},      {"-0x10", 6, NAN}, {"5.", 7, 5}};
  for (const Case& c : cases) {
    const double value = StringNumber(c.text, c.version);
    // NaN is unequal to itself, so an expected NaN needs a test of its own.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(value)) << c.text << " v" << c.version << " gave " << value;
    } else {
      EXPECT_EQ(value, c.expected) << c.text << " v" << c.version;
    }
  }
  // 4294967295 is 2^32 - 1 and wraps round to -1. The fraction is cut towards zero, so -1.5 gives
  // -1 and not -2.
  EXPECT_EQ(ToInt32(4294967295.0), -1);
  EXPECT_EQ(ToInt32(-1.5), -1);
}

}  // namespace
}  // namespace vela::avm1
