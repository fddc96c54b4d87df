// The actions that act on the player: timelines and targets, clip properties, clips made and
// removed, loading, dragging, trace, the clock and random numbers.

#include <algorithm>
#include <cmath>

#include "flash/avm1/builtins/data_loads.h"
#include "flash/avm1/builtins/movie_clip_loader.h"
#include "flash/avm1/clip_properties.h"
#include "flash/avm1/interpreter.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

DisplayObject* Interpreter::ClipFromValue(const Value& value) {
  if (DisplayObject* target = Target()) return vm.ResolveTargetClip(*target, value, true);
  return vm.ResolveTargetClip(*f.base, value, false);
}

DisplayObject* Interpreter::ClipFromTargetOrRoot(const Value& value) {
  return vm.ResolveTargetClip(TargetOrRoot(), value, true);
}

void Interpreter::SetTarget(DisplayObject* clip) {
  // A target that has left the stage is no target.
  f.target = clip != nullptr && !clip->removed ? clip->shared_from_this() : nullptr;
}

void Interpreter::SetTimelineScope(DisplayObject& clip) {
  if (f.scope.size() > 1) f.scope[1].object = vm.ClipOf(clip);
}

void Interpreter::SetTargetPath(const std::string& path) {
  DisplayObject* clip = nullptr;
  if (path.empty()) {
    clip = f.base.get();
  } else if (!BaseRemoved()) {
    // Paths start at the script's own clip; once it has left the stage they name nothing.
    Object* found = vm.ResolvePath(vm.RootOf(f.base.get()), vm.ClipOf(*f.base), path, true, nullptr);
    if (found != nullptr && found->kind == ObjectKind::Clip) clip = static_cast<ClipObject*>(found)->clip.get();
  }
  if (clip == nullptr) vm.Note("A script named a target that does not exist.");
  SetTarget(clip);
  // Variables of a target that names nothing are the root's.
  SetTimelineScope(TargetOrRoot());
}

void Interpreter::CallFrame(const Value& frameValue) {
  DisplayObject& start = TargetOrRoot();
  DisplayObject* clip = nullptr;
  std::int64_t number = 0;
  if (frameValue.IsNumber()) {
    clip = start.IsSprite() ? &start : nullptr;
    number = static_cast<std::uint32_t>(ToInt32(frameValue.number));
  } else {
    Object* owner = nullptr;
    std::string name;
    if (vm.ResolveVariablePath(start, vm.ToString(frameValue), owner, name) && owner->kind == ObjectKind::Clip) {
      clip = static_cast<ClipObject*>(owner)->clip.get();
      int32_t frame = 0;
      DisplayObject* labelled = clip;
      if (!clip->IsSprite() || !vm.FrameOf(labelled, Value(name), frame) || labelled != clip) clip = nullptr;
      number = static_cast<std::uint32_t>(frame);
    }
  }
  if (clip == nullptr || !clip->IsSprite() || number < 1 || number > clip->children->timeline->FrameCount()) return;
  const FrameScripts* scripts = clip->children->timeline->ScriptsOf(static_cast<int>(number - 1));
  if (scripts == nullptr) return;
  for (const Bytes& actions : scripts->actions) {
    Vm::Frame inner;
    inner.code = actions;
    ClipObject* self = vm.ClipOf(*clip);
    inner.scope = {{vm.Global()}, {self}};
    inner.self = Value(self);
    inner.base = clip->shared_from_this();
    inner.target = inner.base;
    inner.functions = f.functions;
    inner.specials = f.specials;
    vm.Run(inner);
  }
}

void Interpreter::ActionNextFrame() {
  DisplayObject* clip = Target();
  if (clip == nullptr || !clip->IsSprite()) return;
  const int current = clip->children->frame + 1;
  if (current < clip->children->timeline->FrameCount()) vm.GotoFrame(*clip, current + 1, 0, false);
}

void Interpreter::ActionPreviousFrame() {
  DisplayObject* clip = Target();
  if (clip == nullptr || !clip->IsSprite()) return;
  const int current = clip->children->frame + 1;
  if (current > 1) vm.GotoFrame(*clip, current - 1, 0, false);
}

void Interpreter::ActionPlay() {
  if (DisplayObject* clip = Target(); clip && clip->IsSprite()) clip->children->playing = true;
}

void Interpreter::ActionStop() {
  if (DisplayObject* clip = Target(); clip && clip->IsSprite()) clip->children->playing = false;
}

void Interpreter::ActionGotoFrame(ByteReader& args) {
  const int frame = ArgU16(args);
  if (DisplayObject* clip = Target()) vm.GotoFrame(*clip, frame + 1, 0, false);
}

void Interpreter::ActionGoToLabel(ByteReader& args) {
  const std::string label = ArgString(args);
  if (DisplayObject* clip = Target()) {
    if (const auto frame = vm.Stage().LabelFrame(*clip, label, true)) vm.GotoFrame(*clip, *frame + 1, 0, false);
  }
}

// Without a target, the root: the frame is taken only when there is a clip to go to.
void Interpreter::ActionGotoFrame2(ByteReader& args) {
  const std::uint8_t flags = ArgU8(args);
  const std::uint16_t bias = (flags & goto_frame2_flags::kSceneBias) ? ArgU16(args) : 0;
  DisplayObject* clip = &TargetOrRoot();
  if (!clip->IsSprite()) return;
  std::int32_t number = 0;
  if (vm.FrameOf(clip, Pop(), number)) vm.GotoFrame(*clip, number, bias, (flags & goto_frame2_flags::kPlay) != 0);
}

// Every frame is loaded; the player counts those past 16000 as never loaded.
void Interpreter::ActionWaitForFrame(ByteReader& args, std::size_t& pc) {
  const std::uint16_t frame = ArgU16(args);
  const std::uint8_t skip = ArgU8(args);
  if (frame > 16000) SkipActions(pc, skip);
}

void Interpreter::ActionWaitForFrame2(ByteReader& args, std::size_t& pc) {
  const std::uint8_t skip = ArgU8(args);
  const Value frame = Pop();
  std::int32_t number = 0;
  if (frame.IsNumber() && std::trunc(frame.number) == frame.number) {
    number = ToInt32(frame.number);
  } else {
    const std::optional<double> parsed = FrameNumberText(vm.ToString(frame));
    number = parsed && std::trunc(*parsed) == *parsed ? ToInt32(*parsed) : 0;
  }
  // The player counts from one below, wrapping, and back up without wrapping.
  const std::int32_t below = static_cast<std::int32_t>(static_cast<std::uint32_t>(number) - 1u);
  const std::int32_t frameNumber = below == INT32_MAX ? INT32_MAX : below + 1;
  if (frameNumber > 16001) SkipActions(pc, skip);
}

void Interpreter::SkipActions(std::size_t& pc, std::size_t count) {
  const auto code = f.code;
  for (std::size_t i = 0; i < count && pc < code.size(); ++i) {
    if (code[pc] < 0x80) {
      ++pc;
    } else {
      pc = pc + 3 > code.size() ? code.size() : std::min(code.size(), pc + 3 + (code[pc + 1] | (code[pc + 2] << 8)));
    }
  }
}

void Interpreter::ActionSetTarget(ByteReader& args) { SetTargetPath(ArgString(args)); }

void Interpreter::ActionSetTarget2() {
  const Value target = Pop();
  if (BaseRemoved()) {
    f.target = nullptr;
    return;
  }
  if (!target.IsUndefined()) {
    SetTargetPath(vm.ToString(target));
    return;
  }
  // tellTarget(undefined) is the script's own clip up to version 6, and no target after.
  SetTarget(vm.Version() > 6 ? nullptr : f.base.get());
  SetTimelineScope(TargetOrBase());
}

void Interpreter::ActionCall() { CallFrame(Pop()); }

namespace {

// GetProperty and SetProperty index the display properties from 0; fractions are cut off.
std::optional<int> PropertyIndex(double index) {
  if (!std::isfinite(index) || index <= -1 || index >= static_cast<int>(ClipProperty::YMouse) + 1) return std::nullopt;
  return static_cast<int>(index);
}

}  // namespace

void Interpreter::ActionGetProperty() {
  const std::optional<int> index = PropertyIndex(PopNumber());
  DisplayObject* clip = ClipFromValue(Pop());
  Push(clip && index ? vm.GetClipProperty(*clip, *index) : Value());
}

void Interpreter::ActionSetProperty() {
  const Value value = Pop();
  const std::optional<int> index = PropertyIndex(PopNumber());
  DisplayObject* clip = ClipFromValue(Pop());
  if (!index) return;
  if (clip != nullptr) {
    vm.SetClipProperty(*clip, *index, value);
  } else {
    // The value is converted even when there is nothing to set.
    vm.CoercePropertyValue(*index, value);
  }
}

// CloneSprite: the depth comes with the timeline offset added.
void Interpreter::ActionCloneSprite() {
  const double depth = PopNumber();
  const std::string name = PopString();
  DisplayObject* source = ClipFromTargetOrRoot(Pop());
  if (source && std::isfinite(depth)) {
    vm.Stage().Duplicate(*source, static_cast<int>(std::clamp(depth, -1e9, 1e9)) - kScriptDepthOffset, name);
  }
}

void Interpreter::ActionRemoveSprite() {
  DisplayObject* clip = ClipFromTargetOrRoot(Pop());
  if (clip == nullptr) return;
  vm.RemoveScriptClip(*clip);
  // A target that left goes back to the script's clip.
  if (f.target && f.target->removed) {
    SetTarget(f.base.get());
    SetTimelineScope(TargetOrRoot());
  }
}

// No pointer, so the clip stays where it is.
void Interpreter::ActionStartDrag() {
  Pop();
  const bool constrained = vm.ToBoolean((Pop(), Pop()));
  if (constrained) {
    for (int i = 0; i < 4; ++i) Pop();
  }
}

void Interpreter::ActionTargetPath() {
  Object* object = vm.LiveObject(Pop());
  if (object != nullptr && object->kind == ObjectKind::Clip) {
    Push(Value(vm.TargetPath(*static_cast<ClipObject*>(object)->clip)));
  } else {
    Push(Value());
  }
}

void Interpreter::ActionGetURL(ByteReader& args) {
  const std::string url = ArgString(args);
  // loadMovieNum and unloadMovieNum name a level as the window; an FSCommand is never a file.
  const std::optional<int> level = HostCommandOf(url) ? std::nullopt : LevelNumber(ArgString(args));
  if (level) {
    RequestLevelLoad(vm, *level, url);
  } else {
    vm.OpenNothing(url);
  }
}

void Interpreter::ActionGetURL2(ByteReader& args) {
  const std::uint8_t flags = ArgU8(args);
  const Value target = Pop();
  const std::string url = vm.ToString(Pop());
  if (flags & get_url2_flags::kLoadVariables) {
    // loadVariables names a clip, loadVariablesNum a level as the window.
    DisplayObject* clip = nullptr;
    if (flags & get_url2_flags::kLoadTarget) {
      clip = ClipFromValue(target);
    } else if (const std::optional<int> level = LevelNumber(vm.ToString(target))) {
      clip = vm.Stage().Level(*level);
    }
    if (clip != nullptr) RequestVariables(vm, Value(vm.ClipOf(*clip)), url);
    return;
  }
  // loadMovie and unloadMovie name a clip or a level; the rest open pages. The target of an
  // FSCommand is its arguments.
  const bool loads = !HostCommandOf(url);
  const std::optional<int> level = loads && target.IsString() ? LevelNumber(target.string) : std::nullopt;
  const bool intoClip = loads && (flags & get_url2_flags::kLoadTarget) != 0;
  if (level) {
    RequestLevelLoad(vm, *level, url);
  } else if (DisplayObject* clip = intoClip ? ClipFromValue(target) : nullptr) {
    RequestLoad(vm, *clip, url);
  } else {
    vm.OpenNothing(url);
  }
}

void Interpreter::ActionTrace() {
  const Value value = Pop();
  if (vm.Host().trace) vm.Host().trace(value.IsUndefined() ? "undefined" : vm.ToString(value));
}

void Interpreter::ActionGetTime() { Push(Value(std::floor(vm.ClockMilliseconds()))); }

void Interpreter::ActionRandomNumber() {
  const double limit = PopNumber();
  const double top = std::isfinite(limit) && limit > 0 ? std::floor(limit) : 0;
  Push(Value(std::floor(vm.Random() * top)));
}

}  // namespace vela::avm1
