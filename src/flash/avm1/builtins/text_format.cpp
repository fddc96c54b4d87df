// TextFormat: a format whose members are each set or null. Members are accessors over the format
// the object holds, which convert what they are given as the player does: sizes, margins,
// indents and leading to whole pixels (truncated before version 8, rounded half to even from
// it), colours to 32 bits, flags to booleans. getTextExtent measures text in the format.

#include "flash/avm1/builtins/text_format.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "flash/movie/script_runtime.h"
#include "flash/movie/text_field.h"

namespace vela::avm1 {

namespace {

// Gives scripts a class whose objects each hold one TextFormatSetting, in which an empty member
// means "not set". Accessors recover that setting from the script's `this` through Own, and return
// undefined without changing anything when `this` is some other value. Setters convert their
// argument before storing it, while getters turn an empty member into null. The constructor fills
// the same members but has a pixel conversion of its own. C++ callers come in by MakeTextFormat,
// which copies a format into a new object, and by FormatOfValue, which points at the one an object
// holds.
TextFormatSetting* Own(const Value& self) {
  if (!self.IsObject()) return nullptr;
  auto* object = dynamic_cast<TextFormatObject*>(self.object);
  return object ? &object->format : nullptr;
}

// Half to even; what is out of range or not a number is the least 32-bit integer.
double RoundedToEven(double number) {
  // nearbyint follows the current rounding mode, which is half to even by default: 2.5 gives 2 and
  // 3.5 gives 4.
  const double rounded = std::nearbyint(number);
  // Too large a number falls to the bottom of the range instead of stopping at the top: 3e9 gives
  // -2147483648. The test is made on the rounded number, so 2147483647.4 still gives 2147483647.
  // NaN and both infinities are caught here too.
  if (!std::isfinite(rounded) || rounded > std::numeric_limits<std::int32_t>::max()) return -2147483648.0;
  return std::max(rounded, -2147483648.0);
}

// A whole number of pixels as the movie's version converts it; `floor` keeps it from going below.
std::optional<double> Pixels(Vm& vm, const Value& value, std::optional<double> floor = std::nullopt) {
  if (value.IsNullish()) return std::nullopt;
  const double number = vm.ToNumber(value);
  if (vm.Version() < 8) {
    // The floor is applied after the conversion here, so -3.7 becomes -3 and then 0 when the floor
    // is 0.
    double whole = ToInt32(number);
    if (floor) whole = std::max(whole, *floor);
    return whole;
  }
  // fmax returns its other operand when one is NaN, so with a floor of 0 something that is not a
  // number gives 0. Without a floor it reaches RoundedToEven as NaN and gives -2147483648.
  return RoundedToEven(floor ? std::fmax(number, *floor) : number);
}

// Null and undefined give an empty flag, which is not the same as false: an empty one reads back
// as null.
std::optional<bool> Flag(Vm& vm, const Value& value) {
  if (value.IsNullish()) return std::nullopt;
  return vm.ToBoolean(value);
}

// Null and undefined have to be caught before ToString, whose result would be a string and would
// leave the member set.
std::optional<std::string> Text(Vm& vm, const Value& value) {
  if (value.IsNullish()) return std::nullopt;
  return vm.ToString(value);
}

// The number is laid out as 0xAARRGGBB, and each cast keeps the low eight bits of its shift.
// 0x80FF9900 gives red 255, green 153, blue 0 and alpha 128; a plain 0xFF9900 has alpha 0.
SwfRgba Colour32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 24)};
}

// Upper and lower case are alike, so "Center" matches, but the rest must be exact: " center" gives
// no alignment.
std::optional<TextAlign> AlignNamed(const std::string& name) {
  std::string lower = name;
  // The parameter is unsigned char because std::tolower is undefined for negative values, which
  // the bytes of non-ASCII names can be where char is signed.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "left") return TextAlign::Left;
  if (lower == "center") return TextAlign::Center;
  if (lower == "right") return TextAlign::Right;
  if (lower == "justify") return TextAlign::Justify;
  return std::nullopt;
}

// Font names are cut to 64 characters.
std::optional<std::string> FontName(Vm& vm, const Value& value) {
  std::optional<std::string> name = Text(vm, value);
  if (!name) return name;
  // The length is counted in decoded characters rather than bytes, so the cut cannot split a
  // multi-byte character. A name of 64 characters or fewer keeps the bytes it came with.
  const std::u32string wide = DecodeSwfText(*name, 6);
  if (wide.size() > 64) name = EncodeUtf8(wide.substr(0, 64));
  return name;
}

// An empty member gives null, whereas the getters give undefined for a `this` that holds no
// format, so a script can tell the two apart.
template <typename T>
Value OrNull(const std::optional<T>& value) {
  return value ? Value(*value) : Value::Null();
}

Value SetFont(Vm& vm, const Value& self, Args& args) {
  if (TextFormatSetting* f = Own(self)) f->face = FontName(vm, Arg(args, 0));
  return Value();
}
Value SetSize(Vm& vm, const Value& self, Args& args) {
  // No floor is passed, so a negative size is stored as negative.
  if (TextFormatSetting* f = Own(self)) f->size = Pixels(vm, Arg(args, 0));
  return Value();
}
Value GetColor(Vm&, const Value& self, Args&) {
  const TextFormatSetting* f = Own(self);
  if (f == nullptr) return Value();
  if (!f->colour) return Value::Null();
  const SwfRgba& c = *f->colour;
  // Alpha is widened before its shift because 255 << 24 does not fit a signed int; the other
  // shifts do fit. The result is a double made from an unsigned number, so a colour set as -1
  // reads back as 4294967295.
  return Value(static_cast<double>((static_cast<std::uint32_t>(c.a) << 24) | (c.r << 16) | (c.g << 8) | c.b));
}
Value SetColor(Vm& vm, const Value& self, Args& args) {
  TextFormatSetting* f = Own(self);
  if (f == nullptr) return Value();
  const Value value = Arg(args, 0);
  if (value.IsNullish()) {
    f->colour.reset();
  } else {
    // Going through a signed 32-bit integer lets negative numbers in: -1 becomes 0xFFFFFFFF.
    // Casting a negative double straight to an unsigned type would be undefined.
    f->colour = Colour32(static_cast<std::uint32_t>(ToInt32(vm.ToNumber(value))));
  }
  return Value();
}
Value SetUrl(Vm& vm, const Value& self, Args& args) {
  if (TextFormatSetting* f = Own(self)) f->url = Text(vm, Arg(args, 0));
  return Value();
}
Value SetTarget(Vm& vm, const Value& self, Args& args) {
  if (TextFormatSetting* f = Own(self)) f->target = Text(vm, Arg(args, 0));
  return Value();
}

// A pointer to an optional member of the setting. Passed as a template argument, it makes a
// separate plain function for each member, which the accessor table can hold without any captured
// state.
template <typename T>
using Member = std::optional<T> TextFormatSetting::*;

template <typename T, Member<T> member>
Value Get(Vm&, const Value& self, Args&) {
  const TextFormatSetting* f = Own(self);
  return f ? OrNull(f->*member) : Value();
}

template <Member<bool> member>
Value SetFlag(Vm& vm, const Value& self, Args& args) {
  if (TextFormatSetting* f = Own(self)) f->*member = Flag(vm, Arg(args, 0));
  return Value();
}

// Margins never go below 0; before version 8 indents, block indents and leading do not either.
enum class Floor : std::uint8_t { None, Zero, ZeroBefore8 };

// The version is asked for at each write. An indent of -5 is stored as 0 in version 7 and as -5 in
// version 8, while a left margin of -5 is stored as 0 in both.
template <Member<double> member, Floor floor>
Value SetPixels(Vm& vm, const Value& self, Args& args) {
  TextFormatSetting* f = Own(self);
  if (f == nullptr) return Value();
  const bool zero = floor == Floor::Zero || (floor == Floor::ZeroBefore8 && vm.Version() < 8);
  f->*member = Pixels(vm, Arg(args, 0), zero ? std::optional<double>(0.0) : std::nullopt);
  return Value();
}

Value GetAlign(Vm&, const Value& self, Args&) {
  const TextFormatSetting* f = Own(self);
  if (f == nullptr) return Value();
  if (!f->align) return Value::Null();
  // Indexed by the enumerator's value, so the names must stay in the order in which TextAlign
  // declares them, which is not the order AlignNamed tests them in.
  static constexpr const char* kNames[] = {"left", "right", "center", "justify"};
  return Value(kNames[static_cast<int>(*f->align)]);
}
Value SetAlign(Vm& vm, const Value& self, Args& args) {
  TextFormatSetting* f = Own(self);
  const Value value = Arg(args, 0);
  // Null and names the player does not know leave the alignment as it is.
  if (f == nullptr || value.IsNullish()) return Value();
  if (const auto align = AlignNamed(vm.ToString(value))) f->align = align;
  return Value();
}

// Each read builds a new array. Changing an element of it does not touch the format until the
// array is assigned back to the member.
Value GetTabStops(Vm& vm, const Value& self, Args&) {
  const TextFormatSetting* f = Own(self);
  if (f == nullptr) return Value();
  if (!f->tabStops) return Value::Null();
  std::vector<Value> items;
  for (const double stop : *f->tabStops) items.emplace_back(stop);
  return Value(static_cast<Object*>(vm.MakeArray(std::move(items))));
}
Value SetTabStops(Vm& vm, const Value& self, Args& args) {
  TextFormatSetting* f = Own(self);
  if (f == nullptr) return Value();
  const Value value = Arg(args, 0);
  // Anything but an object clears the stops, numbers and strings included. Any object is accepted,
  // not only an array, since just its length and numbered members are read.
  if (!value.IsObject()) {
    f->tabStops.reset();
    return Value();
  }
  const double length = vm.ToNumber(vm.GetMember(value.object, "length"));
  std::vector<double> stops;
  // A length that is NaN, infinite or negative counts as 0, and a fraction is dropped: 2.7 reads
  // two stops. The limit of 100000 is applied before the cast, so a huge double never reaches the
  // integer type.
  const auto count = static_cast<std::size_t>(std::isfinite(length) && length > 0 ? std::min(length, 1e5) : 0);
  vm.CheckArray(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Stops are rounded half to even in every version, unlike the members that go through Pixels,
    // and have no floor.
    stops.push_back(RoundedToEven(vm.ToNumber(vm.GetMember(value.object, std::to_string(i)))));
  }
  // The old stops stay in place until all the new ones are converted, so script code run by a
  // conversion still sees the old list.
  f->tabStops = std::move(stops);
  return Value();
}

Value GetDisplay(Vm&, const Value& self, Args&) {
  const TextFormatSetting* f = Own(self);
  if (f == nullptr) return Value();
  if (!f->display) return Value::Null();
  // Also indexed by enumerator value, so the order must match TextDisplay.
  static constexpr const char* kNames[] = {"block", "inline", "none"};
  return Value(kNames[static_cast<int>(*f->display)]);
}
Value SetDisplay(Vm& vm, const Value& self, Args& args) {
  TextFormatSetting* f = Own(self);
  if (f == nullptr) return Value();
  const Value value = Arg(args, 0);
  const std::string name = value.IsNullish() ? std::string() : vm.ToString(value);
  // The match is case-sensitive and whatever is left over means block: "Inline", null and unknown
  // names all give it. A script therefore cannot empty this member by writing null.
  f->display = name == "inline" ? TextDisplay::Inline : name == "none" ? TextDisplay::None : TextDisplay::Block;
  return Value();
}

Value SetLetterSpacing(Vm& vm, const Value& self, Args& args) {
  TextFormatSetting* f = Own(self);
  if (f == nullptr) return Value();
  const Value value = Arg(args, 0);
  if (value.IsNullish()) {
    f->letterSpacing.reset();
  } else {
    // Stored as converted, with no rounding and no floor, so fractions and negative spacing are
    // kept.
    f->letterSpacing = vm.ToNumber(value);
  }
  return Value();
}

// The size text of this format takes in a field of its own that sizes itself to it, wrapped at
// `width` when one is given.
Value GetTextExtent(Vm& vm, const Value& self, Args& args) {
  const TextFormatSetting* f = Own(self);
  if (f == nullptr) return Value();
  const std::string text = vm.ToString(Arg(args, 0));
  const Value widthArg = Arg(args, 1);
  // Only an undefined width, or none at all, means no wrapping. Null goes through ToNumber and
  // turns wrapping on.
  const std::optional<double> width =
      widthArg.IsUndefined() ? std::nullopt : std::optional<double>(vm.ToNumber(widthArg));
  EditTextDefinition definition;
  // The two points make a box of no height, and of no width either when none is given, leaving the
  // size to the field's auto-sizing. The width is cut to whole twips: 100.03 pixels is 2000.6
  // twips and becomes 2000.
  definition.bounds.Add({0, 0});
  definition.bounds.Add({std::trunc(width.value_or(0) * kTwipsPerPixel), 0});
  definition.readOnly = true;
  TextField field(definition, {}, vm.Version());
  field.SetAutoSize(AutoSize::Left);
  field.SetWordWrap(width.has_value());
  // The format is one for new text, so it has to be in place before SetText puts the text in.
  field.SetNewTextFormat(*f);
  field.SetText(vm.Checked(text));
  // If the field cannot be measured, default metrics stand in, so the script still gets an object
  // with all six members.
  const FieldTextMetrics metrics = vm.Metrics(field).value_or(FieldTextMetrics{});
  Object* result = vm.MakeObject();
  // Without a prototype the result has only the members set below and inherits nothing.
  result->proto = nullptr;
  vm.SetMember(result, "ascent", Value(metrics.ascent));
  vm.SetMember(result, "descent", Value(metrics.descent));
  vm.SetMember(result, "width", Value(metrics.extentWidth));
  vm.SetMember(result, "height", Value(metrics.extentHeight));
  // The box is in twips and needs dividing, unlike the four measures above: a box 2080 twips high
  // gives 104.
  vm.SetMember(result, "textFieldHeight", Value((metrics.box.yMax - metrics.box.yMin) / kTwipsPerPixel));
  vm.SetMember(result, "textFieldWidth", Value((metrics.box.xMax - metrics.box.xMin) / kTwipsPerPixel));
  return Value(result);
}

// new TextFormat(font, size, color, bold, italic, underline, url, target, align, leftMargin,
// rightMargin, indent, leading): sizes and margins are truncated to whole pixels here.
Value NewTextFormat(Vm& vm, const Value&, Args& args) {
  // The constructor ignores the `this` it is given and returns an object of its own, because Own
  // finds a format only in a TextFormatObject.
  auto* made = vm.MakeOf<TextFormatObject>(vm.Builtin(BuiltinId::TextFormatPrototype));
  TextFormatSetting& f = made->format;
  // A new format reads "block" here, while members whose arguments are left out read null.
  f.display = TextDisplay::Block;
  // There is no version test and no floor, unlike in the accessors. A size of 12.7 becomes 12 here
  // in every version, but 13 when assigned to `size` from version 8; a left margin of -5 stays -5
  // here.
  auto whole = [&](std::size_t index) -> std::optional<double> {
    const Value value = Arg(args, index);
    if (value.IsNullish()) return std::nullopt;
    return ToInt32(vm.ToNumber(value));
  };
  f.face = FontName(vm, Arg(args, 0));
  f.size = whole(1);
  if (const Value colour = Arg(args, 2); !colour.IsNullish()) {
    f.colour = Colour32(static_cast<std::uint32_t>(ToInt32(vm.ToNumber(colour))));
  }
  f.bold = Flag(vm, Arg(args, 3));
  f.italic = Flag(vm, Arg(args, 4));
  f.underline = Flag(vm, Arg(args, 5));
  f.url = Text(vm, Arg(args, 6));
  f.target = Text(vm, Arg(args, 7));
  // An unknown name leaves the alignment empty, so it reads back as null.
  if (const Value align = Arg(args, 8); !align.IsNullish()) f.align = AlignNamed(vm.ToString(align));
  f.leftMargin = whole(9);
  f.rightMargin = whole(10);
  f.indent = whole(11);
  f.leading = whole(12);
  return Value(static_cast<Object*>(made));
}

}  // namespace

// The format is copied, so later changes to the object do not reach the caller's. Nothing is
// defaulted: an empty display stays empty, unlike in an object made by the constructor.
Value MakeTextFormat(Vm& vm, const TextFormatSetting& format) {
  auto* made = vm.MakeOf<TextFormatObject>(vm.Builtin(BuiltinId::TextFormatPrototype));
  made->format = format;
  return Value(static_cast<Object*>(made));
}

// The pointer leads into the object itself, so it is good only while that object lives; copy the
// format to keep it longer.
const TextFormatSetting* FormatOfValue(const Value& value) { return Own(value); }

// The prototype is kept under the id that NewTextFormat and MakeTextFormat look up, so this must
// run before either of them is used.
void InstallTextFormat(Vm& vm) {
  const BuiltinClass format = DefineClass(vm, {.name = "TextFormat",
                                               .construct = NewTextFormat,
                                               .keepConstructor = BuiltinId::TextFormat,
                                               .keepPrototype = BuiltinId::TextFormatPrototype});
  // With no flags set the accessors show up when a script enumerates a format, while getTextExtent
  // is hidden by kDontEnum.
  constexpr std::uint16_t kShown = 0;
  DefineMembers(
      vm, format.prototype,
      {Method("getTextExtent", GetTextExtent, kDontEnum | kDontDelete),
       Accessor("font", Get<std::string, &TextFormatSetting::face>, SetFont, kShown),
       Accessor("size", Get<double, &TextFormatSetting::size>, SetSize, kShown),
       Accessor("color", GetColor, SetColor, kShown),
       Accessor("url", Get<std::string, &TextFormatSetting::url>, SetUrl, kShown),
       Accessor("target", Get<std::string, &TextFormatSetting::target>, SetTarget, kShown),
       Accessor("bold", Get<bool, &TextFormatSetting::bold>, SetFlag<&TextFormatSetting::bold>, kShown),
       Accessor("italic", Get<bool, &TextFormatSetting::italic>, SetFlag<&TextFormatSetting::italic>, kShown),
       Accessor("underline", Get<bool, &TextFormatSetting::underline>, SetFlag<&TextFormatSetting::underline>, kShown),
       Accessor("align", GetAlign, SetAlign, kShown),
       Accessor("leftMargin", Get<double, &TextFormatSetting::leftMargin>,
                SetPixels<&TextFormatSetting::leftMargin, Floor::Zero>, kShown),
       Accessor("rightMargin", Get<double, &TextFormatSetting::rightMargin>,
                SetPixels<&TextFormatSetting::rightMargin, Floor::Zero>, kShown),
       Accessor("indent", Get<double, &TextFormatSetting::indent>,
                SetPixels<&TextFormatSetting::indent, Floor::ZeroBefore8>, kShown),
       Accessor("leading", Get<double, &TextFormatSetting::leading>,
                SetPixels<&TextFormatSetting::leading, Floor::ZeroBefore8>, kShown),
       Accessor("blockIndent", Get<double, &TextFormatSetting::blockIndent>,
                SetPixels<&TextFormatSetting::blockIndent, Floor::ZeroBefore8>, kShown),
       Accessor("tabStops", GetTabStops, SetTabStops, kShown),
       Accessor("bullet", Get<bool, &TextFormatSetting::bullet>, SetFlag<&TextFormatSetting::bullet>, kShown),
       Accessor("display", GetDisplay, SetDisplay, kShown),
       Accessor("kerning", Get<bool, &TextFormatSetting::kerning>, SetFlag<&TextFormatSetting::kerning>, kShown),
       Accessor("letterSpacing", Get<double, &TextFormatSetting::letterSpacing>, SetLetterSpacing, kShown)});
}

}  // namespace vela::avm1
