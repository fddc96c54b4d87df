#include "driver/frame_capture.h"

#include <cmath>
#include <filesystem>

#include "core/file_utils.h"
#include "core/time_text.h"

namespace vela {

FrameRange FramesOfRange(double frameRate, std::int64_t startMicroseconds, std::int64_t endMicroseconds) {
  const double rate = frameRate > 0 ? frameRate : kFallbackFlashFrameRate;
  // Frames that begin before the end; an end a rounding short of a frame's start is that start.
  constexpr double kRounding = 1e-6;
  FrameRange range;
  range.first = static_cast<std::int64_t>(std::trunc(static_cast<double>(startMicroseconds) * rate / 1e6));
  range.last = static_cast<std::int64_t>(std::ceil(static_cast<double>(endMicroseconds) * rate / 1e6 - kRounding)) - 1;
  if (range.first < 0) range.first = 0;
  // A range no longer than a frame holds the frame it starts in; one that ends before it starts
  // (a start past the longest a movie is converted) holds none.
  range.last = endMicroseconds < startMicroseconds ? range.first - 1 : std::max(range.last, range.first);
  return range;
}

FrameCaptureResult ExtractFrames(FlashPlayer* player, const FrameCaptureRequest& request, FrameCaptureHooks& hooks) {
  FrameCaptureResult result;
  if (player == nullptr || !player->CreateFlashControl()) {
    hooks.console.AppendLog("Can not create flash play control. Please install FLASH at first!");
    result.outcome = FrameCaptureOutcome::NoPlayer;
    return result;
  }

  DeleteFiles(request.frameFolder, "*.jpg");
  std::error_code error;
  std::filesystem::create_directories(request.frameFolder, error);

  const FrameRange range = FramesOfRange(request.frameRate, request.startMicroseconds, request.endMicroseconds);
  const std::int64_t first = range.first;
  const std::int64_t last = range.last;

  hooks.console.AppendLog("Extract Frame Images From Swf File.");
  hooks.console.AppendLog("");

  if (const Status loaded = player->LoadMovie(request.source, request.origin); !loaded) {
    result.outcome = FrameCaptureOutcome::Failed;
    result.error = loaded.message();
    return result;
  }
  // The pictures keep the movie's shape at the output width; the encode scales and pads them.
  int playerHeight = request.outputHeight;
  if (request.sourceWidth > 0 && request.sourceHeight > 0) {
    playerHeight =
        static_cast<int>(static_cast<std::int64_t>(request.outputWidth) * request.sourceHeight / request.sourceWidth);
  }
  player->SetPlayerSize(request.outputWidth, playerHeight);

  // Frame n of the video is the picture after n + 1 ticks of the movie, however many frames its
  // main timeline has.
  for (std::int64_t frame = first; frame <= last; ++frame) {
    const int fileIndex = static_cast<int>(frame - first);
    if (const Status queued = player->QueueFrame(request.frameFolder, static_cast<int>(frame), fileIndex); !queued) {
      (void)player->FinishFrames();
      result.outcome = FrameCaptureOutcome::Failed;
      result.error = queued.message();
      return result;
    }
    ++result.framesWritten;
    hooks.console.SetFileProgress(last == first ? 100 : static_cast<int>((frame - first) * 100 / (last - first)));
    if ((frame + 1) % 10 == 0 || frame == last) {  // the last line counts every frame
      const std::string text =
          "Finished Frames: " + std::to_string(frame - first + 1) + " of " + std::to_string(last - first + 1);
      hooks.console.SetSubInfo(text);
      hooks.console.ReplaceLastLog(text);
    }
    hooks.processEvents();
    if (hooks.cancelRequested()) break;
  }
  // The files still being written are there before the encode reads them.
  if (const Status finished = player->FinishFrames(); !finished) {
    result.outcome = FrameCaptureOutcome::Failed;
    result.error = finished.message();
  }
  for (const std::string& damage : player->MovieDamage())
    hooks.console.AppendLog("The source is damaged: " + damage + ".");
  for (const std::string& note : player->TakeScriptNotes()) hooks.console.AppendLog(note);
  for (const std::string& line : player->LeftOutContent())
    hooks.console.AppendLog("Left out of the pictures: " + line + ".");
  return result;
}

}  // namespace vela
