// The actions that act on the player: timelines and targets, clip properties, clips made and
// removed, loading, dragging, trace, the clock and random numbers.

#include <algorithm>
#include <cmath>

#include "flash/avm1/builtins/movie_clip_loader.h"
#include "flash/avm1/interpreter.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

void Interpreter::Goto(DisplayObject* clip, int frame, bool play) {
  if (clip == nullptr || !clip->IsSprite()) return;
  clip->children->playing = play;
  vm.Stage().GotoClipFrame(*clip, frame);
}

void Interpreter::GotoValue(const Value& frame, bool play, int bias) {
  DisplayObject* clip = Target();
  int number = 0;
  if (!vm.ResolveFrame(clip, frame, number)) return;
  // The scene bias adds in 32-bit integers that wrap round, as the frame number does.
  Goto(clip, static_cast<std::int32_t>(static_cast<std::uint32_t>(number) + static_cast<std::uint32_t>(bias)), play);
}

DisplayObject* Interpreter::ClipFromValue(const Value& value) {
  if (value.IsObject() && value.object->kind == ObjectKind::Clip) {
    DisplayObject* clip = static_cast<ClipObject*>(value.object)->clip.get();
    return clip->removed ? nullptr : clip;
  }
  const std::string path = vm.ToString(value);
  DisplayObject* base = Target() ? Target() : f.base.get();
  if (path.empty()) return base;
  return vm.ResolveTarget(base, path);
}

void Interpreter::SetTarget(DisplayObject* clip) {
  f.target = clip ? clip->shared_from_this() : nullptr;
  // Variables of a target that names nothing go to the root.
  if (f.scope.size() > 1) f.scope[1].object = vm.ClipOf(clip ? *clip : vm.RootOf(f.base.get()));
  if (clip == nullptr) vm.Note("A script named a target that does not exist.");
}

void Interpreter::CallFrame(const Value& frameValue) {
  DisplayObject* clip = Target();
  int number = 0;
  if (!vm.ResolveFrame(clip, frameValue, number)) return;
  const FrameScripts* scripts = clip->children->timeline->ScriptsOf(number);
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
  if (DisplayObject* clip = Target(); clip && clip->IsSprite()) Goto(clip, clip->children->frame + 1, false);
}

void Interpreter::ActionPreviousFrame() {
  if (DisplayObject* clip = Target(); clip && clip->IsSprite()) Goto(clip, clip->children->frame - 1, false);
}

void Interpreter::ActionPlay() {
  if (DisplayObject* clip = Target(); clip && clip->IsSprite()) clip->children->playing = true;
}

void Interpreter::ActionStop() {
  if (DisplayObject* clip = Target(); clip && clip->IsSprite()) clip->children->playing = false;
}

void Interpreter::ActionGotoFrame(ByteReader& args) { Goto(Target(), ArgU16(args), false); }

void Interpreter::ActionGoToLabel(ByteReader& args) {
  const std::string label = ArgString(args);
  if (DisplayObject* clip = Target()) {
    if (const auto frame = vm.Stage().LabelFrame(*clip, label, true)) Goto(clip, *frame, false);
  }
}

void Interpreter::ActionGotoFrame2(ByteReader& args) {
  const std::uint8_t flags = ArgU8(args);
  const int bias = (flags & goto_frame2_flags::kSceneBias) ? ArgU16(args) : 0;
  GotoValue(Pop(), (flags & goto_frame2_flags::kPlay) != 0, bias);
}

// Every frame is loaded: nothing is skipped.
void Interpreter::ActionWaitForFrame(ByteReader& args) { ArgU16(args); }

void Interpreter::ActionWaitForFrame2() { Pop(); }

void Interpreter::ActionSetTarget(ByteReader& args) {
  const std::string path = ArgString(args);
  SetTarget(path.empty() ? f.base.get() : vm.ResolveTarget(f.base.get(), path));
}

void Interpreter::ActionSetTarget2() {
  const Value target = Pop();
  DisplayObject* clip = ClipFromValue(target);
  if (target.IsString() && target.string.empty()) clip = f.base.get();
  SetTarget(clip);
}

void Interpreter::ActionCall() { CallFrame(Pop()); }

void Interpreter::ActionGetProperty() {
  const int index = ToInt32(PopNumber());
  DisplayObject* clip = ClipFromValue(Pop());
  Push(clip ? vm.GetClipProperty(*clip, index) : Value());
}

void Interpreter::ActionSetProperty() {
  const Value value = Pop();
  const int index = ToInt32(PopNumber());
  if (DisplayObject* clip = ClipFromValue(Pop())) vm.SetClipProperty(*clip, index, value);
}

// CloneSprite: the depth comes with the timeline offset added.
void Interpreter::ActionCloneSprite() {
  const double depth = PopNumber();
  const std::string name = PopString();
  DisplayObject* source = ClipFromValue(Pop());
  if (source && std::isfinite(depth)) {
    vm.Stage().Duplicate(*source, static_cast<int>(std::clamp(depth, -1e9, 1e9)) - kScriptDepthOffset, name);
  }
}

void Interpreter::ActionRemoveSprite() {
  DisplayObject* clip = ClipFromValue(Pop());
  if (clip && clip->depth >= kScriptDepthOffset) vm.Stage().Remove(*clip);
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
  const Value value = Pop();
  if (value.IsObject() && value.object->kind == ObjectKind::Clip) {
    Push(Value(vm.TargetPath(*static_cast<ClipObject*>(value.object)->clip)));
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
  // loadMovie and unloadMovie name a clip or a level; the rest open pages or load variables. The
  // target of an FSCommand is its arguments.
  const bool loads = (flags & get_url2_flags::kLoadVariables) == 0 && !HostCommandOf(url);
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
