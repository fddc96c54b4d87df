#pragma once
// The terminal shared by runs that convert side by side: each run's finished parts of the log
// are printed as whole groups, and on a terminal every run keeps one progress line at the
// bottom, rewritten in place.

#include <cstdio>
#include <string>
#include <vector>

namespace vela {

class LaneTerminal {
 public:
  LaneTerminal(std::FILE* out, int lanes);
  ~LaneTerminal();
  LaneTerminal(const LaneTerminal&) = delete;
  LaneTerminal& operator=(const LaneTerminal&) = delete;

  // The progress line of one run (shown on a terminal only).
  void SetStatus(int lane, const std::string& text);
  // Lines printed above the progress lines, together.
  void Print(const std::vector<std::string>& lines);

 private:
  void EraseStatus();
  void DrawStatus();

  std::FILE* out_;
  const bool interactive_;
  std::vector<std::string> status_;
  int drawnLines_ = 0;
};

}  // namespace vela
