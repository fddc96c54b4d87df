#pragma once
// Movies whose length is known, written by our own writer: 200 x 100 pixels at 12 frames a
// second, white, with a red bar 20 pixels wide that moves 3 pixels to the right with each frame
// of the timeline that holds it.

#include <cstdint>
#include <string>
#include <vector>

#include "flash/format/byte_stream.h"

namespace vela::test {

inline constexpr double kLengthRate = 12;
inline constexpr int kBarStep = 3;  // pixels a frame

// One frame whose clip plays the bar for 48 frames, looping; with `stopAtEnd`, stop() on its
// last frame.
Bytes ClipOnOneFrame(bool stopAtEnd);
// The bar on the main timeline's own 48 frames, for a shell to load.
Bytes BarMovie();
// One frame that loads `content` beside it into its clip "holder".
Bytes ShellLoading(const std::string& content);
// One frame whose video object "screen" shows the FLV file `video` beside it through NetStream.
Bytes PlayingVideo(const std::string& video);
// One frame whose clip starts `soundSeconds` of a 440 Hz tone as an event sound.
Bytes ClipStartingSound(double soundSeconds);
// A main timeline of 10 frames stopped by its script at frame 3, while a clip of 40 frames
// plays the bar.
Bytes StoppedWhileClipPlays();
// A clip of 3 frames whose frame 2 goes back to frame 1: it never shows its last frame.
Bytes NeverEnding();

// The left edge of the red bar in the middle row of an RGB picture `width` wide, in pixels; -1
// without one.
int BarLeft(const std::vector<std::uint8_t>& rgb, int width, int height);

}  // namespace vela::test
