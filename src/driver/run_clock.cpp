/*
 * Estimates remaining time by assuming that work goes on at the average pace so far. StartRun sets
 * the weights and both start times, StartFile then moves only the file's start and index, and At
 * combines them with the fraction done. The caller passes in every time point, so the clock is
 * never read here.
 */
#include "driver/run_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace vela {

namespace {

// Below this share of the work done, an estimate says more about the start-up than the file.
constexpr double kLeastFractionToEstimate = 0.01;

double Seconds(RunClock::Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

std::string ClockText(std::optional<double> seconds) {
  if (!seconds) return "--:--:--";
  // Rounded to whole seconds before splitting: 3725.4 becomes 3725 and reads "1:02:05".
  const long long whole = std::llround(std::max(0.0, *seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

// With 30 s elapsed at a fraction of 0.25, 30 x 0.75 / 0.25 leaves 90 s; a fraction of 1 or more
// leaves 0.
std::optional<double> Left(double elapsed, double fraction) {
  if (fraction < kLeastFractionToEstimate) return std::nullopt;
  return elapsed * (1 - std::min(fraction, 1.0)) / std::min(fraction, 1.0);
}

}  // namespace

std::string RunTimesText(const RunTimes& times) {
  return "this file " + ClockText(times.fileElapsed) + " elapsed, " + ClockText(times.fileLeft) + " left; whole run " +
         ClockText(times.runElapsed) + " elapsed, " + ClockText(times.runLeft) + " left";
}

void RunClock::StartRun(std::vector<double> weights, Clock::time_point now) {
  weights_ = std::move(weights);
  runStart_ = fileStart_ = now;
  index_ = 0;
}

void RunClock::StartFile(int index, Clock::time_point now) {
  index_ = index;
  fileStart_ = now;
}

RunTimes RunClock::At(double fileFraction, Clock::time_point now) const {
  const double fraction = std::clamp(fileFraction, 0.0, 1.0);
  RunTimes times;
  times.fileElapsed = Seconds(now - fileStart_);
  times.fileLeft = Left(times.fileElapsed, fraction);
  times.runElapsed = Seconds(now - runStart_);
  const double total = std::accumulate(weights_.begin(), weights_.end(), 0.0);
  // Without a positive total or a valid index, runLeft stays empty and reads as unknown.
  if (total > 0 && index_ >= 0 && index_ < static_cast<int>(weights_.size())) {
    const double before = std::accumulate(weights_.begin(), weights_.begin() + index_, 0.0);
    // With weights 10 and 30, half of the second file is (10 + 15) / 40 = 0.625 of the run.
    times.runLeft = Left(times.runElapsed, (before + fraction * weights_[static_cast<std::size_t>(index_)]) / total);
  }
  return times;
}

double RunClock::RunSeconds(Clock::time_point now) const { return Seconds(now - runStart_); }

}  // namespace vela
