// The flash.filters classes of Flash 8 movies and MovieClip.filters. A filter object keeps its
// settings as plain members, as given; they are read, cut to what the player takes, when the
// filters are given to a clip. Reading a clip's filters gives new objects, as the player does.

#include "flash/avm1/builtins/filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vela::avm1 {

namespace {

// Gradient stops past the sixteenth are dropped. A convolution kernel is cut to 15 on each side,
// so it has at most 225 entries.
constexpr int kMaxGradientStops = 16;
constexpr int kMaxKernel = 15;

// Only the kind is native; the settings are ordinary script members that ToFilter reads by name,
// so changes made after construction count.
class FilterObject : public Object {
 public:
  Filter::Kind kind = Filter::Kind::Blur;
};

// Null for anything a filter constructor did not make, even a plain object with all the right
// members.
FilterObject* AsFilter(const Value& value) {
  return value.IsObject() ? dynamic_cast<FilterObject*>(value.object) : nullptr;
}

struct Setting {
  const char* name;
  Value standard;  // when the constructor is not given it
};

// One row drives three things: NewFilter fills a new object from it, FromFilter writes the same
// members back, and InstallFilters makes the class. A new setting also needs its handling in
// ToFilter and FromFilter.
struct FilterClass {
  const char* name;
  Filter::Kind kind;
  BuiltinId constructor;
  BuiltinId prototype;
  NativeFunction construct;
  std::vector<Setting> members;  // in the order the constructor takes them
};

// Declared ahead because the table below points to the constructors, while their definition reads
// the table.
template <Filter::Kind Kind>
Value NewFilter(Vm& vm, const Value&, Args& args);

// Built once, on first use. The order of each member list is the order of the constructor's
// arguments, so moving an entry changes what a script's positional arguments set.
const std::vector<FilterClass>& FilterClasses() {
  static const std::vector<FilterClass> classes = [] {
    const Value none;  // arrays start empty: made by the constructor
    return std::vector<FilterClass>{
        {"BlurFilter",
         Filter::Kind::Blur,
         BuiltinId::BlurFilter,
         BuiltinId::BlurFilterPrototype,
         NewFilter<Filter::Kind::Blur>,
         {{"blurX", Value(4.0)}, {"blurY", Value(4.0)}, {"quality", Value(1.0)}}},
        {"DropShadowFilter",
         Filter::Kind::DropShadow,
         BuiltinId::DropShadowFilter,
         BuiltinId::DropShadowFilterPrototype,
         NewFilter<Filter::Kind::DropShadow>,
         {{"distance", Value(4.0)},
          {"angle", Value(45.0)},
          {"color", Value(0.0)},
          {"alpha", Value(1.0)},
          {"blurX", Value(4.0)},
          {"blurY", Value(4.0)},
          {"strength", Value(1.0)},
          {"quality", Value(1.0)},
          {"inner", Value(false)},
          {"knockout", Value(false)},
          {"hideObject", Value(false)}}},
        {"GlowFilter",
         Filter::Kind::Glow,
         BuiltinId::GlowFilter,
         BuiltinId::GlowFilterPrototype,
         NewFilter<Filter::Kind::Glow>,
         {{"color", Value(static_cast<double>(0xFF0000))},
          {"alpha", Value(1.0)},
          {"blurX", Value(6.0)},
          {"blurY", Value(6.0)},
          {"strength", Value(2.0)},
          {"quality", Value(1.0)},
          {"inner", Value(false)},
          {"knockout", Value(false)}}},
        {"BevelFilter",
         Filter::Kind::Bevel,
         BuiltinId::BevelFilter,
         BuiltinId::BevelFilterPrototype,
         NewFilter<Filter::Kind::Bevel>,
         {{"distance", Value(4.0)},
          {"angle", Value(45.0)},
          {"highlightColor", Value(static_cast<double>(0xFFFFFF))},
          {"highlightAlpha", Value(1.0)},
          {"shadowColor", Value(0.0)},
          {"shadowAlpha", Value(1.0)},
          {"blurX", Value(4.0)},
          {"blurY", Value(4.0)},
          {"strength", Value(1.0)},
          {"quality", Value(1.0)},
          {"type", Value("inner")},
          {"knockout", Value(false)}}},
        {"GradientGlowFilter",
         Filter::Kind::GradientGlow,
         BuiltinId::GradientGlowFilter,
         BuiltinId::GradientGlowFilterPrototype,
         NewFilter<Filter::Kind::GradientGlow>,
         {{"distance", Value(4.0)},
          {"angle", Value(45.0)},
          {"colors", none},
          {"alphas", none},
          {"ratios", none},
          {"blurX", Value(4.0)},
          {"blurY", Value(4.0)},
          {"strength", Value(1.0)},
          {"quality", Value(1.0)},
          {"type", Value("inner")},
          {"knockout", Value(false)}}},
        {"GradientBevelFilter",
         Filter::Kind::GradientBevel,
         BuiltinId::GradientBevelFilter,
         BuiltinId::GradientBevelFilterPrototype,
         NewFilter<Filter::Kind::GradientBevel>,
         {{"distance", Value(4.0)},
          {"angle", Value(45.0)},
          {"colors", none},
          {"alphas", none},
          {"ratios", none},
          {"blurX", Value(4.0)},
          {"blurY", Value(4.0)},
          {"strength", Value(1.0)},
          {"quality", Value(1.0)},
          {"type", Value("inner")},
          {"knockout", Value(false)}}},
        {"ColorMatrixFilter",
         Filter::Kind::ColorMatrix,
         BuiltinId::ColorMatrixFilter,
         BuiltinId::ColorMatrixFilterPrototype,
         NewFilter<Filter::Kind::ColorMatrix>,
         {{"matrix", none}}},
        {"ConvolutionFilter",
         Filter::Kind::Convolution,
         BuiltinId::ConvolutionFilter,
         BuiltinId::ConvolutionFilterPrototype,
         NewFilter<Filter::Kind::Convolution>,
         {{"matrixX", Value(0.0)},
          {"matrixY", Value(0.0)},
          {"matrix", none},
          {"divisor", Value(1.0)},
          {"bias", Value(0.0)},
          {"preserveAlpha", Value(true)},
          {"clamp", Value(true)},
          {"color", Value(0.0)},
          {"alpha", Value(0.0)}}},
    };
  }();
  return classes;
}

const FilterClass& ClassOfKind(Filter::Kind kind) {
  for (const FilterClass& type : FilterClasses()) {
    if (type.kind == kind) return type;
  }
  // A kind without a row falls back to the first one, blur, so that the returned reference is
  // valid.
  return FilterClasses().front();
}

// Goes by name alone, so "matrix" covers both the colour matrix and the convolution kernel.
// NewFilter copies these members into arrays of their own.
bool IsArrayMember(const char* name) {
  const std::string member = name;
  return member == "colors" || member == "alphas" || member == "ratios" || member == "matrix";
}

// The items of an array, or of anything with a length.
std::vector<Value> Items(Vm& vm, const Value& value) {
  Object* object = value.IsObject() ? value.object : nullptr;
  if (object == nullptr) return {};
  // A true array is copied directly; other objects are read member by member below.
  if (object->kind == ObjectKind::Array) return static_cast<ArrayObject*>(object)->items;
  const double length = vm.ToNumber(vm.GetMember(object, "length"));
  std::vector<Value> items;
  // The cap of 1024 bounds the loop whatever length a script claims. A NaN length gives no items,
  // since i < NaN is false, and a length of 2.5 gives three.
  for (int i = 0; i < std::clamp(length, 0.0, 1024.0); ++i) items.push_back(vm.GetMember(object, std::to_string(i)));
  return items;
}

// Makes a new script array on each call, so no two filter objects share one.
Value ArrayOf(Vm& vm, const std::vector<double>& numbers) {
  std::vector<Value> items;
  items.reserve(numbers.size());
  for (const double number : numbers) items.emplace_back(number);
  return Value(static_cast<Object*>(vm.MakeArray(std::move(items))));
}

double Clamped(Vm& vm, const Value& value, double low, double high) {
  const double number = vm.ToNumber(value);
  // NaN becomes the low bound, which keeps it out of the integer casts callers make. Infinity ends
  // at the bound on its side.
  return std::isnan(number) ? low : std::clamp(number, low, high);
}

SwfRgba Colour(Vm& vm, const Value& rgb, const Value& alpha) {
  // Only the low 24 bits count: 0xFF336699 gives 0x33, 0x66 and 0x99. Alpha comes from its own
  // setting, cut to 0 to 1 and rounded to a byte, so 0.5 becomes 128.
  const auto bits = static_cast<std::uint32_t>(ToInt32(vm.ToNumber(rgb)));
  return {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits),
          static_cast<std::uint8_t>(std::lround(Clamped(vm, alpha, 0, 1) * 255))};
}

// Joins the channels into 0xRRGGBB and leaves alpha out, since scripts see that as a separate
// setting.
double ColourNumber(SwfRgba colour) { return colour.r << 16 | colour.g << 8 | colour.b; }

// What a filter object asks for, as the renderer takes it.
Filter ToFilter(Vm& vm, FilterObject& object) {
  // The settings below are read for every kind, including those its class does not have. The
  // blocks after them fill in or replace what depends on the kind.
  auto get = [&](const char* name) { return vm.GetMember(&object, name); };
  Filter filter;
  filter.kind = object.kind;
  filter.blurX = Clamped(vm, get("blurX"), 0, 255);
  filter.blurY = Clamped(vm, get("blurY"), 0, 255);
  // The cast drops a fraction, so a quality of 2.7 means 2 passes.
  filter.passes = static_cast<int>(Clamped(vm, get("quality"), 0, 15));
  filter.strength = Clamped(vm, get("strength"), 0, 255);
  filter.distance = vm.ToNumber(get("distance"));
  // Distance has no range, unlike blur and strength; only NaN and infinity are replaced.
  if (!std::isfinite(filter.distance)) filter.distance = 0;
  const double degrees = vm.ToNumber(get("angle"));
  // Scripts give degrees and the renderer takes radians, so 45 becomes about 0.785. FromFilter
  // converts back.
  filter.angle = std::isfinite(degrees) ? degrees * std::numbers::pi / 180 : 0;
  filter.inner = vm.ToBoolean(get("inner"));
  filter.knockout = vm.ToBoolean(get("knockout"));
  // The meaning is reversed: a filter without hideObject, such as a glow, reads undefined and so
  // keeps its source in the picture.
  filter.compositeSource = !vm.ToBoolean(get("hideObject"));
  const std::string type = vm.ToString(get("type"));
  switch (object.kind) {
    case Filter::Kind::DropShadow:
    case Filter::Kind::Glow:
      filter.colour = Colour(vm, get("color"), get("alpha"));
      break;
    case Filter::Kind::Bevel:
      // A bevel has no colour of its own, so its shadow uses the field that holds the colour of a
      // glow or drop shadow. FromFilter relies on the same arrangement.
      filter.colour = Colour(vm, get("shadowColor"), get("shadowAlpha"));
      filter.highlight = Colour(vm, get("highlightColor"), get("highlightAlpha"));
      // A bevel also needs its type read, as the gradient kinds do.
      [[fallthrough]];
    case Filter::Kind::GradientGlow:
    case Filter::Kind::GradientBevel:
      // Replaces the value read from "inner" above, since these classes are set by "type". Any
      // text other than "inner" and "full" leaves both flags false, which reads back as "outer".
      filter.inner = type == "inner";
      filter.onTop = type == "full";
      break;
    default:
      break;
  }
  if (object.kind == Filter::Kind::GradientGlow || object.kind == Filter::Kind::GradientBevel) {
    const std::vector<Value> colours = Items(vm, get("colors"));
    const std::vector<Value> alphas = Items(vm, get("alphas"));
    const std::vector<Value> ratios = Items(vm, get("ratios"));
    // A stop needs an entry in all three lists, so the shortest decides: 3 colours, 2 alphas and 3
    // ratios make 2 stops.
    const std::size_t count =
        std::min({colours.size(), alphas.size(), ratios.size(), static_cast<std::size_t>(kMaxGradientStops)});
    for (std::size_t i = 0; i < count; ++i) {
      // Ratios are cut to a byte: 300 becomes 255 and 127.9 becomes 127.
      filter.gradient.emplace_back(static_cast<std::uint8_t>(Clamped(vm, ratios[i], 0, 255)),
                                   Colour(vm, colours[i], alphas[i]));
    }
  }
  if (object.kind == Filter::Kind::ColorMatrix) {
    const std::vector<Value> entries = Items(vm, get("matrix"));
    // The matrix has a fixed size, so missing entries become 0 and surplus ones are ignored. A
    // single entry that is not finite becomes 0 as well.
    for (std::size_t i = 0; i < filter.matrix.size(); ++i) {
      const double entry = i < entries.size() ? vm.ToNumber(entries[i]) : 0;
      filter.matrix[i] = std::isfinite(entry) ? static_cast<float>(entry) : 0;
    }
  }
  if (object.kind == Filter::Kind::Convolution) {
    filter.columns = static_cast<int>(Clamped(vm, get("matrixX"), 0, kMaxKernel));
    filter.rows = static_cast<int>(Clamped(vm, get("matrixY"), 0, kMaxKernel));
    const std::vector<Value> entries = Items(vm, get("matrix"));
    // The kernel always gets columns * rows entries, whatever the length of the script's array: a
    // 3 by 3 kernel given 5 numbers is filled up with 4 zeros.
    for (int i = 0; i < filter.columns * filter.rows; ++i) {
      const double entry = i < static_cast<int>(entries.size()) ? vm.ToNumber(entries[static_cast<std::size_t>(i)]) : 0;
      filter.kernel.push_back(std::isfinite(entry) ? static_cast<float>(entry) : 0);
    }
    const double divisor = vm.ToNumber(get("divisor"));
    const double bias = vm.ToNumber(get("bias"));
    // A divisor that is no finite number becomes 1, the constructor's own default, and such a bias
    // becomes 0.
    filter.divisor = std::isfinite(divisor) ? static_cast<float>(divisor) : 1;
    filter.bias = std::isfinite(bias) ? static_cast<float>(bias) : 0;
    filter.preserveAlpha = vm.ToBoolean(get("preserveAlpha"));
    filter.clamp = vm.ToBoolean(get("clamp"));
    // Here "color" and "alpha" go to the default colour, not to the field that a glow fills from
    // the same names.
    filter.defaultColour = Colour(vm, get("color"), get("alpha"));
  }
  return filter;
}

Value NewFilterObject(Vm& vm, Filter::Kind kind) {
  // Without arguments the constructor fills in the standard settings, which FromFilter then
  // overwrites.
  return vm.Construct(Value(vm.Builtin(ClassOfKind(kind).constructor)), {});
}

// A new filter object that asks for what `filter` does.
Value FromFilter(Vm& vm, const Filter& filter) {
  Value made = NewFilterObject(vm, filter.kind);
  // If the constructor gives no object there is nothing to set members on, so its result is passed
  // on.
  if (!made.IsObject()) return made;
  // Alpha went through a byte on its way in, so a script that set 0.5 reads back 128 / 255, about
  // 0.502.
  auto alpha = [](SwfRgba colour) { return Value(colour.a / 255.0); };
  auto numbers = [&vm](auto begin, auto end) { return ArrayOf(vm, std::vector<double>(begin, end)); };
  std::vector<double> colours, alphas, ratios;
  // Undoes the pairing of ToFilter: one list of stops becomes three arrays of equal length in the
  // same order.
  for (const auto& [ratio, colour] : filter.gradient) {
    colours.push_back(ColourNumber(colour));
    alphas.push_back(colour.a / 255.0);
    ratios.push_back(ratio);
  }
  const bool bevel = filter.kind == Filter::Kind::Bevel;
  // Picks the field that ToFilter filled for this kind, so that "color" and "shadowColor" below
  // can share one line.
  const SwfRgba colour = filter.kind == Filter::Kind::Convolution ? filter.defaultColour : filter.colour;
  // Only the members of the filter's own class are written. A name that none of the tests below
  // match would be set to undefined, so each new setting needs a line here.
  for (const Setting& member : ClassOfKind(filter.kind).members) {
    const std::string name = member.name;
    Value value;
    if (name == "blurX") value = Value(filter.blurX);
    if (name == "blurY") value = Value(filter.blurY);
    if (name == "quality") value = Value(static_cast<double>(filter.passes));
    if (name == "strength") value = Value(filter.strength);
    if (name == "distance") value = Value(filter.distance);
    // Back from radians to the degrees that scripts use.
    if (name == "angle") value = Value(filter.angle * 180 / std::numbers::pi);
    if (name == "knockout") value = Value(filter.knockout);
    if (name == "inner") value = Value(filter.inner);
    if (name == "hideObject") value = Value(!filter.compositeSource);
    // onTop is tested first because "full" leaves inner false and would otherwise read as "outer".
    if (name == "type") value = Value(filter.onTop ? "full" : filter.inner ? "inner" : "outer");
    if (name == "color" || name == "shadowColor") value = Value(ColourNumber(colour));
    if (name == "alpha" || name == "shadowAlpha") value = alpha(colour);
    if (name == "highlightColor" && bevel) value = Value(ColourNumber(filter.highlight));
    if (name == "highlightAlpha" && bevel) value = alpha(filter.highlight);
    if (name == "colors") value = ArrayOf(vm, colours);
    if (name == "alphas") value = ArrayOf(vm, alphas);
    if (name == "ratios") value = ArrayOf(vm, ratios);
    // Two classes have a "matrix" member, kept in different fields: the fixed colour matrix and
    // the kernel of variable length.
    if (name == "matrix") {
      value = filter.kind == Filter::Kind::ColorMatrix ? numbers(filter.matrix.begin(), filter.matrix.end())
                                                       : numbers(filter.kernel.begin(), filter.kernel.end());
    }
    if (name == "matrixX") value = Value(static_cast<double>(filter.columns));
    if (name == "matrixY") value = Value(static_cast<double>(filter.rows));
    if (name == "divisor") value = Value(static_cast<double>(filter.divisor));
    if (name == "bias") value = Value(static_cast<double>(filter.bias));
    if (name == "preserveAlpha") value = Value(filter.preserveAlpha);
    if (name == "clamp") value = Value(filter.clamp);
    vm.SetMember(made.object, name, std::move(value));
  }
  return made;
}

// New filter objects for what a clip's filters do.
Value FiltersValue(Vm& vm, const std::vector<Filter>& filters) {
  // The order of the clip's filters is kept. Changing the array or a filter in it does nothing to
  // the clip until a script assigns it back.
  std::vector<Value> items;
  items.reserve(filters.size());
  for (const Filter& filter : filters) items.push_back(FromFilter(vm, filter));
  return Value(static_cast<Object*>(vm.MakeArray(std::move(items))));
}

template <Filter::Kind Kind>
Value NewFilter(Vm& vm, const Value&, Args& args) {
  const FilterClass& type = ClassOfKind(Kind);
  auto* made = vm.MakeOf<FilterObject>(vm.Builtin(type.prototype));
  made->kind = Kind;
  for (std::size_t i = 0; i < type.members.size(); ++i) {
    // The standard value stands in only for arguments past the end; an undefined passed in its
    // place is kept as given.
    Value value = i < args.size() ? args[i] : type.members[i].standard;
    // Arrays are the filter's own: a script's later changes to the one it gave do not reach it.
    if (IsArrayMember(type.members[i].name)) {
      // Anything that is not an object, such as the standard value of these members, gives an
      // empty list here.
      std::vector<Value> items = Items(vm, value);
      // A colour matrix given no entries becomes the identity: 4 rows of 5, with a 1 at row r and
      // column r, which is index 6 * r. An empty convolution matrix stays empty.
      if (Kind == Filter::Kind::ColorMatrix && items.empty()) {
        items.assign(20, Value(0.0));
        for (std::size_t diagonal : {0, 6, 12, 18}) items[diagonal] = Value(1.0);
      }
      value = Value(static_cast<Object*>(vm.MakeArray(std::move(items))));
    }
    vm.SetMember(made, type.members[i].name, value);
  }
  return Value(static_cast<Object*>(made));
}

Value Clone(Vm& vm, const Value& self, Args&) {
  FilterObject* filter = AsFilter(self);
  // Copying by way of Filter means the clone holds the limited values, so a blurX of 300 becomes
  // 255, and members a script added itself are not carried over.
  return filter ? FromFilter(vm, ToFilter(vm, *filter)) : Value();
}

// BitmapFilter: what every filter class extends; its own objects filter nothing.
Value CloneNothing(Vm&, const Value&, Args&) { return Value(); }

}  // namespace

// The filters of clips and text fields: copies both ways.
Value GetFilters(Vm& vm, const Value& self, Args&) {
  DisplayObject* clip = ClipOfValue(self);
  return clip ? FiltersValue(vm, clip->filters) : Value();
}

Value SetFilters(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfValue(self);
  if (clip == nullptr || args.empty()) return Value();
  // A value that is no array leaves the clip's filters alone, while an empty array removes them
  // all.
  if (std::optional<std::vector<Filter>> filters = FiltersOfValue(vm, args[0])) {
    clip->filters = std::move(*filters);
  }
  return Value();
}

// None means the value was not an array, which callers can tell from an array without filters in
// it.
std::optional<std::vector<Filter>> FiltersOfValue(Vm& vm, const Value& value) {
  if (!value.IsObject() || value.object->kind != ObjectKind::Array) return std::nullopt;
  std::vector<Filter> filters;
  for (const Value& item : static_cast<ArrayObject*>(value.object)->items) {
    // Entries that are not filter objects are skipped without a trace, and the rest keep their
    // order.
    if (FilterObject* filter = AsFilter(item)) filters.push_back(ToFilter(vm, *filter));
  }
  return filters;
}

// Takes the filter object itself, not an array of them.
std::optional<Filter> FilterOfValue(Vm& vm, const Value& value) {
  FilterObject* filter = AsFilter(value);
  return filter ? std::optional(ToFilter(vm, *filter)) : std::nullopt;
}

void InstallFilters(Vm& vm) {
  Object* package = vm.MakeObject();
  // The flash object has to exist already, as the package is hung on it under the name "filters".
  DefineMembers(vm, vm.Builtin(BuiltinId::Flash), {Constant("filters", Value(package), kDontEnum)});
  const BuiltinClass base = DefineClass(vm, {.name = "BitmapFilter", .home = package});
  DefineMembers(vm, base.prototype, {Method("clone", CloneNothing)});
  for (const FilterClass& type : FilterClasses()) {
    Object* prototype = vm.MakeObject();
    // Each class gets a prototype that inherits from BitmapFilter's, so its objects count as
    // BitmapFilter too and find members scripts add there.
    prototype->proto = base.prototype;
    const BuiltinClass filter = DefineClass(vm, {.name = type.name,
                                                 .construct = type.construct,
                                                 .prototype = prototype,
                                                 .home = package,
                                                 .keepConstructor = type.constructor,
                                                 .keepPrototype = type.prototype});
    // Hides the clone inherited from BitmapFilter, which gives undefined.
    DefineMembers(vm, filter.prototype, {Method("clone", Clone)});
  }
  // Text fields define theirs among their own members.
  DefineMembers(vm, vm.Builtin(BuiltinId::ClipPrototype), {Accessor("filters", GetFilters, SetFilters)});
}

}  // namespace vela::avm1
