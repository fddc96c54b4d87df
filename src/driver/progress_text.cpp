/*
 * Formats the progress and summary lines of a run and works out the file percentage, keeping no
 * state between calls.
 */
#include "driver/progress_text.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "core/number_text.h"

namespace vela {

std::string ProgressText(bool countsFrames, std::int32_t frame, std::int64_t sizeBytes, double seconds,
                         double bitrateKbps) {
  std::string text;
  if (countsFrames) text = "Finished Frame : " + std::to_string(frame) + "; ";
  text += "Finished Size: " + FormatFixed(static_cast<double>(sizeBytes) / 1024.0, 2) + " kb; ";
  text += "Finished Time: " + FormatFixed(seconds, 2) + " s; ";
  text += "Bitrate: " + FormatFixed(bitrateKbps, 2) + " kb/s";
  return text;
}

// Over a range of 8,000,000 microseconds, 1 s is 12.5 and gives 12, while 3 s is 37.5 and gives
// 38.
std::optional<int> ProgressPercent(double seconds, std::int64_t rangeMicroseconds) {
  if (rangeMicroseconds <= 0) return std::nullopt;
  const double percent = seconds * 100.0 / (static_cast<double>(rangeMicroseconds) / 1000000.0);
  if (!std::isfinite(percent)) return std::nullopt;
  // nearbyint follows the thread's rounding mode, so that mode is set for this one call and then
  // put back for other code.
  const int previous = std::fegetround();
  std::fesetround(FE_TONEAREST);  // halves go to the even neighbour
  const double rounded = std::nearbyint(percent);
  std::fesetround(previous);
  // Converting a double outside the range of int is undefined, so such a value gives nothing.
  if (rounded > std::numeric_limits<int>::max() || rounded < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(rounded);
}

std::string FileNumberText(int number, int count) { return std::to_string(number) + " of " + std::to_string(count); }

std::string RunSummaryText(int converted, int failed) {
  std::string summary = "All Finished: " + std::to_string(converted) + " converted";
  if (failed > 0) summary += ", " + std::to_string(failed) + " failed";
  return summary;
}

}  // namespace vela
