// Color: reads and sets the colour transform of the clip it was made for. The clip is looked up
// on every call, so a Color outlives a clip that is removed and does nothing afterwards.

#include <cmath>
#include <cstdint>

#include "flash/avm1/builtins/color.h"

namespace vela::avm1 {

namespace {

// The clip it colours is its `target` member, kept as scripts see it.
class ColorObject : public Object {};

DisplayObject* TargetOf(Vm& vm, const Value& self) {
  auto* color = self.IsObject() ? dynamic_cast<ColorObject*>(self.object) : nullptr;
  if (color == nullptr) return nullptr;
  const Value target = vm.GetMember(color, "target");
  if (target.IsObject() && target.object->kind == ObjectKind::Clip) {
    DisplayObject* clip = static_cast<ClipObject*>(target.object)->clip.get();
    return clip->removed ? nullptr : clip;
  }
  if (target.IsUndefined()) return nullptr;
  // A path names the clip from the main timeline; an empty one names none.
  const std::string path = vm.ToString(target);
  return path.empty() ? nullptr : vm.ResolveTarget(&vm.Stage().RootClip(), path);
}

// The constructor makes objects of the first prototype even after scripts replace Color.prototype.
Value NewColor(Vm& vm, const Value&, Args& args) {
  ColorObject* made = vm.MakeOf<ColorObject>(vm.Builtin(BuiltinId::ColorPrototype));
  made->Define(vm.Key("target"), "target", Arg(args, 0), kDontEnum);
  return Value(static_cast<Object*>(made));
}

// The transform as scripts see it: multipliers in percent, offsets from -255 to 255.
constexpr const char* kMult[] = {"ra", "ga", "ba", "aa"};
constexpr const char* kAdd[] = {"rb", "gb", "bb", "ab"};

// setRGB paints the clip in one colour and keeps its alpha.
Value SetRGB(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = TargetOf(vm, self);
  if (clip == nullptr) return Value();
  const double number = vm.ToNumber(Arg(args, 0));
  const auto rgb = static_cast<std::uint32_t>(ToInt32(number));
  ColorTransform& cx = clip->colourTransform;
  for (int i = 0; i < 3; ++i) {
    cx.mult[i] = 0;
    cx.add[i] = (rgb >> (16 - 8 * i)) & 0xFF;
  }
  return Value();
}

Value GetRGB(Vm& vm, const Value& self, Args&) {
  DisplayObject* clip = TargetOf(vm, self);
  if (clip == nullptr) return Value();
  // The offsets as one number, each shifted to its place and joined bit by bit, signs and all.
  const ColorTransform& cx = clip->colourTransform;
  auto part = [](double offset, int shift) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(Wrapped16(offset))) << shift);
  };
  return Value(static_cast<double>(part(cx.add[0], 16) | part(cx.add[1], 8) | part(cx.add[2], 0)));
}

Value SetTransform(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = TargetOf(vm, self);
  const Value given = Arg(args, 0);
  if (clip == nullptr || !given.IsObject()) return Value();
  ColorTransform& cx = clip->colourTransform;
  // Only the members the object has itself change.
  for (int i = 0; i < 4; ++i) {
    if (given.object->Own(vm.Key(kMult[i]))) {
      const double percent = vm.ToNumber(vm.GetMember(given.object, kMult[i]));
      cx.mult[i] = Wrapped16(percent * 256 / 100) / 256;
    }
    if (given.object->Own(vm.Key(kAdd[i]))) cx.add[i] = Wrapped16(vm.ToNumber(vm.GetMember(given.object, kAdd[i])));
  }
  return Value();
}

Value GetTransform(Vm& vm, const Value& self, Args&) {
  DisplayObject* clip = TargetOf(vm, self);
  if (clip == nullptr) return Value();
  Object* result = vm.MakeObject();
  const ColorTransform& cx = clip->colourTransform;
  for (int i = 0; i < 4; ++i) {
    vm.SetMember(result, kMult[i], Value(cx.mult[i] * 100));
    vm.SetMember(result, kAdd[i], Value(cx.add[i]));
  }
  return Value(result);
}

}  // namespace

double Wrapped16(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::int64_t>(std::fmod(std::trunc(value), 65536.0))));
}

void InstallColor(Vm& vm) {
  const BuiltinClass color =
      DefineClass(vm, {.name = "Color", .construct = NewColor, .keepPrototype = BuiltinId::ColorPrototype});
  DefineMembers(vm, color.prototype,
                {Method("setRGB", SetRGB), Method("getRGB", GetRGB), Method("setTransform", SetTransform),
                 Method("getTransform", GetTransform)});
}

}  // namespace vela::avm1
