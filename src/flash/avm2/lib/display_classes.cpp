// The display classes as far as the machine alone needs them: a document class or a symbol's
// class extends them, and the player checks that they do; a MovieClip's frame scripts and
// playhead. Their other members come with the player's display list.

#include <algorithm>
#include <cmath>
#include <optional>

#include "flash/avm2/lib/movie_clip.h"
#include "flash/avm2/lib/natives.h"

namespace vela::avm2 {

// Traits and prototype come from the class passed in, so an instance of a script's subclass gets
// that subclass's own. The kind is kOther, which does not tell a clip from other objects;
// AsMovieClip therefore has to use a dynamic_cast.
MovieClipObject::MovieClipObject(ClassObject* of)
    : Object(ObjectKind::kOther, of, of->instanceTraits.get(), of->prototype) {}

Value MovieClipObject::FrameScript(int frame) const {
  // Looked up with find, since operator[] would add an empty entry for each frame asked about.
  const auto found = scripts_.find(frame);
  return found == scripts_.end() ? Value() : found->second;
}

void MovieClipObject::SetFrameScript(int frame, const Value& script) {
  // Only objects are stored, so an entry in the map means a script was set. Undefined or null
  // erases the entry, and erasing a frame that has none does nothing.
  if (script.IsObject()) {
    scripts_[frame] = script;
  } else {
    scripts_.erase(frame);
  }
}

void MovieClipObject::Trace(Tracer& tracer) {
  Object::Trace(tracer);
  // The map belongs to this class, so the base's Trace does not reach it. Without these marks a
  // function held only as a frame script would look unreachable to the collector.
  for (const auto& [frame, script] : scripts_) tracer.Mark(script);
}

std::size_t MovieClipObject::ExtraBytes() const {
  constexpr std::size_t kScriptBytes = 48;  // a node of the map
  // An estimate for the collector's accounting: ten scripts add 480 bytes to the base's figure.
  return Object::ExtraBytes() + scripts_.size() * kScriptBytes;
}

MovieClipObject* AsMovieClip(const Value& value) {
  return value.IsObject() ? dynamic_cast<MovieClipObject*>(value.AsObject()) : nullptr;
}

namespace {

// Frames of a SWF count in 16 bits; scripts for frames past them could never run.
constexpr double kLastFrame = 65535;

Object* MakeMovieClip(Vm& vm, ClassObject* of) { return vm.Make<MovieClipObject>(of); }

MovieClipObject* ThisClip(Vm& vm, const Value& self) {
  MovieClipObject* clip = AsMovieClip(self);
  // Callers use the result without a null test, so they depend on Throw not returning.
  if (clip == nullptr) vm.Throw(ErrorType::kTypeError, 1034, {vm.Describe(self), u"flash.display.MovieClip"});
  return clip;
}

// addFrameScript(frame, function, frame, function, ...): frames from 0; anything but a function
// removes the frame's script.
Value AddFrameScript(Vm& vm, const Value& self, Args args) {
  MovieClipObject* clip = ThisClip(vm, self);
  // Arguments are read in pairs, and a last frame without a function is ignored: three arguments
  // set one script.
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    // The conversion wraps negatives, so -1 becomes 4294967295 and is skipped by the check below.
    const double index = static_cast<double>(vm.ToUint32(args[i]));
    if (index >= kLastFrame) continue;
    // Scripts count frames from 0, the map from 1. Index 65534 becomes frame 65535, the highest
    // accepted.
    const int frame = static_cast<int>(index) + 1;
    // SetFrameScript would keep any object, so what is not callable is turned into undefined here,
    // which removes the entry.
    clip->SetFrameScript(frame, IsCallable(args[i + 1]) ? args[i + 1] : Value());
    // Told only after the script is stored, so that a lookup made from ScriptSet finds it.
    // Removals are not reported.
    if (IsCallable(args[i + 1])) clip->Frames().ScriptSet(frame);
  }
  return Value();
}

// A whole number written in decimal with nothing after it, as a frame given as text may be.
std::optional<double> WholeNumber(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  // Empty text, spaces alone or a lone sign hold no digits; without this test they would read as
  // frame 0.
  if (i == text.size()) return std::nullopt;
  double value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    // "12" goes 0, 1, 12. The sum is a double, so a very long run of digits grows large instead of
    // overflowing an integer.
    value = value * 10 + (text[i] - u'0');
  }
  return negative ? -value : value;
}

// gotoAndPlay and gotoAndStop: a frame number, a number as text, or a label.
void GotoFrame(Vm& vm, const Value& self, Args args, bool stop) {
  MovieClipObject* clip = ThisClip(vm, self);
  const Value& target = Arg(args, 0);
  double frame = 0;
  // A fraction or NaN fails this test and goes on as text: 2.5 becomes "2.5", which is no whole
  // number, and is then looked up as a label.
  if (target.IsNumeric() && std::trunc(target.AsNumber()) == target.AsNumber()) {
    frame = target.AsNumber();
  } else {
    // Digits are tried before labels, so a label spelled "5" cannot be reached by its name; "5"
    // means frame 5.
    const std::u16string text = vm.ToText(target);
    if (const std::optional<double> number = WholeNumber(text)) {
      frame = *number;
    } else if (const std::optional<int> labelled = clip->Frames().FrameOfLabel(text)) {
      frame = *labelled;
    } else if (vm.SwfVersion() >= 11) {
      // The player names the label as the scene too.
      vm.Throw(ErrorType::kArgumentError, 2109, {text, args.size() > 1 ? vm.ToText(args[1]) : text});
    }
  }
  // Clamped before the cast, because converting a double outside int's range is undefined. 0 and
  // -3 go to frame 1, 70000 to 65535. An unknown label in a SWF below version 11 leaves frame at 0
  // and so also lands on frame 1.
  clip->Frames().Goto(static_cast<int>(std::clamp(frame, 1.0, kLastFrame)), stop);
}

Value GotoAndPlay(Vm& vm, const Value& self, Args args) {
  GotoFrame(vm, self, args, false);
  return Value();
}

Value GotoAndStop(Vm& vm, const Value& self, Args args) {
  GotoFrame(vm, self, args, true);
  return Value();
}

Value Play(Vm& vm, const Value& self, Args) {
  ThisClip(vm, self)->Frames().Play();
  return Value();
}

Value Stop(Vm& vm, const Value& self, Args) {
  ThisClip(vm, self)->Frames().Stop();
  return Value();
}

Value NextFrame(Vm& vm, const Value& self, Args) {
  ClipFrames& frames = ThisClip(vm, self)->Frames();
  // The playhead stops even when it cannot move: on frame 5 of 5, min(6, 5) goes to 5 again with
  // stop set.
  frames.Goto(std::min(frames.CurrentFrame() + 1, frames.TotalFrames()), true);
  return Value();
}

Value PrevFrame(Vm& vm, const Value& self, Args) {
  ClipFrames& frames = ThisClip(vm, self)->Frames();
  // On frame 1, max(0, 1) stays on frame 1, and the clip still stops.
  frames.Goto(std::max(frames.CurrentFrame() - 1, 1), true);
  return Value();
}

Value CurrentFrame(Vm& vm, const Value& self, Args) { return Value::Int(ThisClip(vm, self)->Frames().CurrentFrame()); }

Value TotalFrames(Vm& vm, const Value& self, Args) { return Value::Int(ThisClip(vm, self)->Frames().TotalFrames()); }

Value IsPlaying(Vm& vm, const Value& self, Args) { return Value::Bool(ThisClip(vm, self)->Frames().IsPlaying()); }

Value LabelValue(Vm& vm, const std::optional<std::u16string>& label) {
  return label ? Value(vm.NewString(*label)) : Value::Null();
}

Value CurrentLabel(Vm& vm, const Value& self, Args) {
  ClipFrames& frames = ThisClip(vm, self)->Frames();
  return LabelValue(vm, frames.LabelOf(frames.CurrentFrame(), true));
}

Value CurrentFrameLabel(Vm& vm, const Value& self, Args) {
  ClipFrames& frames = ThisClip(vm, self)->Frames();
  // Differs from CurrentLabel only in the flag given to LabelOf; either one gives null when there
  // is no label.
  return LabelValue(vm, frames.LabelOf(frames.CurrentFrame(), false));
}

}  // namespace

void DeclareEventDispatcher(ClassBuilder& c) { c.Base("Object"); }
void DeclareDisplayObject(ClassBuilder& c) { c.Base("flash.events.EventDispatcher"); }
void DeclareInteractiveObject(ClassBuilder& c) { c.Base("flash.display.DisplayObject"); }
void DeclareDisplayObjectContainer(ClassBuilder& c) { c.Base("flash.display.InteractiveObject"); }
void DeclareSprite(ClassBuilder& c) { c.Base("flash.display.DisplayObjectContainer"); }

// Allocate is what makes instances MovieClipObjects, subclasses' included; the methods throw on
// any other receiver. framesLoaded shares TotalFrames, so a clip always reports all its frames as
// loaded.
void DeclareMovieClip(ClassBuilder& c) {
  c.Base("flash.display.Sprite")
      .Dynamic()
      .Allocate(MakeMovieClip)
      .Method("addFrameScript", AddFrameScript, 0, -1, kPublicMethod)
      .Method("gotoAndPlay", GotoAndPlay, 1, 2, kPublicMethod)
      .Method("gotoAndStop", GotoAndStop, 1, 2, kPublicMethod)
      .Method("play", Play, 0, 0, kPublicMethod)
      .Method("stop", Stop, 0, 0, kPublicMethod)
      .Method("nextFrame", NextFrame, 0, 0, kPublicMethod)
      .Method("prevFrame", PrevFrame, 0, 0, kPublicMethod)
      .Getter("currentFrame", CurrentFrame)
      .Getter("totalFrames", TotalFrames)
      .Getter("framesLoaded", TotalFrames)
      .Getter("isPlaying", IsPlaying)
      .Getter("currentLabel", CurrentLabel)
      .Getter("currentFrameLabel", CurrentFrameLabel);
}

}  // namespace vela::avm2
