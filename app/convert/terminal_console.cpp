/*
 * Prints a run's log to a stream and builds the output settings from the chosen preset. The newest
 * line is held open so that progress text can replace it: AppendLog ends the held line before
 * starting another, and the destructor ends the last one.
 */
#include "terminal_console.h"

#include <unistd.h>

#include "model/preset_choices.h"

namespace vela {

TerminalConsole::TerminalConsole(std::FILE* out, const OutputTypePresets& presets, int presetRow,
                                 std::string outputFolder)
    : out_(out),
      interactive_(isatty(fileno(out)) != 0),
      presets_(presets),
      presetRow_(presetRow),
      outputFolder_(std::move(outputFolder)) {}

TerminalConsole::~TerminalConsole() { EndPendingLine(); }

void TerminalConsole::EndPendingLine() {
  if (!pending_) return;
  if (interactive_) {
    std::fputc('\n', out_);
  } else {
    std::fprintf(out_, "%s\n", pendingText_.c_str());
  }
  pending_ = false;
  std::fflush(out_);
}

void TerminalConsole::AppendLog(const std::string& line) {
  EndPendingLine();
  times_.clear();
  pending_ = true;
  pendingText_ = line;
  if (interactive_) {
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
  }
}

void TerminalConsole::ReplaceLastLog(const std::string& text) {
  // The times are used for one text and then dropped, so they must be set again before each
  // update.
  const std::string line = times_.empty() ? text : text + " | " + times_;
  times_.clear();
  pending_ = true;
  pendingText_ = line;
  if (interactive_) {
    // The carriage return and the erase code clear the row first, so a shorter text leaves nothing
    // of a longer one behind.
    std::fprintf(out_, "\r\033[K%s", line.c_str());
    std::fflush(out_);
  }
}

Result<std::unique_ptr<TProfileOout>> TerminalConsole::BuildOutputSettings() const {
  const auto preset = presets_.Preset(presetRow_);
  auto settings = MakeRunSettings(ChoicesShowing(*preset), preset->FProfileName, true, 100);
  if (!settings) return settings;
  TProfileOout& out = *settings.value();
  out.Subtitles = choices_.subtitles;
  out.AudioLanguage = choices_.audioLanguage;
  if (choices_.crop) out.FAutoCrop = true;
  return settings;
}

}  // namespace vela
