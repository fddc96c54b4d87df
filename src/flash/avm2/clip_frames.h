#pragma once
// The frames of a movie clip as its ActionScript 3 methods see and move them: the playhead,
// playing or stopped, gotos and labels. The player gives a clip its frames (MovieRunner the main
// timeline's for now); a MovieClip without any has one frame and stays there.

#include <optional>
#include <string>
#include <string_view>

namespace vela::avm2 {

class ClipFrames {
 public:
  virtual ~ClipFrames() = default;

  // Frames count from 1.
  virtual int CurrentFrame() const = 0;
  virtual int TotalFrames() const = 0;
  virtual bool IsPlaying() const = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  // A goto asked by a script, to `frame` (1 or more; past the last frame is the last), then
  // playing or stopped. The target's frame script runs at once, or after the frame script
  // that asked has returned.
  virtual void Goto(int frame, bool stop) = 0;
  // A frame script was set for `frame`: when it is the current frame, it still runs this frame.
  virtual void ScriptSet(int frame) = 0;
  // The frame a label names, and the label of a frame or of the last labelled frame before it.
  virtual std::optional<int> FrameOfLabel(std::u16string_view label) const = 0;
  virtual std::optional<std::u16string> LabelOf(int frame, bool atOrBefore) const = 0;
};

}  // namespace vela::avm2
