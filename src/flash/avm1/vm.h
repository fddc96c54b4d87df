#pragma once
// The ActionScript 1/2 machine: runs action records against the stage of one movie, with the
// player's conversions, scope chains, functions and built-in objects. Everything a script may
// do is bounded (ScriptLimits); a script past a limit is stopped and the movie goes on.
//
// Where its parts are: the value rules (conversions.cpp), members (members.cpp), calls and the
// scripts the player starts (calls.cpp), target paths and frames (targets.cpp), clip display
// properties (clip_properties.cpp), the action loop (interpreter.h), and the built-ins with their
// registry (builtins.h, builtin_class.h, builtins/).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flash/avm1/builtins.h"
#include "flash/avm1/native_stack.h"
#include "flash/avm1/object.h"
#include "flash/movie/display_list.h"
#include "flash/movie/script_limits.h"

namespace vela {
struct FieldTextMetrics;
struct ScriptHost;
}  // namespace vela

namespace vela::avm1 {

// A script stopped by a limit.
struct ScriptAbort {
  std::string reason;
};
// A value thrown by a script and not caught by it.
struct ScriptThrow {
  Value value;
};
// A getter, setter or watcher refused as too deep in calls of itself: the player passes it by
// (a read gives the value last stored, a write stores without it).
struct PropertyRecursion {};

// Why a function runs, for the limits the player keeps to each: calls by scripts, getters,
// setters and watchers (counted per property too), and calls the player makes itself
// (conversions, handlers, broadcasts).
enum class CallReason : std::uint8_t { Function, Property, Special };
struct CallKind {
  int depth = 0;  // how far up `this`'s prototype chain the method was found, for `super`
  CallReason reason = CallReason::Function;
  std::uint32_t property = 0;
};

class Vm {
 public:
  Vm(SwfStage& stage, ScriptHost host, ScriptLimits limits = {});
  ~Vm();

  int Version() const { return version_; }
  const ScriptLimits& Limits() const { return limits_; }
  void SetClockMilliseconds(double milliseconds) { clock_ = milliseconds; }
  double ClockMilliseconds() const { return clock_; }
  // A new tick: the action count, the shared stack and registers start afresh.
  void StartTick();

  // Runs a frame script or clip event script with `clip` as its timeline; what stops it is
  // noted and kept inside.
  void RunTop(std::span<const std::uint8_t> code, DisplayObject& clip);
  // Calls a method of a clip's object, when it has one (onEnterFrame, onLoad, ...).
  // A clip that has left the stage is called only for its unloading (`leaving`).
  void RunMethod(DisplayObject& clip, const std::string& name, bool leaving = false);
  // Runs a callback of setInterval.
  void RunCallback(Value function, Value self, std::vector<Value> args);
  // The clip's script object, made on first use; a clip of a symbol with a registered class
  // takes that class's prototype.
  ClipObject* ClipOf(DisplayObject& clip);
  // Object.registerClass: the class of the clips of the symbol the running movie exports under
  // `name`, whether or not one is yet; none removes it.
  void RegisterClass(const std::string& name, Object* constructor);
  Object* ClassOf(const DisplayObject& clip) const;
  // Runs the clip's registered constructor on it, once: inside a running script (attachMovie)
  // or on its own with what stops it noted.
  void ConstructClip(DisplayObject& clip);
  void RunConstructor(DisplayObject& clip);
  void Collect(const std::vector<Object*>& extraRoots);
  std::size_t HeapCount() const { return heap_.Count(); }
  void Note(const std::string& text);
  // An FSCommand ("quit", "fullscreen" ...) is for the player that shows the movie, which handles
  // it itself; a conversion has nothing to do for it and says so, once per command.
  void IgnoreHostCommand(const std::string& command);
  // getURL and loadVariables: a conversion opens nothing (an FSCommand is ignored as above).
  void OpenNothing(const std::string& url);

  // Conversions and operations, as the player does them for the movie's version.
  std::string Key(const std::string& name) const;
  double ToNumber(const Value& value);
  std::string ToString(const Value& value);
  bool ToBoolean(const Value& value) const;
  Value ToPrimitive(const Value& value, bool preferString);
  // What an object's valueOf gives: undefined without a callable one; other values as they are.
  Value ValueOf(const Value& value);
  Object* ToObject(const Value& value);
  std::string TypeOf(const Value& value) const;
  bool LooseEquals(const Value& a, const Value& b);
  bool StrictEquals(const Value& a, const Value& b) const;
  Value Less(const Value& a, const Value& b);
  Value Add(const Value& a, const Value& b);

  Value Get(const Value& target, const std::string& name);
  Value GetMember(Object* object, const std::string& name);
  void SetMember(Object* object, const std::string& name, Value value);
  bool HasProperty(Object* object, const std::string& name);
  // `delete object.name`: whether an own property was removed.
  bool Delete(Object* object, const std::string& name);
  // What the stage gives a clip's object under `name` after its own variables: _root, _parent,
  // _global and the levels, its children by name, its display properties; false for other names.
  bool StageMember(DisplayObject& clip, const std::string& name, Value& value);
  // A function called as `f()`; `super` calls the constructor of the class above.
  Value Call(const Value& function, const Value& self, std::vector<Value> args, CallKind kind = {});
  Value Construct(const Value& constructor, std::vector<Value> args);
  // `object.name(args)`: the method is found on the object's prototype chain (the object is
  // `this`, and `super` starts above where it was found); undefined for a method that is none.
  Value CallMethod(const Value& object, const std::string& name, std::vector<Value> args,
                   CallReason reason = CallReason::Function);
  Value CallMethodNamed(const Value& self, const std::string& name, std::vector<Value> args) {
    return CallMethod(self, name, std::move(args));
  }
  bool InstanceOf(const Value& value, Object* constructor);
  // The deepest nesting of script functions the movie allows (its ScriptLimits tag, within ours).
  int RecursionLimit() const { return recursionLimit_; }
  // The names for..in visits, in the order it stacks them (it visits the last first): the object's
  // own enumerable members in the order they were made, then those of its prototypes not hidden.
  std::vector<std::string> EnumerableKeys(Object* object);

  // Objects of the built-in kinds, counted against the object limit.
  Object* MakeObject();
  ArrayObject* MakeArray(std::vector<Value> items = {});
  FunctionObject* MakeNative(NativeFunction function);
  // An object of a built-in kind of its own (Sound), counted against the object limit.
  template <typename T>
  T* MakeOf(Object* prototype) {
    if (heap_.Count() > limits_.objects) throw ScriptAbort{"a script made more objects than the limit"};
    T* made = heap_.Make<T>();
    made->proto = prototype;
    return made;
  }
  std::string Checked(std::string text);
  // Pixels for a BitmapData of that size (checked by the caller), counted against the limit
  // while they live.
  std::shared_ptr<ScriptBitmap> MakeBitmap(int width, int height);
  void CheckArray(std::size_t items);
  Object* Global() const { return global_; }
  // The built-in objects the runtime finds again (builtins.h), kept alive whatever scripts do to
  // the names that hold them.
  void SetBuiltin(BuiltinId id, Object* object) { builtins_[static_cast<std::size_t>(id)] = object; }
  Object* Builtin(BuiltinId id) const { return builtins_[static_cast<std::size_t>(id)]; }
  SwfStage& Stage() { return stage_; }
  // What the program playing the movie offers its scripts (flash/movie/script_runtime.h).
  ScriptHost& Host() { return *host_; }
  double Random();
  // The clip a target path names from `base` ("/a/b", "_root.a", "../a", "_level0"); none
  // when it names nothing.
  DisplayObject* ResolveTarget(DisplayObject* base, const std::string& path);
  // The clip a target names from `start`: a clip itself, or a path of display list names and
  // variables. An empty path names `start` when `allowEmpty`, else nothing.
  DisplayObject* ResolveTargetClip(DisplayObject& start, const Value& target, bool allowEmpty);
  // The object a path names from `start` (a scope object or a clip): parts split at "/", ":"
  // and ".", ".." for the parent, children found before variables; "/" starts at `root`, and so
  // does "_root" as the `first` part. `self`, when given, is what "this" names.
  Object* ResolvePath(DisplayObject& root, Object* start, std::string_view path, bool first, const Value* self);
  std::string TargetPath(const DisplayObject& clip) const;
  // _target: "/a/b", "/" for level 0, "_level1" for another level and "_level1/a" below it.
  std::string SlashPath(const DisplayObject& clip) const;
  // Scripts hold clips by reference: while a clip is on the stage the reference is the clip, and
  // once it has left, whatever clip is at the path it had when the script first saw it; none
  // when nothing is.
  DisplayObject* LiveClip(const ClipObject& object);
  DisplayObject* ClipAtPath(const std::string& path);
  // The object a value is, a clip reference followed to the clip it names now; none for values
  // that are no objects and for references that name no clip.
  Object* LiveObject(const Value& value);
  // Whether a script's values hold `clip` by reference (clips, and in version 5 everything on
  // the stage) or as the object itself (buttons, text fields and videos from version 6).
  bool IsReference(const DisplayObject& clip) const;
  // Sprites, buttons, text fields and videos have script objects; shapes and static text have not.
  bool HasScriptObject(const DisplayObject& clip) const;
  // The object a path part naming `child` gives: its own, or its parent's for shapes.
  Object* PathObjectOf(DisplayObject& child);
  // The first child of `parent` by depth with that instance name, compared as names are.
  DisplayObject* ChildNamed(const DisplayObject& parent, std::string_view name) const;
  // Names compared as the movie's version compares them: letter case ignored before version 7.
  bool SameName(std::string_view a, std::string_view b) const;
  // The level a path part names: "_level" or "_flash" and the digits after it; none for others.
  std::optional<int> PathLevel(std::string_view name) const;
  // The root timeline of the loaded movie that `clip` belongs to; none for the movie's own clips.
  const Timeline* MovieRootOf(const DisplayObject& clip) const;
  // The character a linkage name exports in the library of the running script's movie; 0 when
  // none does.
  std::uint16_t ExportedToScript(const std::string& name) const;
  // _root as a script of `clip` sees it: the nearest clip above it (or itself) whose _lockroot is
  // set, or else the root of the level it is on.
  DisplayObject& RootOf(DisplayObject* clip);
  // A frame as scripts name it: a whole number from 1, or text, a frame number or label after
  // an optional "path:" from `clip`. Gives the clip it belongs to and the frame's number from 1;
  // false when it names none.
  bool FrameOf(DisplayObject*& clip, const Value& frame, std::int32_t& number);
  // Goes to frame `number` from 1 (plus a scene's `bias`); numbers below 1 go nowhere, and
  // frames past the last show the last without running its scripts.
  void GotoFrame(DisplayObject& clip, std::int32_t number, std::uint16_t bias, bool play);
  // "path:name" or "path.name" from the running script's scopes, or a plain name of `start`:
  // the object and the name; false when the path names nothing.
  bool ResolveVariablePath(DisplayObject& start, const std::string& path, Object*& owner, std::string& name);
  // A clip's display properties by the index GetProperty uses (ClipProperty).
  Value GetClipProperty(DisplayObject& clip, int index);
  void SetClipProperty(DisplayObject& clip, int index, const Value& value);
  // The conversion SetProperty makes of its value for a property, made even when there is no
  // clip to set it on.
  void CoercePropertyValue(int index, const Value& value);
  // removeMovieClip and RemoveSprite: only clips at the depths scripts use can be removed.
  void RemoveScriptClip(DisplayObject& clip);

  // Text fields (builtins/text_field*.cpp). A field placed on the stage binds to its variable:
  // when that is set the field shows it, else the variable takes the field's text.
  void FieldPlaced(DisplayObject& field);
  // Binds the field to another variable (none for an empty name), starting from its own text.
  void RebindField(DisplayObject& field, const std::string& variable);
  // A script set the field's text: its variable takes it.
  void FieldTextChanged(DisplayObject& field);
  // A member of a clip was set: the fields bound to it show the value.
  void ShowBound(ClipObject& clip, const std::string& key, const Value& value);
  // Fields whose variable's clip was missing bind to it once it is there; after each tick's scripts.
  void BindWaitingFields();
  // A field's text as laid out now; none without a host that lays text out.
  std::optional<FieldTextMetrics> Metrics(const TextField& field) const;
  // A field that sizes itself takes the box its text gives it, before its place or size is read.
  void SettleField(DisplayObject& field);

  // Native work a script asked for that completes at the end of the tick (a file it loads from
  // beside the movie arriving), for an object it keeps alive until then.
  using LaterWork = void (*)(Vm& vm, Object* object, const std::string& argument);
  void Later(Object* object, std::string argument, LaterWork work);
  // Runs the work asked for before now, in the order asked; what that work asks for waits for the
  // next tick. From the runtime after each tick's scripts and intervals.
  void RunLater();

  // Intervals made by setInterval and setTimeout, run by the runtime as the clock passes them.
  struct Interval {
    int id = 0;
    bool once = false;  // setTimeout: gone once it has run
    Value function;
    Value self;
    std::vector<Value> args;
    double period = 0;
    double next = 0;
  };
  std::vector<Interval>& Intervals() { return intervals_; }
  int NextIntervalId() { return ++intervalIds_; }

  // Files scripts asked to load into clips; they load after the tick that asked, as the player
  // loads them while the movie goes on.
  struct Load {
    std::weak_ptr<DisplayObject> target;
    std::string url;       // empty: unload the clip's content
    Value loader;          // the MovieClipLoader told of the load, or undefined
    int tick = 0;          // the stage's tick that asked
    bool initDue = false;  // a movie in place: its loader hears onLoadInit once its first frame ran
    int level = -1;        // loadMovieNum: the level to load into instead of a clip
  };
  std::vector<Load>& Loads() { return loads_; }
  // NetStream objects that play files; they move on with the clock (builtins/net_stream.cpp).
  std::vector<Object*>& Streams() { return streams_; }
  std::uint32_t NextStreamKey() { return ++streamKeys_; }
  // Runs native work that calls scripts (a load's events); what stops it is noted as for a script.
  void RunGuarded(const std::function<void()>& body) { RunStarted(body); }

 private:
  struct Frame;
  friend struct Interpreter;
  Value Run(Frame& frame);
  Value CallScript(FunctionObject& function, const Value& self, std::vector<Value>& args, const CallKind& kind);
  // Calls the constructor of the class above the one `super` stands in.
  Value CallSuper(SuperObject& zuper, std::vector<Value> args);
  // Refuses a call past the player's limits: too many functions deep, too many calls of the
  // same property (PropertyRecursion), or too deep in calls the player made.
  void CheckRecursion(const CallKind& kind) const;
  Value ArgumentsOf(Frame& frame);
  // A member found from `start` up its prototype chain, by key: getters run on `self`, and past
  // the chain a `__resolve` method answers when `resolve`. `steps` is set to how far up it was.
  Value Find(Object* start, const std::string& key, const Value& self, bool resolve, int* steps);
  // What a clip, an array or a wrapped string answers for a name of its own; false for others.
  bool OwnSpecial(Object* object, const std::string& name, const std::string& key, Value& value);
  // Where a primitive's methods are.
  Object* PrototypeOf(const Value& primitive) const;
  Value SuperOf(Frame& frame);
  // The prototype `super` looks in: the one above where its method was found; none past the chain.
  Object* SuperPrototype(const SuperObject& zuper) const;
  Value* Register(Frame& frame, std::size_t index);
  bool AbstractEquals(const Value& self, const Value& other, int depth);
  void Uncaught(const Value& value);
  // Runs what the player itself starts (a frame's script, a callback, a constructor): a stopped
  // script is noted and the movie goes on, a throw that nothing caught is reported (when
  // `reportThrows`), and the call depth starts afresh, on a stack with room for it.
  template <typename Body>
  void RunStarted(Body&& body, bool reportThrows = true) {
    const std::size_t outerRoot = std::exchange(rootFrame_, frames_.size());
    deepStack_.Run([&] {
      try {
        body();
      } catch (const ScriptAbort& abort) {
        Note("A script was stopped: " + abort.reason + "; the movie goes on.");
      } catch (const ScriptThrow& error) {
        if (reportThrows) Uncaught(error.value);
      } catch (const PropertyRecursion&) {
      }
    });
    rootFrame_ = outerRoot;
  }
  // The object and member name a field's variable names; false when it names none.
  bool BoundVariable(DisplayObject& field, Object*& owner, std::string& name);
  // Binds a field to its variable's clip; `takeValue` first shows the variable or sets it from
  // the field. False while the variable names no clip.
  bool BindField(DisplayObject& field, bool takeValue);

  SwfStage& stage_;
  std::unique_ptr<ScriptHost> host_;  // a pointer, so that the seam is included only where it is used
  ScriptLimits limits_;
  int version_;
  Heap heap_;
  Object* global_ = nullptr;
  std::array<Object*, kBuiltinCount> builtins_{};
  std::vector<Frame*> frames_;  // running activations, for the collector
  std::size_t rootFrame_ = 0;   // the first of them in what the player started last
  // The operand stack and the four registers every script of a tick shares.
  std::vector<Value> stack_;
  std::array<Value, 4> registers_{};
  int recursionLimit_;
  DeepStack deepStack_{limits_.callDepth};
  // Registered classes by the movie that registered them (none: the main one) and the key of
  // their symbol's name: the name, the constructor.
  std::map<std::pair<const Timeline*, std::string>, std::pair<std::string, Object*>> classes_;
  std::vector<Interval> intervals_;
  std::vector<Object*> streams_;
  std::uint32_t streamKeys_ = 0xFFFF;
  int intervalIds_ = 0;
  std::vector<Load> loads_;
  // Fields with a variable, and the clip whose member it is once found.
  struct BoundField {
    std::weak_ptr<DisplayObject> field;
    std::weak_ptr<DisplayObject> owner;
  };
  std::vector<BoundField> boundFields_;
  std::vector<const DisplayObject*> firing_;  // fields writing their text to their variable now
  struct LaterEntry {
    Object* object = nullptr;
    std::string argument;
    LaterWork work = nullptr;
  };
  std::vector<LaterEntry> later_;
  std::uint64_t actions_ = 0;
  int depth_ = 0;
  double clock_ = 0;
  std::uint64_t seed_ = 0x2545F4914F6CDD1Dull;
  std::vector<std::string> noted_;
  // The stage's settings that scripts change: the quality, the focus rectangle, the sound buffer.
  std::string quality_ = "HIGH";
  bool stageFocusRect_ = true;
  int soundBufferTime_ = 5;
  // Pixels of the bitmaps alive; shared with them, as the stage may keep some past the machine.
  std::shared_ptr<std::size_t> bitmapPixels_ = std::make_shared<std::size_t>(0);
};

// The script object the machine made for a display object; none before it made one.
inline ClipObject* ScriptObjectOf(const DisplayObject& clip) { return static_cast<ClipObject*>(clip.scriptObject); }

// The clip a value is, while it is on the stage; none for anything else.
DisplayObject* ClipOfValue(const Value& value);

// A frame number written out as the player reads one: digits with a point and an exponent, or
// "inf" and "nan" in any letter case (both NaN), with nothing around it; none for other text.
std::optional<double> FrameNumberText(std::string_view text);

// The number of a level's name, "_level" and digits; none for other names.
std::optional<int> LevelNumber(const std::string& name);

// The command of an "FSCommand:" url (the scheme in any case), what follows the colon; none for
// other urls.
std::optional<std::string> HostCommandOf(const std::string& url);

}  // namespace vela::avm1
