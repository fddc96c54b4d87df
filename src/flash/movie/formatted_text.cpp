/*
 * Keeps a string and a list of format runs in step while the text is edited. Edits split runs at
 * the ends of their range with BreakAt, find the runs between with RunsOver, change those, and
 * then call Normalize. Normalize makes the run lengths add up to the text's length again and
 * merges neighbours, so edits may leave the list untidy until then. There is at least one run even
 * for an empty text, where it has length 0.
 */
#include "flash/movie/formatted_text.h"

#include <algorithm>

namespace vela {

TextFormat RunFormat(const TextFormatSetting& setting) {
  TextFormat format = Formatted(setting);
  format.display = TextDisplay::Block;
  return format;
}

FormattedText::FormattedText() { runs_.push_back({0, RunFormat(default_)}); }

FormattedText FormattedText::Plain(std::u32string text, const TextFormatSetting& defaults) {
  FormattedText made;
  made.default_ = defaults;
  // The length has to be read before the text is moved away on the next line.
  made.runs_ = {{text.size(), RunFormat(defaults)}};
  made.text_ = std::move(text);
  return made;
}

void FormattedText::SetDefaultFormat(const TextFormatSetting& setting) {
  default_ = MixedSetting(setting, default_);
  // Text that is already there keeps its runs; only an empty one has its placeholder run replaced.
  if (text_.empty()) runs_ = {{0, RunFormat(default_)}};
}

// Gives the run's index and the offset into it: with runs of 3 and 4, position 5 is run 1, offset
// 2. Empty runs are passed over, and a position at or past the end has no run.
std::optional<std::pair<std::size_t, std::size_t>> FormattedText::RunAt(std::size_t position) const {
  std::size_t start = 0;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (position < start + runs_[i].length) return std::make_pair(i, position - start);
    start += runs_[i].length;
  }
  return std::nullopt;
}

std::optional<std::size_t> FormattedText::BreakAt(std::size_t position) {
  const auto found = RunAt(position);
  if (!found) return std::nullopt;
  const auto [index, into] = *found;
  if (into == 0) return index;
  FormatRun second = runs_[index];
  second.length = runs_[index].length - into;
  runs_[index].length = into;
  // Later runs move up by one, so indices found before a split are stale; callers look runs up
  // after both breaks.
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(second));
  return index + 1;
}

std::pair<std::size_t, std::size_t> FormattedText::RunsOver(std::size_t from, std::size_t to) const {
  // As the player does: a start past the end counts from the first run.
  const std::size_t first = RunAt(from).value_or(std::make_pair<std::size_t, std::size_t>(0, 0)).first;
  std::size_t last = runs_.size();
  // Looks at the last character inside the range, as `to` itself may begin the next run. An end
  // past the text leaves all remaining runs in.
  if (const auto found = RunAt(to > 0 ? to - 1 : 0)) last = found->first + 1;
  return {first, std::min(last, runs_.size())};
}

TextFormatSetting FormattedText::FormatOf(std::size_t from, std::size_t to) const {
  TextFormatSetting none;
  none.display = TextDisplay::Block;
  if (from == to) return none;
  const auto [first, last] = RunsOver(from, to);
  if (first >= runs_.size()) return none;
  TextFormatSetting common = SettingOf(runs_[first].format);
  for (std::size_t i = first + 1; i < last; ++i) common = CommonSetting(common, SettingOf(runs_[i].format));
  return common;
}

void FormattedText::SetFormat(std::size_t from, std::size_t to, const TextFormatSetting& setting) {
  BreakAt(from);
  BreakAt(to);
  const auto [first, last] = RunsOver(from, to);
  for (std::size_t i = first; i < last; ++i) ApplySetting(runs_[i].format, setting);
  Normalize();
}

void FormattedText::Replace(std::size_t from, std::size_t to, const std::u32string& with) {
  if (to < from) return;
  if (from < text_.size()) {
    BreakAt(from);
    BreakAt(to);
    auto [first, last] = RunsOver(from, to);
    if (from == to) last = first;  // an insertion takes the format of the character after it
    // A copy, because the erase below would invalidate a reference into the list.
    const TextFormat format = last < runs_.size() ? runs_[last].format : RunFormat(default_);
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), {with.size(), format});
    text_ = text_.substr(0, from) + with + (to < text_.size() ? text_.substr(to) : std::u32string());
  } else {
    runs_.push_back({with.size(), RunFormat(default_)});
    text_ += with;
  }
  Normalize();
}

void FormattedText::Normalize() {
  std::size_t covered = 0;
  for (const FormatRun& run : runs_) covered += run.length;
  if (covered < text_.size()) {
    runs_.push_back({text_.size() - covered, RunFormat(default_)});
  } else {
    // Surplus comes off the back: with 3 too many and a last run of 2, that run goes and the one
    // before it loses 1.
    std::size_t excess = covered - text_.size();
    while (excess > 0 && !runs_.empty()) {
      if (runs_.back().length > excess) {
        runs_.back().length -= excess;
        break;
      }
      excess -= runs_.back().length;
      runs_.pop_back();
    }
  }
  while (!runs_.empty() && runs_.front().length == 0) runs_.erase(runs_.begin());
  // After a merge the index stays put, so the grown run is compared with its next neighbour too.
  for (std::size_t i = 0; i + 1 < runs_.size();) {
    if (runs_[i].format == runs_[i + 1].format || runs_[i + 1].length == 0) {
      runs_[i].length += runs_[i + 1].length;
      runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    } else {
      ++i;
    }
  }
  if (runs_.empty()) runs_.push_back({text_.size(), RunFormat(default_)});
}

void FormattedText::CondenseWhiteAcrossTags() {
  // Spaces after the start, a space or a paragraph break go; breaks themselves stay.
  std::vector<std::pair<std::size_t, std::size_t>> removals;
  bool dropping = true;  // spaces from `start` on go
  std::size_t start = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const bool lineBreak = text_[i] == kParagraphBreak;
    const bool space = text_[i] == U' ';
    if (lineBreak || !space) {
      // In "  a  b" this records [0, 2) and [4, 5), which leaves "a b".
      if (dropping) removals.emplace_back(start, i);
      dropping = false;
    }
    if ((lineBreak || space) && !dropping) {
      dropping = true;
      start = i + 1;
    }
  }
  if (dropping) removals.emplace_back(start, text_.size());
  // From back to front, so that the positions of the earlier ranges stay valid.
  for (auto it = removals.rbegin(); it != removals.rend(); ++it) {
    if (it->first < it->second) Replace(it->first, it->second, U"");
  }
}

}  // namespace vela
