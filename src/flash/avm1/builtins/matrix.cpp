// flash.geom.Matrix of Flash 8 movies: a, b, c, d, tx and ty, read as numbers by its methods.

#include <cmath>

#include "flash/avm1/builtins/geom.h"

namespace vela::avm1 {

namespace {

// This order is shared by the fields of Affine, the values in Write and the constructor's
// arguments; change them together.
constexpr const char* kMembers[] = {"a", "b", "c", "d", "tx", "ty"};

// Maps x to a*x + c*y + tx and y to b*x + d*y + ty. The defaults are the identity, which is what
// Affine() stands for below.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // This transform followed by `then`.
  Affine Then(const Affine& then) const {
    // Order matters: moving by 10 and then scaling by 2 gives tx = 10*2 = 20, while scaling first
    // and then moving leaves tx at 10.
    return {a * then.a + b * then.c,
            a * then.b + b * then.d,
            c * then.a + d * then.c,
            c * then.b + d * then.d,
            tx * then.a + ty * then.c + then.tx,
            tx * then.b + ty * then.d + then.ty};
  }
};

// The braces convert the members strictly from a to ty, an order a script can notice if its
// objects convert themselves.
Affine Read(Vm& vm, const Value& matrix) {
  return {NumberMember(vm, matrix, "a"), NumberMember(vm, matrix, "b"),  NumberMember(vm, matrix, "c"),
          NumberMember(vm, matrix, "d"), NumberMember(vm, matrix, "tx"), NumberMember(vm, matrix, "ty")};
}

// Replaces whatever the script had stored with plain numbers; does nothing when the target is no
// object.
void Write(Vm& vm, const Value& matrix, const Affine& m) {
  if (!matrix.IsObject()) return;
  const double values[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
  for (int i = 0; i < 6; ++i) vm.SetMember(matrix.object, kMembers[i], Value(values[i]));
}

// Serves as the constructor. No arguments give the identity, but a single one sets all six
// members: Matrix(2) does not fill the others from the identity. Values are stored unconverted.
Value SetMembers(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject()) return Value();
  if (args.empty()) {
    Write(vm, self, Affine());
  } else {
    for (std::size_t i = 0; i < 6; ++i) vm.SetMember(self.object, kMembers[i], Arg(args, i));
  }
  return Value();
}

// Shows the members as stored, not as numbers; a new matrix reads "(a=1, b=0, c=0, d=1, tx=0,
// ty=0)".
Value ToString(Vm& vm, const Value& self, Args&) {
  std::string text = "(";
  for (int i = 0; i < 6; ++i) {
    if (i > 0) text += ", ";
    text += std::string(kMembers[i]) + "=" + vm.ToString(vm.Get(self, kMembers[i]));
  }
  return Value(text + ")");
}

// Passes on all six members unconverted, so the constructor never takes its branch for no
// arguments.
Value Clone(Vm& vm, const Value& self, Args&) {
  std::vector<Value> members;
  for (const char* name : kMembers) members.push_back(vm.Get(self, name));
  return vm.Construct(Value(vm.Builtin(BuiltinId::Matrix)), std::move(members));
}

Value Identity(Vm& vm, const Value& self, Args&) {
  Write(vm, self, Affine());
  return Value();
}

// The argument's transform is applied after this one. Both are read before anything is written, so
// a matrix can be concatenated with itself.
Value Concat(Vm& vm, const Value& self, Args& args) {
  Write(vm, self, Read(vm, self).Then(Read(vm, Arg(args, 0))));
  return Value();
}

Value Invert(Vm& vm, const Value& self, Args&) {
  const Affine m = Read(vm, self);
  // A NaN from a member that is no number fails the finite test below, so it too leads to the
  // identity.
  const double determinant = m.a * m.d - m.b * m.c;
  // A matrix that cannot be inverted becomes the identity.
  if (determinant == 0 || !std::isfinite(determinant)) {
    Write(vm, self, Affine());
    return Value();
  }
  // With a=2, d=4, tx=6, ty=8 and b=c=0 the determinant is 8, giving a=0.5, d=0.25, tx=-24/8=-3
  // and ty=-16/8=-2.
  Write(vm, self,
        {m.d / determinant, -m.b / determinant, -m.c / determinant, m.a / determinant,
         (m.c * m.ty - m.d * m.tx) / determinant, (m.b * m.tx - m.a * m.ty) / determinant});
  return Value();
}

// The angle is in radians. The turn is about the origin and moves the translation too: a quarter
// turn takes tx=10, ty=0 to about 0, 10.
Value Rotate(Vm& vm, const Value& self, Args& args) {
  const double angle = vm.ToNumber(Arg(args, 0));
  const double cos = std::cos(angle);
  const double sin = std::sin(angle);
  Write(vm, self, Read(vm, self).Then({cos, sin, -sin, cos, 0, 0}));
  return Value();
}

// Applied after the current transform, so b and d take the y factor, a and c the x factor, and tx
// and ty are scaled as well.
Value Scale(Vm& vm, const Value& self, Args& args) {
  Write(vm, self, Read(vm, self).Then({vm.ToNumber(Arg(args, 0)), 0, 0, vm.ToNumber(Arg(args, 1)), 0, 0}));
  return Value();
}

// Adding to tx and ty equals following with a pure translation. The other four members are still
// written back, now as numbers.
Value Translate(Vm& vm, const Value& self, Args& args) {
  Affine m = Read(vm, self);
  m.tx += vm.ToNumber(Arg(args, 0));
  m.ty += vm.ToNumber(Arg(args, 1));
  Write(vm, self, m);
  return Value();
}

// createBox(scaleX, scaleY, rotation, tx, ty): a translation left out is 0.
Value CreateBox(Vm& vm, const Value& self, Args& args) {
  const double sx = vm.ToNumber(Arg(args, 0));
  const double sy = vm.ToNumber(Arg(args, 1));
  // Unlike in createGradientBox, the rotation has no default here.
  const double angle = vm.ToNumber(Arg(args, 2));
  const double tx = args.size() > 3 ? vm.ToNumber(args[3]) : 0;
  const double ty = args.size() > 4 ? vm.ToNumber(args[4]) : 0;
  // This is the rotation followed by the scaling, so sx stretches along the final x axis, not
  // along the turned one.
  Write(vm, self, {sx * std::cos(angle), sy * std::sin(angle), -sx * std::sin(angle), sy * std::cos(angle), tx, ty});
  return Value();
}

// createGradientBox(width, height, rotation, x, y): the gradient square of 1638.4 twips
// stretched over the box; a rotation left out is 0.
Value CreateGradientBox(Vm& vm, const Value& self, Args& args) {
  const double width = vm.ToNumber(Arg(args, 0));
  const double height = vm.ToNumber(Arg(args, 1));
  const double angle = args.size() > 2 ? vm.ToNumber(args[2]) : 0;
  const double x = args.size() > 3 ? vm.ToNumber(args[3]) : 0;
  const double y = args.size() > 4 ? vm.ToNumber(args[4]) : 0;
  const double sx = width / 1638.4;
  const double sy = height / 1638.4;
  // The origin lands in the middle of the box: x=10 and width=200 give tx=110.
  Write(vm, self,
        {sx * std::cos(angle), sy * std::sin(angle), -sx * std::sin(angle), sy * std::cos(angle), x + width / 2,
         y + height / 2});
  return Value();
}

// Gives a new Point and leaves the argument as it was.
Value TransformPoint(Vm& vm, const Value& self, Args& args) {
  const Affine m = Read(vm, self);
  const double x = NumberMember(vm, Arg(args, 0), "x");
  const double y = NumberMember(vm, Arg(args, 0), "y");
  return NewPoint(vm, Value(m.a * x + m.c * y + m.tx), Value(m.b * x + m.d * y + m.ty));
}

// Leaves out tx and ty, as suits a distance between points: moving the matrix does not change the
// result.
Value DeltaTransformPoint(Vm& vm, const Value& self, Args& args) {
  const Affine m = Read(vm, self);
  const double x = NumberMember(vm, Arg(args, 0), "x");
  const double y = NumberMember(vm, Arg(args, 0), "y");
  return NewPoint(vm, Value(m.a * x + m.c * y), Value(m.b * x + m.d * y));
}

}  // namespace

// The constructor is kept under BuiltinId::Matrix because Clone fetches it from there, whatever a
// script later does to flash.geom.Matrix.
void InstallMatrix(Vm& vm, Object* geom) {
  const BuiltinClass matrix =
      DefineClass(vm, {.name = "Matrix", .call = SetMembers, .home = geom, .keepConstructor = BuiltinId::Matrix});
  DefineMembers(
      vm, matrix.prototype,
      {Method("toString", ToString), Method("clone", Clone), Method("identity", Identity), Method("concat", Concat),
       Method("invert", Invert), Method("rotate", Rotate), Method("scale", Scale), Method("translate", Translate),
       Method("createBox", CreateBox), Method("createGradientBox", CreateGradientBox),
       Method("transformPoint", TransformPoint), Method("deltaTransformPoint", DeltaTransformPoint)});
}

}  // namespace vela::avm1
