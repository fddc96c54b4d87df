#pragma once
// The frame rate a job writes: the one asked for, or, when the device's rates are known, the
// source's own rate where the device plays it and it is no faster than the one asked for.

#include <optional>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

namespace vela::engine {

// `asked` is "-r" (absent: the source's rate); `deviceRates` the "-rates" list.
AVRational ChooseFrameRate(AVRational source, std::optional<AVRational> asked,
                           const std::vector<AVRational>& deviceRates);

}  // namespace vela::engine
