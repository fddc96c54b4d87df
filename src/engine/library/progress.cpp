/*
 * Limits how often the caller's callback runs. Tick decides whether a report is due and Final
 * skips that test; both go through Call, which restarts the interval.
 */
#include "engine/library/progress.h"

namespace vela::engine {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(250);

}  // namespace

bool ProgressReporter::Call(const OutputStats& stats) {
  reported_ = true;
  last_ = std::chrono::steady_clock::now();
  if (!callback_) return false;
  // The rate uses the pass's own seconds, not the scaled ones: 1000000 bytes over 4 s are 2000
  // kbit/s.
  const double kbps = stats.seconds > 0 ? static_cast<double>(stats.bytes) * 8 / stats.seconds / 1000 : 0;
  // Only an answer of exactly 1 asks to stop.
  return callback_(stats.frames, stats.bytes, stats.seconds * timeFactor_ + timeOffset_, kbps, user_) == 1;
}

bool ProgressReporter::Tick(const OutputStats& stats) {
  if (!reported_) {
    if (!stats.everyStreamStarted) {
      // Nothing written yet (a long seek or a slow first frame): still report in time.
      if (last_ == std::chrono::steady_clock::time_point{}) last_ = std::chrono::steady_clock::now();
      // Until the first report, last_ holds the time of the first early Tick.
      if (std::chrono::steady_clock::now() - last_ < kInterval) return false;
    }
    return Call(stats);
  }
  if (std::chrono::steady_clock::now() - last_ < kInterval) return false;
  return Call(stats);
}

void ProgressReporter::Final(const OutputStats& stats) { Call(stats); }

}  // namespace vela::engine
