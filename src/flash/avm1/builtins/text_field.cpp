// TextField: the members of text fields, accessors on TextField.prototype as the player defines
// them (a script can reach them on any object, where they do nothing), the methods that format
// and replace text, and the objects of fields, which are broadcasters that hear themselves first.

#include <algorithm>
#include <cmath>

#include "flash/avm1/builtins/broadcaster.h"
#include "flash/avm1/builtins/filters.h"
#include "flash/avm1/builtins/movie_clip.h"
#include "flash/avm1/builtins/style_sheet.h"
#include "flash/avm1/builtins/text_format.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

namespace {

// Gives scripts their view of text fields. An accessor or method first resolves `self` through
// FieldOf or FieldObjectOf, and without a field it does nothing and gives undefined; setters then
// convert, clamp or filter the script's value before handing it to the TextField, which holds the
// state. Figures that depend on layout, such as scroll limits and text size, come from the host's
// measurer by way of Vm::Metrics. InitFieldObject prepares the script object of a single field,
// while InstallTextField builds the class and its prototype, which StyleSheet is later attached
// to.
constexpr std::uint16_t kVersion6 = 0x80;    // hidden from version 5
constexpr std::uint16_t kVersion7 = 0x400;   // hidden before version 7
constexpr std::uint16_t kVersion8 = 0x1000;  // hidden before version 8
// Zero is passed explicitly because Accessor can also be called without flags, as blendMode is,
// and then uses a default of its own.
constexpr std::uint16_t kShown = 0;

// Used where the display object is needed as well as its field, for instance to report changed
// text or to remove it from the stage. Null covers both a value that is no clip and a clip that
// has no text field.
DisplayObject* FieldObjectOf(const Value& self) {
  DisplayObject* clip = ClipOfValue(self);
  return clip != nullptr && clip->textField ? clip : nullptr;
}

TextField* FieldOf(const Value& self) {
  DisplayObject* clip = FieldObjectOf(self);
  // The pointer is borrowed: the display object owns the field, so it must not be kept beyond the
  // call.
  return clip ? clip->textField.get() : nullptr;
}

std::uint32_t Rgb(SwfRgba colour) {
  // Alpha is dropped, as scripts see colours as 0xRRGGBB: 255, 128, 0 gives 0xFF8000, which a
  // script reads as 16744448.
  return (static_cast<std::uint32_t>(colour.r) << 16) | (static_cast<std::uint32_t>(colour.g) << 8) | colour.b;
}

SwfRgba Colour(std::uint32_t rgb, std::uint8_t alpha) {
  // Each cast keeps the low eight bits, so anything above 24 bits is ignored: 0x1FF8000 gives the
  // same colour as 0xFF8000.
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
          alpha};
}

// Going through the signed conversion makes negative numbers wrap: -1 becomes 4294967295.
std::uint32_t ToUint32(Vm& vm, const Value& value) { return static_cast<std::uint32_t>(ToInt32(vm.ToNumber(value))); }

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Without a measurer the default figures stand in, so callers must cope with limits that describe
// no real layout.
FieldTextMetrics MetricsOf(Vm& vm, const TextField& field) { return vm.Metrics(field).value_or(FieldTextMetrics{}); }

// A boolean member read and written through the field's own accessors.
template <bool (TextField::*get)() const, void (TextField::*set)(bool)>
struct FlagMember {
  // The field's accessors are template arguments, so each pair yields plain functions with the
  // signature that Accessor takes, and InstallTextField needs just one alias for each flag.
  static Value Get(Vm&, const Value& self, Args&) {
    const TextField* field = FieldOf(self);
    return field ? Value((field->*get)()) : Value();
  }
  static Value Set(Vm& vm, const Value& self, Args& args) {
    if (TextField* field = FieldOf(self)) (field->*set)(vm.ToBoolean(Arg(args, 0)));
    return Value();
  }
};

Value GetText(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(field->Text()) : Value();
}

Value SetText(Vm& vm, const Value& self, Args& args) {
  DisplayObject* object = FieldObjectOf(self);
  if (object == nullptr) return Value();
  object->textField->SetText(vm.Checked(vm.ToString(Arg(args, 0))));
  // This comes after the new text is in place, so that whoever is told reads the new value.
  // SetHtmlText leaves the call out.
  vm.FieldTextChanged(*object);
  return Value();
}

Value GetHtmlText(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(field->HtmlText()) : Value();
}

// Markup set by a script does not reach the field's variable.
Value SetHtmlText(Vm& vm, const Value& self, Args& args) {
  if (TextField* field = FieldOf(self)) field->SetHtmlText(vm.Checked(vm.ToString(Arg(args, 0))));
  return Value();
}

Value GetVariable(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  // Null means a field bound to no variable; undefined means there is no field at all.
  return field->VariableName().empty() ? Value::Null() : Value(field->VariableName());
}

Value SetVariable(Vm& vm, const Value& self, Args& args) {
  DisplayObject* object = FieldObjectOf(self);
  if (object == nullptr) return Value();
  const Value value = Arg(args, 0);
  // Null and undefined become an empty name before ToString can turn them into the words "null"
  // and "undefined". The binding goes through the Vm, since more than the stored name is involved.
  vm.RebindField(*object, value.IsNullish() ? std::string() : vm.ToString(value));
  return Value();
}

Value GetTextColor(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  // The colour is that of text still to come, not of any character present, so a field with mixed
  // colours gives one answer. If that format has no colour, the result is undefined.
  const auto colour = field->NewTextFormat().colour;
  return colour ? Value(static_cast<double>(Rgb(*colour))) : Value();
}

// textColor colours all the text there is and all that comes.
Value SetTextColor(Vm& vm, const Value& self, Args& args) {
  TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  // Only the colour is filled in, so the format carries no font, size or other setting.
  TextFormatSetting format;
  format.colour = Colour(ToUint32(vm, Arg(args, 0)), 0);
  field->SetFormat(0, field->Length(), format);
  // Both calls are needed: SetFormat reaches the characters from 0 to the length, while this one
  // covers later text and is what GetTextColor reads back.
  field->SetNewTextFormat(format);
  return Value();
}

Value GetBackgroundColor(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(static_cast<double>(Rgb(field->BackgroundColour()))) : Value();
}

Value SetBackgroundColor(Vm& vm, const Value& self, Args& args) {
  // The fill gets full alpha, 255, where text colours are given 0; the getter ignores alpha, so a
  // script sees no difference.
  if (TextField* field = FieldOf(self)) field->SetBackgroundColour(Colour(ToUint32(vm, Arg(args, 0)), 255));
  return Value();
}

Value GetBorderColor(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(static_cast<double>(Rgb(field->BorderColour()))) : Value();
}

Value SetBorderColor(Vm& vm, const Value& self, Args& args) {
  if (TextField* field = FieldOf(self)) field->SetBorderColour(Colour(ToUint32(vm, Arg(args, 0)), 255));
  return Value();
}

Value GetScroll(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(field->Scroll()) : Value();
}

Value SetScroll(Vm& vm, const Value& self, Args& args) {
  TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  const double wanted = vm.ToNumber(Arg(args, 0));
  // Past the last line that can come into view, the field scrolls to that one.
  const double line = std::isnan(wanted) || wanted < 0 || wanted >= 767100486418433.0 ? 1 : std::trunc(wanted);
  const int last = MetricsOf(vm, *field).maxScroll;
  // With a last line of 5, a request for 9 gives 5. The upper bound is raised to at least 1
  // because std::clamp is undefined when its bounds cross, and clamping is done in double so that
  // a large number is cut down before the cast to int.
  field->SetScroll(static_cast<int>(std::clamp(line, 1.0, static_cast<double>(std::max(last, 1)))));
  return Value();
}

Value GetHScroll(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(field->HorizontalScroll()) : Value();
}

Value SetHScroll(Vm& vm, const Value& self, Args& args) {
  TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  // Fractions go first and the limit is applied after: 12.7 becomes 12, -3 becomes 0, and 40 with
  // a limit of 25.5 becomes 25.5.
  const double pixels = ToInt32(vm.ToNumber(Arg(args, 0)));
  field->SetHorizontalScroll(std::clamp(pixels, 0.0, MetricsOf(vm, *field).maxHScroll));
  return Value();
}

Value GetMaxScroll(Vm& vm, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  // The text is measured anew on each read, here and in the other layout getters; nothing is
  // cached in this code, so a script that changes the text and then asks gets figures for the new
  // text, at the cost of another measurement.
  return field ? Value(MetricsOf(vm, *field).maxScroll) : Value();
}

Value GetMaxHScroll(Vm& vm, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(MetricsOf(vm, *field).maxHScroll) : Value();
}

Value GetBottomScroll(Vm& vm, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(MetricsOf(vm, *field).bottomScroll) : Value();
}

Value GetTextWidth(Vm& vm, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(MetricsOf(vm, *field).width) : Value();
}

Value GetTextHeight(Vm& vm, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(MetricsOf(vm, *field).height) : Value();
}

Value GetLength(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  // Length is counted in UTF-16 units, not in the bytes of the stored string: "é" counts as 1, and
  // a character outside the basic plane, such as most emoji, as 2.
  return field ? Value(static_cast<double>(Utf16(field->Text()).size())) : Value();
}

Value GetAutoSize(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  // Indexed by the value of AutoSize, so the order here must follow the enum; a mode added there
  // needs a name here.
  static constexpr const char* kNames[] = {"none", "left", "center", "right"};
  return Value(kNames[static_cast<int>(field->AutoSizing())]);
}

Value SetAutoSize(Vm& vm, const Value& self, Args& args) {
  DisplayObject* object = FieldObjectOf(self);
  if (object == nullptr) return Value();
  const Value value = Arg(args, 0);
  AutoSize mode = AutoSize::None;
  // Booleans are handled before any conversion to a string, since true has to mean left. The
  // string "true" matches no name and gives none.
  if (value.kind == Value::Kind::Boolean) {
    mode = value.boolean ? AutoSize::Left : AutoSize::None;
  } else {
    const std::string name = Lower(vm.ToString(value));
    // Any unknown name turns autosizing off, unlike SetType, where an unknown name changes
    // nothing.
    mode = name == "left"     ? AutoSize::Left
           : name == "center" ? AutoSize::Center
           : name == "right"  ? AutoSize::Right
                              : AutoSize::None;
  }
  // This hands over the mode alone; Vm::SettleField fits the bounds to the text.
  object->textField->SetAutoSize(mode);
  return Value();
}

Value GetType(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(field->Editable() ? "input" : "dynamic") : Value();
}

Value SetType(Vm& vm, const Value& self, Args& args) {
  TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  const std::string name = Lower(vm.ToString(Arg(args, 0)));
  // Two separate tests, with no fallback, so any other name leaves the field as it was.
  if (name == "input") field->SetEditable(true);
  if (name == "dynamic") field->SetEditable(false);
  return Value();
}

Value GetMaxChars(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  // A stored limit of 0 is shown to scripts as null.
  return field->MaxChars() != 0 ? Value(field->MaxChars()) : Value::Null();
}

Value SetMaxChars(Vm& vm, const Value& self, Args& args) {
  if (TextField* field = FieldOf(self)) field->SetMaxChars(ToInt32(vm.ToNumber(Arg(args, 0))));
  return Value();
}

Value GetRestrict(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  return field->Restrict() ? Value(*field->Restrict()) : Value::Null();
}

// An empty string allows every character, as null does.
Value SetRestrict(Vm& vm, const Value& self, Args& args) {
  TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  const Value value = Arg(args, 0);
  std::optional<std::string> characters;
  if (!value.IsNullish()) characters = vm.ToString(value);
  // After this, "no value" is the single way of saying that there is no restriction, so
  // GetRestrict gives null for an empty string too.
  if (characters && characters->empty()) characters.reset();
  field->SetRestrict(std::move(characters));
  return Value();
}

Value GetTabIndex(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  if (field == nullptr || !field->TabIndex()) return Value();
  // The index is stored signed but shown unsigned, so a stored -1 reads as 4294967295. A field
  // with no index gives undefined.
  return Value(static_cast<double>(static_cast<std::uint32_t>(*field->TabIndex())));
}

Value SetTabIndex(Vm& vm, const Value& self, Args& args) {
  TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  const Value value = Arg(args, 0);
  // Null and undefined clear the index instead of being converted to a number. Other values wrap
  // to 32 bits and are stored signed, the reverse of what GetTabIndex does.
  field->SetTabIndex(value.IsNullish() ? std::nullopt
                                       : std::optional<int>(static_cast<std::int32_t>(ToUint32(vm, value))));
  return Value();
}

Value GetStyleSheet(Vm&, const Value& self, Args&) {
  DisplayObject* object = FieldObjectOf(self);
  if (object == nullptr) return Value();
  const ClipObject* clip = ScriptObjectOf(*object);
  // The sheet is read from the script object, since the TextField holds only the lookup made from
  // it. With no script object or no sheet the result is undefined.
  return clip && clip->styleSheet ? Value(clip->styleSheet) : Value();
}

Value SetStyleSheet(Vm& vm, const Value& self, Args& args) {
  DisplayObject* object = FieldObjectOf(self);
  if (object == nullptr) return Value();
  const Value value = Arg(args, 0);
  // The sheet is recorded in two places that must change together: the script object holds the
  // sheet itself, which keeps it alive and serves GetStyleSheet, and the field holds the lookup,
  // which has a bare pointer to the sheet. Clearing only the first would leave a lookup whose
  // sheet nothing holds.
  vm.ClipOf(*object)->styleSheet = value.IsObject() ? value.object : nullptr;
  object->textField->SetStyles(value.IsObject() ? StylesOf(vm, value) : StyleLookup());
  return Value();
}

Value GetAntiAliasType(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(field->AdvancedAntiAlias() ? "advanced" : "normal") : Value();
}

Value SetAntiAliasType(Vm& vm, const Value& self, Args& args) {
  TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  const std::string name = vm.ToString(Arg(args, 0));
  // The match is exact, with no lowering of case as in SetType, so "Advanced" changes nothing.
  if (name == "advanced") field->SetAdvancedAntiAlias(true);
  if (name == "normal") field->SetAdvancedAntiAlias(false);
  return Value();
}

Value GetGridFitType(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  // Indexed by the value of GridFit, so the order must stay None, Pixel, SubPixel.
  static constexpr const char* kNames[] = {"none", "pixel", "subpixel"};
  return Value(kNames[static_cast<int>(field->GridFitting())]);
}

// Names the player does not know leave the fitting as it is.
Value SetGridFitType(Vm& vm, const Value& self, Args& args) {
  TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  const std::string name = vm.ToString(Arg(args, 0));
  if (name == "none") field->SetGridFitting(GridFit::None);
  if (name == "pixel") field->SetGridFitting(GridFit::Pixel);
  if (name == "subpixel") field->SetGridFitting(GridFit::SubPixel);
  return Value();
}

// thickness and sharpness are kept as single-precision numbers.
Value GetThickness(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(field->Thickness()) : Value();
}

Value SetThickness(Vm& vm, const Value& self, Args& args) {
  // The cast loses digits that a script can notice: 0.1 is read back as about 0.100000001.
  if (TextField* field = FieldOf(self)) field->SetThickness(static_cast<float>(vm.ToNumber(Arg(args, 0))));
  return Value();
}

Value GetSharpness(Vm&, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? Value(field->Sharpness()) : Value();
}

Value SetSharpness(Vm& vm, const Value& self, Args& args) {
  if (TextField* field = FieldOf(self)) field->SetSharpness(static_cast<float>(vm.ToNumber(Arg(args, 0))));
  return Value();
}

// A character index as the player takes it from a script: 32 bits, unsigned.
std::size_t Index(Vm& vm, const Value& value) { return ToUint32(vm, value); }

Value GetTextFormat(Vm& vm, const Value& self, Args& args) {
  TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  std::size_t begin = 0;
  std::size_t end = field->Length();
  // Without arguments the format covers the whole text; getTextFormat(3) covers just character 3,
  // the range [3, 4); getTextFormat(3, 6) covers characters 3 to 5. Indexes are not limited to the
  // text here, so -1 reaches FormatOf as 4294967295.
  if (!args.empty()) {
    begin = Index(vm, args[0]);
    end = args.size() > 1 ? Index(vm, args[1]) : begin + 1;
  }
  return MakeTextFormat(vm, field->FormatOf(begin, end));
}

// setTextFormat([begin, [end,]] format): the whole text, one character, or characters [begin, end).
Value SetTextFormat(Vm& vm, const Value& self, Args& args) {
  TextField* field = FieldOf(self);
  if (field == nullptr || args.empty()) return Value();
  std::size_t begin = 0;
  std::size_t end = field->Length();
  // The format's position depends on how many arguments there are, so this points at the one in
  // use. The call setTextFormat(2, f) formats [2, 3), and setTextFormat(2, 5, f) formats [2, 5).
  const Value* format = &args[0];
  if (args.size() >= 3) {
    begin = Index(vm, args[0]);
    end = Index(vm, args[1]);
    format = &args[2];
  } else if (args.size() == 2) {
    begin = Index(vm, args[0]);
    end = begin + 1;
    format = &args[1];
  }
  // A value that holds no text format is ignored, and the text keeps its look.
  if (const TextFormatSetting* setting = FormatOfValue(*format)) field->SetFormat(begin, end, *setting);
  return Value();
}

Value GetNewTextFormat(Vm& vm, const Value& self, Args&) {
  const TextField* field = FieldOf(self);
  return field ? MakeTextFormat(vm, field->NewTextFormat()) : Value();
}

Value SetNewTextFormat(Vm&, const Value& self, Args& args) {
  TextField* field = FieldOf(self);
  if (field == nullptr || args.empty()) return Value();
  // Affects text that comes later; characters already in the field are changed through
  // SetTextFormat.
  if (const TextFormatSetting* setting = FormatOfValue(args[0])) field->SetNewTextFormat(*setting);
  return Value();
}

// The selection's text becomes the string; without a selection it goes in at the start.
Value ReplaceSel(Vm& vm, const Value& self, Args& args) {
  DisplayObject* object = FieldObjectOf(self);
  if (object == nullptr) return Value();
  TextField& field = *object->textField;
  const std::string text = vm.Checked(vm.ToString(Arg(args, 0)));
  // A copy is taken, because the caret position below needs the old start after the text has been
  // replaced.
  const TextSelection selection = field.Selection().value_or(TextSelection{});
  field.Replace(selection.Start(), selection.Finish(), text);
  // The caret goes just past the inserted text, counted in decoded characters, not bytes:
  // replacing [2, 5) with "héllo", which is six bytes but five characters, puts it at 2 + 5 = 7.
  const std::size_t caret = selection.Start() + DecodeSwfText(text, 6).size();
  // Start and end are equal, so nothing is left selected and a second call inserts after the first
  // text.
  field.SetSelection(TextSelection{caret, caret});
  vm.FieldTextChanged(*object);
  return Value();
}

Value ReplaceText(Vm& vm, const Value& self, Args& args) {
  TextField* field = FieldOf(self);
  if (field == nullptr) return Value();
  const double from = vm.ToNumber(Arg(args, 0));
  const double to = vm.ToNumber(Arg(args, 1));
  const std::string text = vm.Checked(vm.ToString(Arg(args, 2)));
  // Not the same rule as Index: negative numbers, NaN and infinities become 0 here instead of
  // wrapping. 2.9 becomes 2, and the cap keeps the cast to size_t within range.
  auto index = [](double number) {
    return std::isfinite(number) && number > 0 ? static_cast<std::size_t>(std::min(number, 4294967295.0)) : 0;
  };
  field->Replace(index(from), index(to), text);
  return Value();
}

Value RemoveTextField(Vm& vm, const Value& self, Args&) {
  DisplayObject* object = FieldObjectOf(self);
  // Only fields at or above the script offset can be removed, that is, those whose getDepth is 0
  // or more. For others the call does nothing and reports nothing.
  if (object && object->depth >= kScriptDepthOffset) vm.Stage().Remove(*object);
  return Value();
}

Value GetDepth(Vm&, const Value& self, Args&) {
  const DisplayObject* object = FieldObjectOf(self);
  // Scripts count depths from the offset, so a field stored exactly at kScriptDepthOffset has
  // depth 0, and one stored below it has a negative depth.
  return object ? Value(object->depth - kScriptDepthOffset) : Value();
}

// new TextField() makes a plain object of the class: fields come only from the stage.
Value NewField(Vm& vm, const Value&, Args&) {
  Object* made = vm.MakeObject();
  made->proto = vm.Builtin(BuiltinId::TextFieldPrototype);
  return Value(made);
}

}  // namespace

std::optional<FieldTextMetrics> Vm::Metrics(const TextField& field) const {
  // No value means the host cannot measure, which callers treat differently: MetricsOf puts
  // default figures in its place, while SettleField leaves the bounds alone.
  if (!host_->measureText) return std::nullopt;
  return host_->measureText(field);
}

void Vm::SettleField(DisplayObject& field) {
  // Fields without autosizing keep the bounds they have, and are not measured at all.
  if (!field.textField || field.textField->AutoSizing() == AutoSize::None) return;
  // The new bounds are the measured box, so this has to run after a change to the text or its
  // format for the box to fit.
  if (const auto metrics = Metrics(*field.textField)) field.textField->SetBounds(metrics->box);
}

void InitFieldObject(Vm& vm, ClipObject& object) {
  // This must come first, as the list read below is expected to exist by then.
  MakeBroadcaster(vm, &object);
  // A field hears its own messages first.
  const Value listeners = vm.GetMember(&object, "_listeners");
  // The kind is checked because the cast on the next line is unchecked and would be wrong for any
  // other sort of object.
  if (listeners.IsObject() && listeners.object->kind == ObjectKind::Array) {
    auto* array = static_cast<ArrayObject*>(listeners.object);
    // The field is added only to an empty list, so it comes before any listener a script adds
    // later, and preparing the same object twice does not enter it twice.
    if (array->items.empty()) array->items.emplace_back(static_cast<Object*>(&object));
  }
}

void InstallTextField(Vm& vm) {
  // InstallStyleSheet looks up the global TextField to put its own class there, so this has to run
  // before it.
  const BuiltinClass field =
      DefineClass(vm, {.name = "TextField", .construct = NewField, .keepPrototype = BuiltinId::TextFieldPrototype});
  using Html = FlagMember<&TextField::Html, &TextField::SetHtml>;
  using Border = FlagMember<&TextField::Border, &TextField::SetBorder>;
  using Background = FlagMember<&TextField::Background, &TextField::SetBackground>;
  using Multiline = FlagMember<&TextField::Multiline, &TextField::SetMultiline>;
  using WordWrap = FlagMember<&TextField::WordWrap, &TextField::SetWordWrap>;
  using Password = FlagMember<&TextField::Password, &TextField::SetPassword>;
  using Selectable = FlagMember<&TextField::Selectable, &TextField::SetSelectable>;
  using EmbedFonts = FlagMember<&TextField::EmbedFonts, &TextField::SetEmbedFonts>;
  using CondenseWhite = FlagMember<&TextField::CondenseWhite, &TextField::SetCondenseWhite>;
  using MouseWheel = FlagMember<&TextField::MouseWheelEnabled, &TextField::SetMouseWheelEnabled>;
  // Shared by the methods that appear with version 6. replaceText spells out its flags because it
  // needs version 7, and getDepth adds kReadOnly. In the table, accessors with nullptr for a
  // setter, such as length and textWidth, can only be read.
  constexpr std::uint16_t kMethod = kDontEnum | kDontDelete | kVersion6;
  // In the player's order: scripts that enumerate the prototype see the last first.
  DefineMembers(vm, field.prototype,
                {Accessor("blendMode", GetBlendMode, SetBlendMode),
                 Method("replaceSel", ReplaceSel, kMethod),
                 Method("getTextFormat", GetTextFormat, kMethod),
                 Method("setTextFormat", SetTextFormat, kMethod),
                 Method("removeTextField", RemoveTextField, kMethod),
                 Method("getNewTextFormat", GetNewTextFormat, kMethod),
                 Method("setNewTextFormat", SetNewTextFormat, kMethod),
                 Method("getDepth", GetDepth, kMethod | kReadOnly),
                 Method("replaceText", ReplaceText, kDontEnum | kDontDelete | kVersion7),
                 Accessor("gridFitType", GetGridFitType, SetGridFitType, kVersion8),
                 Accessor("antiAliasType", GetAntiAliasType, SetAntiAliasType, kVersion8),
                 Accessor("thickness", GetThickness, SetThickness, kVersion8),
                 Accessor("sharpness", GetSharpness, SetSharpness, kVersion8),
                 Accessor("filters", GetFilters, SetFilters, kDontDelete | kVersion8),
                 Accessor("scroll", GetScroll, SetScroll, kShown),
                 Accessor("maxscroll", GetMaxScroll, nullptr, kShown),
                 Accessor("borderColor", GetBorderColor, SetBorderColor, kShown),
                 Accessor("backgroundColor", GetBackgroundColor, SetBackgroundColor, kShown),
                 Accessor("textColor", GetTextColor, SetTextColor, kShown),
                 Accessor("tabIndex", GetTabIndex, SetTabIndex, kShown),
                 Accessor("autoSize", GetAutoSize, SetAutoSize, kShown),
                 Accessor("text", GetText, SetText, kShown),
                 Accessor("type", GetType, SetType, kShown),
                 Accessor("htmlText", GetHtmlText, SetHtmlText, kShown),
                 Accessor("variable", GetVariable, SetVariable, kShown),
                 Accessor("hscroll", GetHScroll, SetHScroll, kShown),
                 Accessor("maxhscroll", GetMaxHScroll, nullptr, kShown),
                 Accessor("maxChars", GetMaxChars, SetMaxChars, kShown),
                 Accessor("embedFonts", EmbedFonts::Get, EmbedFonts::Set, kShown),
                 Accessor("html", Html::Get, Html::Set, kShown),
                 Accessor("border", Border::Get, Border::Set, kShown),
                 Accessor("background", Background::Get, Background::Set, kShown),
                 Accessor("wordWrap", WordWrap::Get, WordWrap::Set, kShown),
                 Accessor("password", Password::Get, Password::Set, kShown),
                 Accessor("multiline", Multiline::Get, Multiline::Set, kShown),
                 Accessor("selectable", Selectable::Get, Selectable::Set, kShown),
                 Accessor("length", GetLength, nullptr, kShown),
                 Accessor("bottomScroll", GetBottomScroll, nullptr, kShown),
                 Accessor("textWidth", GetTextWidth, nullptr, kShown),
                 Accessor("textHeight", GetTextHeight, nullptr, kShown),
                 Accessor("restrict", GetRestrict, SetRestrict, kShown),
                 Accessor("condenseWhite", CondenseWhite::Get, CondenseWhite::Set, kShown),
                 Accessor("mouseWheelEnabled", MouseWheel::Get, MouseWheel::Set, kShown),
                 Accessor("styleSheet", GetStyleSheet, SetStyleSheet, kShown)});
}

}  // namespace vela::avm1
