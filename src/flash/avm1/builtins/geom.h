#pragma once
// What the flash.geom classes share. They are plain objects with public members, so a script may
// store anything in them: constructors and clone keep what they are given, and the methods read
// the members as numbers each time, as the player does.

#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

// A member of `target` as a number.
double NumberMember(Vm& vm, const Value& target, const char* name);
// new flash.geom.Point(x, y)
Value NewPoint(Vm& vm, Value x, Value y);
// The colours a ColorTransform holds; none for anything else (color_transform.cpp).
const ColorTransform* ColorTransformOf(const Value& value);
// A new ColorTransform of `value`.
Value NewColorTransform(Vm& vm, const ColorTransform& value);

}  // namespace vela::avm1
