#pragma once
// Formatted text of text fields: spans of characters that share one format, from plain text or
// from the HTML subset Flash text understands.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flash/movie/edit_text.h"

namespace vela {

struct TextFormat {
  std::optional<std::uint16_t> fontId;  // the field's own font, while no <font face> names another
  std::string face;                     // UTF-8; the font's name when it is given by name
  double size = 240;                    // twips
  SwfRgba colour{0, 0, 0, 255};
  bool bold = false;
  bool italic = false;
  bool underline = false;
  TextAlign align = TextAlign::Left;
  bool bullet = false;
  std::string url;
};

struct TextSpan {
  std::u32string text;  // '\n' ends a paragraph
  TextFormat format;
};

// The format a field starts with: its font, height, colour and alignment.
TextFormat FieldFormat(const EditTextDefinition& field);

// Plain text: CR, LF and CR LF each end a paragraph.
std::vector<TextSpan> PlainSpans(const std::u32string& text, const TextFormat& format);

// The HTML subset: <p align>, <font face size color>, <b>, <i>, <u>, <br>, <li>, <a href>,
// <textformat> and <span> (their text kept), the five named entities, &nbsp; and numeric ones.
// Unknown tags are dropped with their text kept; broken markup is read as far as it makes sense.
std::vector<TextSpan> HtmlSpans(const std::u32string& html, const TextFormat& format);

// The characters of the spans, without their formats.
std::u32string JoinSpans(const std::vector<TextSpan>& spans);

}  // namespace vela
