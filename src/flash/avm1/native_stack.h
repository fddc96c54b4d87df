#pragma once

namespace vela::avm1 {

// True when this thread's stack is close to its end. Scripts nest the interpreter natively (calls,
// try blocks), and a frame of it is large, so the call count alone cannot keep the stack safe.
bool NativeStackIsLow();

}  // namespace vela::avm1
