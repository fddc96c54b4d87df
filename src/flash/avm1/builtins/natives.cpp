/*
 * Argument and object helpers for the built-in natives; SliceOf reads both its bounds through
 * Integer.
 */
#include "flash/avm1/builtins/natives.h"

#include <algorithm>
#include <cmath>

namespace vela::avm1 {

ArrayObject* AsArray(const Value& value) {
  if (value.IsObject() && value.object->kind == ObjectKind::Array) return static_cast<ArrayObject*>(value.object);
  return nullptr;
}

// Truncates toward zero, so -2.7 gives -2; infinities pass through and callers must clamp them.
double Integer(Vm& vm, const Value& value, double otherwise) {
  if (value.IsUndefined()) return otherwise;
  const double number = vm.ToNumber(value);
  return std::isnan(number) ? 0 : std::trunc(number);
}

// With size 5, (-3, -1) gives [2, 4), but (4, 1) stays {4, 1}: start may exceed end.
SliceRange SliceOf(Vm& vm, const Args& args, double size) {
  double start = Integer(vm, Arg(args, 0), 0);
  double end = Integer(vm, Arg(args, 1), size);
  if (start < 0) start = std::max(0.0, size + start);
  if (end < 0) end = std::max(0.0, size + end);
  return {std::min(start, size), std::min(end, size)};
}

// The number 0 only obtains a PrimitiveObject from ToObject; its value and prototype are then
// replaced.
Value Wrap(Vm& vm, Value primitive, Object* prototype, bool date) {
  auto* wrapper = static_cast<PrimitiveObject*>(vm.ToObject(Value(0.0)));
  wrapper->primitive = std::move(primitive);
  wrapper->isDate = date;
  wrapper->proto = prototype;
  return Value(static_cast<Object*>(wrapper));
}

}  // namespace vela::avm1
