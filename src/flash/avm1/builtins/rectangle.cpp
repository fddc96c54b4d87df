// flash.geom.Rectangle of Flash 8 movies: a plain object with x, y, width and height, which
// BitmapData takes its areas from. As with Point, the members may hold anything; the methods
// read them as numbers each time.

#include <algorithm>

#include "flash/avm1/builtins/geom.h"

namespace vela::avm1 {

namespace {

// The four members of a rectangle as numbers at one moment. Changing a Box does nothing to the
// script object until Write stores it. A default Box is the empty rectangle at the origin, which
// SetEmpty and Intersection rely on.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  // Written as a negated test so that a width or height of NaN counts as empty too, as do zero and
  // negative sizes.
  bool Empty() const { return !(width > 0 && height > 0); }
};

Box Read(Vm& vm, const Value& rectangle) {
  return {NumberMember(vm, rectangle, "x"), NumberMember(vm, rectangle, "y"), NumberMember(vm, rectangle, "width"),
          NumberMember(vm, rectangle, "height")};
}

// Stores all four members as numbers, so a method that changes only one of them still replaces
// text or undefined in the others. A self that is not an object is ignored.
void Write(Vm& vm, const Value& rectangle, const Box& box) {
  if (!rectangle.IsObject()) return;
  vm.SetMember(rectangle.object, "x", Value(box.x));
  vm.SetMember(rectangle.object, "y", Value(box.y));
  vm.SetMember(rectangle.object, "width", Value(box.width));
  vm.SetMember(rectangle.object, "height", Value(box.height));
}

Value NewRectangle(Vm& vm, const Box& box) {
  return vm.Construct(Value(vm.Builtin(BuiltinId::Rectangle)),
                      {Value(box.x), Value(box.y), Value(box.width), Value(box.height)});
}

// Runs as the constructor and keeps the values as given; conversion waits until a method reads
// them.
Value SetMembers(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject()) return Value();
  // Without arguments every member is 0; with some, the ones left out are undefined.
  const char* names[] = {"x", "y", "width", "height"};
  for (std::size_t i = 0; i < 4; ++i) vm.SetMember(self.object, names[i], args.empty() ? Value(0.0) : Arg(args, i));
  return Value();
}

Value ToString(Vm& vm, const Value& self, Args&) {
  return Value("(x=" + vm.ToString(vm.Get(self, "x")) + ", y=" + vm.ToString(vm.Get(self, "y")) +
               ", w=" + vm.ToString(vm.Get(self, "width")) + ", h=" + vm.ToString(vm.Get(self, "height")) + ")");
}

// Hands over the raw members instead of using Read and NewRectangle, which would turn them into
// numbers.
Value Clone(Vm& vm, const Value& self, Args&) {
  return vm.Construct(Value(vm.Builtin(BuiltinId::Rectangle)),
                      {vm.Get(self, "x"), vm.Get(self, "y"), vm.Get(self, "width"), vm.Get(self, "height")});
}

Value IsEmpty(Vm& vm, const Value& self, Args&) { return Value(Read(vm, self).Empty()); }

Value SetEmpty(Vm& vm, const Value& self, Args&) {
  Write(vm, self, Box());
  return Value();
}

Value Contains(Vm& vm, const Value& self, Args& args) {
  const Box box = Read(vm, self);
  const double x = vm.ToNumber(Arg(args, 0));
  const double y = vm.ToNumber(Arg(args, 1));
  // The left and top edges are inside, the right and bottom ones are not. A rectangle at (0, 0) of
  // size 10 by 10 contains (0, 0) but not (10, 5). NaN in any value that is compared gives false.
  return Value(x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height);
}

Value ContainsPoint(Vm& vm, const Value& self, Args& args) {
  // Called by name, so a script that overrides contains changes this method as well.
  return vm.CallMethodNamed(self, "contains", {vm.Get(Arg(args, 0), "x"), vm.Get(Arg(args, 0), "y")});
}

Value Offset(Vm& vm, const Value& self, Args& args) {
  Box box = Read(vm, self);
  box.x += vm.ToNumber(Arg(args, 0));
  box.y += vm.ToNumber(Arg(args, 1));
  Write(vm, self, box);
  return Value();
}

Value Inflate(Vm& vm, const Value& self, Args& args) {
  Box box = Read(vm, self);
  const double dx = vm.ToNumber(Arg(args, 0));
  const double dy = vm.ToNumber(Arg(args, 1));
  // Each side moves outward, hence twice the amount on the size: (10, 10, 20, 20) inflated by 5
  // and 2 becomes (5, 8, 30, 24). Negative amounts shrink it, and nothing stops the size from
  // going below zero, which Empty counts as empty.
  Write(vm, self, {box.x - dx, box.y - dy, box.width + 2 * dx, box.height + 2 * dy});
  return Value();
}

// Only instances of the builtin Rectangle can be equal. Members are compared loosely and
// unconverted, and the first pair that differs ends the loop.
Value Equals(Vm& vm, const Value& self, Args& args) {
  const Value other = Arg(args, 0);
  if (!vm.InstanceOf(other, vm.Builtin(BuiltinId::Rectangle))) return Value(false);
  for (const char* name : {"x", "y", "width", "height"}) {
    if (!vm.LooseEquals(vm.Get(self, name), vm.Get(other, name))) return Value(false);
  }
  return Value(true);
}

Value Intersection(Vm& vm, const Value& self, Args& args) {
  const Box a = Read(vm, self);
  const Box b = Read(vm, Arg(args, 0));
  Box both;
  both.x = std::max(a.x, b.x);
  both.y = std::max(a.y, b.y);
  // The size is the nearer far edge less the farther near edge. For (0, 0, 10, 10) and (5, 5, 10,
  // 10) that is 10 - 5 = 5 each way. Rectangles that lie apart give a negative size and ones that
  // touch give 0, both of which end as the empty Box.
  both.width = std::min(a.x + a.width, b.x + b.width) - both.x;
  both.height = std::min(a.y + a.height, b.y + b.height) - both.y;
  // The inputs are tested as well as the result, because std::min returns its first argument when
  // the second is NaN, so a NaN width in b would vanish from the sum.
  return NewRectangle(vm, a.Empty() || b.Empty() || both.Empty() ? Box() : both);
}

Value Intersects(Vm& vm, const Value& self, Args& args) {
  const Box a = Read(vm, self);
  const Box b = Read(vm, Arg(args, 0));
  // The comparison is strict, so sharing an edge is not enough: with x from 0 to 10 and from 10 to
  // 15, 10 < 10 is false. This matches Intersection giving an empty rectangle for them.
  return Value(!a.Empty() && !b.Empty() && std::max(a.x, b.x) < std::min(a.x + a.width, b.x + b.width) &&
               std::max(a.y, b.y) < std::min(a.y + a.height, b.y + b.height));
}

Value Union(Vm& vm, const Value& self, Args& args) {
  const Box a = Read(vm, self);
  const Box b = Read(vm, Arg(args, 0));
  // An empty rectangle adds nothing, wherever it lies; taken into the sum, its position would
  // stretch the result. The other one is returned as a new object, and if both are empty that is
  // b.
  if (a.Empty()) return NewRectangle(vm, b);
  if (b.Empty()) return NewRectangle(vm, a);
  Box both;
  both.x = std::min(a.x, b.x);
  both.y = std::min(a.y, b.y);
  // For (0, 0, 10, 10) and (20, 5, 10, 10) the width is 30 - 0 = 30 and the height 15 - 0 = 15,
  // which includes the gap between them.
  both.width = std::max(a.x + a.width, b.x + b.width) - both.x;
  both.height = std::max(a.y + a.height, b.y + b.height) - both.y;
  return NewRectangle(vm, both);
}

// The edges: moving the left or top edge keeps the right or bottom one where it is.
Value GetLeft(Vm& vm, const Value& self, Args&) { return vm.Get(self, "x"); }

Value SetLeft(Vm& vm, const Value& self, Args& args) {
  Box box = Read(vm, self);
  const double left = vm.ToNumber(Arg(args, 0));
  // The width takes up the move: with x 10 and width 20, a left of 15 gives width 20 + 10 - 15 =
  // 15, and the right edge stays at 30. A left beyond the right edge gives a negative width.
  Write(vm, self, {left, box.y, box.width + box.x - left, box.height});
  return Value();
}

Value GetTop(Vm& vm, const Value& self, Args&) { return vm.Get(self, "y"); }

Value SetTop(Vm& vm, const Value& self, Args& args) {
  Box box = Read(vm, self);
  const double top = vm.ToNumber(Arg(args, 0));
  Write(vm, self, {box.x, top, box.width, box.height + box.y - top});
  return Value();
}

// Adds the raw members through vm.Add, while bottomRight adds them as numbers, so the two can
// differ when a member holds text.
Value GetRight(Vm& vm, const Value& self, Args&) { return vm.Add(vm.Get(self, "x"), vm.Get(self, "width")); }

// Changes the width alone and leaves x as it is, unconverted: with x 10, a right of 50 gives width
// 40.
Value SetRight(Vm& vm, const Value& self, Args& args) {
  if (self.IsObject())
    vm.SetMember(self.object, "width", Value(vm.ToNumber(Arg(args, 0)) - NumberMember(vm, self, "x")));
  return Value();
}

Value GetBottom(Vm& vm, const Value& self, Args&) { return vm.Add(vm.Get(self, "y"), vm.Get(self, "height")); }

Value SetBottom(Vm& vm, const Value& self, Args& args) {
  if (self.IsObject()) {
    vm.SetMember(self.object, "height", Value(vm.ToNumber(Arg(args, 0)) - NumberMember(vm, self, "y")));
  }
  return Value();
}

// The point is a new object, so changing it does not move the rectangle.
Value GetTopLeft(Vm& vm, const Value& self, Args&) {
  return NewPoint(vm, NumberMember(vm, self, "x"), NumberMember(vm, self, "y"));
}

Value GetBottomRight(Vm& vm, const Value& self, Args&) {
  const Box box = Read(vm, self);
  return NewPoint(vm, box.x + box.width, box.y + box.height);
}

// The size comes as a Point, with the width in x and the height in y.
Value GetSize(Vm& vm, const Value& self, Args&) {
  return NewPoint(vm, NumberMember(vm, self, "width"), NumberMember(vm, self, "height"));
}

}  // namespace

void InstallRectangle(Vm& vm, Object* geom) {
  const BuiltinClass rectangle =
      DefineClass(vm, {.name = "Rectangle", .call = SetMembers, .home = geom, .keepConstructor = BuiltinId::Rectangle});
  // topLeft, bottomRight and size are given a getter alone; the four edges have setters too.
  DefineMembers(
      vm, rectangle.prototype,
      {Method("toString", ToString), Method("clone", Clone), Method("isEmpty", IsEmpty), Method("setEmpty", SetEmpty),
       Method("contains", Contains), Method("containsPoint", ContainsPoint), Method("offset", Offset),
       Method("inflate", Inflate), Method("equals", Equals), Method("intersection", Intersection),
       Method("intersects", Intersects), Method("union", Union), Accessor("left", GetLeft, SetLeft),
       Accessor("top", GetTop, SetTop), Accessor("right", GetRight, SetRight), Accessor("bottom", GetBottom, SetBottom),
       Accessor("topLeft", GetTopLeft), Accessor("bottomRight", GetBottomRight), Accessor("size", GetSize)});
}

}  // namespace vela::avm1
