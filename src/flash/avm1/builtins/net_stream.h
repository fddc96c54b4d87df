#pragma once
// NetConnection, NetStream and Video: video files beside the movie that scripts play
// (net_stream.cpp).

#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

// The streams playing move on to the clock's time.
void AdvanceStreams(Vm& vm);
// The clock's time, in seconds, until which the streams playing go on; 0 when none plays.
double VideoPlaysUntil(Vm& vm);

}  // namespace vela::avm1
