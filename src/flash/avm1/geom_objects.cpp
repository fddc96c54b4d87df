// flash.geom.Point and flash.geom.Matrix of Flash 8 movies. They are plain objects with public
// members, so a script may store anything in them: constructors and clone keep what they are
// given, and the arithmetic reads the members as numbers each time, as the player does.

#include <cmath>

#include "flash/avm1/geom_objects.h"

namespace vela::avm1 {

namespace {

// Hides a property from movies before version 8 (an ASSetPropFlags version bit).
constexpr std::uint16_t kVersion8 = 0x1000;

// Converts on each read, so a member that holds text or an object becomes a number only for the
// sum at hand; the stored value stays what the script put there.
double Number(Vm& vm, const Value& target, const char* name) { return vm.ToNumber(vm.Get(target, name)); }

// Finds the class under the built-in name that DefineGeomClass stored, not through the script's
// flash.geom object. Both values go to the constructor as two arguments, so its default of 0 does
// not apply and they are stored unconverted.
Value NewPoint(Vm& vm, Value x, Value y) {
  return vm.Construct(Value(vm.Builtin("flash.geom.Point")), {std::move(x), std::move(y)});
}

// ---------------------------------------------------------------------------------------------
// Point

void InstallPoint(Vm& vm, Object* geom) {
  // The default of 0 holds only for a call with no arguments. new Point(3) stores 3 in x and
  // whatever Arg gives for a missing argument in y, not 0.
  FunctionObject* point = DefineGeomClass(vm, geom, "Point", [](Vm& vm, Value self, std::vector<Value>& args) {
    if (!self.IsObject()) return Value();
    vm.SetMember(self.object, "x", args.empty() ? Value(0.0) : args[0]);
    vm.SetMember(self.object, "y", args.empty() ? Value(0.0) : Arg(args, 1));
    return Value();
  });
  Object* proto = PrototypeOf(vm, point);
  DefineMethod(vm, proto, "toString", [](Vm& vm, Value self, std::vector<Value>&) {
    return Value("(x=" + vm.ToString(vm.Get(self, "x")) + ", y=" + vm.ToString(vm.Get(self, "y")) + ")");
  });
  DefineMethod(vm, proto, "clone", [](Vm& vm, Value self, std::vector<Value>&) {
    return NewPoint(vm, vm.Get(self, "x"), vm.Get(self, "y"));
  });
  // Adds the raw members with the machine's own Add, where subtract turns them into numbers first.
  // The two can therefore differ for members that are not numbers.
  DefineMethod(vm, proto, "add", [](Vm& vm, Value self, std::vector<Value>& args) {
    const Value other = Arg(args, 0);
    return NewPoint(vm, vm.Add(vm.Get(self, "x"), vm.Get(other, "x")), vm.Add(vm.Get(self, "y"), vm.Get(other, "y")));
  });
  DefineMethod(vm, proto, "subtract", [](Vm& vm, Value self, std::vector<Value>& args) {
    const Value other = Arg(args, 0);
    return NewPoint(vm, Value(Number(vm, self, "x") - Number(vm, other, "x")),
                    Value(Number(vm, self, "y") - Number(vm, other, "y")));
  });
  // The argument must be an instance of Point; a plain object with equal x and y gives false. The
  // members are then compared loosely and unconverted.
  DefineMethod(vm, proto, "equals", [point](Vm& vm, Value self, std::vector<Value>& args) {
    const Value other = Arg(args, 0);
    if (!vm.InstanceOf(other, point)) return Value(false);
    return Value(vm.LooseEquals(vm.Get(self, "x"), vm.Get(other, "x")) &&
                 vm.LooseEquals(vm.Get(self, "y"), vm.Get(other, "y")));
  });
  // Changes the point in place and returns nothing, unlike add, which makes a new point.
  DefineMethod(vm, proto, "offset", [](Vm& vm, Value self, std::vector<Value>& args) {
    if (!self.IsObject()) return Value();
    vm.SetMember(self.object, "x", Value(Number(vm, self, "x") + vm.ToNumber(Arg(args, 0))));
    vm.SetMember(self.object, "y", Value(Number(vm, self, "y") + vm.ToNumber(Arg(args, 1))));
    return Value();
  });
  // A point of no length, or of a length that is not a number, stays as it is.
  DefineMethod(vm, proto, "normalize", [](Vm& vm, Value self, std::vector<Value>& args) {
    if (!self.IsObject()) return Value();
    // Read through Get, so this runs the length accessor defined below.
    const double length = vm.ToNumber(vm.Get(self, "length"));
    // Written as a negated test so that NaN, for which every comparison is false, also leaves here
    // before the division.
    if (!(length > 0)) return Value();
    // For the point (3, 4) and an argument of 10 the length is 5 and the scale 2, which gives (6,
    // 8).
    const double scale = vm.ToNumber(Arg(args, 0)) / length;
    vm.SetMember(self.object, "x", Value(Number(vm, self, "x") * scale));
    vm.SetMember(self.object, "y", Value(Number(vm, self, "y") * scale));
    return Value();
  });
  // Worked out from x and y at each read, so it follows every change of the members. normalize and
  // distance both depend on it.
  DefineAccessor(vm, proto, "length", [](Vm& vm, Value self, std::vector<Value>&) {
    return Value(std::hypot(Number(vm, self, "x"), Number(vm, self, "y")));
  });

  // Class functions.
  DefineMethod(vm, point, "distance", [](Vm& vm, Value, std::vector<Value>& args) {
    // Calls subtract by name on the first argument and reads length from the result, so an object
    // with its own subtract decides what is measured.
    const Value difference = vm.CallMethodNamed(Arg(args, 0), "subtract", {Arg(args, 1)});
    return vm.Get(difference, "length");
  });
  // interpolate(a, b, f): f of the way from b to a.
  DefineMethod(vm, point, "interpolate", [](Vm& vm, Value, std::vector<Value>& args) {
    const Value a = Arg(args, 0);
    const Value b = Arg(args, 1);
    // f = 1 gives a and f = 0 gives b. With a.x = 10, b.x = 0 and f = 0.25, x becomes 0 + (10 - 0)
    // * 0.25 = 2.5. Values outside 0 to 1 are not clipped and go past the ends.
    const double f = vm.ToNumber(Arg(args, 2));
    const double bx = Number(vm, b, "x");
    const double by = Number(vm, b, "y");
    return NewPoint(vm, Value(bx + (Number(vm, a, "x") - bx) * f), Value(by + (Number(vm, a, "y") - by) * f));
  });
  // The angle is in radians: length 2 at a quarter turn gives about (0, 2).
  DefineMethod(vm, point, "polar", [](Vm& vm, Value, std::vector<Value>& args) {
    const double length = vm.ToNumber(Arg(args, 0));
    const double angle = vm.ToNumber(Arg(args, 1));
    return NewPoint(vm, Value(length * std::cos(angle)), Value(length * std::sin(angle)));
  });
}

// ---------------------------------------------------------------------------------------------
// Matrix

constexpr const char* kMembers[] = {"a", "b", "c", "d", "tx", "ty"};

// The defaults are the identity. A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty; the
// methods below keep to this layout, and kMembers names the fields in the same order.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // This transform followed by `then`.
  Affine Then(const Affine& then) const {
    // Order matters. Scaling by 2 and then moving by 5 gives tx = 0*1 + 0*0 + 5 = 5; moving by 5
    // and then scaling by 2 gives tx = 5*2 + 0*0 + 0 = 10.
    return {a * then.a + b * then.c,
            a * then.b + b * then.d,
            c * then.a + d * then.c,
            c * then.b + d * then.d,
            tx * then.a + ty * then.c + then.tx,
            tx * then.b + ty * then.d + then.ty};
  }
};

Affine Read(Vm& vm, const Value& matrix) {
  return {Number(vm, matrix, "a"), Number(vm, matrix, "b"),  Number(vm, matrix, "c"),
          Number(vm, matrix, "d"), Number(vm, matrix, "tx"), Number(vm, matrix, "ty")};
}

// Takes a finished Affine, so callers have read all six members before the first one is
// overwritten. A target that is no object is left out silently.
void Write(Vm& vm, const Value& matrix, const Affine& m) {
  if (!matrix.IsObject()) return;
  const double values[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
  for (int i = 0; i < 6; ++i) vm.SetMember(matrix.object, kMembers[i], Value(values[i]));
}

void InstallMatrix(Vm& vm, Object* geom) {
  FunctionObject* matrix = DefineGeomClass(vm, geom, "Matrix", [](Vm& vm, Value self, std::vector<Value>& args) {
    if (!self.IsObject()) return Value();
    if (args.empty()) {
      Write(vm, self, Affine());
    } else {
      // Any argument at all turns the identity defaults off. The values are stored as given, which
      // Write could not do because it holds numbers only.
      for (std::size_t i = 0; i < 6; ++i) vm.SetMember(self.object, kMembers[i], Arg(args, i));
    }
    return Value();
  });
  Object* proto = PrototypeOf(vm, matrix);
  DefineMethod(vm, proto, "toString", [](Vm& vm, Value self, std::vector<Value>&) {
    std::string text = "(";
    for (int i = 0; i < 6; ++i) {
      if (i > 0) text += ", ";
      text += std::string(kMembers[i]) + "=" + vm.ToString(vm.Get(self, kMembers[i]));
    }
    return Value(text + ")");
  });
  // Collects the raw members in the order of kMembers, which is also the order in which the
  // constructor stores its arguments.
  DefineMethod(vm, proto, "clone", [](Vm& vm, Value self, std::vector<Value>&) {
    std::vector<Value> members;
    for (const char* name : kMembers) members.push_back(vm.Get(self, name));
    return vm.Construct(Value(vm.Builtin("flash.geom.Matrix")), std::move(members));
  });
  DefineMethod(vm, proto, "identity", [](Vm& vm, Value self, std::vector<Value>&) {
    Write(vm, self, Affine());
    return Value();
  });
  DefineMethod(vm, proto, "concat", [](Vm& vm, Value self, std::vector<Value>& args) {
    // The matrix's own transform comes first and the argument's second. Both are read before the
    // write, so a matrix may be concatenated with itself.
    Write(vm, self, Read(vm, self).Then(Read(vm, Arg(args, 0))));
    return Value();
  });
  DefineMethod(vm, proto, "invert", [](Vm& vm, Value self, std::vector<Value>&) {
    const Affine m = Read(vm, self);
    const double determinant = m.a * m.d - m.b * m.c;
    // A matrix that cannot be inverted becomes the identity.
    if (determinant == 0 || !std::isfinite(determinant)) {
      Write(vm, self, Affine());
      return Value();
    }
    // For a = d = 2 and tx = 10 the determinant is 4, giving a = d = 0.5 and tx = (0*0 - 2*10) / 4
    // = -5. The point x = 3 maps to 16 and back to 8 - 5 = 3.
    Write(vm, self,
          {m.d / determinant, -m.b / determinant, -m.c / determinant, m.a / determinant,
           (m.c * m.ty - m.d * m.tx) / determinant, (m.b * m.tx - m.a * m.ty) / determinant});
    return Value();
  });
  DefineMethod(vm, proto, "rotate", [](Vm& vm, Value self, std::vector<Value>& args) {
    const double angle = vm.ToNumber(Arg(args, 0));
    const double cos = std::cos(angle);
    const double sin = std::sin(angle);
    // Applied after the existing transform, so the translation turns about the origin too: tx =
    // 10, ty = 0 becomes about (0, 10) after a quarter turn.
    Write(vm, self, Read(vm, self).Then({cos, sin, -sin, cos, 0, 0}));
    return Value();
  });
  DefineMethod(vm, proto, "scale", [](Vm& vm, Value self, std::vector<Value>& args) {
    // Scales the translation as well: scale(2, 3) turns tx = 10 into 20.
    Write(vm, self, Read(vm, self).Then({vm.ToNumber(Arg(args, 0)), 0, 0, vm.ToNumber(Arg(args, 1)), 0, 0}));
    return Value();
  });
  DefineMethod(vm, proto, "translate", [](Vm& vm, Value self, std::vector<Value>& args) {
    Affine m = Read(vm, self);
    m.tx += vm.ToNumber(Arg(args, 0));
    m.ty += vm.ToNumber(Arg(args, 1));
    Write(vm, self, m);
    return Value();
  });
  // createBox(scaleX, scaleY, rotation, tx, ty): a translation left out is 0.
  DefineMethod(vm, proto, "createBox", [](Vm& vm, Value self, std::vector<Value>& args) {
    const double sx = vm.ToNumber(Arg(args, 0));
    const double sy = vm.ToNumber(Arg(args, 1));
    const double angle = vm.ToNumber(Arg(args, 2));
    const double tx = args.size() > 3 ? vm.ToNumber(args[3]) : 0;
    const double ty = args.size() > 4 ? vm.ToNumber(args[4]) : 0;
    // The same as a rotation, then the scale, then the translation, starting from the identity;
    // the old members are not read.
    Write(vm, self, {sx * std::cos(angle), sy * std::sin(angle), -sx * std::sin(angle), sy * std::cos(angle), tx, ty});
    return Value();
  });
  // createGradientBox(width, height, rotation, x, y): the gradient square of 1638.4 twips
  // stretched over the box; a rotation left out is 0.
  DefineMethod(vm, proto, "createGradientBox", [](Vm& vm, Value self, std::vector<Value>& args) {
    const double width = vm.ToNumber(Arg(args, 0));
    const double height = vm.ToNumber(Arg(args, 1));
    const double angle = args.size() > 2 ? vm.ToNumber(args[2]) : 0;
    const double x = args.size() > 3 ? vm.ToNumber(args[3]) : 0;
    const double y = args.size() > 4 ? vm.ToNumber(args[4]) : 0;
    const double sx = width / 1638.4;
    const double sy = height / 1638.4;
    // The gradient square is centred on the origin, so the translation is the centre of the box. A
    // width of 163.84 at x = 0 gives a scale of 0.1 and tx = 81.92.
    Write(vm, self,
          {sx * std::cos(angle), sy * std::sin(angle), -sx * std::sin(angle), sy * std::cos(angle), x + width / 2,
           y + height / 2});
    return Value();
  });
  DefineMethod(vm, proto, "transformPoint", [](Vm& vm, Value self, std::vector<Value>& args) {
    const Affine m = Read(vm, self);
    const double x = Number(vm, Arg(args, 0), "x");
    const double y = Number(vm, Arg(args, 0), "y");
    return NewPoint(vm, Value(m.a * x + m.c * y + m.tx), Value(m.b * x + m.d * y + m.ty));
  });
  // Leaves tx and ty out, so it maps a distance or direction where transformPoint maps a position.
  DefineMethod(vm, proto, "deltaTransformPoint", [](Vm& vm, Value self, std::vector<Value>& args) {
    const Affine m = Read(vm, self);
    const double x = Number(vm, Arg(args, 0), "x");
    const double y = Number(vm, Arg(args, 0), "y");
    return NewPoint(vm, Value(m.a * x + m.c * y), Value(m.b * x + m.d * y));
  });
}

}  // namespace

// Links constructor and prototype both ways and hides the links from enumeration. SetBuiltin comes
// last and is what NewPoint and the clone methods look the class up by.
FunctionObject* DefineGeomClass(Vm& vm, Object* package, const std::string& name, NativeFunction initialise) {
  Object* proto = vm.MakeObject();
  FunctionObject* constructor = vm.MakeNative(std::move(initialise));
  constructor->Define(vm.Key("prototype"), "prototype", Value(proto), kDontEnum | kDontDelete);
  proto->Define(vm.Key("constructor"), "constructor", Value(constructor), kDontEnum);
  package->Define(vm.Key(name), name, Value(constructor), kDontEnum);
  vm.SetBuiltin("flash.geom." + name, constructor);
  return constructor;
}

// Takes the member's object without a check, so the constructor must already have an object as its
// prototype, as DefineGeomClass gives it.
Object* PrototypeOf(Vm& vm, FunctionObject* constructor) { return vm.GetMember(constructor, "prototype").object; }

// The version flag sits on `flash` alone, since the package is reached through it. geom has to
// exist before the four installers, which add their classes to it.
void InstallGeom(Vm& vm) {
  Object* flash = vm.MakeObject();
  Object* geom = vm.MakeObject();
  flash->Define(vm.Key("geom"), "geom", Value(geom), kDontEnum);
  vm.Global()->Define(vm.Key("flash"), "flash", Value(flash), kDontEnum | kVersion8);
  vm.SetBuiltin("flash", flash);
  InstallPoint(vm, geom);
  InstallRectangle(vm, geom);
  InstallMatrix(vm, geom);
  InstallTransforms(vm, geom);
}

}  // namespace vela::avm1
