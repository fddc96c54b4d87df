// Calls and construction, and the scripts the player itself starts (frame scripts, handler
// methods, callbacks, registered constructors): what stops them is noted and the movie goes on.
// The player's limits: functions nest up to the movie's ScriptLimits (256 without), a getter,
// setter or watcher runs at most 65 times inside itself, and calls the player makes (conversions,
// handlers) nest up to 65; natives calling each other are bounded too, and the native stack
// never runs out.

#include "flash/avm1/interpreter.h"
#include "flash/avm1/native_stack.h"
#include "flash/avm1/vm.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

namespace {

constexpr int kPropertyRecursionLimit = 65;
constexpr int kSpecialRecursionLimit = 65;

// One call deeper while it lives, natives included: a bound under the player's own limits for
// natives that call each other with no script between them (an array that holds itself).
class Deeper {
 public:
  Deeper(int& depth, int limit) : depth_(depth) {
    if (depth_ >= limit) throw ScriptAbort{"a script went deeper than " + std::to_string(limit) + " calls"};
    if (NativeStackIsLow()) throw ScriptAbort{"a script nested too deeply"};
    ++depth_;
  }
  ~Deeper() { --depth_; }
  Deeper(const Deeper&) = delete;
  Deeper& operator=(const Deeper&) = delete;

 private:
  int& depth_;
};

bool IsFunction(const Value& value) { return value.IsObject() && value.object->kind == ObjectKind::Function; }

}  // namespace

Value Vm::Call(const Value& function, const Value& self, std::vector<Value> args, CallKind kind) {
  if (!function.IsObject()) return Value();
  if (function.object->kind == ObjectKind::Super) return CallSuper(*static_cast<SuperObject*>(function.object), args);
  if (function.object->kind != ObjectKind::Function) return Value();
  auto& callee = *static_cast<FunctionObject*>(function.object);
  const Deeper deeper(depth_, 4 * limits_.callDepth);
  if (callee.script) return CallScript(callee, self, args, kind);
  if (callee.native) return callee.native(*this, self, args);
  return Value();
}

Object* Vm::SuperPrototype(const SuperObject& zuper) const {
  if (!zuper.self.IsObject()) return nullptr;
  Object* at = zuper.self.object;
  for (int i = 0; i < zuper.depth && at != nullptr; ++i) at = at->proto;
  return at ? at->proto : nullptr;
}

Value Vm::CallSuper(SuperObject& zuper, std::vector<Value> args) {
  if (!zuper.self.IsObject()) return Value();
  Object* base = zuper.self.object;
  for (int i = 0; i < zuper.depth && base != nullptr; ++i) base = base->proto;
  if (base == nullptr) return Value();
  const Value constructor = Find(base, Key("__constructor__"), Value(base), false, nullptr);
  if (!IsFunction(constructor)) return Value();
  auto& function = *static_cast<FunctionObject*>(constructor.object);
  // A built-in class above runs its constructor on the object.
  if (function.construct && !function.script) {
    const Deeper deeper(depth_, 4 * limits_.callDepth);
    return function.construct(*this, zuper.self, args);
  }
  return Call(constructor, zuper.self, std::move(args), {zuper.depth + 1});
}

Value Vm::CallMethod(const Value& object, const std::string& name, std::vector<Value> args, CallReason reason) {
  if (object.IsNullish()) return Value();
  if (name.empty()) return Call(object, Value(), std::move(args));
  if (ClipOfValue(object) == nullptr && object.IsObject() && object.object->kind == ObjectKind::Clip) return Value();
  int steps = 0;
  Value method;
  Value self = object;
  int depth = 0;
  const bool resolve = reason != CallReason::Special;
  if (object.IsObject() && object.object->kind == ObjectKind::Super) {
    const auto& zuper = *static_cast<SuperObject*>(object.object);
    method = Find(SuperPrototype(zuper), Key(name), zuper.self, resolve, &steps);
    self = zuper.self;
    depth = zuper.depth + steps + 1;
  } else {
    Object* holder = object.IsObject() ? object.object : PrototypeOf(object);
    method = Find(holder, Key(name), object, resolve, &steps);
    // A method found on the object itself runs as one found on its prototype.
    depth = std::max(steps, 1);
    // Scripts see a primitive `this` as its object; the built-ins take it as it is.
    if (!object.IsObject() && IsFunction(method) && static_cast<FunctionObject*>(method.object)->script) {
      self = Value(ToObject(object));
    }
  }
  return Call(method, self, std::move(args), {depth, reason});
}

Value Vm::Construct(const Value& constructor, std::vector<Value> args) {
  if (!IsFunction(constructor)) return Value();
  auto& function = *static_cast<FunctionObject*>(constructor.object);
  if (function.construct) {
    const Deeper deeper(depth_, 4 * limits_.callDepth);
    return function.construct(*this, Value(), args);
  }
  Object* made = MakeObject();
  const Value prototype = GetMember(constructor.object, "prototype");
  made->proto = prototype.IsObject() ? prototype.object : nullptr;
  made->Define(Key("__constructor__"), "__constructor__", constructor, kDontEnum);
  if (version_ < 7) made->Define(Key("constructor"), "constructor", constructor, kDontEnum);
  Value result = Call(constructor, Value(made), std::move(args), {1});
  if (function.native && result.IsObject()) return result;
  return Value(made);
}

bool Vm::InstanceOf(const Value& value, Object* constructor) {
  if (!value.IsObject() || constructor == nullptr) return false;
  const Value prototype = GetMember(constructor, "prototype");
  if (!prototype.IsObject()) return false;
  int hops = 0;
  for (Object* at = value.object->proto; at != nullptr && hops < 256; at = at->proto, ++hops) {
    if (at == prototype.object) return true;
    // Interfaces an AS2 class implements.
    if (Property* interfaces = at->Own(Key("__implements__"));
        interfaces && interfaces->value.IsObject() && interfaces->value.object->kind == ObjectKind::Array) {
      for (const Value& item : static_cast<ArrayObject*>(interfaces->value.object)->items) {
        if (item.IsObject() && item.object == constructor) return true;
      }
    }
  }
  return false;
}

void Vm::Uncaught(const Value& value) {
  // The player's trace log names what a script threw and nothing caught.
  std::string text;
  try {
    text = ToString(value);
  } catch (const ScriptThrow&) {
  } catch (const ScriptAbort&) {
  }
  if (host_->trace) host_->trace("Warning: Uncaught exception, " + text);
}

void Vm::RunMethod(DisplayObject& clip, const std::string& name, bool leaving) {
  Object* object = ScriptObjectOf(clip);
  if ((clip.removed && !leaving) || object == nullptr) return;
  const Value method = GetMember(object, name);
  if (!IsFunction(method)) return;
  RunStarted([&] { Call(method, Value(object), {}, {1, CallReason::Special}); });
}

void Vm::RegisterClass(const std::string& name, Object* constructor) {
  const Frame* running = frames_.empty() ? nullptr : frames_.back();
  const Timeline* root = running != nullptr && running->base ? MovieRootOf(*running->base) : nullptr;
  if (constructor) {
    classes_[{root, Key(name)}] = {name, constructor};
  } else {
    classes_.erase({root, Key(name)});
  }
}

Object* Vm::ClassOf(const DisplayObject& clip) const {
  if (clip.characterId == 0 || clip.textField || classes_.empty()) return nullptr;
  const Timeline* root = MovieRootOf(clip);
  for (auto at = classes_.lower_bound({root, std::string()}); at != classes_.end() && at->first.first == root; ++at) {
    if (stage_.Movie().Exported(at->second.first, root) == clip.characterId) return at->second.second;
  }
  return nullptr;
}

void Vm::ConstructClip(DisplayObject& clip) {
  Object* constructor = ClassOf(clip);
  if (constructor == nullptr || clip.removed) return;
  ClipObject* object = ClipOf(clip);
  if (object->constructed) return;
  object->constructed = true;
  Call(Value(constructor), Value(static_cast<Object*>(object)), {}, {1});
}

void Vm::RunConstructor(DisplayObject& clip) {
  RunStarted([&] { ConstructClip(clip); });
}

void Vm::RunCallback(Value function, Value self, std::vector<Value> args) {
  RunStarted([&] { Call(function, self, std::move(args)); });
}

void Vm::RunTop(std::span<const std::uint8_t> code, DisplayObject& clip) {
  Frame frame;
  frame.code = code;
  ClipObject* self = ClipOf(clip);
  frame.scope = {{global_}, {self}};
  frame.self = Value(self);
  frame.base = clip.shared_from_this();
  frame.target = frame.base;
  RunStarted([&] { Run(frame); });
}

Value Vm::Run(Frame& frame) {
  // Calls count their depth themselves; this also bounds frame scripts run by ActionCall, which
  // may call each other without end.
  if (frames_.size() > static_cast<std::size_t>(limits_.callDepth)) {
    throw ScriptAbort{"a script went deeper than 256 calls"};
  }
  if (NativeStackIsLow()) throw ScriptAbort{"a script nested too deeply"};
  frames_.push_back(&frame);
  struct Leave {
    std::vector<Frame*>& frames;
    ~Leave() { frames.pop_back(); }
  } leave{frames_};
  Interpreter interpreter{*this, frame};
  std::size_t pc = 0;
  interpreter.Exec(pc, 0, frame.code.size());
  return frame.returned;
}

Value* Vm::Register(Frame& frame, std::size_t index) {
  if (index < frame.registers.size()) return &frame.registers[index];
  // Past a function's own registers the player reads and writes the shared ones.
  return index < registers_.size() ? &registers_[index] : nullptr;
}

Value Vm::ArgumentsOf(Frame& frame) {
  if (frame.argumentsObject == nullptr) {
    ArrayObject* arguments = MakeArray(frame.arguments);
    arguments->Define(Key("callee"), "callee", Value(static_cast<Object*>(frame.callee)), kDontEnum);
    arguments->Define(Key("caller"), "caller", frame.caller ? Value(static_cast<Object*>(frame.caller)) : Value::Null(),
                      kDontEnum);
    frame.argumentsObject = arguments;
  }
  return Value(frame.argumentsObject);
}

Value Vm::SuperOf(Frame& frame) {
  if (!frame.superThis.IsObject()) return Value();
  if (frame.superObject == nullptr) {
    auto* zuper = MakeOf<SuperObject>(nullptr);
    zuper->self = frame.superThis;
    zuper->depth = frame.superDepth;
    frame.superObject = zuper;
  }
  return Value(frame.superObject);
}

void Vm::CheckRecursion(const CallKind& kind) const {
  const Frame* caller = frames_.size() > rootFrame_ ? frames_.back() : nullptr;
  if (kind.reason == CallReason::Property) {
    int same = 0;
    for (std::size_t i = frames_.size(); i-- > rootFrame_;) {
      if (frames_[i]->reason == CallReason::Property && frames_[i]->property == kind.property) ++same;
    }
    if (same >= kPropertyRecursionLimit) throw PropertyRecursion{};
  }
  if (kind.reason == CallReason::Special) {
    if (caller != nullptr && caller->specials >= kSpecialRecursionLimit) {
      throw ScriptAbort{"66 levels of calls by the player were exceeded"};
    }
  } else if ((caller ? caller->functions : 0) + 1 >= recursionLimit_) {
    throw ScriptAbort{"a script went " + std::to_string(recursionLimit_) + " calls deep"};
  }
}

Value Vm::CallScript(FunctionObject& function, const Value& self, std::vector<Value>& args, const CallKind& kind) {
  CheckRecursion(kind);
  const ScriptCode& code = *function.script;
  Frame* caller = frames_.size() > rootFrame_ ? frames_.back() : nullptr;
  Frame frame;
  frame.code = code.code;
  frame.constants = code.constants;
  frame.reason = kind.reason;
  frame.property = kind.property;
  frame.functions = (caller ? caller->functions : 0) + (kind.reason == CallReason::Special ? 0 : 1);
  frame.specials = (caller ? caller->specials : 0) + (kind.reason == CallReason::Special ? 1 : 0);
  // From version 6 a function closes over the scope it was defined in; before, it runs in the
  // timeline of the clip it is called on (or of the caller's target), as a frame script would.
  // A clip that has left the stage is found again by its path.
  DisplayObject* thisClip = self.IsObject() && self.object->kind == ObjectKind::Clip
                                ? LiveClip(*static_cast<ClipObject*>(self.object))
                                : nullptr;
  if (version_ >= 6 || kind.reason == CallReason::Special) {
    frame.scope = code.scope;
    if (code.target) {
      DisplayObject* defined = code.target->removed ? ClipAtPath(code.targetPath) : code.target.get();
      if (defined != nullptr) frame.base = defined->shared_from_this();
    }
  }
  if (frame.base == nullptr) {
    DisplayObject* clip = thisClip;
    if (clip == nullptr && caller != nullptr)
      clip = caller->target ? caller->target.get() : &RootOf(caller->base.get());
    if (clip == nullptr) clip = code.target ? code.target.get() : &stage_.RootClip();
    frame.base = clip->shared_from_this();
  }
  if (frame.scope.empty()) frame.scope = {{global_}, {ClipOf(*frame.base)}};
  frame.target = frame.base;
  Object* activation = heap_.Make<Object>();
  frame.scope.push_back({activation});

  const std::uint16_t flags = code.version2 ? code.flags : 0;
  // With `this` preloaded or suppressed, the name `this` means the caller's.
  const bool inheritsThis = (flags & (function2_flags::kPreloadThis | function2_flags::kSuppressThis)) != 0;
  frame.self = inheritsThis ? (caller ? caller->self : Value()) : self;
  frame.callee = &function;
  frame.caller = caller ? caller->callee : nullptr;
  frame.arguments = args;
  if (self.IsObject()) {
    frame.superThis = self;
    frame.superDepth = kind.depth;
  }
  if (code.version2) {
    frame.registers.resize(code.registerCount);
    std::size_t next = 1;
    // Each preloaded value takes the next register; one past the function's own is lost.
    auto preload = [&](Value value) {
      if (next < frame.registers.size()) frame.registers[next] = std::move(value);
      ++next;
    };
    if (flags & function2_flags::kPreloadThis) preload(flags & function2_flags::kSuppressThis ? Value() : self);
    if (flags & function2_flags::kPreloadArguments) preload(ArgumentsOf(frame));
    if (flags & function2_flags::kPreloadSuper) {
      preload(flags & function2_flags::kSuppressSuper ? Value() : SuperOf(frame));
    }
    if (flags & function2_flags::kPreloadRoot) preload(Value(ClipOf(RootOf(frame.base.get()))));
    // A root timeline has no parent, and takes no register for it.
    if ((flags & function2_flags::kPreloadParent) && frame.base->parent) preload(Value(ClipOf(*frame.base->parent)));
    if (flags & function2_flags::kPreloadGlobal) preload(Value(global_));
    frame.lazyArguments = !(flags & (function2_flags::kSuppressArguments | function2_flags::kPreloadArguments));
    frame.lazySuper = !(flags & (function2_flags::kSuppressSuper | function2_flags::kPreloadSuper));
  } else {
    frame.lazyArguments = true;
    frame.lazySuper = true;
  }
  for (std::size_t i = 0; i < code.parameters.size(); ++i) {
    Value value = i < args.size() ? args[i] : Value();
    const std::uint8_t reg = code.version2 ? code.parameterRegisters[i] : 0;
    if (reg != 0) {
      if (reg < frame.registers.size()) frame.registers[reg] = std::move(value);
    } else {
      activation->Define(Key(code.parameters[i]), code.parameters[i], std::move(value));
    }
  }
  return Run(frame);
}

}  // namespace vela::avm1
