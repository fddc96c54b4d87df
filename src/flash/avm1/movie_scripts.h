#pragma once
// The scripts of a movie run with its stage: frame scripts, init actions, clip events and
// handler methods in the order a Flash player runs them, intervals, and the frame clock
// (getTimer and Date move by 1000 / frame rate milliseconds per tick). Movies for
// ActionScript 3 play their timelines without scripts.

#include <deque>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "flash/movie/display_list.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

class Vm;

class MovieScripts final : public ScriptRuntime {
 public:
  // The stage is made here and has played its first tick on return, told to `listener` from the
  // start when there is one.
  MovieScripts(const SwfMovie& movie, ScriptHost host, ScriptLimits limits = {}, StageListener* listener = nullptr);
  ~MovieScripts() override;
  MovieScripts(const MovieScripts&) = delete;
  MovieScripts& operator=(const MovieScripts&) = delete;

  SwfStage& Stage() override { return *stage_; }
  const SwfStage& Stage() const override { return *stage_; }

  void Restarting() override;
  void Created(DisplayObject& clip) override;
  void Event(DisplayObject& clip, std::uint32_t event) override;
  void InitActionsReached(DisplayObject& clip, const FrameScripts& scripts) override;
  void FrameReached(DisplayObject& clip, const FrameScripts& scripts) override;
  void Removing(DisplayObject& clip) override;
  bool HasUnloadHandler(DisplayObject& clip) override;
  void FieldPlaced(DisplayObject& field) override;
  void RunQueued() override;
  ScriptActivity Activity() const override;

 private:
  void RunQueue();

  struct Queued {
    std::shared_ptr<DisplayObject> clip;
    std::span<const std::uint8_t> code;
    std::string method;  // a handler method instead of code
    bool unload = false;
    bool construct = false;  // the clip's registered constructor instead of either
  };
  void SyncClock();
  void QueueClipEvents(DisplayObject& clip, std::uint32_t event, const char* method, bool unload);

  const SwfMovie& movie_;
  ScriptHost host_;
  ScriptLimits limits_;
  bool enabled_;
  std::unique_ptr<SwfStage> stage_;
  std::unique_ptr<Vm> vm_;
  std::deque<Queued> queue_;
  std::set<std::uint16_t> initDone_;
  int clockTick_ = -1;
  std::size_t nextCollect_ = 50000;
};

}  // namespace vela::avm1
