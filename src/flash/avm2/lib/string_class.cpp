// String: its length and methods. Methods given a RegExp (match, replace, search, split) leave it
// to the RegExp library through the machine's hook; with strings they work here.

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>

#include "flash/avm2/lib/natives.h"

namespace vela::avm2 {

namespace {

// The text a String method works on: the string itself, or any value as a string.
std::u16string ThisText(Vm& vm, const Value& self) {
  // Returns a copy, so callers such as Concat and ToLowerCase can change it in place without
  // touching the script's string.
  if (self.IsString()) return self.AsString()->text();
  if (self.IsNullish()) vm.Throw(ErrorType::kTypeError, self.IsNull() ? 1009 : 1010);
  return vm.ToText(self);
}

// No argument and an undefined argument differ here: the first gives the empty string, the second
// goes through ToString like other values.
Value StringConstruct(Vm& vm, const Value&, Args args) {
  return Value(args.empty() ? vm.Strings().empty : vm.ToString(args[0]));
}

// Stricter than the methods that use ThisText: a value that is not a string throws here and is not
// converted.
Value Length(Vm& vm, const Value& self, Args) {
  if (!self.IsString()) vm.Throw(ErrorType::kTypeError, 1004, {u"String.length"});
  return Value::Int(static_cast<std::int32_t>(self.AsString()->size()));
}

// A position as charAt and charCodeAt take it: NaN is 0.
double CharPosition(Vm& vm, Args args) {
  // Truncation goes toward zero, so -0.5 becomes -0, which passes the callers' test for at least 0
  // and reads the first character.
  const double at = std::trunc(NumberArg(vm, args, 0, 0));
  return std::isnan(at) ? 0 : at;
}

// Works on one UTF-16 code unit, so a character outside the basic plane comes back as half of its
// surrogate pair.
Value CharAt(Vm& vm, const Value& self, Args args) {
  const std::u16string text = ThisText(vm, self);
  const double at = CharPosition(vm, args);
  // The range is tested while the position is still a double. Infinity and other values too large
  // for size_t are turned away before the cast, which would be undefined for them.
  if (!(at >= 0 && at < static_cast<double>(text.size()))) return Value(vm.Strings().empty);
  return Value(vm.NewString(std::u16string(1, text[static_cast<std::size_t>(at)])));
}

// Shares the position rule with charAt, but a position outside the text gives NaN, because an
// empty string would not be a number.
Value CharCodeAt(Vm& vm, const Value& self, Args args) {
  const std::u16string text = ThisText(vm, self);
  const double at = CharPosition(vm, args);
  if (!(at >= 0 && at < static_cast<double>(text.size()))) return Value::Number(std::nan(""));
  return Value::Int(text[static_cast<std::size_t>(at)]);
}

Value Concat(Vm& vm, const Value& self, Args args) {
  std::u16string text = ThisText(vm, self);
  for (const Value& arg : args) text += vm.ToText(arg);
  return Value(vm.NewString(std::move(text)));
}

Value IndexOf(Vm& vm, const Value& self, Args args) {
  const std::u16string text = ThisText(vm, self);
  // Nothing, undefined or null is found nowhere.
  if (args.empty() || args[0].IsNullish()) return Value::Int(-1);
  const std::u16string wanted = vm.ToText(args[0]);
  double from = NumberArg(vm, args, 1, 0);
  // NaN is handled before the clamp, since clamp would pass it on to the cast. A start past the
  // end becomes the text's length, where only an empty search text can still be found: in "abc", a
  // start of 10 becomes 3.
  from = std::isnan(from) ? 0 : std::clamp(std::trunc(from), 0.0, static_cast<double>(text.size()));
  const std::size_t found = text.find(wanted, static_cast<std::size_t>(std::max(0.0, from)));
  return Value::Int(found == std::u16string::npos ? -1 : static_cast<std::int32_t>(found));
}

Value LastIndexOf(Vm& vm, const Value& self, Args args) {
  const std::u16string text = ThisText(vm, self);
  if (args.empty() || args[0].IsNullish()) return Value::Int(-1);
  const std::u16string wanted = vm.ToText(args[0]);
  // The default is the largest 32-bit int, which the min below cuts down to the text's length, so
  // the search starts from the end. NaN is treated the same way, unlike in indexOf, where it means
  // 0.
  double from = NumberArg(vm, args, 1, 0x7FFFFFFF);
  if (std::isnan(from)) from = 0x7FFFFFFF;
  // A position before the start finds nothing, as the player has it.
  if (from < 0) return Value::Int(-1);
  // The negative test comes before this truncation, so -0.5 has already returned -1 and is not
  // rounded to 0.
  from = std::min(std::trunc(from), static_cast<double>(text.size()));
  // rfind takes the last match that starts at or before the position. In "abcabc", looking for
  // "abc" from 2 gives 0, and from 3 gives 3.
  const std::size_t found = text.rfind(wanted, static_cast<std::size_t>(from));
  return Value::Int(found == std::u16string::npos ? -1 : static_cast<std::int32_t>(found));
}

// The player gives the difference of the first code units that differ, or of the lengths.
Value LocaleCompare(Vm& vm, const Value& self, Args args) {
  const std::u16string text = ThisText(vm, self);
  const std::u16string other = TextArg(vm, args, 0, u"undefined");
  // No locale takes part in this. "a" against "c" gives 97 - 99 = -2, and "abc" against "a" has no
  // differing unit in common, so it gives 3 - 1 = 2.
  const std::size_t common = std::min(text.size(), other.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (text[i] != other[i]) return Value::Int(static_cast<int>(text[i]) - static_cast<int>(other[i]));
  }
  return Value::Int(static_cast<int>(text.size()) - static_cast<int>(other.size()));
}

Value Slice(Vm& vm, const Value& self, Args args) {
  const std::u16string text = ThisText(vm, self);
  const double length = static_cast<double>(text.size());
  const double from = ClampIndex(NumberArg(vm, args, 0, 0), length);
  const double to = ClampIndex(NumberArg(vm, args, 1, 0x7FFFFFFF), length);
  // The subtraction below is cast to an unsigned size, so an end at or before the start must leave
  // here. Unlike substring, the two ends are not swapped.
  if (to <= from) return Value(vm.Strings().empty);
  return Value(vm.NewString(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))));
}

Value Substring(Vm& vm, const Value& self, Args args) {
  const std::u16string text = ThisText(vm, self);
  const double length = static_cast<double>(text.size());
  // Negative positions and NaN become 0 here and do not count from the end, which is where
  // substring parts from slice.
  auto clamp = [&](double v) { return std::isnan(v) ? 0.0 : std::clamp(std::trunc(v), 0.0, length); };
  double from = clamp(NumberArg(vm, args, 0, 0));
  double to = clamp(NumberArg(vm, args, 1, 0x7FFFFFFF));
  // The swap keeps the length below from going negative. For "abcdef" with 4 and 1, the range
  // becomes 1 to 4 and the result is "bcd".
  if (from > to) std::swap(from, to);
  return Value(vm.NewString(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))));
}

Value Substr(Vm& vm, const Value& self, Args args) {
  const std::u16string text = ThisText(vm, self);
  const double length = static_cast<double>(text.size());
  const double from = ClampIndex(NumberArg(vm, args, 0, 0), length);
  // The end is where the count takes it from the start, clamped as a position (a negative end
  // counts from the end of the text); none when it is not after the start.
  const double to = ClampIndex(from + NumberArg(vm, args, 1, 0x7FFFFFFF), length);
  // For "abcdef", a start of 2 with a count of 3 ends at 5 and gives "cde". A count of -3 puts the
  // end at -1, which counts back to 5 and gives "cde" as well.
  if (to <= from) return Value(vm.Strings().empty);
  return Value(vm.NewString(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))));
}

// Unicode case mapping of the C library's own UTF-8 locale, kept apart from the program's locale.
locale_t CaseLocale() {
  // Made once, on the first call, and kept for the life of the program. newlocale returns null
  // when it cannot make the locale, and Lower and Upper then leave non-ASCII characters as they
  // are.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

// Maps one code unit to one code unit, so the text keeps its length. ASCII is done by arithmetic,
// without asking the locale.
char16_t Lower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  // Georgian keeps the player's older mapping, to its letters of U+10D0.
  if (c >= 0x10A0 && c <= 0x10C5) return static_cast<char16_t>(c + 0x30);
  // The rest of the block is returned here so that the locale's mapping does not apply to it.
  if (c >= 0x10C6 && c <= 0x10CF) return c;
  // Half of a surrogate pair is not a character by itself, so it is passed through and pairs stay
  // whole.
  if (c >= 0xD800 && c < 0xE000) return c;
  const locale_t locale = CaseLocale();
  if (locale == static_cast<locale_t>(nullptr)) return c;
  const wint_t lower = towlower_l(c, locale);
  // A result that does not fit in one code unit is dropped in favour of the original character.
  return lower <= 0xFFFF ? static_cast<char16_t>(lower) : c;
}

char16_t Upper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  // Georgian letters stay as they are, so text that Lower moved to U+10D0 and up does not come
  // back through Upper. The micro sign U+00B5 also stays, where Unicode would map it to U+039C.
  if ((c >= 0x10D0 && c <= 0x10FF) || c == 0xB5) return c;
  if (c >= 0xD800 && c < 0xE000) return c;
  const locale_t locale = CaseLocale();
  if (locale == static_cast<locale_t>(nullptr)) return c;
  const wint_t upper = towupper_l(c, locale);
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

Value ToLowerCase(Vm& vm, const Value& self, Args) {
  std::u16string text = ThisText(vm, self);
  for (char16_t& c : text) c = Lower(c);
  return Value(vm.NewString(std::move(text)));
}

Value ToUpperCase(Vm& vm, const Value& self, Args) {
  std::u16string text = ThisText(vm, self);
  for (char16_t& c : text) c = Upper(c);
  return Value(vm.NewString(std::move(text)));
}

// Unlike ThisText, this converts nothing. It accepts a string, or String.prototype itself, which
// counts as the empty string. Anything else throws error 1004 with the method's name.
Value StringValue(Vm& vm, const Value& self, std::u16string_view method) {
  if (self.IsString()) return self;
  if (self.IsObject() && vm.Classes().string != nullptr && self.AsObject() == vm.Classes().string->prototype) {
    return Value(vm.Strings().empty);
  }
  vm.Throw(ErrorType::kTypeError, 1004, {method});
}

Value StringToString(Vm& vm, const Value& self, Args) { return StringValue(vm, self, u"String.prototype.toString"); }
Value StringValueOf(Vm& vm, const Value& self, Args) { return StringValue(vm, self, u"String.prototype.valueOf"); }

bool IsRegExp(const Value& value) { return value.IsObject() && value.AsObject()->Kind() == ObjectKind::kRegExp; }

// The library gets self already as a string, while the arguments go on unchanged. With no hook
// set, the call throws before self is converted.
Value WithRegExp(Vm& vm, std::u16string_view method, const Value& self, Args args) {
  if (vm.hooks.stringWithRegExp == nullptr)
    vm.Throw(ErrorType::kTypeError, 1034, {vm.Describe(Arg(args, 0)), u"String"});
  return vm.hooks.stringWithRegExp(vm, method, Value(vm.NewString(ThisText(vm, self))), args);
}

Value Split(Vm& vm, const Value& self, Args args) {
  if (IsRegExp(Arg(args, 0))) return WithRegExp(vm, u"split", self, args);
  const std::u16string text = ThisText(vm, self);
  // A missing or undefined limit becomes 2^32 - 1. A limit of NaN becomes 0, and like a negative
  // one it gives an empty array, because the size test in add then fails from the first piece.
  const double limitArg = args.size() > 1 && !args[1].IsUndefined() ? vm.ToNumber(args[1]) : 4294967295.0;
  const double limit = std::isnan(limitArg) ? 0 : std::trunc(limitArg);
  std::vector<Value> parts;
  // Pieces past the limit are dropped here, while the loops below still run to the end of the
  // text.
  auto add = [&](std::u16string part) {
    if (static_cast<double>(parts.size()) < limit) parts.push_back(Value(vm.NewString(std::move(part))));
  };
  {
    // The separator is a String: undefined splits at "undefined".
    const std::u16string separator = vm.ToText(Arg(args, 0));
    // The empty separator needs its own branch: find would match it at the same place each time
    // and the loop below would not end. The text is cut into single code units, and an empty text
    // gives one empty piece.
    if (separator.empty()) {
      for (char16_t c : text) add(std::u16string(1, c));
      if (text.empty()) add(std::u16string());
    } else {
      std::size_t start = 0;
      for (;;) {
        const std::size_t found = text.find(separator, start);
        if (found == std::u16string::npos) break;
        add(text.substr(start, found - start));
        start = found + separator.size();
      }
      // The rest is added even when it is empty or nothing was found. "a,b," split at "," gives
      // "a", "b" and "", and a text without the separator gives one piece, the whole text.
      add(text.substr(start));
    }
  }
  return Value(vm.NewArray(std::move(parts)));
}

// The replacement for one match: a function's result, or the text with $$, $&, $` and $'.
std::u16string Replacement(Vm& vm, const Value& with, const std::u16string& text, std::size_t at,
                           const std::u16string& match) {
  // The function is called with the match, its position and the whole text, with null as its
  // receiver. Its result is used as it is, so a $ in it has no special meaning.
  if (IsCallable(with)) {
    const Value call[] = {Value(vm.NewString(match)), Value::Int(static_cast<std::int32_t>(at)),
                          Value(vm.NewString(text))};
    return vm.ToText(vm.Call(with, Value::Null(), call));
  }
  const std::u16string pattern = vm.ToText(with);
  std::u16string out;
  // With the text "abcd" and the match "bc" at 1, the pattern "[$`|$']" gives "[a|d]". Each branch
  // moves i once more to step over the character after the $.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'$' && i + 1 < pattern.size()) {
      const char16_t next = pattern[i + 1];
      if (next == u'$') {
        out += u'$';
        ++i;
        continue;
      }
      if (next == u'&') {
        out += match;
        ++i;
        continue;
      }
      if (next == u'`') {
        out += text.substr(0, at);
        ++i;
        continue;
      }
      if (next == u'\'') {
        out += text.substr(at + match.size());
        ++i;
        continue;
      }
    }
    // A $ at the very end, or before a character not handled above, as in "$1", is copied like
    // ordinary text.
    out += pattern[i];
  }
  return out;
}

// With a string pattern only the first occurrence is replaced. An empty pattern is found at 0, so
// the replacement goes in front of the text.
Value Replace(Vm& vm, const Value& self, Args args) {
  if (IsRegExp(Arg(args, 0))) return WithRegExp(vm, u"replace", self, args);
  const std::u16string text = ThisText(vm, self);
  const std::u16string pattern = TextArg(vm, args, 0, u"undefined");
  const std::size_t at = text.find(pattern);
  // Leaves before Replacement is called, so a replacement function does not run when there is no
  // match.
  if (at == std::u16string::npos) return Value(vm.NewString(text));
  return Value(vm.NewString(text.substr(0, at) + Replacement(vm, Arg(args, 1), text, at, pattern) +
                            text.substr(at + pattern.size())));
}

// match and search with a string: the RegExp library makes a RegExp of it when there is one.
Value Match(Vm& vm, const Value& self, Args args) {
  // With the hook set, string arguments go to it too. The plain search below is therefore used
  // only when there is no hook, and a RegExp in that case throws inside WithRegExp.
  if (IsRegExp(Arg(args, 0)) || vm.hooks.stringWithRegExp != nullptr) return WithRegExp(vm, u"match", self, args);
  const std::u16string text = ThisText(vm, self);
  const std::u16string pattern = TextArg(vm, args, 0, u"undefined");
  const std::size_t at = text.find(pattern);
  if (at == std::u16string::npos) return Value::Null();
  return Value(vm.NewArray({Value(vm.NewString(pattern))}));
}

Value Search(Vm& vm, const Value& self, Args args) {
  if (IsRegExp(Arg(args, 0)) || vm.hooks.stringWithRegExp != nullptr) return WithRegExp(vm, u"search", self, args);
  const std::u16string text = ThisText(vm, self);
  // A plain text search, so characters that are special in a RegExp stand for themselves here.
  const std::size_t at = text.find(TextArg(vm, args, 0, u"undefined"));
  return Value::Int(at == std::u16string::npos ? -1 : static_cast<std::int32_t>(at));
}

Value FromCharCode(Vm& vm, const Value&, Args args) {
  std::u16string text;
  // Only the low 16 bits count: 65601 is 0x10041, which leaves 0x41, the letter A. A character
  // outside the basic plane has to be given as its two surrogates.
  for (const Value& code : args) text += static_cast<char16_t>(vm.ToUint32(code) & 0xFFFF);
  return Value(vm.NewString(std::move(text)));
}

}  // namespace

// The locale variants of the case methods are bound to the same natives as the plain ones, so the
// user's locale does not change their result.
void DeclareString(ClassBuilder& c) {
  c.Final()
      .Construct(StringConstruct)
      .Call(StringConstruct)
      .Getter("length", Length)
      .Method("charAt", CharAt, 0, 1)
      .Method("charCodeAt", CharCodeAt, 0, 1)
      .Method("concat", Concat)
      .Method("indexOf", IndexOf, 0, 2)
      .Method("lastIndexOf", LastIndexOf, 0, 2)
      .Method("localeCompare", LocaleCompare, 0, -1)
      .Method("match", Match, 0, 1)
      .Method("replace", Replace, 0, 2)
      .Method("search", Search, 0, 1)
      .Method("slice", Slice, 0, 2)
      .Method("split", Split, 0, 2)
      .Method("substr", Substr, 0, 2)
      .Method("substring", Substring, 0, 2)
      .Method("toLowerCase", ToLowerCase, 0, 0)
      .Method("toUpperCase", ToUpperCase, 0, 0)
      .Method("toLocaleLowerCase", ToLowerCase, 0, 0)
      .Method("toLocaleUpperCase", ToUpperCase, 0, 0)
      .Method("toString", StringToString, 0, 0)
      .Method("valueOf", StringValueOf, 0, 0)
      .Method("fromCharCode", FromCharCode, 0, -1, kStatic | kAS3)
      .Constant("length", Value::Int(1));
}

}  // namespace vela::avm2
