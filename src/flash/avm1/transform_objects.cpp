// flash.geom.ColorTransform and flash.geom.Transform, and MovieClip.transform: a Transform
// reads and writes the place and colours of the clip it was made for, each time anew, so a
// matrix or colour transform read from it is a copy.

#include <cmath>
#include <cstdint>

#include "flash/avm1/geom_objects.h"
#include "flash/movie/display_geometry.h"

namespace vela::avm1 {

namespace {

// Multipliers (1 is unchanged) and offsets of red, green, blue and alpha, held as numbers.
class ColorTransformObject : public Object {
 public:
  // Plain numbers as scripts set them; they are brought to 16 bits only when written to a clip.
  ColorTransform value;
};

// The clip a Transform reads and writes; none once the clip is gone.
class TransformObject : public Object {
 public:
  // Weak, so that a Transform kept by a script does not keep the clip in memory.
  std::weak_ptr<DisplayObject> clip;
};

// The order is that of the indices of ColorTransform::mult and add: red, green, blue, alpha. The
// accessors below use one index for both the name and the value, so these tables must keep it.
constexpr const char* kMultipliers[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier"};
constexpr const char* kOffsets[] = {"redOffset", "greenOffset", "blueOffset", "alphaOffset"};

ColorTransformObject* AsColorTransform(const Value& value) {
  return value.IsObject() ? dynamic_cast<ColorTransformObject*>(value.object) : nullptr;
}

// The lock ends on return, so the pointer is good only while something else owns the clip. The
// accessors fetch it anew on each call; don't store it. A clip that still exists but was removed
// from the stage counts as gone.
DisplayObject* ClipOfTransform(const Value& value) {
  auto* transform = value.IsObject() ? dynamic_cast<TransformObject*>(value.object) : nullptr;
  if (transform == nullptr) return nullptr;
  const std::shared_ptr<DisplayObject> clip = transform->clip.lock();
  return clip && !clip->removed ? clip.get() : nullptr;
}

// Constructed without arguments, which leaves the identity, and then overwritten. The result is a
// copy that later changes to the clip don't reach.
Value NewColorTransform(Vm& vm, const ColorTransform& value) {
  auto* made = AsColorTransform(vm.Construct(Value(vm.Builtin("flash.geom.ColorTransform")), {}));
  if (made == nullptr) return Value();
  made->value = value;
  return Value(static_cast<Object*>(made));
}

// A Matrix in pixels of a clip's matrix in twips.
Value NewMatrix(Vm& vm, const SwfMatrix& m) {
  // Only the translation has a unit: 200 twips become 10 pixels, while a to d pass as they are.
  return vm.Construct(
      Value(vm.Builtin("flash.geom.Matrix")),
      {Value(m.a), Value(m.b), Value(m.c), Value(m.d), Value(m.tx / kTwipsPerPixel), Value(m.ty / kTwipsPerPixel)});
}

// Goes from the clip outwards, applying each parent's transform after what has been gathered so
// far. The order matters, because an outer multiplier also scales the offsets of the clips inside
// it.
ColorTransform WorldColours(const DisplayObject& clip) {
  ColorTransform colours = clip.colourTransform;
  for (const DisplayObject* at = clip.parent; at != nullptr; at = at->parent) {
    colours = colours.Then(at->colourTransform);
  }
  return colours;
}

void InstallColorTransform(Vm& vm, Object* geom) {
  // A plain call of the class does nothing; `construct` below is what makes the object.
  FunctionObject* constructor =
      DefineGeomClass(vm, geom, "ColorTransform", [](Vm&, Value, std::vector<Value>&) { return Value(); });
  Object* proto = PrototypeOf(vm, constructor);
  // All eight values given are taken as numbers; fewer leave the identity.
  constructor->construct = [proto](Vm& vm, Value, std::vector<Value>& args) {
    ColorTransformObject* made = vm.MakeOf<ColorTransformObject>(proto);
    if (args.size() >= 8) {
      for (int i = 0; i < 4; ++i) {
        // The four multipliers come first in the arguments, then the four offsets. They are
        // converted in pairs, argument 0 then 4, 1 then 5, an order that objects with a valueOf of
        // their own can observe.
        made->value.mult[i] = vm.ToNumber(args[i]);
        made->value.add[i] = vm.ToNumber(args[4 + i]);
      }
    }
    return Value(static_cast<Object*>(made));
  };
  // Its members are listed by for..in, the last made first.
  constexpr int kListOrder[] = {3, 0, 1, 2};
  // The order of definition is visible to scripts through for..in, so moving a definition changes
  // the listing. The attribute 0 passed with each member keeps it listed.
  for (const bool multiplier : {true, false}) {
    for (const int i : kListOrder) {
      DefineAccessor(
          vm, proto, multiplier ? kMultipliers[i] : kOffsets[i],
          [i, multiplier](Vm&, Value self, std::vector<Value>&) {
            const ColorTransformObject* colours = AsColorTransform(self);
            if (colours == nullptr) return Value();
            return Value(multiplier ? colours->value.mult[i] : colours->value.add[i]);
          },
          [i, multiplier](Vm& vm, Value self, std::vector<Value>& args) {
            // The number is stored with no limit applied, NaN and infinities included.
            if (ColorTransformObject* colours = AsColorTransform(self)) {
              (multiplier ? colours->value.mult[i] : colours->value.add[i]) = vm.ToNumber(Arg(args, 0));
            }
            return Value();
          },
          0);
    }
  }
  // rgb: the offsets as one colour; setting it makes the multipliers 0.
  DefineAccessor(
      vm, proto, "rgb",
      [](Vm&, Value self, std::vector<Value>&) {
        const ColorTransformObject* colours = AsColorTransform(self);
        if (colours == nullptr) return Value();
        auto wrapped = [](double value) { return static_cast<std::uint32_t>(ToInt32(value)); };
        const ColorTransform& c = colours->value;
        // Offsets 255, 128 and 0 give 0xFF8000, 16744448. The parts are added, not masked, so a
        // green of 256 carries into red and a green of -1 takes 256 from the sum. Unsigned shifts
        // keep this defined for negative offsets.
        return Value(static_cast<double>((wrapped(c.add[0]) << 16) + (wrapped(c.add[1]) << 8) + wrapped(c.add[2])));
      },
      [](Vm& vm, Value self, std::vector<Value>& args) {
        ColorTransformObject* colours = AsColorTransform(self);
        if (colours == nullptr || args.empty()) return Value();
        const double number = vm.ToNumber(args[0]);
        const auto rgb = static_cast<std::uint32_t>(ToInt32(number));
        // Alpha keeps its multiplier and offset. The shift is 16, 8 and 0, so 0x3366CC sets the
        // offsets to 51, 102 and 204.
        for (int i = 0; i < 3; ++i) {
          colours->value.mult[i] = 0;
          colours->value.add[i] = (rgb >> (16 - 8 * i)) & 0xFF;
        }
        return Value();
      },
      0);
  // concat(second): `second` applies first, then this one.
  DefineMethod(
      vm, proto, "concat",
      [](Vm&, Value self, std::vector<Value>& args) {
        ColorTransformObject* colours = AsColorTransform(self);
        const ColorTransformObject* first = AsColorTransform(Arg(args, 0));
        // Whatever is not a ColorTransform, on either side, leaves the object unchanged.
        if (colours != nullptr && first != nullptr) colours->value = first->value.Then(colours->value);
        return Value();
      },
      0);
  DefineMethod(
      vm, proto, "toString",
      [](Vm& vm, Value self, std::vector<Value>&) {
        std::string text = "(";
        for (int i = 0; i < 4; ++i) {
          // Read through the object's members and not from `value`, so a member that a script has
          // replaced appears in the text. The identity begins "(redMultiplier=1,
          // greenMultiplier=1".
          text += std::string(i ? ", " : "") + kMultipliers[i] + "=" + vm.ToString(vm.Get(self, kMultipliers[i]));
        }
        for (const char* offset : kOffsets) {
          text += std::string(", ") + offset + "=" + vm.ToString(vm.Get(self, offset));
        }
        return Value(text + ")");
      },
      0);
}

void InstallTransform(Vm& vm, Object* geom) {
  FunctionObject* constructor =
      DefineGeomClass(vm, geom, "Transform", [](Vm&, Value, std::vector<Value>&) { return Value(); });
  Object* proto = PrototypeOf(vm, constructor);
  constructor->construct = [proto](Vm& vm, Value, std::vector<Value>& args) {
    const Value target = Arg(args, 0);
    // Without a clip the result is undefined and not an empty Transform, so code that constructs
    // one has to check it.
    if (!target.IsObject() || target.object->kind != ObjectKind::Clip) return Value();
    TransformObject* made = vm.MakeOf<TransformObject>(proto);
    made->clip = static_cast<ClipObject*>(target.object)->clip;
    return Value(static_cast<Object*>(made));
  };
  DefineAccessor(
      vm, proto, "matrix",
      [](Vm& vm, Value self, std::vector<Value>&) {
        const DisplayObject* clip = ClipOfTransform(self);
        return clip ? NewMatrix(vm, clip->matrix) : Value();
      },
      [](Vm& vm, Value self, std::vector<Value>& args) {
        DisplayObject* clip = ClipOfTransform(self);
        const Value given = Arg(args, 0);
        // An object that merely has members a to ty is refused; it must be an instance of the
        // built-in Matrix class.
        if (clip == nullptr || !vm.InstanceOf(given, vm.Builtin("flash.geom.Matrix"))) return Value();
        auto number = [&](const char* name) { return vm.ToNumber(vm.Get(given, name)); };
        // The braces fix the order of evaluation, so a script's getters run from a to ty.
        const SwfMatrix m{number("a"),
                          number("b"),
                          number("c"),
                          number("d"),
                          number("tx") * kTwipsPerPixel,
                          number("ty") * kTwipsPerPixel};
        // All six numbers are taken or none: a matrix that fails the check leaves the clip where
        // it was.
        if (m.IsUsable()) {
          clip->matrix = m;
          clip->scriptMoved = true;
        }
        return Value();
      });
  DefineAccessor(
      vm, proto, "colorTransform",
      [](Vm& vm, Value self, std::vector<Value>&) {
        const DisplayObject* clip = ClipOfTransform(self);
        return clip ? NewColorTransform(vm, clip->colourTransform) : Value();
      },
      [](Vm&, Value self, std::vector<Value>& args) {
        DisplayObject* clip = ClipOfTransform(self);
        const ColorTransformObject* colours = AsColorTransform(Arg(args, 0));
        if (clip != nullptr && colours != nullptr) {
          for (int i = 0; i < 4; ++i) {
            // Multipliers go through the 16-bit step in units of 1/256, so 0.5 is passed as 128,
            // while offsets go as they are. What is read back from the clip can therefore differ
            // from what the script gave.
            clip->colourTransform.mult[i] = Wrapped16(colours->value.mult[i] * 256) / 256;
            clip->colourTransform.add[i] = Wrapped16(colours->value.add[i]);
          }
          clip->scriptMoved = true;
        }
        return Value();
      });
  // This and the next accessor have no setter: they combine the clip with its parents, and there
  // is no single clip to write the result to.
  DefineAccessor(vm, proto, "concatenatedMatrix", [](Vm& vm, Value self, std::vector<Value>&) {
    const DisplayObject* clip = ClipOfTransform(self);
    return clip ? NewMatrix(vm, WorldMatrix(*clip)) : Value();
  });
  DefineAccessor(vm, proto, "concatenatedColorTransform", [](Vm& vm, Value self, std::vector<Value>&) {
    const DisplayObject* clip = ClipOfTransform(self);
    return clip ? NewColorTransform(vm, WorldColours(*clip)) : Value();
  });

  // MovieClip.transform: a new Transform of the clip at each read; a Transform given to it
  // hands over its clip's place and colours.
  DefineAccessor(
      vm, vm.ClipPrototype(), "transform",
      [constructor](Vm& vm, Value self, std::vector<Value>&) {
        if (!self.IsObject() || self.object->kind != ObjectKind::Clip) return Value();
        return vm.Construct(Value(constructor), {self});
      },
      [constructor](Vm& vm, Value self, std::vector<Value>& args) {
        // The given Transform must still have a live clip. This check also proves that args[0]
        // exists for the reads below.
        if (!self.IsObject() || self.object->kind != ObjectKind::Clip || ClipOfTransform(Arg(args, 0)) == nullptr) {
          return Value();
        }
        // A Transform of this clip is made just to go through its two setters, so their checks,
        // unit changes and scriptMoved apply here too. The reads give copies, and the two clips
        // stay independent.
        const Value mine = vm.Construct(Value(constructor), {self});
        if (!mine.IsObject()) return Value();
        vm.SetMember(mine.object, "matrix", vm.Get(args[0], "matrix"));
        vm.SetMember(mine.object, "colorTransform", vm.Get(args[0], "colorTransform"));
        return Value();
      });
}

}  // namespace

// The pointer leads into the script object and is valid only as long as that object lives. Null
// means the value is not a ColorTransform.
const ColorTransform* ColorTransformOf(const Value& value) {
  const ColorTransformObject* colours = AsColorTransform(value);
  return colours ? &colours->value : nullptr;
}

// The clip prototype must already exist, since the transform property is defined on it. The Matrix
// class is looked up at each use, not here.
void InstallTransforms(Vm& vm, Object* geom) {
  InstallColorTransform(vm, geom);
  InstallTransform(vm, geom);
}

}  // namespace vela::avm1
