#pragma once
// A text field on the stage: the definition it was placed from and the text it shows now. The
// script runtime sets its text (plain or HTML) and scroll, and binds it to the variable named by
// VariableName(); the renderer draws what it holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flash/movie/edit_text.h"
#include "flash/movie/text_format.h"

namespace vela {

// A character format given to part of a field's text: what it sets, over characters
// [begin, end) of the text.
struct RangeFormat {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::optional<std::string> face;  // UTF-8
  std::optional<double> size;       // twips
  std::optional<SwfRgba> colour;
  std::optional<bool> bold, italic, underline;
};

class TextField {
 public:
  explicit TextField(const EditTextDefinition& definition);

  const EditTextDefinition& Definition() const { return *definition_; }
  // Changes the field's format (font, size, margins, wrapping...) on a copy of its definition
  // of its own; the definition it was placed from stays as it is.
  void Reformat(const std::function<void(EditTextDefinition&)>& change);
  // UTF-8; empty when the field is bound to no variable. Scripts may bind it to another.
  const std::string& VariableName() const { return variable_; }
  void SetVariableName(const std::string& name) { variable_ = name; }

  // UTF-8 text. Setting plain text on an HTML field shows it as it is; reading the text of an
  // HTML field gives its characters without the markup.
  void SetText(const std::string& text);
  void SetHtmlText(const std::string& html);
  std::string Text() const;
  // The markup last set, or the plain text when the field holds no HTML.
  std::string HtmlText() const;
  bool HoldsHtml() const { return html_; }

  // The first line shown, counted from 1.
  int Scroll() const { return scroll_; }
  void SetScroll(int line) { scroll_ = line < 1 ? 1 : line; }
  // Pixels the text is moved left by (hscroll).
  int HorizontalScroll() const { return hscroll_; }
  void SetHorizontalScroll(int pixels) { hscroll_ = pixels < 0 ? 0 : pixels; }

  // The box around the text: a border line and a filled background, both shown for fields
  // defined with a border.
  bool Border() const { return border_; }
  bool Background() const { return background_; }
  SwfRgba BorderColour() const { return borderColour_; }
  SwfRgba BackgroundColour() const { return backgroundColour_; }
  void SetBorder(bool on) { border_ = on; }
  void SetBackground(bool on) { background_ = on; }
  void SetBorderColour(SwfRgba colour) { borderColour_ = colour; }
  void SetBackgroundColour(SwfRgba colour) { backgroundColour_ = colour; }

  // textColor: the colour all of the field's text is shown in; until set, the definition's and
  // the markup's colours.
  SwfRgba TextColour() const { return textColour_.value_or(definition_->colour); }
  void SetTextColour(SwfRgba colour) {
    textColour_ = colour;
    ++revision_;
  }

  // Formats part of the text, over what earlier formats set; setting the text drops them.
  void FormatRange(const RangeFormat& format);

  // The text as formatted spans, masked for password fields.
  std::vector<TextSpan> Spans() const;
  std::vector<TextSpan> Spans(bool masked) const;
  // Changes whenever the text does, for painters that keep a layout.
  std::uint64_t Revision() const { return revision_; }

 private:
  const EditTextDefinition* definition_;
  std::shared_ptr<const EditTextDefinition> own_;  // after Reformat
  std::string variable_;
  std::u32string source_;
  bool html_ = false;
  int scroll_ = 1;
  int hscroll_ = 0;
  bool border_ = false;
  bool background_ = false;
  SwfRgba borderColour_{0, 0, 0, 255};
  SwfRgba backgroundColour_{255, 255, 255, 255};
  std::optional<SwfRgba> textColour_;
  std::vector<RangeFormat> ranges_;
  std::uint64_t revision_ = 0;
};

}  // namespace vela
