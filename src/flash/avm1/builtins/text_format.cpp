// TextFormat, and the text fields' setTextFormat, setNewTextFormat and getTextFormat. A format
// given to a whole field changes its font, size, colour, style, alignment, margins and leading;
// one given to part of its text changes the font, size, colour and style of those characters.
// Members left null keep what the text has.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

namespace {

constexpr const char* kMembers[] = {"font",   "size",  "color",      "bold",        "italic", "underline", "url",
                                    "target", "align", "leftMargin", "rightMargin", "indent", "leading"};

TextField* FieldOf(const Value& self) {
  if (!self.IsObject() || self.object->kind != ObjectKind::Clip) return nullptr;
  DisplayObject* clip = static_cast<ClipObject*>(self.object)->clip.get();
  return clip->removed ? nullptr : clip->textField.get();
}

// What a format object asks for, read before the field changes.
struct Requested {
  std::optional<std::string> font;
  std::optional<double> size;
  std::optional<std::uint32_t> colour;
  std::optional<bool> bold, italic, underline;
  std::optional<TextAlign> align;
  std::optional<double> leftMargin, rightMargin, indent, leading;
};

std::optional<double> Pixels(Vm& vm, const Value& value) {
  if (value.IsNullish()) return std::nullopt;
  const double number = vm.ToNumber(value);
  if (!std::isfinite(number)) return std::nullopt;
  return std::clamp(number, -1e5, 1e5) * kTwipsPerPixel;
}

// Margins, indent and leading are whole pixels in the player, rounded half to even (0.5 to 0,
// 1.5 to 2).
std::optional<double> WholePixels(Vm& vm, const Value& value) {
  const std::optional<double> twips = Pixels(vm, value);
  if (!twips) return std::nullopt;
  return std::nearbyint(*twips / kTwipsPerPixel) * kTwipsPerPixel;
}

Value ShownPixels(double twips) { return Value(std::nearbyint(twips / kTwipsPerPixel)); }

Requested Read(Vm& vm, Object* format) {
  Requested r;
  auto member = [&](const char* name) { return vm.GetMember(format, name); };
  auto flag = [&](const char* name) -> std::optional<bool> {
    const Value value = member(name);
    if (value.IsNullish()) return std::nullopt;
    return vm.ToBoolean(value);
  };
  if (const Value font = member("font"); !font.IsNullish()) r.font = vm.ToString(font);
  if (const auto size = Pixels(vm, member("size")); size && *size >= 0) r.size = size;
  if (const Value colour = member("color"); !colour.IsNullish()) {
    const double number = vm.ToNumber(colour);
    if (std::isfinite(number)) r.colour = static_cast<std::uint32_t>(ToInt32(number));
  }
  r.bold = flag("bold");
  r.italic = flag("italic");
  r.underline = flag("underline");
  if (const Value align = member("align"); !align.IsNullish()) {
    std::string name = vm.ToString(align);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "left") r.align = TextAlign::Left;
    if (name == "right") r.align = TextAlign::Right;
    if (name == "center") r.align = TextAlign::Center;
    if (name == "justify") r.align = TextAlign::Justify;
  }
  r.leftMargin = WholePixels(vm, member("leftMargin"));
  r.rightMargin = WholePixels(vm, member("rightMargin"));
  r.indent = WholePixels(vm, member("indent"));
  r.leading = WholePixels(vm, member("leading"));
  return r;
}

SwfRgba Colour(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
          255};
}

// What a format sets of characters [begin, end): their font, size, colour and style.
RangeFormat CharacterFormat(const Requested& r, std::size_t begin, std::size_t end) {
  RangeFormat range;
  range.begin = begin;
  range.end = end;
  range.face = r.font;
  range.size = r.size;
  if (r.colour) range.colour = Colour(*r.colour);
  range.bold = r.bold;
  range.italic = r.italic;
  range.underline = r.underline;
  return range;
}

// The field's own format; with `overParts`, what parts of its text were given gives way where
// this sets the same.
void Apply(TextField& field, const Requested& r, bool overParts) {
  field.Reformat([&](EditTextDefinition& d) {
    if (r.font) {
      d.fontClass = *r.font;
      d.fontId.reset();
    }
    if (r.size) d.fontHeight = *r.size;
    if (r.bold) d.bold = *r.bold;
    if (r.italic) d.italic = *r.italic;
    if (r.underline) d.underline = *r.underline;
    if (r.align) d.align = *r.align;
    if (r.leftMargin) d.leftMargin = std::max(0.0, *r.leftMargin);
    if (r.rightMargin) d.rightMargin = std::max(0.0, *r.rightMargin);
    if (r.indent) d.indent = *r.indent;
    if (r.leading) d.leading = *r.leading;
  });
  if (r.colour) field.SetTextColour(Colour(*r.colour));
  if (!overParts) return;
  field.FormatRange(CharacterFormat(r, 0, JoinSpans(field.Spans(false)).size()));
}

const char* AlignName(TextAlign align) {
  switch (align) {
    case TextAlign::Right:
      return "right";
    case TextAlign::Center:
      return "center";
    case TextAlign::Justify:
      return "justify";
    default:
      return "left";
  }
}

Value SetMembers(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject()) return Value();
  for (std::size_t i = 0; i < std::size(kMembers); ++i) {
    vm.SetMember(self.object, kMembers[i], i < args.size() ? args[i] : Value::Null());
  }
  for (const char* name : {"blockIndent", "bullet", "tabStops"}) vm.SetMember(self.object, name, Value::Null());
  return Value();
}

// setTextFormat([begin, [end,]] format): the whole field, or characters [begin, end) (one
// character when only begin is given). Paragraph formats for part of the text are not shown.
Value SetTextFormat(Vm& vm, const Value& self, Args& args) {
  TextField* text = FieldOf(self);
  if (text == nullptr || args.empty()) return Value();
  const Value format = args.back();
  if (!format.IsObject()) return Value();
  const Requested requested = Read(vm, format.object);
  const auto length = static_cast<double>(JoinSpans(text->Spans(false)).size());
  double begin = 0;
  double end = length;
  if (args.size() > 1) {
    begin = vm.ToNumber(args[0]);
    end = args.size() > 2 ? vm.ToNumber(args[1]) : begin + 1;
    if (std::isnan(begin) || std::isnan(end)) return Value();
    begin = std::clamp(begin, 0.0, length);
    end = std::clamp(end, begin, length);
  }
  if (begin <= 0 && end >= length) {
    Apply(*text, requested, true);
    return Value();
  }
  if (requested.align || requested.leftMargin || requested.rightMargin || requested.indent || requested.leading) {
    vm.Note("Paragraph formats (alignment, margins, indent, leading) given to part of a field's text are not shown.");
  }
  text->FormatRange(CharacterFormat(requested, static_cast<std::size_t>(begin), static_cast<std::size_t>(end)));
  return Value();
}

// The format of text set from now on; the field has one format, so it is the field's.
Value SetNewTextFormat(Vm& vm, const Value& self, Args& args) {
  TextField* text = FieldOf(self);
  const Value format = Arg(args, 0);
  if (text != nullptr && format.IsObject()) Apply(*text, Read(vm, format.object), false);
  return Value();
}

Value GetTextFormat(Vm& vm, const Value& self, Args&) {
  TextField* text = FieldOf(self);
  if (text == nullptr) return Value();
  Value made = vm.Construct(Value(vm.Builtin(BuiltinId::TextFormat)), {});
  if (!made.IsObject()) return Value();
  const EditTextDefinition& d = text->Definition();
  Object* format = made.object;
  std::string font = d.fontClass;
  if (d.fontId) {
    if (const auto* character = std::get_if<FontCharacter>(vm.Stage().Movie().Find(*d.fontId))) {
      font = character->font.name;
    }
  }
  const SwfRgba colour = text->TextColour();
  vm.SetMember(format, "font", Value(font));
  vm.SetMember(format, "size", Value(d.fontHeight / kTwipsPerPixel));
  vm.SetMember(format, "color", Value(static_cast<double>((colour.r << 16) | (colour.g << 8) | colour.b)));
  vm.SetMember(format, "bold", Value(d.bold));
  vm.SetMember(format, "italic", Value(d.italic));
  vm.SetMember(format, "underline", Value(d.underline));
  vm.SetMember(format, "url", Value(""));
  vm.SetMember(format, "target", Value(""));
  vm.SetMember(format, "align", Value(AlignName(d.align)));
  vm.SetMember(format, "leftMargin", ShownPixels(d.leftMargin));
  vm.SetMember(format, "rightMargin", ShownPixels(d.rightMargin));
  vm.SetMember(format, "indent", ShownPixels(d.indent));
  vm.SetMember(format, "leading", ShownPixels(d.leading));
  return made;
}

}  // namespace

void InstallTextFormat(Vm& vm) {
  DefineClass(vm, {.name = "TextFormat", .call = SetMembers, .keepConstructor = BuiltinId::TextFormat});
  DefineMembers(vm, vm.Builtin(BuiltinId::TextFieldPrototype),
                {Method("setTextFormat", SetTextFormat), Method("setNewTextFormat", SetNewTextFormat),
                 Method("getTextFormat", GetTextFormat), Method("getNewTextFormat", GetTextFormat)});
}

}  // namespace vela::avm1
