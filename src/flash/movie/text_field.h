#pragma once
// A text field on the stage: its box, its flags, and the formatted text it holds now, starting
// from the definition it was placed from. The script runtime changes them (text and markup,
// formats, flags, scroll) and binds the field to the variable named by VariableName(); the
// renderer draws what it holds. Laying the text out needs fonts, which the program playing the
// movie has (flash/player/text_painter.h).

#include <cstdint>
#include <optional>
#include <string>

#include "flash/movie/edit_text.h"
#include "flash/movie/formatted_text.h"
#include "flash/movie/text_format.h"

namespace vela {

enum class AutoSize : std::uint8_t { None, Left, Center, Right };
enum class GridFit : std::uint8_t { None, Pixel, SubPixel };

// The font a definition refers to by id, as far as a field's format needs it.
struct DefinitionFont {
  std::string name;  // UTF-8; empty without a font
  bool bold = false;
  bool italic = false;
};

// The characters selected in a field, from `begin` to `end` (end may come first).
struct TextSelection {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t Start() const { return begin < end ? begin : end; }
  std::size_t Finish() const { return begin < end ? end : begin; }
};

class TextField {
 public:
  TextField(const EditTextDefinition& definition, const DefinitionFont& font, int swfVersion);

  const EditTextDefinition& Definition() const { return *definition_; }
  int SwfVersion() const { return swfVersion_; }

  // The field's box in its own twips; fields that size themselves change it (AutoSizedBox).
  const SwfBounds& Bounds() const { return bounds_; }
  void SetBounds(const SwfBounds& bounds) { bounds_ = bounds; }
  // _width and _height: the box, not the scale, changes.
  void SetBoxSize(std::optional<double> width, std::optional<double> height);

  // UTF-8; empty when the field is bound to no variable. Scripts may bind it to another.
  const std::string& VariableName() const { return variable_; }
  void SetVariableName(const std::string& name) { variable_ = name; }

  // UTF-8 text. Setting the text of a field with a style sheet reads it as markup.
  std::string Text() const;
  void SetText(const std::string& text);
  // The markup of an HTML field (the markup set, with a style sheet); the text of others.
  std::string HtmlText() const;
  void SetHtmlText(const std::string& html);
  std::size_t Length() const { return text_.Text().size(); }
  const FormattedText& Formatted() const { return text_; }
  // What the renderer shows: password fields show a '*' for every character.
  std::u32string ShownText() const;

  TextFormatSetting NewTextFormat() const { return text_.DefaultFormat(); }
  void SetNewTextFormat(const TextFormatSetting& setting) { text_.SetDefaultFormat(setting); }
  TextFormatSetting FormatOf(std::size_t from, std::size_t to) const;
  void SetFormat(std::size_t from, std::size_t to, const TextFormatSetting& setting);
  void Replace(std::size_t from, std::size_t to, const std::string& text);

  bool Html() const { return html_; }
  void SetHtml(bool on) { html_ = on; }
  bool EffectivelyHtml() const { return html_ || static_cast<bool>(styles_); }
  // The style sheet's styles; setting one reads the markup set before again.
  void SetStyles(StyleLookup styles);
  bool HasStyles() const { return static_cast<bool>(styles_); }

  bool Multiline() const { return multiline_; }
  void SetMultiline(bool on) { Flag(multiline_, on, true); }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on) { Flag(wordWrap_, on, true); }
  bool Password() const { return password_; }
  void SetPassword(bool on) { Flag(password_, on, true); }
  bool Editable() const { return editable_; }
  void SetEditable(bool on) { editable_ = on; }
  bool Selectable() const { return selectable_; }
  void SetSelectable(bool on) { selectable_ = on; }
  bool EmbedFonts() const { return embedFonts_; }
  void SetEmbedFonts(bool on) { Flag(embedFonts_, on, true); }
  bool CondenseWhite() const { return condenseWhite_; }
  void SetCondenseWhite(bool on) { condenseWhite_ = on; }
  bool MouseWheelEnabled() const { return mouseWheelEnabled_; }
  void SetMouseWheelEnabled(bool on) { mouseWheelEnabled_ = on; }
  AutoSize AutoSizing() const { return autoSize_; }
  void SetAutoSize(AutoSize mode) {
    autoSize_ = mode;
    Changed();
  }

  // The box around the text: a border line and a filled background.
  bool Border() const { return border_; }
  bool Background() const { return background_; }
  SwfRgba BorderColour() const { return borderColour_; }
  SwfRgba BackgroundColour() const { return backgroundColour_; }
  void SetBorder(bool on) { Flag(border_, on, false); }
  void SetBackground(bool on) { Flag(background_, on, false); }
  void SetBorderColour(SwfRgba colour) {
    borderColour_ = colour;
    ++revision_;
  }
  void SetBackgroundColour(SwfRgba colour) {
    backgroundColour_ = colour;
    ++revision_;
  }

  // The first line shown, counted from 1, and the pixels the text is moved left by. Laying the
  // text out again scrolls back to the start.
  int Scroll() const { return scroll_; }
  void SetScroll(int line) { scroll_ = line < 1 ? 1 : line; }
  double HorizontalScroll() const { return hscroll_; }
  void SetHorizontalScroll(double pixels) { hscroll_ = pixels < 0 ? 0 : pixels; }

  // 0: no limit.
  int MaxChars() const { return maxChars_; }
  void SetMaxChars(int count) { maxChars_ = count; }
  const std::optional<std::string>& Restrict() const { return restrict_; }
  void SetRestrict(std::optional<std::string> characters) { restrict_ = std::move(characters); }
  std::optional<int> TabIndex() const { return tabIndex_; }
  void SetTabIndex(std::optional<int> index) { tabIndex_ = index; }
  const std::optional<TextSelection>& Selection() const { return selection_; }
  void SetSelection(std::optional<TextSelection> selection);

  // How device-independent text is drawn (antiAliasType, gridFitType, thickness, sharpness).
  bool AdvancedAntiAlias() const { return advanced_; }
  void SetAdvancedAntiAlias(bool on) { advanced_ = on; }
  GridFit GridFitting() const { return gridFit_; }
  void SetGridFitting(GridFit fit) { gridFit_ = fit; }
  double Thickness() const { return thickness_; }
  void SetThickness(double value) { thickness_ = value; }
  double Sharpness() const { return sharpness_; }
  void SetSharpness(double value) { sharpness_ = value; }

  // Changes whenever what the field shows does, for painters that keep a layout.
  std::uint64_t Revision() const { return revision_; }

 private:
  void ReadHtml(const std::u32string& html);
  void Changed();
  void Flag(bool& flag, bool on, bool relayOut) {
    flag = on;
    if (relayOut) {
      Changed();
    } else {
      ++revision_;
    }
  }

  const EditTextDefinition* definition_;
  int swfVersion_;
  SwfBounds bounds_;
  std::string variable_;
  FormattedText text_;
  std::optional<std::u32string> styledHtml_;  // the markup set while a style sheet is
  StyleLookup styles_;
  bool html_;
  bool multiline_;
  bool wordWrap_;
  bool password_;
  bool editable_;
  bool selectable_;
  bool embedFonts_;
  bool border_;
  bool background_;
  bool condenseWhite_ = false;
  bool mouseWheelEnabled_ = true;
  AutoSize autoSize_;
  SwfRgba borderColour_{0, 0, 0, 255};
  SwfRgba backgroundColour_{255, 255, 255, 255};
  int scroll_ = 1;
  double hscroll_ = 0;
  int maxChars_;
  std::optional<std::string> restrict_;
  std::optional<int> tabIndex_;
  std::optional<TextSelection> selection_;
  bool advanced_ = false;
  GridFit gridFit_ = GridFit::Pixel;
  double thickness_ = 0;
  double sharpness_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace vela
