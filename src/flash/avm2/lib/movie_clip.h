#pragma once
// flash.display.MovieClip's instances: their frame scripts and the frames the player gives them.

#include <map>

#include "flash/avm2/clip_frames.h"
#include "flash/avm2/objects.h"

namespace vela::avm2 {

class MovieClipObject final : public Object {
 public:
  explicit MovieClipObject(ClassObject* of);

  // The clip's frames; a clip the player gave none has one of its own.
  ClipFrames& Frames() { return frames_ != nullptr ? *frames_ : own_; }
  void SetFrames(ClipFrames* frames) { frames_ = frames; }
  // The function addFrameScript set for a frame (from 1); undefined when none.
  Value FrameScript(int frame) const;
  void SetFrameScript(int frame, const Value& script);

  void Trace(Tracer& tracer) override;
  std::size_t ExtraBytes() const override;

 private:
  class OneFrame final : public ClipFrames {
   public:
    int CurrentFrame() const override { return 1; }
    int TotalFrames() const override { return 1; }
    bool IsPlaying() const override { return playing_; }
    void Play() override { playing_ = true; }
    void Stop() override { playing_ = false; }
    void Goto(int, bool stop) override { playing_ = !stop; }
    void ScriptSet(int) override {}
    std::optional<int> FrameOfLabel(std::u16string_view) const override { return std::nullopt; }
    std::optional<std::u16string> LabelOf(int, bool) const override { return std::nullopt; }

   private:
    bool playing_ = true;
  };

  ClipFrames* frames_ = nullptr;
  OneFrame own_;
  std::map<int, Value> scripts_;  // by frame from 1
};

// The receiver as a movie clip, or null when it is not one.
MovieClipObject* AsMovieClip(const Value& value);

}  // namespace vela::avm2
