#pragma once
// What MovieClip shares with the other display classes (movie_clip.cpp).

#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

// blendMode of clips and text fields.
Value GetBlendMode(Vm& vm, const Value& self, Args& args);
Value SetBlendMode(Vm& vm, const Value& self, Args& args);
// Whether a depth given by a script is one objects can be made at.
bool ValidScriptDepth(double depth);

}  // namespace vela::avm1
