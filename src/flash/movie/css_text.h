#pragma once
// The CSS that text field style sheets read (StyleSheet.parseCSS), as leniently as the player
// reads it: selectors and blocks of name: value pairs, comments skipped, and the few mistakes it
// refuses (a space inside a selector or a property name, a block that never starts, a value
// that never comes).

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vela {

struct CssRule {
  std::u32string selector;
  std::vector<std::pair<std::u32string, std::u32string>> properties;  // in the order given, names unique
};

// The rules in the order their selectors first appear; none when the text is refused.
std::optional<std::vector<CssRule>> ParseCss(const std::u32string& text);

// "font-size" as scripts name it: "fontSize".
std::u32string CamelCase(const std::u32string& name);

// A font-family list as a format's font: names without the spaces before them, and the generic
// families as the player's own fonts (mono, sans-serif, serif).
std::u32string FontList(const std::u32string& value);

}  // namespace vela
