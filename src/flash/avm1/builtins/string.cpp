// String: its methods, which count positions and lengths in UTF-16 units as the player's strings
// do.

#include <algorithm>
#include <cmath>

#include "flash/avm1/builtins/natives.h"

namespace vela::avm1 {

namespace {

// Unwraps a Primitive object to its value first. Every method here starts from this, so all of
// them also work on numbers and other objects by way of their text.
std::string ThisString(Vm& vm, const Value& self) {
  if (self.IsObject() && self.object->kind == ObjectKind::Primitive) {
    return vm.ToString(static_cast<PrimitiveObject*>(self.object)->primitive);
  }
  return vm.ToString(self);
}

Value StringOf(Vm& vm, const Value&, Args& args) { return Value(args.empty() ? std::string() : vm.ToString(args[0])); }

Value NewString(Vm& vm, const Value&, Args& args) {
  return Wrap(vm, Value(args.empty() ? std::string() : vm.ToString(args[0])), vm.Builtin(BuiltinId::StringPrototype));
}

Value FromCharCode(Vm& vm, const Value&, Args& args) {
  std::string text;
  for (const Value& arg : args) {
    // Codes wrap to 16 bits, so 65601 is taken as 65. A character beyond that range has to be
    // passed as its two surrogate codes.
    text += CharacterOfCode(static_cast<std::uint16_t>(ToInt32(vm.ToNumber(arg))));
  }
  return Value(text);
}

Value ToString(Vm& vm, const Value& self, Args&) { return Value(ThisString(vm, self)); }

Value ValueOf(Vm& vm, const Value& self, Args&) { return Value(ThisString(vm, self)); }

Value CharAt(Vm& vm, const Value& self, Args& args) {
  const std::u16string text = Utf16(ThisString(vm, self));
  const double index = Integer(vm, Arg(args, 0), 0);
  // A position outside the text gives an empty string here, where charCodeAt gives NaN. The check
  // also has to come before the cast, as a negative index has no valid unsigned value.
  if (index < 0 || index >= static_cast<double>(text.size())) return Value("");
  return Value(Utf8(text.substr(static_cast<std::size_t>(index), 1)));
}

Value CharCodeAt(Vm& vm, const Value& self, Args& args) {
  const std::u16string text = Utf16(ThisString(vm, self));
  const double index = Integer(vm, Arg(args, 0), 0);
  if (index < 0 || index >= static_cast<double>(text.size())) return Value(std::nan(""));
  return Value(static_cast<double>(text[static_cast<std::size_t>(index)]));
}

Value IndexOf(Vm& vm, const Value& self, Args& args) {
  const std::u16string text = Utf16(ThisString(vm, self));
  const double from = std::max(0.0, Integer(vm, Arg(args, 1), 0));
  // The cap of 1e9 keeps the cast to an unsigned size in range for huge positions. A start beyond
  // the end finds no later match, and npos is turned into -1.
  const std::size_t found = text.find(Utf16(vm.ToString(Arg(args, 0))), static_cast<std::size_t>(std::min(from, 1e9)));
  return Value(found == std::u16string::npos ? -1.0 : static_cast<double>(found));
}

Value LastIndexOf(Vm& vm, const Value& self, Args& args) {
  const std::u16string text = Utf16(ThisString(vm, self));
  // The position is the last one where a match may begin, not where it must end:
  // "abcabc".lastIndexOf("abc", 2) is 0. Left out, it defaults to 1e9, so the search begins at the
  // end.
  const double from = Integer(vm, Arg(args, 1), 1e9);
  if (from < 0) return Value(-1);
  const std::size_t found = text.rfind(Utf16(vm.ToString(Arg(args, 0))), static_cast<std::size_t>(std::min(from, 1e9)));
  return Value(found == std::u16string::npos ? -1.0 : static_cast<double>(found));
}

Value Substr(Vm& vm, const Value& self, Args& args) {
  const std::u16string text = Utf16(ThisString(vm, self));
  const double size = static_cast<double>(text.size());
  double start = Integer(vm, Arg(args, 0), 0);
  // A negative start counts from the end: "hello".substr(-3, 2) starts at 5 - 3 = 2 and gives
  // "ll". One that reaches before the text becomes 0.
  if (start < 0) start = std::max(0.0, size + start);
  // Without this limit a start past the end would make size - start negative, and the substr of
  // the library would throw.
  start = std::min(start, size);
  double count = Integer(vm, Arg(args, 1), size);
  // A negative count leaves that many units off the end: "hello".substr(1, -1) takes 5 - 1 - 1 = 3
  // units, "ell".
  if (count < 0) count = std::max(0.0, size - start + count);
  count = std::min(count, size - start);
  return Value(Utf8(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count))));
}

Value Substring(Vm& vm, const Value& self, Args& args) {
  const std::u16string text = Utf16(ThisString(vm, self));
  const double size = static_cast<double>(text.size());
  // Negative positions become 0 here instead of counting from the end as in substr.
  double start = std::clamp(Integer(vm, Arg(args, 0), 0), 0.0, size);
  double end = std::clamp(Integer(vm, Arg(args, 1), size), 0.0, size);
  // Positions in the wrong order are swapped, so substring(4, 1) equals substring(1, 4). This also
  // keeps end - start from going negative before the cast.
  if (end < start) std::swap(start, end);
  return Value(Utf8(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
}

Value Slice(Vm& vm, const Value& self, Args& args) {
  const std::u16string text = Utf16(ThisString(vm, self));
  const auto [start, end] = SliceOf(vm, args, static_cast<double>(text.size()));
  // Unlike substring, reversed positions give an empty string.
  if (end <= start) return Value("");
  return Value(Utf8(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
}

Value Split(Vm& vm, const Value& self, Args& args) {
  const std::string text = ThisString(vm, self);
  std::vector<Value> parts;
  const Value separator = Arg(args, 0);
  // Without a separator the whole text becomes the only item. A second argument is not read.
  if (separator.IsUndefined()) {
    parts.emplace_back(text);
  } else {
    const std::string by = vm.ToString(separator);
    // The empty separator needs its own branch: find would match it at start each time, start
    // would never advance and the loop below would not end. The text is cut into single UTF-16
    // units instead.
    if (by.empty()) {
      for (const char16_t unit : Utf16(text)) parts.emplace_back(Utf8(std::u16string(1, unit)));
    } else {
      std::size_t start = 0;
      while (true) {
        // The search can stay in UTF-8 because no positions reach the script. Neighbouring
        // separators leave empty items, so "a,,b" gives "a", "" and "b", and a trailing one adds a
        // last empty item.
        const std::size_t found = text.find(by, start);
        parts.emplace_back(text.substr(start, found == std::string::npos ? std::string::npos : found - start));
        if (found == std::string::npos) break;
        start = found + by.size();
      }
    }
  }
  return Value(vm.MakeArray(std::move(parts)));
}

Value ToUpperCase(Vm& vm, const Value& self, Args&) {
  std::string text = ThisString(vm, self);
  // The cast to unsigned char is required, since std::toupper is undefined for negative values,
  // which bytes above 127 can be in a plain char. Working byte by byte also keeps the length the
  // same.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return Value(text);
}

Value ToLowerCase(Vm& vm, const Value& self, Args&) {
  std::string text = ThisString(vm, self);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Value(text);
}

Value Concat(Vm& vm, const Value& self, Args& args) {
  std::string text = ThisString(vm, self);
  for (const Value& arg : args) {
    text += vm.ToString(arg);
    // Applied after each argument, not once at the end, so a long list passes the check at every
    // step of its growth.
    text = vm.Checked(std::move(text));
  }
  return Value(text);
}

}  // namespace

void InstallString(Vm& vm) {
  const BuiltinClass string = DefineClass(
      vm, {.name = "String", .call = StringOf, .construct = NewString, .keepPrototype = BuiltinId::StringPrototype});
  // fromCharCode sits on the constructor since it builds a string from its arguments alone; the
  // rest go on the prototype and read self.
  DefineMembers(vm, string.constructor, {Method("fromCharCode", FromCharCode)});
  DefineMembers(
      vm, string.prototype,
      {Method("toString", ToString), Method("valueOf", ValueOf), Method("charAt", CharAt),
       Method("charCodeAt", CharCodeAt), Method("indexOf", IndexOf), Method("lastIndexOf", LastIndexOf),
       Method("substr", Substr), Method("substring", Substring), Method("slice", Slice), Method("split", Split),
       Method("toUpperCase", ToUpperCase), Method("toLowerCase", ToLowerCase), Method("concat", Concat)});
}

}  // namespace vela::avm1
