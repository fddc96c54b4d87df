/*
 * Keeps a field's text as decoded code points and builds the formatted spans anew whenever they
 * are asked for. Markup or plain text is split into spans first; the field's own colour, the
 * formatted ranges and the password mask are then laid over them in that order. Setting the text
 * drops the ranges, because their positions count characters of the text they were given for.
 */
#include "flash/movie/text_field.h"

#include <algorithm>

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

namespace {

// The spans with `range`'s format over its characters, split where it starts and ends.
std::vector<TextSpan> Formatted(std::vector<TextSpan> spans, const RangeFormat& range) {
  std::vector<TextSpan> result;
  std::size_t at = 0;
  for (TextSpan& span : spans) {
    const std::size_t begin = at;
    const std::size_t end = at + span.text.size();
    at = end;
    // Positions count through all spans. For a span over [3, 8) and a range [5, 20), from is 5 and
    // to is 8: [3, 5) keeps its format and [5, 8) takes the new one. A range outside the span, or
    // one that ends before it begins, gives from == to.
    const std::size_t from = std::clamp(range.begin, begin, end);
    const std::size_t to = std::clamp(range.end, from, end);
    if (from == to) {
      result.push_back(std::move(span));
      continue;
    }
    auto piece = [&](std::size_t first, std::size_t last, bool inside) {
      if (first == last) return;
      TextSpan part{span.text.substr(first - begin, last - first), span.format};
      if (inside) {
        TextFormat& f = part.format;
        if (range.face) {
          f.face = *range.face;
          f.fontId.reset();
        }
        if (range.size) f.size = *range.size;
        if (range.colour) f.colour = *range.colour;
        if (range.bold) f.bold = *range.bold;
        if (range.italic) f.italic = *range.italic;
        if (range.underline) f.underline = *range.underline;
      }
      result.push_back(std::move(part));
    };
    piece(begin, from, false);
    piece(from, to, true);
    piece(to, end, false);
  }
  return result;
}

}  // namespace

void TextField::Reformat(const std::function<void(EditTextDefinition&)>& change) {
  auto copy = std::make_shared<EditTextDefinition>(*definition_);
  change(*copy);
  // own_ keeps the copy alive for definition_; a copied field shares it until its own next
  // Reformat.
  own_ = std::move(copy);
  definition_ = own_.get();
  ++revision_;
}

void TextField::SetText(const std::string& text) {
  // The 6 picks the UTF-8 branch of DecodeSwfText, whatever the movie's own version.
  source_ = DecodeSwfText(text, 6);
  html_ = false;
  ranges_.clear();
  ++revision_;
}

void TextField::SetHtmlText(const std::string& html) {
  source_ = DecodeSwfText(html, 6);
  html_ = true;
  ranges_.clear();
  ++revision_;
}

void TextField::FormatRange(const RangeFormat& format) {
  // Scripts may format a field again and again: a range that a later one covers goes.
  std::erase_if(ranges_, [&](const RangeFormat& old) {
    // An old range goes when it lies inside the new one and the new one sets everything it set:
    // bold on [2, 5) goes under bold and size on [0, 9), but stays under size alone.
    return old.begin >= format.begin && old.end <= format.end && (!old.face || format.face) &&
           (!old.size || format.size) && (!old.colour || format.colour) && (!old.bold || format.bold) &&
           (!old.italic || format.italic) && (!old.underline || format.underline);
  });
  ranges_.push_back(format);
  ++revision_;
}

// Unmasked, so a password field gives its real characters here.
std::string TextField::Text() const { return EncodeUtf8(JoinSpans(Spans(false))); }

std::string TextField::HtmlText() const { return EncodeUtf8(source_); }

std::vector<TextSpan> TextField::Spans() const { return Spans(definition_->password); }

std::vector<TextSpan> TextField::Spans(bool masked) const {
  const TextFormat format = FieldFormat(*definition_);
  std::vector<TextSpan> spans = html_ ? HtmlSpans(source_, format) : PlainSpans(source_, format);
  if (textColour_) {
    for (TextSpan& span : spans) span.format.colour = *textColour_;
  }
  for (const RangeFormat& range : ranges_) spans = Formatted(std::move(spans), range);
  if (masked) {
    for (TextSpan& span : spans) {
      for (char32_t& c : span.text) {
        // Line breaks stay, so masked text keeps its lines.
        if (c != U'\n') c = U'*';
      }
    }
  }
  return spans;
}

}  // namespace vela
