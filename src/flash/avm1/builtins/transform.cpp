// flash.geom.Transform of Flash 8 movies, and MovieClip.transform: a Transform reads and writes
// the place and colours of the clip it was made for, each time anew, so a matrix or colour
// transform read from it is a copy.

#include "flash/avm1/builtins/color.h"
#include "flash/avm1/builtins/geom.h"
#include "flash/movie/display_geometry.h"

namespace vela::avm1 {

namespace {

// The clip a Transform reads and writes; none once the clip is gone.
class TransformObject : public Object {
 public:
  // Held weakly, so a Transform that a script keeps does not keep its clip alive.
  std::weak_ptr<DisplayObject> clip;
};

// The removed flag is tested as well, because a clip taken off the stage can still be held by
// something else. The pointer returned owns nothing and is not to be stored.
DisplayObject* ClipOfTransform(const Value& value) {
  auto* transform = value.IsObject() ? dynamic_cast<TransformObject*>(value.object) : nullptr;
  if (transform == nullptr) return nullptr;
  const std::shared_ptr<DisplayObject> clip = transform->clip.lock();
  return clip && !clip->removed ? clip.get() : nullptr;
}

// A Matrix in pixels of a clip's matrix in twips.
Value NewMatrix(Vm& vm, const SwfMatrix& m) {
  // Made through the script class, so the result passes the InstanceOf test in SetMatrix. Only the
  // translation is divided, since the other four are plain ratios: a tx of 200 twips becomes 10
  // pixels.
  return vm.Construct(
      Value(vm.Builtin(BuiltinId::Matrix)),
      {Value(m.a), Value(m.b), Value(m.c), Value(m.d), Value(m.tx / kTwipsPerPixel), Value(m.ty / kTwipsPerPixel)});
}

ColorTransform WorldColours(const DisplayObject& clip) {
  ColorTransform colours = clip.colourTransform;
  for (const DisplayObject* at = clip.parent; at != nullptr; at = at->parent) {
    colours = colours.Then(at->colourTransform);
  }
  return colours;
}

// Anything but a clip gives undefined instead of a Transform. The new object takes over the clip
// object's link to its display object, not the script object itself.
Value NewTransform(Vm& vm, const Value&, Args& args) {
  const Value target = Arg(args, 0);
  if (!target.IsObject() || target.object->kind != ObjectKind::Clip) return Value();
  TransformObject* made = vm.MakeOf<TransformObject>(vm.Builtin(BuiltinId::TransformPrototype));
  made->clip = static_cast<ClipObject*>(target.object)->clip;
  return Value(static_cast<Object*>(made));
}

Value GetMatrix(Vm& vm, const Value& self, Args&) {
  const DisplayObject* clip = ClipOfTransform(self);
  return clip ? NewMatrix(vm, clip->matrix) : Value();
}

Value SetMatrix(Vm& vm, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfTransform(self);
  const Value given = Arg(args, 0);
  // Only a real Matrix is taken; a plain object with the same six members is ignored.
  if (clip == nullptr || !vm.InstanceOf(given, vm.Builtin(BuiltinId::Matrix))) return Value();
  auto number = [&](const char* name) { return vm.ToNumber(vm.Get(given, name)); };
  // A braced list is evaluated from left to right, so the members are read in the order a, b, c,
  // d, tx, ty. The translation goes back from pixels to twips: 10 becomes 200.
  const SwfMatrix m{
      number("a"), number("b"), number("c"), number("d"), number("tx") * kTwipsPerPixel, number("ty") * kTwipsPerPixel};
  // A matrix that fails the test is dropped whole: the clip keeps its old place and the flag is
  // left alone.
  if (m.IsUsable()) {
    clip->matrix = m;
    clip->scriptMoved = true;
  }
  return Value();
}

Value GetColorTransform(Vm& vm, const Value& self, Args&) {
  const DisplayObject* clip = ClipOfTransform(self);
  return clip ? NewColorTransform(vm, clip->colourTransform) : Value();
}

Value SetColorTransform(Vm&, const Value& self, Args& args) {
  DisplayObject* clip = ClipOfTransform(self);
  const ColorTransform* colours = ColorTransformOf(Arg(args, 0));
  if (clip != nullptr && colours != nullptr) {
    for (int i = 0; i < 4; ++i) {
      // Multipliers go through Wrapped16 in units of 1/256 and offsets in whole units, so 1.5 goes
      // in as 384. What is read back can therefore differ from what was given.
      clip->colourTransform.mult[i] = Wrapped16(colours->mult[i] * 256) / 256;
      clip->colourTransform.add[i] = Wrapped16(colours->add[i]);
    }
    // The same flag that SetMatrix sets, so a change of colours alone also marks the clip as moved
    // by a script.
    clip->scriptMoved = true;
  }
  return Value();
}

Value GetConcatenatedMatrix(Vm& vm, const Value& self, Args&) {
  const DisplayObject* clip = ClipOfTransform(self);
  return clip ? NewMatrix(vm, WorldMatrix(*clip)) : Value();
}

Value GetConcatenatedColorTransform(Vm& vm, const Value& self, Args&) {
  const DisplayObject* clip = ClipOfTransform(self);
  return clip ? NewColorTransform(vm, WorldColours(*clip)) : Value();
}

// MovieClip.transform: a new Transform of the clip at each read; a Transform given to it
// hands over its clip's place and colours.
Value GetClipTransform(Vm& vm, const Value& self, Args&) {
  if (!self.IsObject() || self.object->kind != ObjectKind::Clip) return Value();
  return vm.Construct(Value(vm.Builtin(BuiltinId::Transform)), {self});
}

Value SetClipTransform(Vm& vm, const Value& self, Args& args) {
  // A missing argument yields no clip either, so past this test args[0] is known to exist.
  if (!self.IsObject() || self.object->kind != ObjectKind::Clip || ClipOfTransform(Arg(args, 0)) == nullptr) {
    return Value();
  }
  // A temporary Transform of this clip lets the writes below pass through SetMatrix and
  // SetColorTransform, with their checks, unit conversion and flag.
  const Value mine = vm.Construct(Value(vm.Builtin(BuiltinId::Transform)), {self});
  if (!mine.IsObject()) return Value();
  // Reading the source builds a new Matrix whose numbers are then stored in this clip, so the two
  // clips share nothing afterwards.
  vm.SetMember(mine.object, "matrix", vm.Get(args[0], "matrix"));
  vm.SetMember(mine.object, "colorTransform", vm.Get(args[0], "colorTransform"));
  return Value();
}

}  // namespace

void InstallTransform(Vm& vm, Object* geom) {
  const BuiltinClass transform = DefineClass(vm, {.name = "Transform",
                                                  .construct = NewTransform,
                                                  .home = geom,
                                                  .keepConstructor = BuiltinId::Transform,
                                                  .keepPrototype = BuiltinId::TransformPrototype});
  // The two concatenated members are given no setter, as they are worked out from the clip and all
  // its parents.
  DefineMembers(
      vm, transform.prototype,
      {Accessor("matrix", GetMatrix, SetMatrix), Accessor("colorTransform", GetColorTransform, SetColorTransform),
       Accessor("concatenatedMatrix", GetConcatenatedMatrix),
       Accessor("concatenatedColorTransform", GetConcatenatedColorTransform)});
  // The accessor goes on the prototype clips share, which must already exist when this runs.
  DefineMembers(vm, vm.Builtin(BuiltinId::ClipPrototype), {Accessor("transform", GetClipTransform, SetClipTransform)});
}

}  // namespace vela::avm1
