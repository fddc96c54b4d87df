// Calls and construction, and the scripts the player itself starts (frame scripts, handler
// methods, callbacks, registered constructors): what stops them is noted and the movie goes on.

#include "flash/avm1/interpreter.h"
#include "flash/avm1/native_stack.h"
#include "flash/avm1/vm.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

namespace {

// One call deeper while it lives; a script past the limit is stopped.
class Deeper {
 public:
  Deeper(int& depth, int limit) : depth_(depth) {
    if (depth_ >= limit) throw ScriptAbort{"a script went deeper than 256 calls"};
    ++depth_;
  }
  ~Deeper() { --depth_; }
  Deeper(const Deeper&) = delete;
  Deeper& operator=(const Deeper&) = delete;

 private:
  int& depth_;
};

}  // namespace

Value Vm::Call(const Value& function, const Value& self, std::vector<Value> args) {
  if (!function.IsObject() || function.object->kind != ObjectKind::Function) return Value();
  auto& callee = *static_cast<FunctionObject*>(function.object);
  const Deeper deeper(depth_, limits_.callDepth);
  if (callee.script) return CallScript(callee, self, args);
  home_ = nullptr;
  if (callee.native) return callee.native(*this, self, args);
  return Value();
}

Value Vm::CallMethodNamed(const Value& self, const std::string& name, std::vector<Value> args) {
  const Value method = Get(self, name);
  return Call(method, self, std::move(args));
}

Value Vm::Construct(const Value& constructor, std::vector<Value> args) {
  if (!constructor.IsObject() || constructor.object->kind != ObjectKind::Function) return Value();
  auto& function = *static_cast<FunctionObject*>(constructor.object);
  if (function.construct) {
    const Deeper deeper(depth_, limits_.callDepth);
    return function.construct(*this, Value(), args);
  }
  Object* made = MakeObject();
  const Value prototype = GetMember(constructor.object, "prototype");
  made->proto = prototype.IsObject() ? prototype.object : Builtin(BuiltinId::ObjectPrototype);
  made->Define(Key("__constructor__"), "__constructor__", constructor, kDontEnum);
  if (version_ < 7) made->Define(Key("constructor"), "constructor", constructor, kDontEnum);
  Value result = Call(constructor, Value(made), std::move(args));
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
  if (!method.IsObject() || method.object->kind != ObjectKind::Function) return;
  RunCallback(method, Value(object), {});
}

void Vm::RegisterClass(std::uint16_t characterId, Object* constructor) {
  if (constructor) {
    classes_[characterId] = constructor;
  } else {
    classes_.erase(characterId);
  }
}

Object* Vm::ClassOf(const DisplayObject& clip) const {
  if (clip.characterId == 0 || clip.textField) return nullptr;
  const auto found = classes_.find(clip.characterId);
  return found == classes_.end() ? nullptr : found->second;
}

void Vm::ConstructClip(DisplayObject& clip) {
  Object* constructor = ClassOf(clip);
  if (constructor == nullptr || clip.removed) return;
  ClipObject* object = ClipOf(clip);
  if (object->constructed) return;
  object->constructed = true;
  Call(Value(constructor), Value(static_cast<Object*>(object)), {});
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
  frame.scope = {global_, self};
  frame.locals = self;
  frame.self = Value(self);
  frame.base = clip.shared_from_this();
  frame.target = frame.base;
  frame.registers.resize(4);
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

Value Vm::ArgumentsOf(Frame& frame) {
  if (frame.argumentsObject == nullptr) {
    ArrayObject* arguments = MakeArray(frame.arguments);
    arguments->Define(Key("callee"), "callee", Value(static_cast<Object*>(frame.callee)), kDontEnum);
    frame.argumentsObject = arguments;
  }
  return Value(frame.argumentsObject);
}

Value Vm::SuperOf(Frame& frame) {
  if (frame.superObject == nullptr) {
    frame.superObject = MakeObject();
    frame.superObject->proto = frame.superPrototype;
    if (frame.superPrototype == nullptr) frame.superPrototype = Builtin(BuiltinId::ObjectPrototype);
  }
  return Value(frame.superObject);
}

Value Vm::CallScript(FunctionObject& function, const Value& self, std::vector<Value>& args) {
  const ScriptCode& code = *function.script;
  Frame frame;
  frame.code = code.code;
  frame.constants = code.constants;
  frame.scope = code.scope;
  Object* activation = heap_.Make<Object>();
  frame.scope.push_back(activation);
  frame.locals = activation;
  frame.self = self.IsObject() ? self : Value(frame.scope.size() > 1 ? frame.scope[1] : global_);
  frame.base = code.target;
  frame.target = code.target;
  frame.registers.resize(code.version2 ? std::max<std::size_t>(code.registerCount, 1) : 4);

  frame.callee = &function;
  frame.arguments = args;
  // super is the prototype above the one the method was found on.
  Object* home = std::exchange(home_, nullptr);
  if (home == nullptr && self.IsObject()) home = self.object->proto;
  if (home) frame.superPrototype = home->proto;
  if (code.version2) {
    std::size_t reg = 1;
    auto preload = [&](std::uint16_t flag, Value value) {
      if ((code.flags & flag) && reg < frame.registers.size()) frame.registers[reg++] = std::move(value);
    };
    preload(function2_flags::kPreloadThis, frame.self);
    preload(function2_flags::kPreloadArguments,
            (code.flags & function2_flags::kPreloadArguments) ? ArgumentsOf(frame) : Value());
    preload(function2_flags::kPreloadSuper, (code.flags & function2_flags::kPreloadSuper) ? SuperOf(frame) : Value());
    preload(function2_flags::kPreloadRoot, Value(ClipOf(RootOf(code.target.get()))));
    if (code.flags & function2_flags::kPreloadParent) {
      preload(function2_flags::kPreloadParent,
              code.target && code.target->parent ? Value(ClipOf(*code.target->parent)) : Value());
    }
    preload(function2_flags::kPreloadGlobal, Value(global_));
    frame.lazyArguments = !(code.flags & (function2_flags::kSuppressArguments | function2_flags::kPreloadArguments));
    frame.lazySuper = !(code.flags & (function2_flags::kSuppressSuper | function2_flags::kPreloadSuper));
  } else {
    frame.lazyArguments = true;
    frame.lazySuper = true;
  }
  for (std::size_t i = 0; i < code.parameters.size(); ++i) {
    Value value = i < args.size() ? args[i] : Value();
    const std::uint8_t reg = code.version2 ? code.parameterRegisters[i] : 0;
    if (reg != 0 && reg < frame.registers.size()) {
      frame.registers[reg] = std::move(value);
    } else {
      activation->Define(Key(code.parameters[i]), code.parameters[i], std::move(value));
    }
  }
  return Run(frame);
}

}  // namespace vela::avm1
