// flash.geom.ColorTransform of Flash 8 movies: multipliers (1 is unchanged) and offsets of red,
// green, blue and alpha, held as numbers.

#include <cstdint>

#include "flash/avm1/builtins/geom.h"

namespace vela::avm1 {

namespace {

// The script's members are accessors on the prototype that read and write this one field, so
// nothing is stored as a plain property. Methods tell a real ColorTransform from another object by
// this type, through AsColorTransform.
class ColorTransformObject : public Object {
 public:
  ColorTransform value;
};

// The order is the channel index of ColorTransform's mult and add: 0 red, 1 green, 2 blue, 3
// alpha. ToString prints in this order.
constexpr const char* kMultipliers[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier"};
constexpr const char* kOffsets[] = {"redOffset", "greenOffset", "blueOffset", "alphaOffset"};

ColorTransformObject* AsColorTransform(const Value& value) {
  return value.IsObject() ? dynamic_cast<ColorTransformObject*>(value.object) : nullptr;
}

// All eight values given are taken as numbers; fewer leave the identity.
Value NewColorTransformObject(Vm& vm, const Value&, Args& args) {
  ColorTransformObject* made = vm.MakeOf<ColorTransformObject>(vm.Builtin(BuiltinId::ColorTransformPrototype));
  // With seven arguments none is used, and an argument past the eighth is ignored.
  if (args.size() >= 8) {
    for (int i = 0; i < 4; ++i) {
      // The multipliers come first and the offsets after them, so green (i = 1) takes args[1] and
      // args[5].
      made->value.mult[i] = vm.ToNumber(args[i]);
      made->value.add[i] = vm.ToNumber(args[4 + i]);
    }
  }
  return Value(static_cast<Object*>(made));
}

// One multiplier (Multiplier) or offset of channel I.
template <int I, bool Multiplier>
Value GetChannel(Vm&, const Value& self, Args&) {
  const ColorTransformObject* colours = AsColorTransform(self);
  if (colours == nullptr) return Value();
  return Value(Multiplier ? colours->value.mult[I] : colours->value.add[I]);
}

// The number is stored as converted, neither limited nor wrapped: an offset of 300 or NaN reads
// back as it was set.
template <int I, bool Multiplier>
Value SetChannel(Vm& vm, const Value& self, Args& args) {
  if (ColorTransformObject* colours = AsColorTransform(self)) {
    (Multiplier ? colours->value.mult[I] : colours->value.add[I]) = vm.ToNumber(Arg(args, 0));
  }
  return Value();
}

// rgb: the offsets as one colour; setting it makes the multipliers 0.
Value GetRgb(Vm&, const Value& self, Args&) {
  const ColorTransformObject* colours = AsColorTransform(self);
  if (colours == nullptr) return Value();
  // Unsigned arithmetic keeps the shifts and the sum defined for negative offsets, modulo 2^32.
  // The parts are added, not joined by bits, so a negative offset borrows from the channel above:
  // red 1, green 0 and blue -1 give 0x00FFFF.
  auto wrapped = [](double value) { return static_cast<std::uint32_t>(ToInt32(value)); };
  const ColorTransform& c = colours->value;
  return Value(static_cast<double>((wrapped(c.add[0]) << 16) + (wrapped(c.add[1]) << 8) + wrapped(c.add[2])));
}

Value SetRgb(Vm& vm, const Value& self, Args& args) {
  ColorTransformObject* colours = AsColorTransform(self);
  // Without an argument the transform stays as it is, multipliers included.
  if (colours == nullptr || args.empty()) return Value();
  const double number = vm.ToNumber(args[0]);
  const auto rgb = static_cast<std::uint32_t>(ToInt32(number));
  // Alpha, index 3, is left out and keeps its multiplier and offset. For 0x336699 the offsets
  // become 51, 102 and 153.
  for (int i = 0; i < 3; ++i) {
    colours->value.mult[i] = 0;
    colours->value.add[i] = (rgb >> (16 - 8 * i)) & 0xFF;
  }
  return Value();
}

// concat(second): `second` applies first, then this one.
Value Concat(Vm&, const Value& self, Args& args) {
  ColorTransformObject* colours = AsColorTransform(self);
  const ColorTransformObject* first = AsColorTransform(Arg(args, 0));
  // The result replaces this object's transform. If either side is not a ColorTransform, nothing
  // changes.
  if (colours != nullptr && first != nullptr) colours->value = first->value.Then(colours->value);
  return Value();
}

// Values are read by name through vm.Get, not from the native field, so members that scripts put
// in front of the accessors show in the text. It starts as "(redMultiplier=1, greenMultiplier=1"
// for an unchanged transform.
Value ToString(Vm& vm, const Value& self, Args&) {
  std::string text = "(";
  for (int i = 0; i < 4; ++i) {
    text += std::string(i ? ", " : "") + kMultipliers[i] + "=" + vm.ToString(vm.Get(self, kMultipliers[i]));
  }
  for (const char* offset : kOffsets) {
    text += std::string(", ") + offset + "=" + vm.ToString(vm.Get(self, offset));
  }
  return Value(text + ")");
}

}  // namespace

// The pointer leads into the script object, so it is good only while that object lives; it is null
// for any other value.
const ColorTransform* ColorTransformOf(const Value& value) {
  const ColorTransformObject* colours = AsColorTransform(value);
  return colours ? &colours->value : nullptr;
}

// Constructing without arguments gives the identity, which is then overwritten whole. The result
// is undefined if the kept constructor yields something else.
Value NewColorTransform(Vm& vm, const ColorTransform& value) {
  auto* made = AsColorTransform(vm.Construct(Value(vm.Builtin(BuiltinId::ColorTransform)), {}));
  if (made == nullptr) return Value();
  made->value = value;
  return Value(static_cast<Object*>(made));
}

// Keeps the constructor and prototype under the ids that NewColorTransform and
// NewColorTransformObject look up, so it has to run before either.
void InstallColorTransform(Vm& vm, Object* geom) {
  const BuiltinClass colours = DefineClass(vm, {.name = "ColorTransform",
                                                .construct = NewColorTransformObject,
                                                .home = geom,
                                                .keepConstructor = BuiltinId::ColorTransform,
                                                .keepPrototype = BuiltinId::ColorTransformPrototype});
  // Its members are listed by for..in, the last made first.
  DefineMembers(vm, colours.prototype,
                {Accessor("alphaMultiplier", GetChannel<3, true>, SetChannel<3, true>, 0),
                 Accessor("redMultiplier", GetChannel<0, true>, SetChannel<0, true>, 0),
                 Accessor("greenMultiplier", GetChannel<1, true>, SetChannel<1, true>, 0),
                 Accessor("blueMultiplier", GetChannel<2, true>, SetChannel<2, true>, 0),
                 Accessor("alphaOffset", GetChannel<3, false>, SetChannel<3, false>, 0),
                 Accessor("redOffset", GetChannel<0, false>, SetChannel<0, false>, 0),
                 Accessor("greenOffset", GetChannel<1, false>, SetChannel<1, false>, 0),
                 Accessor("blueOffset", GetChannel<2, false>, SetChannel<2, false>, 0),
                 Accessor("rgb", GetRgb, SetRgb, 0), Method("concat", Concat, 0), Method("toString", ToString, 0)});
}

}  // namespace vela::avm1
