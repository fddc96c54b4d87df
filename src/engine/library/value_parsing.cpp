/*
 * Turns option text into numbers the engine can use: microseconds, frame rates, picture sizes, bit
 * rates and bounded integers. Each function stands alone, keeps no state and returns an empty
 * optional for text it rejects, so a caller gets a value within limits or nothing.
 */
#include "engine/library/value_parsing.h"

#include <cmath>

#include "core/number_text.h"

extern "C" {
#include <libavutil/mathematics.h>
}

namespace vela::engine {
namespace {

constexpr double kMaxSeconds = 1e7;  // about four months: beyond any real media

}  // namespace

// Works from left to right, multiplying the total by 60 before adding each field: "1:02:03.5" goes
// 1, 62, 3723.5 and returns 3723500000. Fields are not held below 60, so "90:00" is 5400 seconds.
std::optional<std::int64_t> ParseSeconds(std::string_view text) {
  double seconds = 0;
  int parts = 0;
  while (true) {
    const auto colon = text.find(':');
    const auto field = ParseDouble(text.substr(0, colon));
    if (!field || *field < 0) return std::nullopt;
    // Minutes and hours are whole numbers; only the last field may have decimals.
    if (colon != std::string_view::npos && *field != std::floor(*field)) return std::nullopt;
    seconds = seconds * 60 + *field;
    if (++parts > 3) return std::nullopt;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  // Checked before the scaling so that llround gets at most 1e13, which fits in 64 bits.
  if (seconds > kMaxSeconds) return std::nullopt;
  return std::llround(seconds * 1e6);
}

std::optional<AVRational> ParseFrameRate(std::string_view text) {
  AVRational rate{0, 1};
  const auto slash = text.find('/');
  if (slash != std::string_view::npos) {
    const auto num = ParseInt32(text.substr(0, slash));
    const auto den = ParseInt32(text.substr(slash + 1));
    if (!num || !den || *num <= 0 || *den <= 0) return std::nullopt;
    av_reduce(&rate.num, &rate.den, *num, *den, 1 << 30);
  } else {
    const auto value = ParseDouble(text);
    if (!value || *value <= 0) return std::nullopt;
    rate = av_d2q(*value, 1001000);
  }
  // Tested after the conversion because av_d2q can turn a tiny positive value into 0/1.
  if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 1000) return std::nullopt;
  return rate;
}

std::optional<FrameSize> ParseFrameSize(std::string_view text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = ParseInt32(text.substr(0, x));
  const auto height = ParseInt32(text.substr(x + 1));
  if (!width || !height || *width <= 0 || *height <= 0 || *width > 16384 || *height > 16384) {
    return std::nullopt;
  }
  return FrameSize{*width, *height};
}

// A suffix replaces plainUnit instead of multiplying it: with plainUnit 1000, "768" gives 768000
// and "768k" gives the same.
std::optional<std::int64_t> ParseBitRate(std::string_view text, std::int64_t plainUnit) {
  std::int64_t unit = plainUnit;
  if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) {
    unit = 1000;
    text.remove_suffix(1);
  } else if (!text.empty() && text.back() == 'M') {
    unit = 1000000;
    text.remove_suffix(1);
  }
  const auto value = ParseDouble(text);
  if (!value || *value <= 0) return std::nullopt;
  const double bits = *value * static_cast<double>(unit);
  if (bits < 1 || bits > 1e9) return std::nullopt;
  return std::llround(bits);
}

std::optional<int> ParseIntInRange(std::string_view text, int low, int high) {
  const auto value = ParseInt32(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return *value;
}

}  // namespace vela::engine
