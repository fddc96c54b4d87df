// flash.geom.Rectangle of Flash 8 movies: a plain object with x, y, width and height, which
// BitmapData takes its areas from. As with Point, the members may hold anything; the methods
// read them as numbers each time.

#include <algorithm>

#include "flash/avm1/geom_objects.h"

namespace vela::avm1 {

namespace {

double Number(Vm& vm, const Value& target, const char* name) { return vm.ToNumber(vm.Get(target, name)); }

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  // Written as a negation so that a NaN width or height counts as empty too.
  bool Empty() const { return !(width > 0 && height > 0); }
};

// Braces evaluate left to right, so the members are read and converted in the order x, y, width,
// height.
Box Read(Vm& vm, const Value& rectangle) {
  return {Number(vm, rectangle, "x"), Number(vm, rectangle, "y"), Number(vm, rectangle, "width"),
          Number(vm, rectangle, "height")};
}

void Write(Vm& vm, const Value& rectangle, const Box& box) {
  // On anything but an object the methods that change the rectangle do nothing.
  if (!rectangle.IsObject()) return;
  vm.SetMember(rectangle.object, "x", Value(box.x));
  vm.SetMember(rectangle.object, "y", Value(box.y));
  vm.SetMember(rectangle.object, "width", Value(box.width));
  vm.SetMember(rectangle.object, "height", Value(box.height));
}

Value NewRectangle(Vm& vm, const Box& box) {
  return vm.Construct(Value(vm.Builtin("flash.geom.Rectangle")),
                      {Value(box.x), Value(box.y), Value(box.width), Value(box.height)});
}

Value NewPoint(Vm& vm, double x, double y) {
  return vm.Construct(Value(vm.Builtin("flash.geom.Point")), {Value(x), Value(y)});
}

}  // namespace

void InstallRectangle(Vm& vm, Object* geom) {
  FunctionObject* rectangle = DefineGeomClass(vm, geom, "Rectangle", [](Vm& vm, Value self, std::vector<Value>& args) {
    if (!self.IsObject()) return Value();
    // Without arguments every member is 0; with some, the ones left out are undefined.
    const char* names[] = {"x", "y", "width", "height"};
    // Arguments are stored unconverted: Rectangle(5) sets x to 5 and leaves the other three
    // undefined.
    for (std::size_t i = 0; i < 4; ++i) vm.SetMember(self.object, names[i], args.empty() ? Value(0.0) : Arg(args, i));
    return Value();
  });
  Object* proto = PrototypeOf(vm, rectangle);
  DefineMethod(vm, proto, "toString", [](Vm& vm, Value self, std::vector<Value>&) {
    return Value("(x=" + vm.ToString(vm.Get(self, "x")) + ", y=" + vm.ToString(vm.Get(self, "y")) +
                 ", w=" + vm.ToString(vm.Get(self, "width")) + ", h=" + vm.ToString(vm.Get(self, "height")) + ")");
  });
  // Copies the members as they are, without Read, so one that holds text is not turned into a
  // number on the way.
  DefineMethod(vm, proto, "clone", [](Vm& vm, Value self, std::vector<Value>&) {
    return vm.Construct(Value(vm.Builtin("flash.geom.Rectangle")),
                        {vm.Get(self, "x"), vm.Get(self, "y"), vm.Get(self, "width"), vm.Get(self, "height")});
  });
  DefineMethod(vm, proto, "isEmpty",
               [](Vm& vm, Value self, std::vector<Value>&) { return Value(Read(vm, self).Empty()); });
  DefineMethod(vm, proto, "setEmpty", [](Vm& vm, Value self, std::vector<Value>&) {
    Write(vm, self, Box());
    return Value();
  });
  DefineMethod(vm, proto, "contains", [](Vm& vm, Value self, std::vector<Value>& args) {
    const Box box = Read(vm, self);
    const double x = vm.ToNumber(Arg(args, 0));
    const double y = vm.ToNumber(Arg(args, 1));
    // The left and top edges are inside, the right and bottom ones outside: with x 10 and width
    // 20, 10 is in and 30 is not. A NaN anywhere fails its comparison and gives false, and a width
    // or height of 0 contains nothing.
    return Value(x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height);
  });
  DefineMethod(vm, proto, "containsPoint", [](Vm& vm, Value self, std::vector<Value>& args) {
    // Hands over the point's members unconverted; `contains` turns them into numbers and decides
    // about the edges.
    return vm.CallMethodNamed(self, "contains", {vm.Get(Arg(args, 0), "x"), vm.Get(Arg(args, 0), "y")});
  });
  DefineMethod(vm, proto, "offset", [](Vm& vm, Value self, std::vector<Value>& args) {
    Box box = Read(vm, self);
    box.x += vm.ToNumber(Arg(args, 0));
    box.y += vm.ToNumber(Arg(args, 1));
    // Writes all four members back, so width and height become numbers even though only the
    // position moves.
    Write(vm, self, box);
    return Value();
  });
  DefineMethod(vm, proto, "inflate", [](Vm& vm, Value self, std::vector<Value>& args) {
    Box box = Read(vm, self);
    const double dx = vm.ToNumber(Arg(args, 0));
    const double dy = vm.ToNumber(Arg(args, 1));
    // Grows by dx and dy on both sides, so the centre stays: 10, 10, 20, 20 inflated by 5 and 3
    // becomes 5, 7, 30, 26. Negative amounts shrink it, and nothing stops the size from falling
    // below 0, which then counts as empty.
    Write(vm, self, {box.x - dx, box.y - dy, box.width + 2 * dx, box.height + 2 * dy});
    return Value();
  });
  DefineMethod(vm, proto, "equals", [rectangle](Vm& vm, Value self, std::vector<Value>& args) {
    const Value other = Arg(args, 0);
    if (!vm.InstanceOf(other, rectangle)) return Value(false);
    for (const char* name : {"x", "y", "width", "height"}) {
      // Compares the members as they are held, not as Read's numbers, and stops at the first that
      // differs.
      if (!vm.LooseEquals(vm.Get(self, name), vm.Get(other, name))) return Value(false);
    }
    return Value(true);
  });
  DefineMethod(vm, proto, "intersection", [](Vm& vm, Value self, std::vector<Value>& args) {
    const Box a = Read(vm, self);
    const Box b = Read(vm, Arg(args, 0));
    Box both;
    both.x = std::max(a.x, b.x);
    both.y = std::max(a.y, b.y);
    // The size is the nearer far edge minus the start, so x and y must be set first. For 0, 0, 10,
    // 10 and 6, 4, 10, 10 this gives 6, 4, 4, 6; rectangles that lie apart give a negative size.
    both.width = std::min(a.x + a.width, b.x + b.width) - both.x;
    both.height = std::min(a.y + a.height, b.y + b.height) - both.y;
    // Testing `both` alone would not do: std::min and std::max return their first argument when
    // the second is NaN, so a NaN width in b would vanish from the result. Any empty case gives a
    // rectangle of zeros, not one at the place where the two touch.
    return NewRectangle(vm, a.Empty() || b.Empty() || both.Empty() ? Box() : both);
  });
  DefineMethod(vm, proto, "intersects", [](Vm& vm, Value self, std::vector<Value>& args) {
    const Box a = Read(vm, self);
    const Box b = Read(vm, Arg(args, 0));
    // The comparisons are strict, so rectangles that only share an edge do not intersect: 0 to 10
    // and 10 to 20 fail at 10 < 10.
    return Value(!a.Empty() && !b.Empty() && std::max(a.x, b.x) < std::min(a.x + a.width, b.x + b.width) &&
                 std::max(a.y, b.y) < std::min(a.y + a.height, b.y + b.height));
  });
  DefineMethod(vm, proto, "union", [](Vm& vm, Value self, std::vector<Value>& args) {
    const Box a = Read(vm, self);
    const Box b = Read(vm, Arg(args, 0));
    // An empty rectangle must not stretch the result towards its position, so the other is
    // returned as a new object. When both are empty, the result has the numbers of b, position
    // included.
    if (a.Empty()) return NewRectangle(vm, b);
    if (b.Empty()) return NewRectangle(vm, a);
    Box both;
    both.x = std::min(a.x, b.x);
    both.y = std::min(a.y, b.y);
    // The farther edge minus the joint start: 0, 0, 10, 10 and 20, 5, 10, 10 give 0, 0, 30, 15,
    // the gap between them included.
    both.width = std::max(a.x + a.width, b.x + b.width) - both.x;
    both.height = std::max(a.y + a.height, b.y + b.height) - both.y;
    return NewRectangle(vm, both);
  });
  // The edges: moving the left or top edge keeps the right or bottom one where it is.
  DefineAccessor(
      vm, proto, "left", [](Vm& vm, Value self, std::vector<Value>&) { return vm.Get(self, "x"); },
      [](Vm& vm, Value self, std::vector<Value>& args) {
        Box box = Read(vm, self);
        const double left = vm.ToNumber(Arg(args, 0));
        // With x 10 and width 20, a left of 15 gives width 20 + 10 - 15 = 15, and the right edge
        // stays at 30. A left of 40 goes past it and gives width -10.
        Write(vm, self, {left, box.y, box.width + box.x - left, box.height});
        return Value();
      });
  DefineAccessor(
      vm, proto, "top", [](Vm& vm, Value self, std::vector<Value>&) { return vm.Get(self, "y"); },
      [](Vm& vm, Value self, std::vector<Value>& args) {
        Box box = Read(vm, self);
        const double top = vm.ToNumber(Arg(args, 0));
        // The same sum downwards: y 10 and height 20 with a top of 4 give height 26, and the
        // bottom stays at 30.
        Write(vm, self, {box.x, top, box.width, box.height + box.y - top});
        return Value();
      });
  DefineAccessor(
      vm, proto, "right",
      [](Vm& vm, Value self, std::vector<Value>&) { return vm.Add(vm.Get(self, "x"), vm.Get(self, "width")); },
      [](Vm& vm, Value self, std::vector<Value>& args) {
        // Only the width is written, so x stays and the other members keep what they hold, unlike
        // the setter of `left`, which writes all four as numbers. With x 10, a right of 25 gives
        // width 15.
        if (self.IsObject())
          vm.SetMember(self.object, "width", Value(vm.ToNumber(Arg(args, 0)) - Number(vm, self, "x")));
        return Value();
      });
  DefineAccessor(
      vm, proto, "bottom",
      [](Vm& vm, Value self, std::vector<Value>&) { return vm.Add(vm.Get(self, "y"), vm.Get(self, "height")); },
      [](Vm& vm, Value self, std::vector<Value>& args) {
        // As for `right`, the start stays and only the size changes; y is read as a number just
        // for the subtraction.
        if (self.IsObject()) {
          vm.SetMember(self.object, "height", Value(vm.ToNumber(Arg(args, 0)) - Number(vm, self, "y")));
        }
        return Value();
      });
  // Each read builds a new Point, so changing that point does not move the rectangle. This holds
  // for `bottomRight` and `size` too.
  DefineAccessor(vm, proto, "topLeft", [](Vm& vm, Value self, std::vector<Value>&) {
    return NewPoint(vm, Number(vm, self, "x"), Number(vm, self, "y"));
  });
  DefineAccessor(vm, proto, "bottomRight", [](Vm& vm, Value self, std::vector<Value>&) {
    const Box box = Read(vm, self);
    // Adds the members as numbers, whereas `right` and `bottom` pass them unconverted to vm.Add.
    return NewPoint(vm, box.x + box.width, box.y + box.height);
  });
  DefineAccessor(vm, proto, "size", [](Vm& vm, Value self, std::vector<Value>&) {
    // The point's x carries the width and its y the height.
    return NewPoint(vm, Number(vm, self, "width"), Number(vm, self, "height"));
  });
}

}  // namespace vela::avm1
