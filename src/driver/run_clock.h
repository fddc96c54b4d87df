#pragma once
// Elapsed and remaining time of the file in hand and of the whole run, for a person to plan with.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vela {

struct RunTimes {
  double fileElapsed = 0;
  std::optional<double> fileLeft;  // nothing until the file has made some progress
  double runElapsed = 0;
  std::optional<double> runLeft;
};

// "this file 0:00:12 elapsed, 0:00:16 left; whole run 0:01:02 elapsed, 0:03:10 left"; a time
// not known yet reads "--:--:--".
std::string RunTimesText(const RunTimes& times);

class RunClock {
 public:
  using Clock = std::chrono::steady_clock;

  // `weights` holds one value per source, the length of the part to convert: files count in
  // the whole run by their length, so a long film weighs more than a short clip.
  void StartRun(std::vector<double> weights, Clock::time_point now);
  void StartFile(int index, Clock::time_point now);
  // The times when the file in hand has done `fileFraction` (0 to 1) of its work.
  RunTimes At(double fileFraction, Clock::time_point now) const;
  double RunSeconds(Clock::time_point now) const;

 private:
  std::vector<double> weights_;
  Clock::time_point runStart_{};
  Clock::time_point fileStart_{};
  int index_ = 0;
};

}  // namespace vela
