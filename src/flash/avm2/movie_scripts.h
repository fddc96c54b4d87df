#pragma once
// The ActionScript 3 of a movie run with its stage: the machine plays the main timeline's
// playhead (its scripts stop, play and go to frames), and the stage shows the frame it is on.
// Sprites placed on the timeline play as the stage plays them; their classes and the display
// list's events come with the display classes.

#include <memory>

#include "flash/movie/display_list.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm2 {

class MovieRunner;

class MovieScripts final : public ScriptRuntime {
 public:
  // The stage is made here and has played its first tick on return, told to `listener` from the
  // start when there is one. The machine keeps its own bounds (Limits), as deep and as long as
  // the player lets ActionScript 3 run, within those of the movie's ScriptLimits tag.
  MovieScripts(const SwfMovie& movie, ScriptHost host, StageListener* listener = nullptr);
  ~MovieScripts() override;
  MovieScripts(const MovieScripts&) = delete;
  MovieScripts& operator=(const MovieScripts&) = delete;

  SwfStage& Stage() override { return *stage_; }
  const SwfStage& Stage() const override { return *stage_; }

  void Restarting() override;
  void Created(DisplayObject& clip) override;
  void Event(DisplayObject&, std::uint32_t) override {}
  void InitActionsReached(DisplayObject&, const FrameScripts&) override {}
  void FrameReached(DisplayObject&, const FrameScripts&) override {}
  void Removing(DisplayObject&) override {}
  // ActionScript 3 clips have no unload clip events: they leave at once.
  bool HasUnloadHandler(DisplayObject&) override { return false; }
  void FieldPlaced(DisplayObject&) override {}
  void RunQueued() override;
  // Its library loads nothing and plays no video yet: only the timelines and sounds keep a movie
  // going.
  ScriptActivity Activity() const override { return {}; }

 private:
  const SwfMovie& movie_;
  ScriptHost host_;
  std::unique_ptr<SwfStage> stage_;
  std::unique_ptr<MovieRunner> runner_;
  int tick_ = 0;
};

}  // namespace vela::avm2
