// TextField.StyleSheet: styles by selector, kept as the player keeps them in the object itself:
// `_css` holds a copy of each style object a script gave, `_styles` the TextFormat that
// `transform` made of it, which fields read their markup with. parseCSS reads CSS text into
// styles; load reads a .css file beside the movie, then calls parse and onLoad.

#include "flash/avm1/builtins/style_sheet.h"

#include <algorithm>
#include <cmath>

#include "flash/avm1/builtins/natives.h"
#include "flash/avm1/builtins/text_format.h"
#include "flash/movie/css_text.h"
#include "flash/movie/script_runtime.h"
#include "flash/movie/text_fonts.h"

namespace vela::avm1 {

namespace {

// Scripts reach these functions as members of a sheet object, and text fields reach the result
// through StylesOf. SetStyle fills `_css` and `_styles` entry by entry, and ParseCssText feeds it
// one plain object for each rule. Load only queues its work; Loaded runs later and calls parse and
// onLoad by name on the sheet, just as SetStyle calls transform, so whatever the object holds
// under those names is what runs. StylesOf copies nothing: its lookup reads `_styles` each time it
// is asked, so a later setStyle or clear shows in the next lookup.
constexpr std::uint16_t kVersion7 = 0x400;  // hidden before version 7

// Bytes are taken as unsigned char because tolower is undefined for negative values, which UTF-8
// bytes above 127 could otherwise become.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A value as stored, getters and setters passed by: from the object or up its prototypes.
Value Stored(Vm& vm, Object* object, const std::string& name) {
  const std::string key = vm.Key(name);
  int hops = 0;
  // The hop limit ends the walk when a script has made the prototype chain into a loop.
  for (Object* at = object; at != nullptr && hops < 256; at = at->proto, ++hops) {
    // A property with a getter does not end the search: a plain value under the same name further
    // up is still found.
    if (Property* property = at->Own(key); property && !property->getter) return property->value;
  }
  return Value();
}

// A new plain object with the members a script's style object shows, or null.
Value ShallowCopy(Vm& vm, const Value& value) {
  // Anything but an object becomes null, so SetStyle stores null for it and Transform answers null
  // in turn.
  if (!value.IsObject()) return Value::Null();
  Object* copy = vm.MakeObject();
  std::vector<std::string> names;
  int hops = 0;
  for (Object* at = value.object; at != nullptr && hops < 256; at = at->proto, ++hops) {
    at->ForEachOwn([&](Property& property) {
      if (property.flags & kDontEnum) return;
      // A name is listed once, where it is first met, so the copy keeps nearest-first order.
      if (std::find(names.begin(), names.end(), property.name) == names.end()) names.push_back(property.name);
    });
  }
  // Values come from Stored, so the member nearest the object wins and no getter runs; a name that
  // has only a getter is copied as undefined. Only the outer object is new: a member that is
  // itself an object is shared with the original.
  for (const std::string& name : names) vm.SetMember(copy, name, Stored(vm, value.object, name));
  return Value(copy);
}

Object* MemberObject(Vm& vm, Object* sheet, const char* name) {
  // The array is made on first use, since NewStyleSheet does not create it. A value already there
  // is kept, whatever its kind, so callers check the result for null.
  if (!vm.HasProperty(sheet, name)) vm.SetMember(sheet, name, Value(static_cast<Object*>(vm.MakeArray())));
  return vm.ToObject(vm.GetMember(sheet, name));
}

// A CSS number as the player reads it: parseInt, then 32 bits.
double CssInteger(Vm& vm, const Value& value) {
  // "12px" gives 12 and "1.9em" gives 1, as parseInt stops at the first character that is no
  // digit.
  Args args{value};
  return ToInt32(vm.ToNumber(ParseInt(vm, Value(), args)));
}

Value SetStyle(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject()) return Value();
  Object* css = MemberObject(vm, self.object, "_css");
  Object* styles = MemberObject(vm, self.object, "_styles");
  const std::string name = vm.ToString(Arg(args, 0));
  // `_css` and transform each get a copy of their own, so a transform that alters its argument
  // leaves the stored style as it was.
  if (css != nullptr) vm.SetMember(css, name, ShallowCopy(vm, Arg(args, 1)));
  const Value format = vm.CallMethodNamed(self, "transform", {ShallowCopy(vm, Arg(args, 1))});
  // The result is stored unchecked; StylesOf passes over entries that hold no text format.
  if (styles != nullptr) vm.SetMember(styles, name, format);
  return Value();
}

Value GetStyle(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject()) return Value::Null();
  const Value css = vm.GetMember(self.object, "_css");
  if (!css.IsObject()) return Value::Null();
  // The script gets a fresh copy, so changing it has no effect on the sheet until it is passed to
  // setStyle. An unknown name ends as null.
  return ShallowCopy(vm, vm.GetMember(css.object, vm.ToString(Arg(args, 0))));
}

Value GetStyleNames(Vm& vm, const Value& self, Args&) {
  std::vector<Value> names;
  if (self.IsObject()) {
    const Value css = vm.GetMember(self.object, "_css");
    if (css.IsObject()) {
      css.object->ForEachOwn([&](Property& property) {
        if (!(property.flags & kDontEnum)) names.emplace_back(property.name);
      });
    }
  }
  return Value(static_cast<Object*>(vm.MakeArray(std::move(names))));
}

Value Clear(Vm& vm, const Value& self, Args&) {
  if (!self.IsObject()) return Value();
  // Both members are replaced, not emptied, and together, so that names and formats stay in step.
  vm.SetMember(self.object, "_styles", Value(static_cast<Object*>(vm.MakeArray())));
  vm.SetMember(self.object, "_css", Value(static_cast<Object*>(vm.MakeArray())));
  return Value();
}

// The TextFormat a style object stands for.
Value Transform(Vm& vm, const Value&, Args& args) {
  if (args.empty() || args[0].IsNullish()) return Value::Null();
  TextFormatSetting f;
  // These two are set whatever the style says, even for an argument that is no object; other
  // settings are filled in only when the style gives a usable value.
  f.kerning = false;
  f.display = TextDisplay::Block;
  if (!args[0].IsObject()) return MakeTextFormat(vm, f);
  Object* style = args[0].object;
  auto get = [&](const char* name) { return Stored(vm, style, name); };
  if (const Value colour = get("color"); colour.IsString()) {
    const std::string text = colour.string;
    // Only the form #rrggbb counts: "#FF8000" gives 255, 128, 0, while "#F80" or "red" leaves the
    // colour unset. Checking the digits first also means stoul cannot throw.
    if (text.size() == 7 && text[0] == '#' &&
        std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c); })) {
      const auto rgb = static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
      f.colour = SwfRgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                         static_cast<std::uint8_t>(rgb), 0};
    }
  }
  if (const Value display = get("display"); !display.IsUndefined()) {
    const std::string name = vm.ToString(display);
    f.display = name == "none" ? TextDisplay::None : name == "inline" ? TextDisplay::Inline : TextDisplay::Block;
  }
  if (const Value family = get("fontFamily"); !family.IsUndefined() && vm.ToBoolean(family)) {
    f.face = EncodeUtf8(FontList(DecodeSwfText(vm.ToString(family), 6)));
  }
  if (const Value size = get("fontSize"); !size.IsUndefined()) {
    // Zero and negative sizes leave the size unset.
    if (const double pixels = CssInteger(vm, size); pixels > 0) f.size = pixels;
  }
  // Style and weight are read even when unset, as "undefined", which matches nothing.
  const std::string style_ = vm.ToString(get("fontStyle"));
  if (style_ == "normal") f.italic = false;
  if (style_ == "italic") f.italic = true;
  const std::string weight = vm.ToString(get("fontWeight"));
  if (weight == "normal") f.bold = false;
  if (weight == "bold") f.bold = true;
  if (const Value kerning = get("kerning"); !kerning.IsUndefined()) {
    // The word "true" is tested apart because parseInt finds no number in it; "1" turns kerning on
    // and "0" turns it off.
    f.kerning = (kerning.IsString() && kerning.string == "true") || CssInteger(vm, kerning) != 0;
  }
  // No value means the setting stays unset, which differs from a setting of zero.
  auto integer = [&](const char* name) -> std::optional<double> {
    const Value value = get(name);
    if (value.IsUndefined() || !vm.ToBoolean(value)) return std::nullopt;
    return CssInteger(vm, value);
  };
  if (const auto leading = integer("leading")) f.leading = leading;
  if (const Value spacing = get("letterSpacing"); !spacing.IsUndefined() && vm.ToBoolean(spacing)) {
    Args parse{spacing};
    // Unlike the other lengths, this keeps parseInt's number without the cut to 32 bits.
    f.letterSpacing = vm.ToNumber(ParseInt(vm, Value(), parse));
  }
  // Negative margins become 0, so "-5px" gives 0 and "8px" gives 8; leading and indent keep their
  // sign.
  if (const auto margin = integer("marginLeft")) f.leftMargin = std::max(*margin, 0.0);
  if (const auto margin = integer("marginRight")) f.rightMargin = std::max(*margin, 0.0);
  if (const Value align = get("textAlign"); !align.IsUndefined()) {
    // Alignment ignores case, so "CENTER" works, whereas the display, style, weight and decoration
    // names must match exactly.
    const std::string name = Lower(vm.ToString(align));
    if (name == "left") f.align = TextAlign::Left;
    if (name == "center") f.align = TextAlign::Center;
    if (name == "right") f.align = TextAlign::Right;
    if (name == "justify") f.align = TextAlign::Justify;
  }
  if (const Value decoration = get("textDecoration"); !decoration.IsUndefined()) {
    const std::string name = vm.ToString(decoration);
    if (name == "none") f.underline = false;
    if (name == "underline") f.underline = true;
  }
  if (const auto indent = integer("textIndent")) f.indent = indent;
  return MakeTextFormat(vm, f);
}

Value ParseCssText(Vm& vm, const Value& self, Args& args) {
  const std::optional<std::vector<CssRule>> rules = ParseCss(DecodeSwfText(vm.ToString(Arg(args, 0)), 6));
  // Parsing is finished before the first style is set, so a failed parse leaves the sheet
  // untouched.
  if (!rules) return Value(false);
  for (const CssRule& rule : *rules) {
    if (rule.selector.empty()) continue;
    Object* style = vm.MakeObject();
    for (const auto& [name, value] : rule.properties) {
      // Transform looks for names such as fontSize, so the CSS name font-size has to be changed to
      // that form here.
      vm.SetMember(style, EncodeUtf8(CamelCase(name)), Value(EncodeUtf8(value)));
    }
    Args set{Value(EncodeUtf8(rule.selector)), Value(style)};
    // When two rules carry the same selector, the later replaces the earlier whole; their
    // properties are not merged.
    SetStyle(vm, self, set);
  }
  return Value(true);
}

// A file read for a style sheet: parse, then onLoad with what parse gave.
void Loaded(Vm& vm, Object* sheet, const std::string& url) {
  const std::optional<LoadedFile> file = vm.Host().loadFile ? vm.Host().loadFile(url) : std::nullopt;
  Value success(false);
  if (file) {
    const std::string text(file->data.begin(), file->data.end());
    success = vm.CallMethodNamed(Value(sheet), "parse", {Value(vm.Checked(text))});
    // A parse that returns nothing counts as failure, so onLoad does not receive undefined.
    if (success.IsUndefined()) success = Value(false);
  }
  // onLoad is called on failure too, with false, including when the host has no way to load files.
  vm.CallMethodNamed(Value(sheet), "onLoad", {success});
}

Value Load(Vm& vm, const Value& self, Args& args) {
  if (args.empty()) return Value(false);
  if (!self.IsObject()) return Value(true);
  // The address is turned into a string now, but the file is read later, so the true returned here
  // says only that the load was accepted.
  vm.Later(self.object, vm.ToString(args[0]), Loaded);
  return Value(true);
}

Value NewStyleSheet(Vm& vm, const Value&, Args&) {
  Object* made = vm.MakeObject();
  made->proto = vm.Builtin(BuiltinId::StyleSheetPrototype);
  return Value(made);
}

}  // namespace

StyleLookup StylesOf(Vm& vm, const Value& value) {
  if (!value.IsObject()) return {};
  Object* sheet = value.object;
  Vm* machine = &vm;
  // The sheet stays alive while a field holds it (ClipObject::styleSheet).
  return [machine, sheet](const std::string& selector) -> std::optional<TextFormatSetting> {
    const Value styles = Stored(*machine, sheet, "_styles");
    if (!styles.IsObject()) return std::nullopt;
    std::optional<TextFormatSetting> found;
    styles.object->ForEachOwn([&](Property& property) {
      // Only the stored name is lowered, so the caller must pass the selector in lower case:
      // ".title" finds ".Title", but ".Title" finds nothing. The first entry with a format wins,
      // and `found` turns the remaining visits into no-ops.
      if (found || property.getter || Lower(property.name) != selector) return;
      if (const TextFormatSetting* format = FormatOfValue(property.value)) found = *format;
    });
    return found;
  };
}

void InstallStyleSheet(Vm& vm) {
  // The class is placed under TextField, so InstallTextField must have run before this.
  Object* textField = vm.ToObject(vm.GetMember(vm.Global(), "TextField"));
  const BuiltinClass sheet = DefineClass(vm, {.name = "StyleSheet",
                                              .construct = NewStyleSheet,
                                              .home = textField,
                                              .keepPrototype = BuiltinId::StyleSheetPrototype});
  constexpr std::uint16_t kMethod = kDontEnum | kDontDelete | kReadOnly | kVersion7;
  // parseCSS and parse share one function, but Loaded asks for parse by name.
  DefineMembers(vm, sheet.prototype,
                {Method("setStyle", SetStyle, kMethod), Method("clear", Clear, kMethod),
                 Method("getStyleNames", GetStyleNames, kMethod), Method("load", Load, kMethod),
                 Method("getStyle", GetStyle, kMethod), Method("transform", Transform, kMethod),
                 Method("parseCSS", ParseCssText, kMethod), Method("parse", ParseCssText, kMethod)});
}

}  // namespace vela::avm1
