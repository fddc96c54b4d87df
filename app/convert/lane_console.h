#pragma once
// The log of one of the runs that convert side by side: its lines are kept until a file's part
// is complete and then printed as one group, numbered among all the files of the command.

#include <string>
#include <vector>

#include "lane_terminal.h"
#include "terminal_console.h"

namespace vela {

class LaneConsole : public TerminalConsole {
 public:
  // `fileNumbers` and `fileNames`: the command's number (from 1) and name of each file of this
  // run, in its order; `total` files in the command. The first run prints the common opening
  // lines, the others keep theirs to themselves.
  LaneConsole(LaneTerminal& terminal, int lane, std::vector<int> fileNumbers, std::vector<std::string> fileNames,
              int total, const OutputTypePresets& presets, int presetRow, std::string outputFolder);

  void AppendLog(const std::string& line) override;
  void ReplaceLastLog(const std::string& line) override;
  void SetOverallProgress(int position, int maximum) override;

  // What is left once the run has ended, its closing lines, printed when `closing` (by one of
  // the runs only) and dropped otherwise.
  // Ends the lane's output; the closing lines print only when `closing`, their last line, the
  // run's summary, replaced by `summary` (the count over every lane).
  void EndRun(bool closing, const std::string& summary = {});

 private:
  void PrintGroup();

  LaneTerminal& terminal_;
  const int lane_;
  const std::vector<int> fileNumbers_;
  const std::vector<std::string> fileNames_;
  const int total_;
  std::vector<std::string> lines_;
  bool openingDone_ = false;
  int file_ = -1;  // index among this run's files
  int files_ = 0;
};

}  // namespace vela
