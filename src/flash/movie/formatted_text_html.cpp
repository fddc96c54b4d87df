// Markup into formatted text and back, as the player reads and writes the HTML of text fields.
// Reading is lenient: end tags that close nothing open are passed by, unknown tags keep their
// text, and broken markup is read up to where it breaks. Writing gives the player's own form:
// upper-case tags, a paragraph per line and every font member spelled out.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "flash/movie/formatted_text.h"
#include "flash/movie/text_fonts.h"

namespace vela {

namespace {

// Limits how many tags Reader keeps open at once, and so the size of its format stack.
constexpr std::size_t kMaxNesting = 256;

char32_t LowerAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// Makes names comparable with the plain lower-case literals below. Characters beyond ASCII become
// '?', one for one, so they match no known tag.
std::string LowerName(const std::u32string& text) {
  std::string name;
  for (const char32_t c : text) name.push_back(c < 128 ? static_cast<char>(LowerAscii(c)) : '?');
  return name;
}

// The no-break space is not among these, so text made of &nbsp; alone does not count as white.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n'; }

std::u32string Trimmed(const std::u32string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// A number as the markup writes it: the whole text, or none.
std::optional<double> Number(const std::u32string& text) {
  const std::string ascii = EncodeUtf8(text);
  if (ascii.empty()) return std::nullopt;
  double value = 0;
  // Parsing must use up the whole text: "12.5" gives 12.5, while "12px", " 12" and "+12" give
  // none.
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  bool empty = false;  // <br/>
  std::vector<std::pair<std::string, std::u32string>> attributes;

  // The first of repeated attributes wins. An attribute written without a value gives an empty
  // string, which differs from none.
  std::optional<std::u32string> Attribute(const std::string& key) const {
    for (const auto& [name, value] : attributes) {
      if (name == key) return value;
    }
    return std::nullopt;
  }
};

// Takes what stands between the angle brackets. From `font size = "12" kerning` it makes the name
// "font", the pair size and 12, and kerning with an empty value.
Tag ParseTag(const std::u32string& inside) {
  Tag tag;
  std::size_t i = 0;
  if (!inside.empty() && inside[0] == U'/') {
    tag.closing = true;
    i = 1;
  }
  std::size_t end = inside.size();
  // The slash is cut off by moving `end`, so it does not become part of the name or of the last
  // value.
  if (!tag.closing && end > i && inside[end - 1] == U'/') {
    tag.empty = true;
    --end;
  }
  const std::size_t nameStart = i;
  while (i < end && !IsSpace(inside[i])) ++i;
  tag.name = LowerName(inside.substr(nameStart, i - nameStart));
  while (i < end) {
    while (i < end && IsSpace(inside[i])) ++i;
    const std::size_t keyStart = i;
    while (i < end && !IsSpace(inside[i]) && inside[i] != U'=') ++i;
    // A stray '=' has no key before it; stepping over it keeps the loop moving.
    if (i == keyStart) {
      ++i;
      continue;
    }
    std::string key = LowerName(inside.substr(keyStart, i - keyStart));
    while (i < end && IsSpace(inside[i])) ++i;
    std::u32string value;
    if (i < end && inside[i] == U'=') {
      ++i;
      while (i < end && IsSpace(inside[i])) ++i;
      if (i < end && (inside[i] == U'"' || inside[i] == U'\'')) {
        const char32_t quote = inside[i++];
        // A quote without its partner takes the rest of the tag as its value.
        const std::size_t close = std::min(inside.find(quote, i), end);
        value = inside.substr(i, close - i);
        // May land one past `end`, which ends the loops as well.
        i = close + 1;
      } else {
        const std::size_t valueStart = i;
        while (i < end && !IsSpace(inside[i])) ++i;
        value = inside.substr(valueStart, i - valueStart);
      }
    }
    tag.attributes.emplace_back(std::move(key), std::move(value));
  }
  return tag;
}

// The five named entities, &nbsp; and numeric ones (16 bits, as the player keeps them); what is
// not an entity stays as written.
std::u32string Unescaped(const std::u32string& text) {
  if (text.find(U'&') == std::u32string::npos) return text;
  std::u32string result;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != U'&') {
      result.push_back(text[i++]);
      continue;
    }
    const std::size_t semicolon = text.find(U';', i + 1);
    const std::size_t nextAmp = text.find(U'&', i + 1);
    // Without a semicolon further on, no entity can follow, so the rest is copied unchanged.
    if (semicolon == std::u32string::npos) {
      result += text.substr(i);
      break;
    }
    // Another '&' before the semicolon means this one is plain text: "a & b &lt;" becomes "a & b
    // <".
    if (nextAmp < semicolon) {
      result += text.substr(i, nextAmp - i);
      i = nextAmp;
      continue;
    }
    const std::u32string body = text.substr(i + 1, semicolon - i - 1);
    // Named entities match in either case. The numeric form below checks `body` itself, so just a
    // small 'x' marks hexadecimal, and "&#X41;" stays as written.
    const std::string name = LowerName(body);
    std::optional<char32_t> c;
    if (name == "amp") c = U'&';
    else if (name == "lt") c = U'<';
    else if (name == "gt") c = U'>';
    else if (name == "quot") c = U'"';
    else if (name == "apos") c = U'\'';
    else if (name == "nbsp") c = 0xA0;
    else if (body.size() >= 2 && body[0] == U'#') {
      const bool hex = body[1] == U'x';
      std::u32string digits = Trimmed(body.substr(hex ? 2 : 1));
      bool negative = false;
      std::size_t at = 0;
      if (!digits.empty() && (digits[0] == U'-' || digits[0] == U'+')) {
        negative = digits[0] == U'-';
        at = 1;
      }
      std::uint32_t value = 0;
      std::size_t count = 0;
      for (; at < digits.size(); ++at, ++count) {
        const char32_t d = LowerAscii(digits[at]);
        int digit = -1;
        if (d >= U'0' && d <= U'9') digit = static_cast<int>(d - U'0');
        if (hex && d >= U'a' && d <= U'f') digit = static_cast<int>(d - U'a' + 10);
        // Digits end at the first other character, so "&#65abc;" still gives 'A'.
        if (digit < 0) break;
        // Cutting to 16 bits at every digit keeps long numbers from overflowing: 65601 wraps to
        // 65, 'A'.
        value = (value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit)) & 0xFFFF;
      }
      if (count > 0) {
        // Negative numbers wrap within the 16 bits, so -1 becomes 0xFFFF.
        if (negative) value = (0x10000 - value) & 0xFFFF;
        // Halves of surrogate pairs stand for nothing on their own.
        if (value < 0xD800 || value > 0xDFFF) c = value;
        else c = 0;
      }
    }
    if (c) {
      // Zero marks an entity that was understood but yields no character, so "&#0;" vanishes where
      // "&unknown;" would be kept.
      if (*c != 0) result.push_back(*c);
    } else {
      result += text.substr(i, semicolon - i + 1);
    }
    i = semicolon + 1;
  }
  return result;
}

// An unknown name gives none, and the caller then keeps the alignment it inherited.
std::optional<TextAlign> AlignNamed(const std::u32string& value) {
  const std::string name = LowerName(value);
  if (name == "left") return TextAlign::Left;
  if (name == "center") return TextAlign::Center;
  if (name == "right") return TextAlign::Right;
  if (name == "justify") return TextAlign::Justify;
  return std::nullopt;
}

// The font members of a format, for the break a closing </p> adds.
void TakeFont(TextFormat& into, const TextFormat& from) {
  into.face = from.face;
  into.fontId = from.fontId;
  into.size = from.size;
  into.colour = from.colour;
  into.letterSpacing = from.letterSpacing;
  into.kerning = from.kerning;
}

// Collects text and runs while FromHtml feeds it tags and text in order. The bottom of `stack`
// holds the field's defaults and each open tag adds one entry, so between calls `stack` is one
// longer than `open` and its back is the format in force.
struct Reader {
  const HtmlReading& reading;
  // Not the same as the flag in `reading`: FromHtml also sets it for the versions whose fields are
  // multiline anyway.
  bool multiline;
  TextFormatSetting defaults;
  std::vector<TextFormatSetting> stack;
  std::vector<std::string> open;
  std::u32string text;
  std::vector<FormatRun> runs;
  // Set by <p> and cleared by the break that </p> adds, so nested paragraphs closing together give
  // one break.
  bool paragraphOpen = false;
  std::optional<TextFormat> lastClosedFont;
  // Set when a style turns an otherwise unknown tag into a block; the next end tag that matches
  // adds a break and clears it.
  bool blockDisplay = false;

  // Text and run grow together, so the run lengths add up to the text at any moment.
  void Add(const std::u32string& part, const TextFormat& format) {
    text += part;
    runs.push_back({part.size(), format});
  }
  void Add(const std::u32string& part, const TextFormatSetting& setting) { Add(part, RunFormat(setting)); }

  // The style is mixed over the format, so what it leaves unset is inherited from the enclosing
  // tags.
  TextFormatSetting Styled(const TextFormatSetting& format, const std::string& selector) const {
    if (!reading.styles) return format;
    if (const auto style = reading.styles(selector)) return MixedSetting(*style, format);
    return format;
  }
  TextFormatSetting ClassStyled(const TextFormatSetting& format, const Tag& tag) const {
    if (const auto name = tag.Attribute("class")) {
      std::string selector = ".";
      selector += LowerName(*name);
      return Styled(format, selector);
    }
    return format;
  }

  void Start(const Tag& tag) {
    TextFormatSetting format = stack.back();
    const std::string& name = tag.name;
    // Breaks return without being pushed, so a later </br> or the End call for "<br/>" finds
    // nothing to close. In a single-line field <br> adds nothing, while <sbr> below breaks in
    // both.
    if (name == "br") {
      if (multiline) Add(U"\r", format);
      return;
    }
    if (name == "sbr") {
      Add(U"\r", format);
      return;
    }
    if (name == "p") {
      paragraphOpen = true;
      // From weakest to strongest: the style of the tag, the style of its class, then the align
      // attribute.
      format = ClassStyled(Styled(format, "p"), tag);
      if (const auto align = tag.Attribute("align")) {
        if (const auto named = AlignNamed(*align)) format.align = named;
      }
    } else if (name == "a") {
      if (const auto href = tag.Attribute("href")) format.url = EncodeUtf8(*href);
      if (const auto target = tag.Attribute("target")) format.target = EncodeUtf8(*target);
      format = ClassStyled(Styled(format, "a"), tag);
    } else if (name == "font") {
      Font(tag, format);
    } else if (name == "b") {
      format.bold = true;
    } else if (name == "i") {
      format.italic = true;
    } else if (name == "u") {
      format.underline = true;
    } else if (name == "li") {
      format = Styled(format, "li");
      // Starts the item on a new line unless the text is already at one. The break belongs to the
      // text before it, so it takes the enclosing format without the bullet.
      if (multiline && !text.empty() && text.back() != kParagraphBreak) Add(U"\r", stack.back());
      format.bullet = true;
    } else if (name == "textformat") {
      auto number = [&](const char* key, std::optional<double>& into) {
        // An attribute that is present but no number unsets the member, which differs from leaving
        // it out and inheriting it.
        if (const auto value = tag.Attribute(key)) into = Number(*value);
      };
      number("leftmargin", format.leftMargin);
      number("rightmargin", format.rightMargin);
      number("indent", format.indent);
      number("blockindent", format.blockIndent);
      number("leading", format.leading);
      if (const auto stops = tag.Attribute("tabstops")) {
        std::vector<double> values;
        std::size_t start = 0;
        // The condition allows `start` to equal the size, so the piece after a last comma is
        // looked at too. Pieces that are no number are skipped: "10, 20,x" gives 10 and 20.
        while (start <= stops->size()) {
          const std::size_t comma = std::min(stops->find(U',', start), stops->size());
          if (const auto value = Number(Trimmed(stops->substr(start, comma - start)))) values.push_back(*value);
          start = comma + 1;
        }
        format.tabStops = std::move(values);
      }
    } else if (name == "span") {
      format = ClassStyled(format, tag);
    } else {
      // Unstyled tags are inline; a style may make them blocks (or hide them).
      format.display.reset();
      format = Styled(format, name);
      if (format.display && *format.display != TextDisplay::Inline) blockDisplay = true;
    }
    // Past the limit the tag is not opened and its text goes on in the enclosing format.
    if (stack.size() >= kMaxNesting) return;
    open.push_back(name);
    stack.push_back(std::move(format));
  }

  void Font(const Tag& tag, TextFormatSetting& format) const {
    if (const auto face = tag.Attribute("face")) format.face = EncodeUtf8(*face);
    if (const auto size = tag.Attribute("size")) {
      std::u32string digits = *size;
      const char32_t sign = !digits.empty() && (digits[0] == U'+' || digits[0] == U'-') ? digits[0] : 0;
      // The sign is taken off first, as it decides between an absolute size and a change to the
      // enclosing one.
      if (sign) digits.erase(0, 1);
      // The number ends at the first character that is no digit, the decimal point included.
      const auto end = std::find_if(digits.begin(), digits.end(), [](char32_t c) { return c < U'0' || c > U'9'; });
      digits.erase(end, digits.end());
      if (const auto value = Number(digits)) {
        std::optional<double> pixels = *value;
        // With an enclosing size of 12, "+3" gives 15 and "-20" gives -8, held to 1 below. Without
        // an enclosing size, a relative one has nothing to add to and is ignored.
        if (sign == U'+') pixels = format.size ? std::optional<double>(*format.size + *value) : std::nullopt;
        if (sign == U'-') pixels = format.size ? std::optional<double>(*format.size - *value) : std::nullopt;
        if (pixels) format.size = reading.swfVersion < 13 ? std::clamp(*pixels, 1.0, 127.0) : std::max(*pixels, 1.0);
      }
    }
    if (const auto colour = tag.Attribute("color"); colour && !colour->empty() && (*colour)[0] == U'#') {
      std::u32string hex = colour->substr(1);
      std::size_t at = 0;
      while (at < hex.size() && IsSpace(hex[at])) ++at;
      std::size_t end = at;
      while (end < hex.size() && std::isxdigit(static_cast<int>(hex[end] < 128 ? hex[end] : 0))) ++end;
      // Of more than six digits the last six count: "#AABBCCDD" is read as BBCCDD. Fewer are read
      // as one number, so "#F00" is 000F00 and not red.
      const std::size_t start = end - at > 6 ? end - 6 : at;
      if (end > start) {
        const std::uint32_t rgb =
            static_cast<std::uint32_t>(std::strtoul(EncodeUtf8(hex.substr(start, end - start)).c_str(), nullptr, 16));
        format.colour = SwfRgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                static_cast<std::uint8_t>(rgb), 0};
      }
    }
    if (const auto spacing = tag.Attribute("letterspacing")) format.letterSpacing = Number(*spacing);
    if (const auto kerning = tag.Attribute("kerning")) {
      // Kerning is turned on by markup only from version 8 on.
      if (*kerning == U"1" && reading.swfVersion >= 8) format.kerning = true;
      if (*kerning == U"0") format.kerning = false;
    }
  }

  void Text(const std::u32string& raw) {
    // Entities are resolved before the checks for white space, so "&#32;" is treated like a typed
    // space.
    std::u32string part = Unescaped(raw);
    const TextFormatSetting& format = stack.back();
    if (format.display == TextDisplay::None) return;
    // Versions 6 and 7 drop text that is nothing but white space.
    if (reading.swfVersion <= 7 && Trimmed(part).empty()) return;
    if (part.empty()) return;
    // Works within one piece of text: "a \n b" becomes "a b". Spaces that meet across a tag are
    // left to CondenseWhiteAcrossTags.
    if (reading.condenseWhite) {
      std::u32string condensed;
      bool white = false;
      for (const char32_t c : part) {
        if (IsSpace(c)) {
          if (!white) condensed.push_back(U' ');
          white = true;
        } else {
          condensed.push_back(c);
          white = false;
        }
      }
      part = std::move(condensed);
    } else {
      for (char32_t& c : part) {
        // Line feeds in the markup become paragraph breaks, the form in which the editing and
        // writing code expects them.
        if (c == U'\n') c = kParagraphBreak;
      }
    }
    Add(part, format);
  }

  void End(const Tag& tag) {
    // An end tag that closes nothing open, or not the tag open last, is passed by.
    if (open.empty() || open.back() != tag.name) return;
    // The name goes now but the format stays on `stack` until the end, because the breaks below
    // still take the format of the tag being closed.
    open.pop_back();
    if (blockDisplay) {
      blockDisplay = false;
      Add(U"\r", stack.back());
    }
    if (tag.name == "li" && multiline) {
      Add(U"\r", stack.back());
    } else if (tag.name == "p" && multiline) {
      if (paragraphOpen) {
        paragraphOpen = false;
        // The break takes the paragraph's format without its style and link, in the font of the
        // last </font> (or the field's own).
        TextFormat format = RunFormat(stack.back());
        format.bold = format.italic = format.underline = false;
        format.url.clear();
        format.target.clear();
        TakeFont(format, lastClosedFont ? *lastClosedFont : RunFormat(defaults));
        Add(U"\r", format);
      }
    } else if (tag.name == "font") {
      // Kept for the break of a later </p>, which would otherwise fall back to the font of the
      // field.
      lastClosedFont = RunFormat(stack.back());
    }
    stack.pop_back();
  }
};

}  // namespace

FormattedText FormattedText::FromHtml(const std::u32string& html, TextFormatSetting defaults,
                                      const HtmlReading& reading) {
  // Version 6 fields are always multiline for markup; before version 8 markup is left-aligned.
  if (reading.swfVersion < 8) defaults.align = TextAlign::Left;
  // The format stack starts with the defaults, so `stack.back()` is valid before the first tag.
  Reader reader{reading, reading.multiline || reading.swfVersion <= 6, defaults, {defaults}, {}, {}, {}, false, {},
                false};
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] != U'<') {
      const std::size_t next = std::min(html.find(U'<', i), html.size());
      reader.Text(html.substr(i, next - i));
      i = next;
      continue;
    }
    if (html.compare(i, 4, U"<!--") == 0) {
      const std::size_t end = html.find(U"-->", i + 4);
      // A comment that is not closed ends the reading, and the text gathered so far is kept.
      if (end == std::u32string::npos) break;
      i = end + 3;
      continue;
    }
    // The end of the tag, past quoted attribute values.
    std::size_t end = i + 1;
    char32_t quote = 0;
    for (; end < html.size(); ++end) {
      // Inside quotes a '>' belongs to the value, as in an address or a class name that holds one.
      if (quote) {
        if (html[end] == quote) quote = 0;
      } else if (html[end] == U'"' || html[end] == U'\'') {
        quote = html[end];
      } else if (html[end] == U'>') {
        break;
      }
    }
    if (end >= html.size()) break;
    const std::u32string inside = html.substr(i + 1, end - i - 1);
    i = end + 1;
    // Declarations and processing instructions leave no trace in the text.
    if (!inside.empty() && (inside[0] == U'!' || inside[0] == U'?')) continue;
    const Tag tag = ParseTag(inside);
    // "<>" and a tag that starts with a space have no name and are dropped.
    if (tag.name.empty()) continue;
    if (tag.closing) {
      reader.End(tag);
    } else {
      reader.Start(tag);
      // "<b/>" opens and closes at once, so it leaves the stack as it was.
      if (tag.empty) reader.End(tag);
    }
  }
  FormattedText made;
  made.text_ = std::move(reader.text);
  made.runs_ = std::move(reader.runs);
  made.default_ = std::move(defaults);
  // Needs the text, runs and default format in place, since it removes spaces through Replace.
  if (reading.condenseWhite && reading.swfVersion >= 8) made.CondenseWhiteAcrossTags();
  // Adjoining pieces of one format become one run here, and markup without text gets its one empty
  // run.
  made.Normalize();
  return made;
}

namespace {

// A number as the player writes it into markup: "12", "12.5", "-2".
std::string NumberText(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : value > 0 ? "inf" : "-inf";
  char buffer[64];
  // Gives the shortest digits that read back as the same value, without an exponent. A number too
  // long for the buffer is written as "0".
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  std::string text(buffer, end);
  return text == "-0" ? "0" : text;
}

// Alpha is left out, as the markup has no place for it: red 255, green 128, blue 0 gives
// "#FF8000".
std::string HexColour(const SwfRgba& c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "#";
  for (const std::uint8_t part : {c.r, c.g, c.b}) {
    text.push_back(kDigits[part >> 4]);
    text.push_back(kDigits[part & 15]);
  }
  return text;
}

// Tags in the order they nest, outermost first.
enum class Html : std::uint8_t { TextFormat, P, Li, Font, A, B, I, U };

// Turns runs into markup by keeping tags open across them and closing just what a change of format
// requires. It holds pointers to the formats it is given, so these must stay in place until the
// last tag is closed.
class Writer {
 public:
  explicit Writer(const TextFormat& start) : current_(&start) {}

  void Run(const TextFormat& run) {
    // The three nest inside one another, so a change in one closes them together and the lines at
    // the end reopen those still wanted.
    if (run.bold != current_->bold || run.italic != current_->italic || run.underline != current_->underline) {
      CloseFrom(Html::B);
    }
    if (run.url != current_->url) CloseFrom(Html::A);
    // Going back to an earlier font has to come before Font below, which then finds the wanted
    // font on top and writes nothing.
    CloseFontsAbove(run);
    // Open reads the attributes from `current_`, so it must be set before the first Open call and
    // after the closing.
    current_ = &run;
    const TextFormat& f = run;
    if (f.leftMargin != 0 || f.rightMargin != 0 || f.indent != 0 || f.leading != 0 || f.blockIndent != 0 ||
        !f.tabStops.empty()) {
      Open(Html::TextFormat);
    }
    if (!IsOpen(Html::P) && !IsOpen(Html::Li)) Open(f.bullet ? Html::Li : Html::P);
    Font(f);
    if (!f.url.empty()) Open(Html::A);
    if (f.bold) Open(Html::B);
    if (f.italic) Open(Html::I);
    if (f.underline) Open(Html::U);
  }

  void Text(const std::u32string& text) {
    // A break at the end closes its paragraph but starts no new one, so "a\rb\r" gives two
    // paragraphs and not a third, empty one.
    const bool endsWithBreak = !text.empty() && (text.back() == U'\r' || text.back() == U'\n');
    const std::size_t length = endsWithBreak ? text.size() - 1 : text.size();
    std::size_t start = 0;
    bool first = true;
    while (true) {
      std::size_t end = start;
      while (end < length && text[end] != U'\r' && text[end] != U'\n') ++end;
      if (!first) {
        // Each break inside the text closes all tags and opens them again for the same format, so
        // a paragraph's markup is complete in itself.
        CloseAll();
        Run(*current_);
      }
      first = false;
      Line(text.substr(start, end - start));
      if (end >= length) break;
      start = end + 1;
    }
    if (endsWithBreak) CloseAll();
  }

  void CloseAll() { CloseFrom(Html::TextFormat); }
  std::u32string& Result() { return result_; }

 private:
  bool IsOpen(Html tag) const { return std::find(open_.begin(), open_.end(), tag) != open_.end(); }

  void Write(const std::string& ascii) { result_ += DecodeSwfText(ascii, 6); }

  void Open(Html tag) {
    // Lets Run ask for the tags a format needs without knowing which are open from the run before.
    if (IsOpen(tag)) return;
    // A tag that nests deeper is open already: the order of tags is kept.
    if (!open_.empty() && open_.back() > tag) return;
    open_.push_back(tag);
    const TextFormat& f = *current_;
    switch (tag) {
      case Html::TextFormat: {
        std::string text = "<TEXTFORMAT";
        if (f.leftMargin != 0) text += " LEFTMARGIN=\"" + NumberText(f.leftMargin) + "\"";
        if (f.rightMargin != 0) text += " RIGHTMARGIN=\"" + NumberText(f.rightMargin) + "\"";
        if (f.indent != 0) text += " INDENT=\"" + NumberText(f.indent) + "\"";
        if (f.leading != 0) text += " LEADING=\"" + NumberText(f.leading) + "\"";
        if (f.blockIndent != 0) text += " BLOCKINDENT=\"" + NumberText(f.blockIndent) + "\"";
        if (!f.tabStops.empty()) {
          text += " TABSTOPS=\"";
          for (std::size_t i = 0; i < f.tabStops.size(); ++i) text += (i ? "," : "") + NumberText(f.tabStops[i]);
          text += "\"";
        }
        Write(text + ">");
        break;
      }
      case Html::P: {
        // Indexed by the enum's value, so the order here has to follow that of TextAlign.
        static constexpr const char* kAlign[] = {"LEFT", "RIGHT", "CENTER", "JUSTIFY"};
        Write(std::string("<P ALIGN=\"") + kAlign[static_cast<int>(f.align)] + "\">");
        break;
      }
      case Html::Li:
        Write("<LI>");
        break;
      case Html::A:
        result_ += U"<A HREF=\"" + DecodeSwfText(f.url, 6) + U"\" TARGET=\"" + DecodeSwfText(f.target, 6) + U"\">";
        break;
      case Html::B:
        Write("<B>");
        break;
      case Html::I:
        Write("<I>");
        break;
      case Html::U:
        Write("<U>");
        break;
      // Font writes its own tags and pushes this entry itself; the case completes the switch.
      case Html::Font:
        break;
    }
  }

  void Font(const TextFormat& f) {
    if (!fonts_.empty()) {
      const TextFormat& last = *fonts_.back();
      // The innermost font already fits, so links and styles inside it may stay open.
      if (last.SameFont(f)) return;
      CloseFrom(Html::A);
      result_ += U"<FONT";
      // An inner font names only what differs from the one around it. From size 12 to size 14 in
      // the same face it writes SIZE alone.
      if (f.face != last.face) result_ += U" FACE=\"" + DecodeSwfText(f.face, 6) + U"\"";
      if (f.size != last.size) Write(" SIZE=\"" + NumberText(f.size) + "\"");
      if (!(f.colour.r == last.colour.r && f.colour.g == last.colour.g && f.colour.b == last.colour.b)) {
        Write(" COLOR=\"" + HexColour(f.colour) + "\"");
      }
      if (f.letterSpacing != last.letterSpacing) Write(" LETTERSPACING=\"" + NumberText(f.letterSpacing) + "\"");
      if (f.kerning != last.kerning) Write(std::string(" KERNING=\"") + (f.kerning ? "1" : "0") + "\"");
      Write(">");
      // Inner fonts go on `fonts_` but not on `open_`, where a single Font entry stands for all of
      // them.
      fonts_.push_back(&f);
      return;
    }
    // The outermost font has nothing to inherit from, so it spells out all its members.
    CloseFrom(Html::A);
    result_ += U"<FONT FACE=\"" + DecodeSwfText(f.face, 6) + U"\"";
    Write(" SIZE=\"" + NumberText(f.size) + "\" COLOR=\"" + HexColour(f.colour) + "\" LETTERSPACING=\"" +
          NumberText(f.letterSpacing) + "\" KERNING=\"" + (f.kerning ? "1" : "0") + "\">");
    fonts_.push_back(&f);
    open_.push_back(Html::Font);
  }

  // For fonts X, Y and then X again, it closes Y and goes back to the X still open. A font that is
  // not open is left to Font, which nests it inside the current one.
  void CloseFontsAbove(const TextFormat& f) {
    const auto found = std::find_if(fonts_.begin(), fonts_.end(), [&](const TextFormat* o) { return o->SameFont(f); });
    if (found == fonts_.end() || found + 1 == fonts_.end()) return;
    CloseFrom(Html::A);
    for (auto it = found + 1; it != fonts_.end(); ++it) Write("</FONT>");
    fonts_.erase(found + 1, fonts_.end());
  }

  void CloseFrom(Html tag) {
    // `open_` is in rising order, since Open refuses a tag that belongs further out. Taking
    // entries off the back until a lower one appears thus closes the given tag and all inside it.
    while (!open_.empty() && open_.back() >= tag) {
      const Html closing = open_.back();
      open_.pop_back();
      switch (closing) {
        case Html::TextFormat:
          Write("</TEXTFORMAT>");
          break;
        case Html::P:
          Write("</P>");
          break;
        case Html::Li:
          Write("</LI>");
          break;
        case Html::Font:
          // Closes the whole nest of fonts, one end tag for each, to match the single entry in
          // `open_`.
          for (std::size_t i = 0; i < fonts_.size(); ++i) Write("</FONT>");
          fonts_.clear();
          break;
        case Html::A:
          Write("</A>");
          break;
        case Html::B:
          Write("</B>");
          break;
        case Html::I:
          Write("</I>");
          break;
        case Html::U:
          Write("</U>");
          break;
      }
    }
  }

  // Escapes the characters that would read as markup; Unescaped turns them back when the text is
  // read again.
  void Line(const std::u32string& line) {
    for (const char32_t c : line) {
      switch (c) {
        case U'<':
          result_ += U"&lt;";
          break;
        case U'>':
          result_ += U"&gt;";
          break;
        case U'&':
          result_ += U"&amp;";
          break;
        case U'"':
          result_ += U"&quot;";
          break;
        case U'\'':
          result_ += U"&apos;";
          break;
        default:
          result_.push_back(c);
      }
    }
  }

  const TextFormat* current_;
  // The open fonts, outermost first; empty exactly when `open_` has no Font entry.
  std::vector<const TextFormat*> fonts_;
  std::vector<Html> open_;
  std::u32string result_;
};

}  // namespace

std::u32string FormattedText::Html() const {
  if (text_.empty()) return {};
  // Stands in for the format before the first run, and is declared before the writer because the
  // writer keeps a pointer to it.
  const TextFormat start;
  Writer writer(start);
  std::size_t at = 0;
  for (const FormatRun& run : runs_) {
    // Held to the text's length, so a run cannot reach past the characters there are.
    const std::size_t end = std::min(at + run.length, text_.size());
    writer.Run(run.format);
    writer.Text(text_.substr(at, end - at));
    at = end;
  }
  // The last run may end without a break, which leaves its tags open until here.
  writer.CloseAll();
  return std::move(writer.Result());
}

}  // namespace vela
