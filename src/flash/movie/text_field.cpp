/*
 * Holds the state of one text field and turns UTF-8 strings into formatted text and back. Text,
 * markup and format edits replace or alter text_ and then call Changed, which scrolls back to the
 * start and raises the revision that painters compare. While styles are set, the markup last read
 * is kept beside the text it produced, so that a change of styles can read it again.
 */
#include "flash/movie/text_field.h"

#include <algorithm>

#include "flash/movie/text_fonts.h"

namespace vela {

// The field keeps the address of the definition, not a copy, so the definition must outlive it.
TextField::TextField(const EditTextDefinition& definition, const DefinitionFont& font, int swfVersion)
    : definition_(&definition),
      swfVersion_(swfVersion),
      bounds_(definition.bounds),
      variable_(definition.variableName),
      html_(definition.html),
      multiline_(definition.multiline),
      wordWrap_(definition.wordWrap),
      password_(definition.password),
      editable_(!definition.readOnly),
      selectable_(!definition.noSelect),
      embedFonts_(definition.useOutlines),
      border_(definition.border),
      background_(definition.border),
      autoSize_(definition.autoSize ? AutoSize::Left : AutoSize::None),
      maxChars_(definition.maxLength.value_or(0)),
      advanced_(definition.advancedAntiAlias),
      gridFit_(static_cast<GridFit>(definition.gridFit)),
      thickness_(definition.thickness),
      sharpness_(definition.sharpness) {
  const TextFormatSetting defaults = DefinitionSetting(definition, font.name, font.bold, font.italic, swfVersion);
  // The definition's text is UTF-8 already: older movies' bytes were widened when read.
  const std::u32string text = DecodeSwfText(definition.initialText, 6);
  if (definition.html) {
    text_ = FormattedText::FromHtml(text, defaults, {nullptr, multiline_, false, swfVersion_});
  } else {
    text_ = FormattedText::Plain(text, defaults);
  }
}

void TextField::SetBoxSize(std::optional<double> width, std::optional<double> height) {
  // The left and top edges stay put: with xMin 40, a width of 200 puts xMax at 240. A size not
  // given leaves its edge alone.
  if (width) bounds_.xMax = bounds_.xMin + *width;
  if (height) bounds_.yMax = bounds_.yMin + *height;
  bounds_.empty = false;
  Changed();
}

void TextField::Changed() {
  scroll_ = 1;
  hscroll_ = 0;
  ++revision_;
}

// The markup is kept only while styles are set; otherwise HtmlText writes markup anew from text_.
// Callers must call Changed themselves.
void TextField::ReadHtml(const std::u32string& html) {
  text_ = FormattedText::FromHtml(html, text_.DefaultFormat(), {styles_, multiline_, condenseWhite_, swfVersion_});
  if (styles_) {
    styledHtml_ = html;
  } else {
    styledHtml_.reset();
  }
}

std::string TextField::Text() const { return EncodeUtf8(text_.Text()); }

void TextField::SetText(const std::string& text) {
  const std::u32string decoded = DecodeSwfText(text, 6);
  // Setting the same text keeps its formats.
  if (decoded == text_.Text()) return;
  if (styles_) {
    ReadHtml(decoded);
  } else {
    text_ = FormattedText::Plain(decoded, text_.DefaultFormat());
  }
  Changed();
}

std::string TextField::HtmlText() const {
  if (!EffectivelyHtml()) return Text();
  if (styledHtml_) return EncodeUtf8(*styledHtml_);
  return EncodeUtf8(text_.Html());
}

void TextField::SetHtmlText(const std::string& html) {
  // Assigning a field its own markup leaves formats, scroll and revision as they are.
  if (html == HtmlText()) return;
  if (!EffectivelyHtml()) {
    SetText(html);
    return;
  }
  ReadHtml(DecodeSwfText(html, 6));
  Changed();
}

void TextField::SetStyles(StyleLookup styles) {
  styles_ = std::move(styles);
  if (!styles_) styledHtml_.reset();
  // ReadHtml writes styledHtml_, so it is given a copy rather than a reference to that same
  // string.
  if (styledHtml_) ReadHtml(std::u32string(*styledHtml_));
  Changed();
}

std::u32string TextField::ShownText() const {
  if (!password_) return text_.Text();
  // One star for each decoded character, not for each UTF-8 byte, so positions in the shown text
  // match those in text_.
  return std::u32string(text_.Text().size(), U'*');
}

TextFormatSetting TextField::FormatOf(std::size_t from, std::size_t to) const {
  // An empty range has no characters to take a format from, so only the display is set.
  if (from == to) {
    TextFormatSetting none;
    none.display = TextDisplay::Block;
    return none;
  }
  return text_.FormatOf(from, to);
}

void TextField::SetFormat(std::size_t from, std::size_t to, const TextFormatSetting& setting) {
  text_.SetFormat(from, to, setting);
  Changed();
}

void TextField::Replace(std::size_t from, std::size_t to, const std::string& text) {
  text_.Replace(from, to, DecodeSwfText(text, 6));
  Changed();
}

void TextField::SetSelection(std::optional<TextSelection> selection) {
  if (selection) {
    // Each end is clamped by itself, which keeps their order: in a text of 5 characters, 9 to 2
    // becomes 5 to 2. Selecting raises the revision but does not scroll.
    selection->begin = std::min(selection->begin, Length());
    selection->end = std::min(selection->end, Length());
  }
  selection_ = selection;
  ++revision_;
}

}  // namespace vela
