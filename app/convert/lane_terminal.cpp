/*
 * Keeps one progress line per lane at the bottom of a terminal and prints finished groups of log
 * lines above them. Each change erases the block, writes what is new and draws the block again,
 * with drawnLines_ telling the next erase how far to go up. When the output is not a terminal no
 * block is drawn, and only the groups are written.
 */
#include "lane_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace vela {
namespace {

// Columns of the terminal; a progress line that wrapped would spoil the count of lines to redraw.
std::size_t Columns(std::FILE* out) {
  winsize size{};
  if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col - 1;
  return 79;
}

}  // namespace

LaneTerminal::LaneTerminal(std::FILE* out, int lanes)
    : out_(out), interactive_(isatty(fileno(out)) != 0), status_(static_cast<std::size_t>(lanes)) {}

LaneTerminal::~LaneTerminal() {
  EraseStatus();
  std::fflush(out_);
}

void LaneTerminal::EraseStatus() {
  if (drawnLines_ == 0) return;
  // Up by the drawn lines, to the first column, then clear to the end of the screen; this needs
  // the cursor just below the block.
  std::fprintf(out_, "\033[%dA\r\033[J", drawnLines_);
  drawnLines_ = 0;
}

void LaneTerminal::DrawStatus() {
  if (!interactive_) return;
  const std::size_t columns = Columns(out_);
  for (const std::string& text : status_) {
    std::fprintf(out_, "%s\n", text.substr(0, columns).c_str());
    ++drawnLines_;
  }
  std::fflush(out_);
}

void LaneTerminal::SetStatus(int lane, const std::string& text) {
  if (!interactive_) return;
  status_[static_cast<std::size_t>(lane)] = text;
  EraseStatus();
  DrawStatus();
}

void LaneTerminal::Print(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  EraseStatus();
  for (const std::string& line : lines) std::fprintf(out_, "%s\n", line.c_str());
  DrawStatus();
  std::fflush(out_);
}

}  // namespace vela
