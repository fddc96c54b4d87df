#pragma once
// Where the overall bar of a run stands: the share of the run's work done, each source counting
// by the seconds it converts, so that a long film moves the bar more than a short clip.

#include <vector>

namespace vela {

class RunProgress {
 public:
  static constexpr int kSteps = 10000;

  // A run of sources weighing `seconds` each begins.
  void Start(std::vector<double> seconds);
  // The sources before `index` are done (all of them at the run's end).
  void FileAt(int index);
  // The source in hand has done `percent` of its work; the bar never goes back within a run.
  void FileDone(int percent);
  // Position of the bar, 0 to kSteps.
  int Steps() const { return steps_; }

 private:
  int StepsAt(int index, double fraction) const;

  std::vector<double> seconds_;
  int index_ = 0;
  int steps_ = 0;
};

}  // namespace vela
