#pragma once
// What the natives of the built-in classes share: arrays and wrapped primitives as they see them.

#include <string>
#include <string_view>

#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

// The array a value is; none for anything else.
ArrayObject* AsArray(const Value& value);
// An integer argument as the player takes it: `otherwise` when not given, 0 for what is no number.
double Integer(Vm& vm, const Value& value, double otherwise);
// What slice(start, end) of Array and String takes of `size` items: [start, end), negative
// numbers counting from the end, both within the items.
struct SliceRange {
  double start = 0;
  double end = 0;
};
SliceRange SliceOf(Vm& vm, const Args& args, double size);
// The global parseInt(text, radix).
Value ParseInt(Vm& vm, const Value& self, Args& args);
// Text as escape() writes it: every byte but letters and digits as %XX.
std::string EscapeUrl(std::string_view text);
// A String, Number, Boolean or Date object around `primitive`.
Value Wrap(Vm& vm, Value primitive, Object* prototype, bool date = false);

}  // namespace vela::avm1
