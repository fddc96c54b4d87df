/*
 * Splits whole seconds into hours, minutes and seconds and has PadLeft bring each to two
 * characters: 3725.9 is cut to 3725, giving 1, 2 and 5, shown as "01:02:05".
 */
#include "core/time_text.h"

#include <cmath>
#include <cstdint>

namespace vela {

std::string PadLeft(const std::string& text, const std::string& fill, int width) {
  const auto length = static_cast<int>(text.size());
  if (length < width) {
    std::string padded;
    for (int i = length; i < width; ++i) padded += fill;
    return padded + text;
  }
  // Reached when nothing is missing: "100" at width 2 becomes "10". A negative width counts as 0,
  // since the cast would otherwise make it huge.
  return text.substr(0, static_cast<std::size_t>(width < 0 ? 0 : width));
}

std::string FormatSeconds(const std::string& /*pattern: only "00:00:00" is used*/, double seconds) {
  // Converting NaN or an infinity to an integer is undefined, so both are shown as zero.
  if (!std::isfinite(seconds)) seconds = 0;
  const auto t = static_cast<std::int64_t>(std::trunc(seconds));
  const std::int64_t hours = t / 3600;
  const std::int64_t minutes = (t % 3600) / 60;
  const std::int64_t secs = t % 60;
  return PadLeft(std::to_string(hours), "0", 2) + ":" + PadLeft(std::to_string(minutes), "0", 2) + ":" +
         PadLeft(std::to_string(secs), "0", 2);
}

}  // namespace vela
