#include "driver/frame_capture.h"

#include <cmath>
#include <filesystem>

#include "core/file_utils.h"
#include "core/time_text.h"

namespace vela {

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

  const double rate = request.frameRate > 0 ? request.frameRate : kFallbackFlashFrameRate;
  auto first = static_cast<std::int64_t>(std::trunc(static_cast<double>(request.startMicroseconds) * rate / 1e6));
  auto last = static_cast<std::int64_t>(std::trunc(static_cast<double>(request.endMicroseconds) * rate / 1e6));

  hooks.console.AppendLog("Extract Frame Images From Swf File.");
  hooks.console.AppendLog("");

  if (const Status loaded = player->LoadMovie(request.source); !loaded) {
    result.outcome = FrameCaptureOutcome::Failed;
    result.error = loaded.message();
    return result;
  }
  // The pictures keep the movie's shape at the output width; the encode scales and pads them.
  int playerHeight = request.outputHeight;
  if (request.sourceWidth > 0 && request.sourceHeight > 0) {
    playerHeight = static_cast<int>(static_cast<std::int64_t>(request.outputWidth) * request.sourceHeight /
                                    request.sourceWidth);
  }
  player->SetPlayerSize(request.outputWidth, playerHeight);

  if (first < 0) first = 0;
  if (player->TotalFrames() - 1 < last) last = player->TotalFrames() - 1;

  for (std::int64_t frame = first; frame <= last; ++frame) {
    const int fileIndex = static_cast<int>(frame - first);
    if (const Status written = player->CaptureFrame(request.frameFolder, static_cast<int>(frame), fileIndex);
        !written) {
      result.outcome = FrameCaptureOutcome::Failed;
      result.error = written.message();
      return result;
    }
    ++result.framesWritten;
    hooks.console.SetFileProgress(last == first ? 100 : static_cast<int>((frame - first) * 100 / (last - first)));
    if ((frame + 1) % 10 == 0 || frame == last) {  // the last line counts every frame
      const std::string text = "Finished Frames: " + std::to_string(frame - first + 1) + " of " +
                               std::to_string(last - first + 1);
      hooks.console.SetSubInfo(text);
      hooks.console.ReplaceLastLog(text);
    }
    hooks.processEvents();
    if (hooks.cancelRequested()) break;
  }
  return result;
}

}  // namespace vela
