#pragma once
// What the preview needs of a Flash movie player. Flash movies never go to the video player;
// the preview plays them through an implementation of this interface, handed to it from
// outside. The player lives on the user-interface thread: while playing it moves on by itself
// at the movie's frame rate (from a timer of that thread), and the preview paints its current
// frame whenever that changes.

#include <QImage>
#include <QSize>
#include <functional>
#include <memory>
#include <string>

#include "core/result.h"

namespace vela {

class FlashPreviewPlayer {
 public:
  virtual ~FlashPreviewPlayer() = default;

  // Loads the movie at once, stopped at frame 0; its frames can be addressed afterwards.
  // Replaces the movie loaded before.
  virtual Status LoadMovie(const std::string& path) = 0;
  virtual int FrameCount() const = 0;
  // Frames per second from the movie's header.
  virtual double FrameRate() const = 0;
  // Makes frame `frame` (from 0; past the last: the last) the current frame.
  virtual void GotoFrame(int frame) = 0;
  virtual int CurrentFrame() const = 0;
  // The current frame with the whole movie scaled into `size`, its aspect kept.
  virtual QImage RenderFrame(QSize size) = 0;
  // Plays on from the current frame.
  virtual void Play() = 0;
  // Holds the current frame.
  virtual void Pause() = 0;
  // Stops and goes back to frame 0.
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
};

// Makes a player; nothing when no player can be made.
using FlashPlayerFactory = std::function<std::unique_ptr<FlashPreviewPlayer>()>;

}  // namespace vela
