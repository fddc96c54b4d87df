#pragma once
// The Flash player the run uses: load a movie, know its frame count, and write the picture of a
// frame of its video as a JPEG file. The frame-capture window provides it.

#include <string>
#include <vector>

#include "core/result.h"

namespace vela {

class FlashPlayer {
 public:
  virtual ~FlashPlayer() = default;

  // Replaces the player by a fresh one; false when none can be made.
  virtual bool CreateFlashControl() = 0;
  // Loads the movie, stopped at its first frame, scaled to show all of it. `origin` is the movie
  // that `path` is a copy of, beside which the files its scripts load are; empty for `path`.
  virtual Status LoadMovie(const std::string& path, const std::string& origin) = 0;
  virtual int TotalFrames() const = 0;
  // The size the player renders at.
  virtual void SetPlayerSize(int width, int height) = 0;
  // Writes frame `frame` (from 0) of the movie's video, its picture after frame + 1 ticks however
  // many frames its main timeline has, at the player's size to FrameFileName(folder, fileIndex)
  // as a JPEG of quality 100.
  virtual Status CaptureFrame(const std::string& folder, int frame, int fileIndex) = 0;
  // What the movie holds that the player could not draw so far, one line per kind.
  virtual std::vector<std::string> LeftOutContent() const = 0;
  // What of a damaged movie the player leaves out (where it is cut, the tags it could not read),
  // one line each.
  virtual std::vector<std::string> MovieDamage() const = 0;
  // The same file, but it may still be being written when the call returns, so that the next
  // frame is drawn meanwhile; fails with the failure of an earlier queued frame. FinishFrames
  // waits for every queued file and reports the first failure.
  virtual Status QueueFrame(const std::string& folder, int frame, int fileIndex) {
    return CaptureFrame(folder, frame, fileIndex);
  }
  virtual Status FinishFrames() { return Status::Ok(); }
  // What the movie's scripts noted since the last call (a limit reached, a link not opened),
  // each kind once, for the conversion log.
  virtual std::vector<std::string> TakeScriptNotes() { return {}; }
};

// folder + "swf" + the number fileIndex + 1 with six digits (more when needed) + ".jpg".
std::string FrameFileName(const std::string& folder, int fileIndex);

// The rate a movie plays at when its header says 0 frames per second.
inline constexpr double kFallbackFlashFrameRate = 12.0;

}  // namespace vela
