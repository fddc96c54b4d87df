#pragma once
// Captures the frames of a Flash movie's range as numbered JPEG files for the image-sequence
// encode.

#include <cstdint>
#include <functional>
#include <string>

#include "core/result.h"
#include "flash/player/flash_player.h"
#include "driver/run_console.h"

namespace vela {

struct FrameCaptureRequest {
  std::string source;
  std::string origin;       // the movie `source` is a copy of; empty when it is the movie itself
  std::string frameFolder;  // with a trailing "/"
  double frameRate = 0;     // frames per second
  std::int64_t endMicroseconds = 0;
  std::int64_t startMicroseconds = 0;
  std::int32_t outputHeight = 0;  // used only when the movie has no size
  std::int32_t outputWidth = 0;
  std::int32_t sourceHeight = 0;
  std::int32_t sourceWidth = 0;
};

struct FrameCaptureHooks {
  RunConsole& console;
  std::function<bool()> cancelRequested;  // read after every frame
  std::function<void()> processEvents;    // keeps the windows alive between frames
};

enum class FrameCaptureOutcome { Captured, NoPlayer, Failed };

struct FrameCaptureResult {
  FrameCaptureOutcome outcome = FrameCaptureOutcome::Captured;
  int framesWritten = 0;
  std::string error;  // why a capture failed
};

// The frames of a movie's video that a range covers: from the frame the start is in to the last
// that begins before the end (the frame the start is in when the range is shorter than a frame;
// none when it ends before it starts), the first no earlier than frame 0. Frame n is the movie's
// picture after n + 1 ticks.
struct FrameRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
};
FrameRange FramesOfRange(double frameRate, std::int64_t startMicroseconds, std::int64_t endMicroseconds);

// Writes frames first..last of the range as swf000001.jpg, ... in a freshly emptied frame folder,
// with the progress text every tenth movie frame; the movie plays on past the last frame of its
// main timeline as a player shows it (the caller keeps the range within the longest a movie is
// converted). Stops after the frame in hand when cancel is requested.
FrameCaptureResult ExtractFrames(FlashPlayer* player, const FrameCaptureRequest& request, FrameCaptureHooks& hooks);

}  // namespace vela
