#pragma once
// What Color shares with flash.geom.Transform (color.cpp).

#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

// A clip keeps its colour transform in 16-bit fields, multipliers in 256ths: a value out of their
// range wraps round, and one that is not a number is 0.
double Wrapped16(double value);

}  // namespace vela::avm1
