// flash.geom.Point of Flash 8 movies.

#include <cmath>

#include "flash/avm1/builtins/geom.h"

namespace vela::avm1 {

namespace {

// Runs as the constructor. Values are stored as given, without conversion. With no arguments both
// members are 0, but new Point(5) leaves y undefined, since only an empty list selects the zeros.
Value SetCoordinates(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject()) return Value();
  vm.SetMember(self.object, "x", args.empty() ? Value(0.0) : args[0]);
  vm.SetMember(self.object, "y", args.empty() ? Value(0.0) : Arg(args, 1));
  return Value();
}

Value ToString(Vm& vm, const Value& self, Args&) {
  return Value("(x=" + vm.ToString(vm.Get(self, "x")) + ", y=" + vm.ToString(vm.Get(self, "y")) + ")");
}

// Passes the members on unconverted, so text or undefined in x or y is still that in the copy.
Value Clone(Vm& vm, const Value& self, Args&) { return NewPoint(vm, vm.Get(self, "x"), vm.Get(self, "y")); }

// The members go to vm.Add as they are, unlike in Subtract, which reads them as numbers first.
// Replacing this with plain addition of doubles would change the result for members that hold
// text.
Value Add(Vm& vm, const Value& self, Args& args) {
  const Value other = Arg(args, 0);
  return NewPoint(vm, vm.Add(vm.Get(self, "x"), vm.Get(other, "x")), vm.Add(vm.Get(self, "y"), vm.Get(other, "y")));
}

Value Subtract(Vm& vm, const Value& self, Args& args) {
  const Value other = Arg(args, 0);
  return NewPoint(vm, Value(NumberMember(vm, self, "x") - NumberMember(vm, other, "x")),
                  Value(NumberMember(vm, self, "y") - NumberMember(vm, other, "y")));
}

// The argument must be an instance of the builtin Point; an object that merely has x and y is
// never equal. The members are then compared loosely, without being converted first.
Value Equals(Vm& vm, const Value& self, Args& args) {
  const Value other = Arg(args, 0);
  if (!vm.InstanceOf(other, vm.Builtin(BuiltinId::Point))) return Value(false);
  return Value(vm.LooseEquals(vm.Get(self, "x"), vm.Get(other, "x")) &&
               vm.LooseEquals(vm.Get(self, "y"), vm.Get(other, "y")));
}

Value Offset(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject()) return Value();
  vm.SetMember(self.object, "x", Value(NumberMember(vm, self, "x") + vm.ToNumber(Arg(args, 0))));
  vm.SetMember(self.object, "y", Value(NumberMember(vm, self, "y") + vm.ToNumber(Arg(args, 1))));
  return Value();
}

// A point of no length, or of a length that is not a number, stays as it is.
Value Normalize(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject()) return Value();
  // Read as a member, so a length that a script has put in place of the accessor is the one used.
  const double length = vm.ToNumber(vm.Get(self, "length"));
  if (!(length > 0)) return Value();
  // The scale is settled before x is written, because the length accessor works from the current x
  // and y. For (3, 4) the length is 5, so normalize(10) gives a scale of 2 and the point (6, 8).
  const double scale = vm.ToNumber(Arg(args, 0)) / length;
  vm.SetMember(self.object, "x", Value(NumberMember(vm, self, "x") * scale));
  vm.SetMember(self.object, "y", Value(NumberMember(vm, self, "y") * scale));
  return Value();
}

// Worked out afresh on each read, so it follows any change of x or y. std::hypot avoids overflow
// when the squares would be too large for a double.
Value GetLength(Vm& vm, const Value& self, Args&) {
  return Value(std::hypot(NumberMember(vm, self, "x"), NumberMember(vm, self, "y")));
}

// Goes through the script method subtract of the first argument and the length of its result, so
// overrides of either take part. For (1, 1) and (4, 5) the difference is (-3, -4) and the distance
// 5.
Value Distance(Vm& vm, const Value&, Args& args) {
  const Value difference = vm.CallMethodNamed(Arg(args, 0), "subtract", {Arg(args, 1)});
  return vm.Get(difference, "length");
}

// interpolate(a, b, f): f of the way from b to a.
Value Interpolate(Vm& vm, const Value&, Args& args) {
  const Value a = Arg(args, 0);
  const Value b = Arg(args, 1);
  const double f = vm.ToNumber(Arg(args, 2));
  const double bx = NumberMember(vm, b, "x");
  const double by = NumberMember(vm, b, "y");
  // With f at 1 the result is a, and at 0 it is b. Between x values of 10 in a and 0 in b, an f of
  // 0.25 gives 2.5. f is not limited to that range, so others extend the line beyond the two
  // points.
  return NewPoint(vm, Value(bx + (NumberMember(vm, a, "x") - bx) * f), Value(by + (NumberMember(vm, a, "y") - by) * f));
}

// The angle is in radians, as std::cos and std::sin take it.
Value Polar(Vm& vm, const Value&, Args& args) {
  const double length = vm.ToNumber(Arg(args, 0));
  const double angle = vm.ToNumber(Arg(args, 1));
  return NewPoint(vm, Value(length * std::cos(angle)), Value(length * std::sin(angle)));
}

}  // namespace

void InstallPoint(Vm& vm, Object* geom) {
  const BuiltinClass point =
      DefineClass(vm, {.name = "Point", .call = SetCoordinates, .home = geom, .keepConstructor = BuiltinId::Point});
  DefineMembers(vm, point.prototype,
                {Method("toString", ToString), Method("clone", Clone), Method("add", Add), Method("subtract", Subtract),
                 Method("equals", Equals), Method("offset", Offset), Method("normalize", Normalize),
                 Accessor("length", GetLength)});
  // These belong to the constructor and work from their arguments alone, without reading self.
  DefineMembers(vm, point.constructor,
                {Method("distance", Distance), Method("interpolate", Interpolate), Method("polar", Polar)});
}

}  // namespace vela::avm1
