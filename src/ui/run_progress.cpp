/*
 * Turns the files' lengths into one progress figure out of kSteps, each file weighing as much as
 * its seconds; the figure never falls until Start resets it.
 */
#include "ui/run_progress.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace vela {

void RunProgress::Start(std::vector<double> seconds) {
  seconds_ = std::move(seconds);
  index_ = 0;
  steps_ = 0;
}

int RunProgress::StepsAt(int index, double fraction) const {
  const double total = std::accumulate(seconds_.begin(), seconds_.end(), 0.0);
  const auto count = static_cast<int>(seconds_.size());
  // Written as a negation so that a NaN total also ends here.
  if (!(total > 0) || index >= count) return kSteps;
  const double before = std::accumulate(seconds_.begin(), seconds_.begin() + std::max(index, 0), 0.0);
  const double done = before + std::clamp(fraction, 0.0, 1.0) * seconds_[static_cast<std::size_t>(std::max(index, 0))];
  // With 60 and 180 seconds, half of the second file gives (60 + 90) / 240, or 0.625 of kSteps.
  return static_cast<int>(std::floor(done / total * kSteps));
}

void RunProgress::FileAt(int index) {
  index_ = index;
  steps_ = std::max(steps_, StepsAt(index, 0));
}

void RunProgress::FileDone(int percent) { steps_ = std::max(steps_, StepsAt(index_, percent / 100.0)); }

}  // namespace vela
