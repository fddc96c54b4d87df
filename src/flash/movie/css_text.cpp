/*
 * Reads style sheet text in one pass and turns single names and font lists into the player's
 * forms. CssReader moves one cursor, at_, through the text: Rules calls Selectors up to the
 * opening brace and Properties through the closing one, and each leaves the cursor just after what
 * it used. A refusal anywhere drops the rules already read, so callers get the whole sheet or
 * nothing.
 */
#include "flash/movie/css_text.h"

#include <algorithm>

namespace vela {

namespace {

bool Whitespace(char32_t c) { return c == U' ' || c == U'\n' || c == U'\r' || c == U'\t'; }

class CssReader {
 public:
  explicit CssReader(const std::u32string& text) : text_(text) {}

  std::optional<std::vector<CssRule>> Rules() {
    std::vector<CssRule> rules;
    while (true) {
      SkipSpaceAndComments();
      if (at_ >= text_.size()) return rules;
      std::vector<std::u32string> selectors;
      if (!Selectors(selectors)) return std::nullopt;
      std::vector<std::pair<std::u32string, std::u32string>> properties;
      if (!Properties(properties)) return std::nullopt;
      for (std::u32string& selector : selectors) {
        // A selector seen before keeps its place but gets the new block in full, not a mixture:
        // "a{x:1} b{y:2} a{z:3}" gives a with only z, then b.
        auto same = std::find_if(rules.begin(), rules.end(), [&](const CssRule& r) { return r.selector == selector; });
        if (same != rules.end()) {
          same->properties = properties;
        } else {
          rules.push_back({std::move(selector), properties});
        }
      }
    }
  }

 private:
  // Past the end this is empty, which compares unequal to any character, so callers can compare
  // without testing first.
  std::optional<char32_t> Peek(std::size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? std::optional<char32_t>(text_[at_ + ahead]) : std::nullopt;
  }

  // An unclosed comment runs to the end of the text.
  bool SkipComment() {
    if (Peek() != U'/' || Peek(1) != U'*') return false;
    at_ += 2;
    while (!(Peek() == U'*' && Peek(1) == U'/')) {
      ++at_;
      if (!Peek()) return false;
    }
    at_ += 2;
    return true;
  }

  bool SkipSpaceAndComments() {
    bool found = false;
    while (SkipComment() || (Peek() && Whitespace(*Peek()))) {
      // Tested again because a comment may have been skipped just now, and what follows it need
      // not be a space.
      if (Peek() && Whitespace(*Peek())) ++at_;
      found = true;
    }
    return found;
  }

  // Leaves the cursor on the stop character, or at the end. Comments are not recognised here: one
  // inside a value becomes part of it.
  std::u32string Until(std::u32string_view stops) {
    const std::size_t start = at_;
    while (at_ < text_.size() && stops.find(text_[at_]) == std::u32string_view::npos) ++at_;
    return text_.substr(start, at_ - start);
  }

  bool Selectors(std::vector<std::u32string>& selectors) {
    while (true) {
      SkipSpaceAndComments();
      std::u32string name = Until(U"{, \n\r\t");
      // Empty names between commas are dropped, so "a,,b{" names a and b.
      if (!name.empty()) selectors.push_back(std::move(name));
      SkipSpaceAndComments();
      const auto next = Peek();
      if (next == U'{') {
        ++at_;
        // A block with no selector at all still makes a rule, under the empty name.
        if (selectors.empty()) selectors.emplace_back();
        return true;
      }
      if (next == U',') {
        ++at_;
        continue;
      }
      return false;  // a block that never starts, or a space inside a selector
    }
  }

  // Keeps names unique: a later value replaces the earlier one in the earlier one's position.
  static void Put(std::vector<std::pair<std::u32string, std::u32string>>& into, std::u32string name,
                  std::u32string value) {
    for (auto& [key, old] : into) {
      if (key == name) {
        old = std::move(value);
        return;
      }
    }
    into.emplace_back(std::move(name), std::move(value));
  }

  bool Properties(std::vector<std::pair<std::u32string, std::u32string>>& properties) {
    while (true) {
      SkipSpaceAndComments();
      // The end of the text closes a block whose last property was complete, as in "a{b:c;".
      if (!Peek()) return true;
      if (Peek() == U'}') {
        ++at_;
        return true;
      }
      const std::size_t nameStart = at_;
      std::u32string name = Until(U": \n\r\t");
      if (SkipSpaceAndComments()) {
        // Spaces after a name are part of it; spaces inside it are refused.
        if (Peek() == U':') {
          name = text_.substr(nameStart, at_ - nameStart);
        } else if (Peek()) {
          return false;
        }
      }
      if (!Peek()) return false;  // a name without a value
      ++at_;                      // the colon
      SkipSpaceAndComments();
      const std::size_t valueStart = at_;
      std::u32string value = Until(U";:}");
      while (true) {
        const auto next = Peek();
        if (next == U':') {
          // A colon inside a value: the value runs to the end of its line, when it has one.
          at_ = valueStart;
          // The line is taken whole, semicolons included: in "b:c:d;e:f" followed by a line break,
          // b gets "c:d;e:f". On the last line of the text the value ends at a semicolon or brace
          // instead.
          std::u32string line = Until(U"\n\r");
          if (Peek()) {
            ++at_;
            Put(properties, std::move(name), std::move(line));
            break;
          }
          at_ = valueStart;
          value = Until(U";}");
          continue;
        }
        if (next == U';') {
          ++at_;
          Put(properties, std::move(name), std::move(value));
          break;
        }
        if (next == U'}') {
          ++at_;
          // A last value without a semicolon stops at its first line break, so the break before
          // the brace is not kept.
          const std::size_t lineEnd = std::min(value.find_first_of(U"\n\r"), value.size());
          Put(properties, std::move(name), value.substr(0, lineEnd));
          return true;
        }
        return false;  // a value that never ends
      }
    }
  }

  // Only a reference, so the text must outlive the reader; ParseCss uses the reader within one
  // call.
  const std::u32string& text_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<CssRule>> ParseCss(const std::u32string& text) { return CssReader(text).Rules(); }

std::u32string CamelCase(const std::u32string& name) {
  std::u32string result;
  bool upper = false;
  for (const char32_t c : name) {
    // A hyphen is dropped and raises the next letter, so "-a" gives "A". The second of two hyphens
    // counts as that next character and stays: "a--b" gives "a-b".
    if (c == U'-' && !upper) {
      upper = true;
    } else if (upper) {
      upper = false;
      result.push_back(c >= U'a' && c <= U'z' ? c - 32 : c);
    } else {
      result.push_back(c);
    }
  }
  return result;
}

std::u32string FontList(const std::u32string& value) {
  std::u32string result;
  std::size_t at = 0;
  while (at < value.size()) {
    while (at < value.size() && value[at] == U' ') ++at;
    const std::size_t start = at;
    while (at < value.size() && value[at] != U',') ++at;
    std::u32string name = value.substr(start, at - start);
    if (at < value.size()) ++at;
    if (name == U"mono") name = U"_typewriter";
    if (name == U"sans-serif") name = U"_sans";
    if (name == U"serif") name = U"_serif";
    // Empty names leave no stray commas: " Arial,, serif" gives "Arial,_serif". Spaces after a
    // name stay, and a generic name followed by one is not translated.
    if (name.empty()) continue;
    if (!result.empty()) result.push_back(U',');
    result += name;
  }
  return result;
}

}  // namespace vela
