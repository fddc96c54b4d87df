#pragma once
// Media files made for a test by the ffmpeg program from its synthetic sources.

#include <string>

namespace vela::test {

// A video of `seconds` at `size` and `rate` frames per second (key frames every two seconds),
// with a sine tone when `sound`. False when ffmpeg failed.
bool MakeVideo(const std::string& path, int seconds, int rate, bool sound, const std::string& size = "320x240");
// A sound-only file of `seconds`.
bool MakeSound(const std::string& path, int seconds);

}  // namespace vela::test
