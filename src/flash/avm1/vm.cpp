/*
 * Sets up a script machine with its heap and built-in objects, and hands out objects, arrays,
 * strings and bitmaps while checking them against the script limits. A request past a limit throws
 * ScriptAbort, which RunStarted turns into a note so that the movie goes on. Objects live in one
 * heap and stay alive only while Collect can reach them from the machine's own tables, the stage
 * or the caller's roots. Work queued by Later waits for RunLater, which runs it entry by entry.
 */
#include "flash/avm1/vm.h"

#include <algorithm>
#include <cmath>

#include "flash/avm1/frame.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

// The movie can lower the call depth but not raise it: with a callDepth of 200, a movie asking for
// 1000 gets 200 and one asking for 50 gets 50.
Vm::Vm(SwfStage& stage, ScriptHost host, ScriptLimits limits)
    : stage_(stage),
      host_(std::make_unique<ScriptHost>(std::move(host))),
      limits_(limits),
      version_(stage.Movie().Version()),
      recursionLimit_(std::min<int>(limits.callDepth, stage.Movie().MaxRecursion().value_or(limits.callDepth))) {
  // The prototypes every object and every function start from come first; _global has no
  // prototype, so that nothing of Object.prototype is a global.
  Object* objectPrototype = heap_.Make<Object>();
  SetBuiltin(BuiltinId::ObjectPrototype, objectPrototype);
  Object* functionPrototype = heap_.Make<Object>();
  functionPrototype->proto = objectPrototype;
  SetBuiltin(BuiltinId::FunctionPrototype, functionPrototype);
  global_ = heap_.Make<Object>();
  // Must come after the two prototypes and the global object are set, since MakeObject and
  // MakeNative read the prototypes from the built-in table.
  InstallBuiltins(*this);
}

Vm::~Vm() {
  // Clips outlive the machine; they must not point at its objects.
  heap_.Clear();
}

// Queued work, intervals, loads and the notes already given carry over from tick to tick.
void Vm::StartTick() {
  actions_ = 0;
  stack_.clear();
  registers_ = {};
}

// Compares whole texts, so a message with a varying part is passed on once for each variant.
void Vm::Note(const std::string& text) {
  if (std::find(noted_.begin(), noted_.end(), text) != noted_.end()) return;
  noted_.push_back(text);
  if (host_->note) host_->note(text);
}

void Vm::IgnoreHostCommand(const std::string& command) {
  // The movie's own text, kept short and printable in the log.
  constexpr std::size_t kShownLength = 32;
  std::string shown;
  for (const char c : command.substr(0, kShownLength)) shown += c >= ' ' && c <= '~' ? c : '?';
  Note("The movie sent its player the command \"" + shown + "\"; it was ignored.");
}

void Vm::OpenNothing(const std::string& url) {
  if (const std::optional<std::string> command = HostCommandOf(url)) {
    IgnoreHostCommand(*command);
  } else {
    // The url is left out of the text, so all such requests share a single note.
    Note("The movie asked to open a web address or load a file; nothing was opened.");
  }
}

// In version 6 "myVar" and "MYVAR" give the same key; from 7 on they are two members.
std::string Vm::Key(const std::string& name) const {
  if (version_ >= 7) return name;
  std::string key = name;
  // tolower is undefined for negative values, which bytes above 127 can be as plain char.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

std::string Vm::Checked(std::string text) {
  if (text.size() > limits_.stringBytes) throw ScriptAbort{"a script built a string larger than the limit"};
  return text;
}

namespace {

// Pixels counted against the limit until the bitmap holding them is gone.
struct ChargedBitmap {
  std::shared_ptr<std::size_t> count;
  std::size_t pixels = 0;
  ScriptBitmap bitmap;
  ChargedBitmap(std::shared_ptr<std::size_t> count, std::size_t pixels) : count(std::move(count)), pixels(pixels) {}
  ~ChargedBitmap() { *count -= pixels; }
  // A copy would subtract the same pixels a second time when it is destroyed.
  ChargedBitmap(const ChargedBitmap&) = delete;
  ChargedBitmap& operator=(const ChargedBitmap&) = delete;
};

}  // namespace

std::shared_ptr<ScriptBitmap> Vm::MakeBitmap(int width, int height) {
  // Widened before multiplying: 50000 by 50000 is 2500000000, too much for a 32-bit int.
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Checked before the count changes, so a refused bitmap leaves the count as it was.
  if (*bitmapPixels_ + pixels > limits_.bitmapPixels) throw ScriptAbort{"a script made bitmaps larger than the limit"};
  *bitmapPixels_ += pixels;
  auto charged = std::make_shared<ChargedBitmap>(bitmapPixels_, pixels);
  charged->bitmap.width = width;
  charged->bitmap.height = height;
  charged->bitmap.pixels.resize(pixels);
  // Points at the bitmap but shares ownership of the whole ChargedBitmap, so releasing the last
  // reference runs the destructor that gives the pixels back.
  return std::shared_ptr<ScriptBitmap>(charged, &charged->bitmap);
}

void Vm::CheckArray(std::size_t items) {
  if (items > limits_.arrayItems) throw ScriptAbort{"a script built an array larger than the limit"};
}

double Vm::Random() {
  // xorshift64*: the same numbers on every run of a movie.
  seed_ ^= seed_ >> 12;
  seed_ ^= seed_ << 25;
  seed_ ^= seed_ >> 27;
  // The top 53 bits divided by 2 to the 53rd give a number from 0 up to but not including 1. The
  // product is not stored, so the seed, which starts nonzero, stays nonzero through the shifts.
  return static_cast<double>((seed_ * 2685821657736338717ull) >> 11) / 9007199254740992.0;
}

Object* Vm::MakeObject() {
  if (heap_.Count() > limits_.objects) throw ScriptAbort{"a script made more objects than the limit"};
  Object* object = heap_.Make<Object>();
  object->proto = Builtin(BuiltinId::ObjectPrototype);
  return object;
}

ArrayObject* Vm::MakeArray(std::vector<Value> items) {
  CheckArray(items.size());
  if (heap_.Count() > limits_.objects) throw ScriptAbort{"a script made more objects than the limit"};
  ArrayObject* array = heap_.Make<ArrayObject>();
  array->proto = Builtin(BuiltinId::ArrayPrototype);
  array->items = std::move(items);
  return array;
}

FunctionObject* Vm::MakeNative(NativeFunction function) {
  FunctionObject* made = heap_.Make<FunctionObject>();
  made->proto = Builtin(BuiltinId::FunctionPrototype);
  made->native = function;
  return made;
}

void Vm::Later(Object* object, std::string argument, LaterWork work) {
  // A script that asks again and again waits for what it asked before.
  if (later_.size() >= 4096) return;
  // The object is held as a plain pointer; Collect counts queued entries as roots to keep it
  // alive.
  later_.push_back({object, std::move(argument), work});
}

void Vm::RunLater() {
  std::vector<LaterEntry> due;
  // Swapping empties the queue first, so work that calls Later does not disturb this loop. Each
  // entry gets its own RunStarted, so one that is stopped does not hold back the rest.
  due.swap(later_);
  for (const LaterEntry& entry : due) RunStarted([&] { entry.work(*this, entry.object, entry.argument); });
}

ClipObject* Vm::ClipOf(DisplayObject& clip) {
  if (ClipObject* made = ScriptObjectOf(clip)) return made;
  ClipObject* object = heap_.Make<ClipObject>();
  object->proto = Builtin(clip.textField   ? BuiltinId::TextFieldPrototype
                          : clip.IsVideo() ? BuiltinId::VideoPrototype
                                           : BuiltinId::ClipPrototype);
  // A registered class replaces the built-in prototype only if its "prototype" member is an
  // object.
  if (Object* constructor = ClassOf(clip)) {
    const Value prototype = GetMember(constructor, "prototype");
    if (prototype.IsObject()) object->proto = prototype.object;
  }
  // The object shares ownership of the clip, while the clip points back with a plain pointer.
  object->clip = clip.shared_from_this();
  object->path = TargetPath(clip);
  clip.scriptObject = object;
  // Comes after the link is set, so asking ClipOf for this field again returns this object.
  if (clip.textField) InitFieldObject(*this, *object);
  return object;
}

// Whatever member of the machine holds objects or values has to be added to the roots here, or the
// heap may free something still pointed at.
void Vm::Collect(const std::vector<Object*>& extraRoots) {
  std::vector<Object*> roots = extraRoots;
  for (Object* object : builtins_) {
    if (object != nullptr) roots.push_back(object);
  }
  for (const auto& [key, registered] : classes_) roots.push_back(registered.second);
  roots.push_back(global_);
  roots.insert(roots.end(), streams_.begin(), streams_.end());
  for (const LaterEntry& entry : later_) roots.push_back(entry.object);
  std::vector<DisplayObject*> clips;
  auto addClip = [&](DisplayObject& clip) {
    if (ClipObject* object = ScriptObjectOf(clip)) roots.push_back(object);
    clips.push_back(&clip);
  };
  addClip(stage_.RootClip());
  SwfStage::ForEach(stage_.RootClip(), addClip);
  for (const auto& [number, level] : stage_.Levels()) {
    addClip(*level);
    SwfStage::ForEach(*level, addClip);
  }
  for (const Interval& interval : intervals_) {
    TraceValue(interval.function, roots);
    TraceValue(interval.self, roots);
    for (const Value& arg : interval.args) TraceValue(arg, roots);
  }
  for (const Load& load : loads_) TraceValue(load.loader, roots);
  for (Frame* frame : frames_) frame->Trace(roots);
  for (const Value& value : stack_) TraceValue(value, roots);
  for (const Value& value : registers_) TraceValue(value, roots);
  // Removed clips keep their objects while scripts still reach them; the others forget theirs.
  heap_.Collect(roots);
}

// The kind is checked before the cast. A removed clip gives null even if another now stands at its
// path; LiveClip is the one that follows paths.
DisplayObject* ClipOfValue(const Value& value) {
  if (!value.IsObject() || value.object->kind != ObjectKind::Clip) return nullptr;
  DisplayObject* clip = static_cast<ClipObject*>(value.object)->clip.get();
  return clip->removed ? nullptr : clip;
}

}  // namespace vela::avm1
