#pragma once
// AsBroadcaster, whose listener methods Stage, Key and Mouse share (broadcaster.cpp).

#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

// Gives `target` the listener methods and its own empty `_listeners`.
void MakeBroadcaster(Vm& vm, Object* target);

}  // namespace vela::avm1
