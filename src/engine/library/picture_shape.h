#pragma once
// How a stored picture is meant to be shown: the turn a phone asks for (display matrix or
// "rotate" tag), the shape of its pixels, and the size it has once turned and made square.

#include "engine/library/job.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace vela::engine {

// The clockwise turn that shows the stream upright: 0, 90, 180 or 270.
int ClockwiseRotation(const AVStream* stream);

// Width against height of the stream's pixels, from the container or else the codec; 1:1 when
// neither tells.
AVRational PixelAspect(AVFormatContext* context, AVStream* stream);

// A picture of `width` by `height` stored pixels as it is shown: square pixels (the height kept,
// the width stretched or narrowed), turned by `rotation`, each side even.
FrameSize DisplaySize(int width, int height, AVRational pixelAspect, int rotation);

}  // namespace vela::engine
