#pragma once
// Helpers for the native functions of the library: arguments with their defaults, and the
// object a method was called on as the kind it needs.

#include <cmath>
#include <span>
#include <string>

#include "flash/avm2/vm.h"

namespace vela::avm2 {

using Args = std::span<const Value>;

// Parameters with a default take it only when the argument is missing: an undefined argument
// converts as any other (to NaN, to 0), as a typed parameter of the player's does.
inline double NumberArg(Vm& vm, Args args, std::size_t index, double otherwise) {
  return index < args.size() ? vm.ToNumber(args[index]) : otherwise;
}

inline std::int32_t IntArg(Vm& vm, Args args, std::size_t index, std::int32_t otherwise) {
  return index < args.size() ? vm.ToInt32(args[index]) : otherwise;
}

inline std::u16string TextArg(Vm& vm, Args args, std::size_t index, std::u16string_view otherwise) {
  return index < args.size() && !args[index].IsUndefined() ? vm.ToText(args[index]) : std::u16string(otherwise);
}

// A parameter of type String with a default: given as undefined or null it is null, whose text
// is "null".
inline std::u16string StringParam(Vm& vm, Args args, std::size_t index, std::u16string_view otherwise) {
  if (index >= args.size()) return std::u16string(otherwise);
  return args[index].IsNullish() ? std::u16string(u"null") : vm.ToText(args[index]);
}

// The receiver as a C++ kind of object (checked by `kind`), or TypeError #1034 as the player
// throws when a method is called on an object of another class.
template <typename T>
T* ThisAs(Vm& vm, const Value& self, ObjectKind kind, std::u16string_view className) {
  if (!self.IsObject() || self.AsObject()->Kind() != kind) {
    vm.Throw(ErrorType::kTypeError, 1034, {vm.Describe(self), className});
  }
  return static_cast<T*>(self.AsObject());
}

// Integers of the methods that take a position, clamped as the language clamps them: negative
// counts from `length`, NaN is 0.
inline double ClampIndex(double position, double length) {
  if (std::isnan(position)) return 0;
  position = std::trunc(position);
  if (position < 0) return std::max(0.0, length + position);
  return std::min(position, length);
}

// Math's constants and functions, which Number has too.
void DeclareMathMembers(ClassBuilder& c);

// Whether a value is a function the machine can call.
inline bool IsCallable(const Value& value) {
  return value.IsObject() &&
         (value.AsObject()->Kind() == ObjectKind::kFunction || value.AsObject()->Kind() == ObjectKind::kClass);
}

}  // namespace vela::avm2
