#include "flash/movie/text_field.h"

#include "flash/movie/text_fonts.h"

namespace vela {

TextField::TextField(const EditTextDefinition& definition)
    : definition_(&definition),
      variable_(definition.variableName),
      border_(definition.border),
      background_(definition.border) {
  // The definition's text is UTF-8 already: older movies' bytes were widened when read.
  if (definition.html) {
    SetHtmlText(definition.initialText);
  } else {
    SetText(definition.initialText);
  }
}

void TextField::Reformat(const std::function<void(EditTextDefinition&)>& change) {
  auto copy = std::make_shared<EditTextDefinition>(*definition_);
  change(*copy);
  own_ = std::move(copy);
  definition_ = own_.get();
  ++revision_;
}

void TextField::SetText(const std::string& text) {
  source_ = DecodeSwfText(text, 6);
  html_ = false;
  ++revision_;
}

void TextField::SetHtmlText(const std::string& html) {
  source_ = DecodeSwfText(html, 6);
  html_ = true;
  ++revision_;
}

std::string TextField::Text() const { return EncodeUtf8(JoinSpans(Spans(false))); }

std::string TextField::HtmlText() const { return EncodeUtf8(source_); }

std::vector<TextSpan> TextField::Spans() const { return Spans(definition_->password); }

std::vector<TextSpan> TextField::Spans(bool masked) const {
  const TextFormat format = FieldFormat(*definition_);
  std::vector<TextSpan> spans = html_ ? HtmlSpans(source_, format) : PlainSpans(source_, format);
  if (textColour_) {
    for (TextSpan& span : spans) span.format.colour = *textColour_;
  }
  if (masked) {
    for (TextSpan& span : spans) {
      for (char32_t& c : span.text) {
        if (c != U'\n') c = U'*';
      }
    }
  }
  return spans;
}

}  // namespace vela
