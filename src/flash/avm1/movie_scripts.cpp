/*
 * Collects the scripts that a movie's timeline calls for and runs them tick by tick. Callbacks for
 * clips being created, reaching frames or leaving put entries on one queue, while init actions run
 * at once. RunQueued empties that queue, then sees to streams, due intervals and loads, and last
 * to collecting unreachable objects. Restarting builds the machine that the other calls use, so it
 * must come before them. When the movie is ActionScript 3, the callbacks do nothing but that.
 */
#include "flash/avm1/movie_scripts.h"

#include "flash/avm1/builtins/movie_clip_loader.h"
#include "flash/avm1/builtins/net_stream.h"
#include "flash/avm1/vm.h"

namespace vela::avm1 {

namespace {

constexpr double kDefaultFrameRate = 12;

}  // namespace

MovieScripts::MovieScripts(const SwfMovie& movie, ScriptHost host, ScriptLimits limits, StageListener* listener)
    : movie_(movie), host_(std::move(host)), limits_(limits), enabled_(!movie.ActionScript3()) {
  if (!enabled_ && host_.note) host_.note("The movie's ActionScript 3 is not run; its timelines play without it.");
  stage_ = std::make_unique<SwfStage>(movie_, this);
  stage_->SetListener(listener);
  // Restarting plays the first tick, which calls back into this object, so it waits until the
  // members are built and the listener is set.
  stage_->Restart();
}

// Queued entries hold clips and the machine refers to the stage, so the stage goes last.
MovieScripts::~MovieScripts() {
  queue_.clear();
  vm_.reset();
  stage_.reset();
}

void MovieScripts::Restarting() {
  queue_.clear();
  initDone_.clear();
  vm_.reset();
  vm_ = std::make_unique<Vm>(*stage_, host_, limits_);
  // No tick matches -1, so the next SyncClock sets the new machine's clock.
  clockTick_ = -1;
}

// Only the first call in a tick does anything. At 12 frames a second, tick 24 sets the clock to
// 2000 ms.
void MovieScripts::SyncClock() {
  if (clockTick_ == stage_->Tick()) return;
  clockTick_ = stage_->Tick();
  const double rate = movie_.FrameRate() > 0 ? movie_.FrameRate() : kDefaultFrameRate;
  vm_->SetClockMilliseconds(clockTick_ * 1000.0 / rate);
  vm_->StartTick();
}

void MovieScripts::Created(DisplayObject& clip) {
  if (!enabled_) return;
  vm_->ClipOf(clip);
  QueueClipEvents(clip, clip_events::kInitialize | clip_events::kConstruct, nullptr, false);
  // Queued after the clip events, so those run before the constructor.
  if (vm_->ClassOf(clip)) queue_.push_back({clip.shared_from_this(), {}, {}, false, true});
}

void MovieScripts::QueueClipEvents(DisplayObject& clip, std::uint32_t event, const char* method, bool unload) {
  if (movie_.Version() < 5) return;
  if (clip.clipEvents) {
    for (const ClipEventScript& script : *clip.clipEvents) {
      if (script.events & event) queue_.push_back({clip.shared_from_this(), script.actions, {}, unload});
    }
  }
  if (method) queue_.push_back({clip.shared_from_this(), {}, method, unload});
}

void MovieScripts::Event(DisplayObject& clip, std::uint32_t event) {
  if (!enabled_) return;
  SyncClock();
  // Any event but kLoad is taken for a frame entry.
  QueueClipEvents(clip, event, event == clip_events::kLoad ? "onLoad" : "onEnterFrame", false);
}

void MovieScripts::InitActionsReached(DisplayObject& clip, const FrameScripts& scripts) {
  if (!enabled_) return;
  SyncClock();
  for (const InitActions& init : scripts.initActions) {
    // A sprite's init actions run once until Restarting clears the set.
    if (!initDone_.insert(init.spriteId).second) continue;
    vm_->RunTop(init.actions, clip);
  }
}

void MovieScripts::FrameReached(DisplayObject& clip, const FrameScripts& scripts) {
  if (!enabled_) return;
  InitActionsReached(clip, scripts);
  for (const Bytes& actions : scripts.actions) queue_.push_back({clip.shared_from_this(), actions, {}, false});
}

void MovieScripts::Removing(DisplayObject& clip) {
  if (!enabled_) return;
  // The unload mark lets these entries run although the clip is gone by then.
  QueueClipEvents(clip, clip_events::kUnload, "onUnload", true);
}

bool MovieScripts::HasUnloadHandler(DisplayObject& clip) {
  if (!enabled_) return false;
  if (clip.clipEvents) {
    for (const ClipEventScript& script : *clip.clipEvents) {
      if (script.events & clip_events::kUnload) return true;
    }
  }
  ClipObject* object = ScriptObjectOf(clip);
  return object != nullptr && vm_->HasProperty(object, "onUnload");
}

void MovieScripts::FieldPlaced(DisplayObject& field) {
  if (enabled_) vm_->FieldPlaced(field);
}

void MovieScripts::RunQueued() {
  if (!enabled_) return;
  SyncClock();
  RunQueue();
  AdvanceStreams(*vm_);
  // Intervals due by this tick's clock, each at most once a tick.
  const double now = vm_->ClockMilliseconds();
  // Due intervals are copied out first, since their callbacks may add or clear intervals.
  std::vector<Vm::Interval> due;
  std::vector<Vm::Interval>& intervals = vm_->Intervals();
  for (auto interval = intervals.begin(); interval != intervals.end();) {
    if (interval->next > now) {
      ++interval;
      continue;
    }
    due.push_back(*interval);
    // Counted from now, so missed turns are not made up: at 1000 ms a period of 10 is next due at
    // 1010.
    interval->next = now + interval->period;
    interval = interval->once ? intervals.erase(interval) : interval + 1;
  }
  for (const Vm::Interval& interval : due) vm_->RunCallback(interval.function, interval.self, interval.args);
  // Text files come after the tick's scripts, as the player delivers a local file.
  vm_->RunLater();
  CompleteLoads(*vm_);
  // Movies just loaded have entered their first frames.
  RunQueue();
  FinishLoads(*vm_);
  vm_->BindWaitingFields();
  // Unreachable objects go between ticks, when no script runs.
  if (vm_->HeapCount() > nextCollect_) {
    vm_->Collect({});
    // With 40000 objects left the next collection waits for more than 80000; with 10000 left, for
    // more than 50000.
    nextCollect_ = std::max<std::size_t>(50000, vm_->HeapCount() * 2);
  }
}

ScriptActivity MovieScripts::Activity() const {
  ScriptActivity activity;
  if (!enabled_) return activity;
  activity.loading = !vm_->Loads().empty();
  activity.videoUntilSeconds = VideoPlaysUntil(*vm_);
  return activity;
}

void MovieScripts::RunQueue() {
  // Scripts may queue more; a bound keeps a movie that does so for ever from hanging.
  std::size_t budget = 1'000'000;
  while (!queue_.empty() && budget-- > 0) {
    // Taken off the queue before it runs, as its script may add entries.
    Queued next = std::move(queue_.front());
    queue_.pop_front();
    // What a clip queued is dropped once it has left the stage, but for its unload handlers.
    if ((next.clip->removed || next.clip->pendingRemoval) && !next.unload) continue;
    if (next.construct) {
      vm_->RunConstructor(*next.clip);
    } else if (next.method.empty()) {
      vm_->RunTop(next.code, *next.clip);
    } else {
      vm_->RunMethod(*next.clip, next.method, next.unload);
    }
  }
  // Drops what is left when the bound was reached.
  queue_.clear();
}

}  // namespace vela::avm1
