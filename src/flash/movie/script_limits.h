#pragma once
// The bounds a script runtime keeps its scripts within, whatever a movie does.

#include <cstddef>
#include <cstdint>

namespace vela {

// Bounds of everything a script may do; a script past one is stopped and the movie goes on.
struct ScriptLimits {
  std::uint64_t actionsPerTick = 2'000'000;
  int callDepth = 256;
  std::size_t stringBytes = 8u << 20;
  std::size_t arrayItems = 1u << 20;
  std::size_t objects = 2'000'000;
  std::size_t bitmapPixels = 1u << 26;  // of all the bitmaps scripts made, taken together
};

}  // namespace vela
