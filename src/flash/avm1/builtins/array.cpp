// Array: its methods and sort flags; the items themselves are kept by ArrayObject.

#include <algorithm>

#include "flash/avm1/builtins/natives.h"

namespace vela::avm1 {

namespace {

// Implements the script-visible Array methods directly on the item vector of an ArrayObject. Each
// native finds its receiver through AsArray and has its own answer for one that is no array, often
// an empty Value. Push, unshift, splice, sort and their like change the vector in place, while
// concat and slice build a new array. Methods that add items pass the item count to vm.CheckArray,
// and text built here goes through vm.Checked. InstallArray binds these functions to the class,
// and its flag constants are the numbers that Sort tests.
std::string Join(Vm& vm, ArrayObject& array, const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < array.items.size(); ++i) {
    if (i > 0) text += separator;
    const Value& item = array.items[i];
    if (!item.IsNullish()) text += vm.ToString(item);
    // Undefined turns into text from version 7 on, null in every version: 1, undefined, null joins
    // to "1,undefined,null" in 7 but to "1,,null" in 6.
    if (item.IsUndefined() && vm.Version() >= 7) text += "undefined";
    if (item.kind == Value::Kind::Null) text += "null";
    // Checked after each item, so growth is tested while the text is built, not once at the end.
    vm.Checked(text);
  }
  return text;
}

// Array(n) and new Array(n): n empty items; with other arguments, an array of them.
Value MakeArrayOf(Vm& vm, const Value&, Args& args) {
  if (args.size() == 1 && args[0].IsNumber()) {
    const double length = args[0].number;
    // An oversized or infinite length is reported as one past the limit, since casting such a
    // double to an integer could be undefined.
    if (length > static_cast<double>(vm.Limits().arrayItems)) vm.CheckArray(vm.Limits().arrayItems + 1);
    // Fractions are cut, so 2.7 gives 2 items; negative lengths and NaN fail the comparison and
    // give none.
    return Value(vm.MakeArray(std::vector<Value>(length >= 0 ? static_cast<std::size_t>(length) : 0)));
  }
  return Value(vm.MakeArray(args));
}

Value Push(Vm& vm, const Value& self, Args& args) {
  ArrayObject* array = AsArray(self);
  if (!array) return Value();
  vm.CheckArray(array->items.size() + args.size());
  array->items.insert(array->items.end(), args.begin(), args.end());
  return Value(static_cast<double>(array->items.size()));
}

Value Pop(Vm&, const Value& self, Args&) {
  ArrayObject* array = AsArray(self);
  if (!array || array->items.empty()) return Value();
  // Copied before pop_back, which destroys the item that back() refers to.
  Value last = array->items.back();
  array->items.pop_back();
  return last;
}

Value Shift(Vm&, const Value& self, Args&) {
  ArrayObject* array = AsArray(self);
  if (!array || array->items.empty()) return Value();
  Value first = array->items.front();
  array->items.erase(array->items.begin());
  return first;
}

Value Unshift(Vm& vm, const Value& self, Args& args) {
  ArrayObject* array = AsArray(self);
  if (!array) return Value();
  vm.CheckArray(array->items.size() + args.size());
  // The arguments keep their order: unshift(1, 2) on [3] gives [1, 2, 3].
  array->items.insert(array->items.begin(), args.begin(), args.end());
  return Value(static_cast<double>(array->items.size()));
}

Value JoinItems(Vm& vm, const Value& self, Args& args) {
  ArrayObject* array = AsArray(self);
  if (!array) return Value();
  const Value separator = Arg(args, 0);
  return Value(Join(vm, *array, separator.IsUndefined() ? "," : vm.ToString(separator)));
}

Value ToString(Vm& vm, const Value& self, Args&) {
  ArrayObject* array = AsArray(self);
  return array ? Value(Join(vm, *array, ",")) : Value("");
}

Value Reverse(Vm&, const Value& self, Args&) {
  if (ArrayObject* array = AsArray(self)) std::reverse(array->items.begin(), array->items.end());
  return self;
}

Value Concat(Vm& vm, const Value& self, Args& args) {
  ArrayObject* array = AsArray(self);
  // Works on a copy, so the receiver stays unchanged; one that is no array adds nothing to the
  // result.
  std::vector<Value> items = array ? array->items : std::vector<Value>{};
  for (const Value& arg : args) {
    // Array arguments are opened one level only: [1].concat([2, [3]]) gives 1, 2 and the inner
    // array [3].
    if (ArrayObject* other = AsArray(arg)) {
      items.insert(items.end(), other->items.begin(), other->items.end());
    } else {
      items.push_back(arg);
    }
    vm.CheckArray(items.size());
  }
  return Value(vm.MakeArray(std::move(items)));
}

Value Slice(Vm& vm, const Value& self, Args& args) {
  ArrayObject* array = AsArray(self);
  if (!array) return Value();
  const auto [start, end] = SliceOf(vm, args, static_cast<double>(array->items.size()));
  std::vector<Value> items;
  // A reversed range must not reach assign, so it leaves the result empty.
  if (end > start)
    items.assign(array->items.begin() + static_cast<long>(start), array->items.begin() + static_cast<long>(end));
  return Value(vm.MakeArray(std::move(items)));
}

Value Splice(Vm& vm, const Value& self, Args& args) {
  ArrayObject* array = AsArray(self);
  if (!array || args.empty()) return Value();
  const double size = static_cast<double>(array->items.size());
  double start = Integer(vm, Arg(args, 0), 0);
  // A negative start counts back from the end. With 5 items, splice(-2, 9) starts at 3, and the
  // count is then cut from 9 to 2.
  if (start < 0) start = std::max(0.0, size + start);
  start = std::min(start, size);
  double count = args.size() > 1 ? Integer(vm, args[1], 0) : size - start;
  count = std::clamp(count, 0.0, size - start);
  const auto from = array->items.begin() + static_cast<long>(start);
  // The removed items must be copied out before the erase below.
  std::vector<Value> removed(from, from + static_cast<long>(count));
  array->items.erase(from, from + static_cast<long>(count));
  if (args.size() > 2) {
    vm.CheckArray(array->items.size() + args.size());
    // The position is worked out again because the erase invalidated `from`.
    array->items.insert(array->items.begin() + static_cast<long>(start), args.begin() + 2, args.end());
  }
  return Value(vm.MakeArray(std::move(removed)));
}

Value Sort(Vm& vm, const Value& self, Args& args) {
  ArrayObject* array = AsArray(self);
  if (!array) return Value();
  const Value compare = Arg(args, 0);
  // The flags are bits of one number, so 18 sorts numerically and descending.
  const bool numeric = compare.IsNumber() && (ToInt32(compare.number) & 16);
  const bool descending = compare.IsNumber() && (ToInt32(compare.number) & 2);
  // Comparing can call a script function, so the sort runs on a copy; the result then replaces
  // whatever the array holds by that time.
  std::vector<Value> items = array->items;
  std::stable_sort(items.begin(), items.end(), [&](const Value& x, const Value& y) {
    // A negative answer puts x first; zero or NaN does not, and the stable sort keeps the order of
    // equal items.
    if (compare.IsObject()) return vm.ToNumber(vm.Call(compare, Value(), {x, y})) < 0;
    const bool less = numeric ? vm.ToNumber(x) < vm.ToNumber(y) : vm.ToString(x) < vm.ToString(y);
    // The operands are swapped, not the result negated: equal items must compare false both ways,
    // as stable_sort requires.
    if (descending) return numeric ? vm.ToNumber(y) < vm.ToNumber(x) : vm.ToString(y) < vm.ToString(x);
    return less;
  });
  array->items = std::move(items);
  return self;
}

}  // namespace

void InstallArray(Vm& vm) {
  const BuiltinClass array = DefineClass(
      vm, {.name = "Array", .call = MakeArrayOf, .construct = MakeArrayOf, .keepPrototype = BuiltinId::ArrayPrototype});
  DefineMembers(vm, array.prototype,
                {Method("push", Push), Method("pop", Pop), Method("shift", Shift), Method("unshift", Unshift),
                 Method("join", JoinItems), Method("toString", ToString), Method("reverse", Reverse),
                 Method("concat", Concat), Method("slice", Slice), Method("splice", Splice), Method("sort", Sort)});
  // Sort tests 2 and 16 as literals, so DESCENDING and NUMERIC must change together with it.
  DefineMembers(
      vm, array.constructor,
      {Constant("CASEINSENSITIVE", Value(1)), Constant("DESCENDING", Value(2)), Constant("UNIQUESORT", Value(4)),
       Constant("RETURNINDEXEDARRAY", Value(8)), Constant("NUMERIC", Value(16))});
}

}  // namespace vela::avm1
