#include "flash/movie/text_format.h"

#include "flash/movie/text_fonts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vela {

namespace {

constexpr int kMaxFormatNesting = 64;

std::string Lower(const std::u32string& text) {
  std::string result;
  for (const char32_t c : text) result.push_back(c < 128 ? static_cast<char>(std::tolower(static_cast<int>(c))) : '?');
  return result;
}

void Append(std::vector<TextSpan>& spans, char32_t c, const TextFormat& format) {
  if (spans.empty() || spans.back().format.fontId != format.fontId || spans.back().format.face != format.face ||
      spans.back().format.size != format.size || !(spans.back().format.colour == format.colour) ||
      spans.back().format.bold != format.bold || spans.back().format.italic != format.italic ||
      spans.back().format.underline != format.underline || spans.back().format.align != format.align ||
      spans.back().format.bullet != format.bullet || spans.back().format.url != format.url) {
    spans.push_back({{}, format});
  }
  spans.back().text.push_back(c);
}

struct Tag {
  std::string name;  // lower case, without a leading '/'
  bool closing = false;
  std::vector<std::pair<std::string, std::u32string>> attributes;

  const std::u32string* Attribute(const std::string& key) const {
    for (const auto& [name, value] : attributes) {
      if (name == key) return &value;
    }
    return nullptr;
  }
};

Tag ParseTag(const std::u32string& inside) {
  Tag tag;
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < inside.size() && inside[i] <= U' ') ++i;
  };
  skipSpace();
  if (i < inside.size() && inside[i] == U'/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t nameStart = i;
  while (i < inside.size() && inside[i] > U' ' && inside[i] != U'/' && inside[i] != U'=') ++i;
  tag.name = Lower(inside.substr(nameStart, i - nameStart));
  while (i < inside.size()) {
    skipSpace();
    const std::size_t keyStart = i;
    while (i < inside.size() && inside[i] > U' ' && inside[i] != U'=') ++i;
    if (i == keyStart) {
      ++i;
      continue;
    }
    std::string key = Lower(inside.substr(keyStart, i - keyStart));
    skipSpace();
    std::u32string value;
    if (i < inside.size() && inside[i] == U'=') {
      ++i;
      skipSpace();
      if (i < inside.size() && (inside[i] == U'"' || inside[i] == U'\'')) {
        const char32_t quote = inside[i++];
        const std::size_t end = std::min(inside.find(quote, i), inside.size());
        value = inside.substr(i, end - i);
        i = end + 1;
      } else {
        const std::size_t valueStart = i;
        while (i < inside.size() && inside[i] > U' ') ++i;
        value = inside.substr(valueStart, i - valueStart);
      }
    }
    tag.attributes.emplace_back(std::move(key), std::move(value));
  }
  return tag;
}

// An entity from just after '&'; advances `i` past it. Unknown ones stay as written.
char32_t Entity(const std::u32string& html, std::size_t& i) {
  const std::size_t end = html.find(U';', i);
  if (end == std::u32string::npos || end - i > 10) return U'&';
  const std::string name = Lower(html.substr(i, end - i));
  char32_t c = 0;
  if (name == "lt") c = U'<';
  else if (name == "gt") c = U'>';
  else if (name == "amp") c = U'&';
  else if (name == "quot") c = U'"';
  else if (name == "apos") c = U'\'';
  else if (name == "nbsp") c = 0xA0;
  else if (name.size() > 1 && name[0] == '#') {
    const bool hex = name[1] == 'x';
    const std::string digits = name.substr(hex ? 2 : 1);
    char* stop = nullptr;
    const long value = std::strtol(digits.c_str(), &stop, hex ? 16 : 10);
    if (!digits.empty() && *stop == 0 && value > 0 && value < 0x110000) c = static_cast<char32_t>(value);
  }
  if (c == 0) return U'&';
  i = end + 1;
  return c;
}

std::optional<SwfRgba> Colour(const std::u32string& text) {
  std::string digits = Lower(text);
  if (!digits.empty() && digits[0] == '#') digits.erase(0, 1);
  if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(c); })) {
    return std::nullopt;
  }
  const unsigned long value = std::strtoul(digits.c_str(), nullptr, 16);
  return SwfRgba{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                 static_cast<std::uint8_t>(value), 255};
}

}  // namespace

TextFormat FieldFormat(const EditTextDefinition& field) {
  TextFormat format;
  format.fontId = field.fontId;
  format.face = field.fontClass;
  format.size = field.fontHeight;
  format.colour = field.colour;
  format.align = field.align;
  format.bold = field.bold;
  format.italic = field.italic;
  format.underline = field.underline;
  return format;
}

std::vector<TextSpan> PlainSpans(const std::u32string& text, const TextFormat& format) {
  std::vector<TextSpan> spans;
  spans.push_back({{}, format});
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\r') {
      if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      spans.back().text.push_back(U'\n');
    } else {
      spans.back().text.push_back(text[i]);
    }
  }
  return spans;
}

std::vector<TextSpan> HtmlSpans(const std::u32string& html, const TextFormat& base) {
  std::vector<TextSpan> spans;
  std::vector<std::pair<std::string, TextFormat>> open;  // tag name and the format it replaced
  TextFormat format = base;
  bool paragraphOpen = false;
  auto restore = [&](const std::string& name) {
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      if (it->first == name) {
        format = it->second;
        open.erase(std::next(it).base(), open.end());
        return true;
      }
    }
    return false;
  };
  for (std::size_t i = 0; i < html.size();) {
    const char32_t c = html[i];
    if (c == U'<') {
      const std::size_t end = html.find(U'>', i);
      if (end == std::u32string::npos) break;
      const Tag tag = ParseTag(html.substr(i + 1, end - i - 1));
      i = end + 1;
      if (tag.name == "br" || tag.name == "sbr") {
        Append(spans, U'\n', format);
        continue;
      }
      if (tag.closing) {
        // A copy: restore() changes `format`, and the break takes the format of what it closes.
        const TextFormat closed = format;  // NOLINT(performance-unnecessary-copy-initialization)
        if (!restore(tag.name)) continue;
        if (tag.name == "p" || tag.name == "li") {
          // The break belongs to the paragraph it ends.
          Append(spans, U'\n', closed);
          paragraphOpen = false;
        }
        continue;
      }
      if (tag.name != "p" && tag.name != "li" && tag.name != "font" && tag.name != "b" && tag.name != "i" &&
          tag.name != "u" && tag.name != "a" && tag.name != "textformat" && tag.name != "span") {
        continue;
      }
      const bool midLine = !spans.empty() && !spans.back().text.empty() && spans.back().text.back() != U'\n';
      if ((tag.name == "p" || tag.name == "li") && (paragraphOpen || midLine)) {
        // A paragraph starts on a line of its own.
        Append(spans, U'\n', format);
      }
      if (open.size() >= kMaxFormatNesting) continue;
      open.emplace_back(tag.name, format);
      if (tag.name == "p") {
        paragraphOpen = true;
        if (const auto* align = tag.Attribute("align")) {
          const std::string value = Lower(*align);
          format.align = value == "right"     ? TextAlign::Right
                         : value == "center"  ? TextAlign::Center
                         : value == "justify" ? TextAlign::Justify
                                              : TextAlign::Left;
        }
      } else if (tag.name == "li") {
        paragraphOpen = true;
        format.bullet = true;
      } else if (tag.name == "b") {
        format.bold = true;
      } else if (tag.name == "i") {
        format.italic = true;
      } else if (tag.name == "u") {
        format.underline = true;
      } else if (tag.name == "a") {
        if (const auto* href = tag.Attribute("href")) format.url = Lower(*href);
      } else if (tag.name == "font") {
        if (const auto* face = tag.Attribute("face"); face && !face->empty()) {
          format.face = EncodeUtf8(*face);
          format.fontId.reset();
        }
        if (const auto* size = tag.Attribute("size"); size && !size->empty()) {
          const std::string text = Lower(*size);
          const double value = std::atof(text.c_str());
          const double pixels = text[0] == '+' || text[0] == '-' ? format.size / kTwipsPerPixel + value : value;
          if (pixels > 0) format.size = std::min(pixels, 1000.0) * kTwipsPerPixel;
        }
        if (const auto* colour = tag.Attribute("color")) {
          if (const auto parsed = Colour(*colour)) format.colour = *parsed;
        }
      }
      continue;
    }
    if (c == U'&') {
      ++i;
      Append(spans, Entity(html, i), format);
      continue;
    }
    if (c == U'\r' || c == U'\n') {
      if (c == U'\r' && i + 1 < html.size() && html[i + 1] == U'\n') ++i;
      Append(spans, U'\n', format);
    } else {
      Append(spans, c, format);
    }
    ++i;
  }
  // The break after the last paragraph ends no line that shows.
  if (!spans.empty() && !spans.back().text.empty() && spans.back().text.back() == U'\n') {
    spans.back().text.pop_back();
    if (spans.back().text.empty()) spans.pop_back();
  }
  if (spans.empty()) spans.push_back({{}, base});
  return spans;
}

std::u32string JoinSpans(const std::vector<TextSpan>& spans) {
  std::u32string text;
  for (const TextSpan& span : spans) text += span.text;
  return text;
}

}  // namespace vela
