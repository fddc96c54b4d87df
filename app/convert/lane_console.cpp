#include "lane_console.h"

#include "driver/progress_text.h"

namespace vela {

LaneConsole::LaneConsole(LaneTerminal& terminal, int lane, std::vector<int> fileNumbers,
                         std::vector<std::string> fileNames, int total, const OutputTypePresets& presets, int presetRow,
                         std::string outputFolder)
    : TerminalConsole(stdout, presets, presetRow, std::move(outputFolder)),
      terminal_(terminal),
      lane_(lane),
      fileNumbers_(std::move(fileNumbers)),
      fileNames_(std::move(fileNames)),
      total_(total) {}

void LaneConsole::PrintGroup() {
  if (lines_.empty()) return;  // the run clears its bars before its opening lines
  if (openingDone_ || lane_ == 0) terminal_.Print(lines_);
  openingDone_ = true;
  lines_.clear();
}

// The run moves to its next file (or past its last): the part before is complete.
void LaneConsole::SetOverallProgress(int position, int maximum) {
  PrintGroup();
  file_ = position;
  files_ = maximum;
  if (position >= maximum) terminal_.SetStatus(lane_, "");
}

void LaneConsole::AppendLog(const std::string& line) {
  const bool inFile = file_ >= 0 && file_ < files_;
  // The line that opens a file's part carries its number among all the files.
  if (inFile && lines_.empty() && line == FileNumberText(file_ + 1, files_)) {
    lines_.push_back(FileNumberText(fileNumbers_[static_cast<std::size_t>(file_)], total_));
  } else {
    lines_.push_back(line);
  }
  if (inFile) terminal_.SetStatus(lane_, fileNames_[static_cast<std::size_t>(file_)] + ": " + lines_.back());
}

void LaneConsole::ReplaceLastLog(const std::string& line) {
  if (lines_.empty()) {
    lines_.push_back(line);
  } else {
    lines_.back() = line;
  }
  if (file_ >= 0 && file_ < files_) {
    terminal_.SetStatus(lane_, fileNames_[static_cast<std::size_t>(file_)] + ": " + line);
  }
}

void LaneConsole::EndRun(bool closing, const std::string& summary) {
  terminal_.SetStatus(lane_, "");
  if (closing && !summary.empty() && !lines_.empty() && lines_.back().rfind("All Finished", 0) == 0) {
    lines_.back() = summary;
  }
  if (closing) terminal_.Print(lines_);
  lines_.clear();
}

}  // namespace vela
