#pragma once
// The text of a text field as the player keeps it: its characters, the runs of characters that
// share one format, and the format new text takes. Markup is read into it and written out of it
// (formatted_text_html.cpp) the way the player does, which is not a round trip: the player writes
// its own upper-case markup with every format spelled out.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flash/movie/text_format.h"

namespace vela {

// Paragraphs end at '\r' in text read from markup; plain text may hold '\n' too.
inline constexpr char32_t kParagraphBreak = U'\r';

struct FormatRun {
  std::size_t length = 0;
  TextFormat format;
};

// A style sheet's style by selector: a tag's name or "." and a class, in lower case.
using StyleLookup = std::function<std::optional<TextFormatSetting>(const std::string& selector)>;

// What reading markup depends on besides the markup.
struct HtmlReading {
  StyleLookup styles;  // none without a style sheet
  bool multiline = false;
  bool condenseWhite = false;
  int swfVersion = 8;
};

class FormattedText {
 public:
  FormattedText();
  static FormattedText Plain(std::u32string text, const TextFormatSetting& defaults);
  static FormattedText FromHtml(const std::u32string& html, TextFormatSetting defaults, const HtmlReading& reading);

  const std::u32string& Text() const { return text_; }
  const std::vector<FormatRun>& Runs() const { return runs_; }
  // The format of text set or added from now on (getNewTextFormat).
  const TextFormatSetting& DefaultFormat() const { return default_; }
  // Mixed over the old one; an empty text takes it at once.
  void SetDefaultFormat(const TextFormatSetting& setting);

  // What characters [from, to) share; the members they differ in are unset.
  TextFormatSetting FormatOf(std::size_t from, std::size_t to) const;
  void SetFormat(std::size_t from, std::size_t to, const TextFormatSetting& setting);
  // Characters [from, to) become `with`, in the format of the run after them (or the default
  // format at the end of the text).
  void Replace(std::size_t from, std::size_t to, const std::u32string& with);
  // The player's own markup for the text; empty for an empty text.
  std::u32string Html() const;

 private:
  // The index of the run that starts at `position`, splitting one there; none past the end.
  std::optional<std::size_t> BreakAt(std::size_t position);
  // The runs [first, last) that cover characters [from, to).
  std::pair<std::size_t, std::size_t> RunsOver(std::size_t from, std::size_t to) const;
  std::optional<std::pair<std::size_t, std::size_t>> RunAt(std::size_t position) const;
  // Merges runs of one format and drops empty ones, keeping at least one run.
  void Normalize();
  void CondenseWhiteAcrossTags();

  std::u32string text_;
  std::vector<FormatRun> runs_;
  TextFormatSetting default_;
};

// The format of a run made from `setting` (display is always block for new runs).
TextFormat RunFormat(const TextFormatSetting& setting);

}  // namespace vela
