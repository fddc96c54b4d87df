// The action loop: every action of SWF 4 to 8 against a Frame.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "flash/avm1/frame.h"
#include "flash/avm1/native_stack.h"

namespace vela::avm1 {

namespace {

enum class Exit { End, Return };

// DefineFunction2 preload and suppress flags.
constexpr std::uint16_t kPreloadThis = 0x0001;
constexpr std::uint16_t kSuppressThis = 0x0002;
constexpr std::uint16_t kPreloadArguments = 0x0004;
constexpr std::uint16_t kSuppressArguments = 0x0008;
constexpr std::uint16_t kPreloadSuper = 0x0010;
constexpr std::uint16_t kSuppressSuper = 0x0020;
constexpr std::uint16_t kPreloadRoot = 0x0040;
constexpr std::uint16_t kPreloadParent = 0x0080;
constexpr std::uint16_t kPreloadGlobal = 0x0100;

// Reads the payload of one action; running past it gives zeros and empty strings.
class Payload {
 public:
  explicit Payload(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ >= bytes_.size(); }
  std::uint8_t U8() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  std::uint16_t U16() {
    const std::uint16_t low = U8();
    return static_cast<std::uint16_t>(low | (U8() << 8));
  }
  std::uint32_t U32() {
    const std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
  }
  std::string String() {
    std::string text;
    while (at_ < bytes_.size() && bytes_[at_] != 0) text.push_back(static_cast<char>(bytes_[at_++]));
    ++at_;
    return text;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

struct Interpreter {
  Vm& vm;
  Vm::Frame& f;

  Value Pop() {
    if (f.stack.empty()) return Value();
    Value value = std::move(f.stack.back());
    f.stack.pop_back();
    return value;
  }
  void Push(Value value) {
    if (f.stack.size() > 1'000'000) throw ScriptAbort{"a script's stack grew past the limit"};
    f.stack.push_back(std::move(value));
  }
  double PopNumber() { return vm.ToNumber(Pop()); }
  // The two operands of an arithmetic action, converted left first as the player does.
  // Both operands as numbers, the left one converted first (its valueOf runs first).
  std::pair<double, double> PopNumbers() {
    const Value b = Pop();
    const Value a = Pop();
    const double x = vm.ToNumber(a);
    return {x, vm.ToNumber(b)};
  }
  // The same with the right one converted first, as the player does for -, /, % and ==.
  std::pair<double, double> PopNumbersRightFirst() {
    const double b = PopNumber();
    return {PopNumber(), b};
  }
  std::string PopString() { return vm.ToString(Pop()); }
  // How many of a count of values (or of pairs, `each` 2) the stack holds: compiled code never
  // counts past it, and values made up for a damaged count cost time for nothing.
  std::size_t Held(double count, std::size_t each = 1) const {
    const std::size_t n = count > 0 && count < 65536 ? static_cast<std::size_t>(count) : 0;
    return std::min(n, (f.stack.size() + each - 1) / each);
  }
  std::vector<Value> PopArgs() {
    const std::size_t n = Held(PopNumber());
    std::vector<Value> args;
    args.reserve(n);
    for (std::size_t i = 0; i < n; ++i) args.push_back(Pop());
    return args;
  }
  // SWF 4 results are numbers, later ones booleans.
  // Results of comparisons and logic are booleans in every version; version 4 prints them as 1 and 0.
  static Value Truth(bool value) { return Value(value); }
  // Bytes as units, for the string actions of versions before 6.
  static std::u16string Latin1(const std::string& text) {
    std::u16string units;
    for (const char c : text) units.push_back(static_cast<unsigned char>(c));
    return units;
  }

  Object* Timeline() { return f.scope.size() > 1 ? f.scope[1] : vm.Global(); }
  DisplayObject* Target() { return f.target ? f.target.get() : nullptr; }

  // ---- variables
  // `holder`, when given, is set to the scope object the name was found on.
  Value Lookup(const std::string& name, Object** holder = nullptr) {
    const std::string key = vm.Key(name);
    // "this" ignores case where names do, except inside functions of version 5 movies.
    if (name == "this" || (key == "this" && (vm.Version() == 6 || f.callee == nullptr))) return f.self;
    if (f.lazyArguments && key == vm.Key("arguments")) {
      f.lazyArguments = false;
      f.locals->Define(key, name, vm.ArgumentsOf(f));
    }
    if (f.lazySuper && key == vm.Key("super")) {
      f.lazySuper = false;
      f.locals->Define(key, name, vm.SuperOf(f));
    }
    if (key == vm.Key("_global")) return Value(vm.Global());
    if (key == vm.Key("_root")) return Value(vm.ClipOf(vm.RootOf(Target() ? Target() : f.base.get())));
    if (const std::optional<int> level = LevelNumber(key)) {
      if (DisplayObject* found = vm.Stage().Level(*level)) return Value(vm.ClipOf(*found));
    }
    for (std::size_t i = f.scope.size(); i-- > 0;) {
      Object* scope = f.scope[i];
      if (vm.HasProperty(scope, name)) {
        if (holder) *holder = scope;
        return vm.GetMember(scope, name);
      }
    }
    if (key == vm.Key("_parent")) {
      DisplayObject* target = Target();
      return target && target->parent ? Value(vm.ClipOf(*target->parent)) : Value();
    }
    return Value();
  }

  // "path:name" and "/path" forms; true when `name` was one.
  bool SplitPath(const std::string& name, DisplayObject*& clip, std::string& variable) {
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
      clip = vm.ResolveTarget(Target() ? Target() : f.base.get(), name.substr(0, colon));
      variable = name.substr(colon + 1);
      return true;
    }
    return false;
  }

  Value GetVariable(const std::string& name) {
    DisplayObject* clip = nullptr;
    std::string variable;
    if (SplitPath(name, clip, variable)) return clip ? vm.GetMember(vm.ClipOf(*clip), variable) : Value();
    if (name.find('/') != std::string::npos) {
      clip = vm.ResolveTarget(Target() ? Target() : f.base.get(), name);
      return clip ? Value(vm.ClipOf(*clip)) : Value();
    }
    if (name.find('.') != std::string::npos && name.front() != '.') {
      std::size_t start = 0;
      std::size_t dot = name.find('.');
      Value at = Lookup(name.substr(0, dot));
      while (dot != std::string::npos) {
        start = dot + 1;
        dot = name.find('.', start);
        at = vm.Get(at, name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
      }
      return at;
    }
    return Lookup(name);
  }

  void SetVariable(const std::string& name, Value value) {
    DisplayObject* clip = nullptr;
    std::string variable;
    if (SplitPath(name, clip, variable)) {
      if (clip) vm.SetMember(vm.ClipOf(*clip), variable, std::move(value));
      return;
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0 && name.find('/') == std::string::npos) {
      const Value owner = GetVariable(name.substr(0, dot));
      if (owner.IsObject()) vm.SetMember(owner.object, name.substr(dot + 1), std::move(value));
      return;
    }
    for (std::size_t i = f.scope.size(); i-- > 1;) {
      Object* scope = f.scope[i];
      if (i == 1 || vm.HasProperty(scope, name)) {
        vm.SetMember(scope, name, std::move(value));
        return;
      }
    }
    vm.SetMember(Timeline(), name, std::move(value));
  }

  // ---- timeline control on the target
  void Goto(DisplayObject* clip, int frame, bool play) {
    if (clip == nullptr || !clip->IsSprite()) return;
    clip->children->playing = play;
    vm.Stage().GotoClipFrame(*clip, frame);
  }

  // A frame given as a number (from 1), a label, or "path:frame".
  void GotoValue(const Value& frame, bool play, int bias) {
    DisplayObject* clip = Target();
    int number = 0;
    if (vm.ResolveFrame(clip, frame, number)) Goto(clip, number + bias, play);
  }

  DisplayObject* ClipFromValue(const Value& value) {
    if (value.IsObject() && value.object->kind == ObjectKind::Clip) {
      DisplayObject* clip = static_cast<ClipObject*>(value.object)->clip.get();
      return clip->removed ? nullptr : clip;
    }
    const std::string path = vm.ToString(value);
    DisplayObject* base = Target() ? Target() : f.base.get();
    if (path.empty()) return base;
    return vm.ResolveTarget(base, path);
  }

  // ---- functions
  Value DefineFunction(Payload& in, bool version2, std::span<const std::uint8_t> body) {
    auto code = std::make_unique<ScriptCode>();
    code->name = in.String();
    const std::uint16_t count = in.U16();
    code->version2 = version2;
    if (version2) {
      code->registerCount = in.U8();
      code->flags = in.U16();
    }
    for (std::uint16_t i = 0; i < count && !in.AtEnd(); ++i) {
      code->parameterRegisters.push_back(version2 ? in.U8() : 0);
      code->parameters.push_back(in.String());
    }
    code->code = body;
    code->constants = f.constants;
    code->scope = f.scope;
    code->target = f.base;
    FunctionObject* function = vm.MakeNative(nullptr);
    function->native = nullptr;
    const std::string name = code->name;
    function->script = std::move(code);
    Object* prototype = vm.MakeObject();
    prototype->Define(vm.Key("constructor"), "constructor", Value(function), kDontEnum);
    function->Define(vm.Key("prototype"), "prototype", Value(prototype), kDontEnum);
    if (!name.empty()) {
      vm.SetMember(f.locals ? f.locals : Timeline(), name, Value(function));
      return Value();
    }
    return Value(function);
  }

  std::vector<std::string> EnumerableKeys(Object* object) {
    std::vector<std::string> keys;
    if (object == nullptr) return keys;
    std::vector<std::string> seen;
    int hops = 0;
    for (Object* at = object; at != nullptr && hops < 256; at = at->proto, ++hops) {
      at->ForEachOwn([&](Property& property) {
        if (property.flags & kDontEnum) return;
        if (std::find(seen.begin(), seen.end(), property.key) != seen.end()) return;
        seen.push_back(property.key);
        keys.push_back(property.name);
      });
      if (at == object && object->kind == ObjectKind::Array) {
        auto* array = static_cast<ArrayObject*>(object);
        for (std::size_t i = 0; i < array->items.size(); ++i) keys.push_back(std::to_string(i));
      }
      if (at == object && object->kind == ObjectKind::Clip) {
        DisplayObject& clip = *static_cast<ClipObject*>(object)->clip;
        if (clip.children) {
          for (auto& [depth, child] : clip.children->objects) {
            if (child->IsSprite()) keys.push_back(child->name);
          }
        }
      }
    }
    return keys;
  }

  void CallFrame(const Value& frameValue) {
    DisplayObject* clip = Target();
    int number = 0;
    if (!vm.ResolveFrame(clip, frameValue, number)) return;
    const FrameScripts* scripts = clip->children->timeline->ScriptsOf(number);
    if (scripts == nullptr) return;
    for (const Bytes& actions : scripts->actions) {
      Vm::Frame inner;
      inner.code = actions;
      ClipObject* self = vm.ClipOf(*clip);
      inner.scope = {vm.Global(), self};
      inner.locals = self;
      inner.self = Value(self);
      inner.base = clip->shared_from_this();
      inner.target = inner.base;
      inner.registers.resize(4);
      vm.Run(inner);
    }
  }

  // ---- the loop
  Exit Exec(std::size_t& pc, std::size_t begin, std::size_t end) {
    const auto code = f.code;
    while (pc >= begin && pc < end && pc < code.size()) {
      if (++vm.actions_ > vm.limits_.actionsPerTick) {
        throw ScriptAbort{"a script ran more actions in one frame than the limit"};
      }
      const std::uint8_t op = code[pc];
      if (op == 0) {
        pc = end;
        return Exit::End;
      }
      std::size_t next = pc + 1;
      std::span<const std::uint8_t> payload;
      if (op >= 0x80) {
        if (pc + 3 > code.size()) return Exit::End;
        const std::size_t length = code[pc + 1] | (code[pc + 2] << 8);
        next = pc + 3 + length;
        if (next > code.size()) return Exit::End;
        payload = code.subspan(pc + 3, length);
      }
      pc = next;
      Payload in(payload);
      switch (op) {
        case 0x04: {  // NextFrame
          if (DisplayObject* clip = Target(); clip && clip->IsSprite()) Goto(clip, clip->children->frame + 1, false);
          break;
        }
        case 0x05: {  // PreviousFrame
          if (DisplayObject* clip = Target(); clip && clip->IsSprite()) Goto(clip, clip->children->frame - 1, false);
          break;
        }
        case 0x06:
          if (DisplayObject* clip = Target(); clip && clip->IsSprite()) clip->children->playing = true;
          break;
        case 0x07:
          if (DisplayObject* clip = Target(); clip && clip->IsSprite()) clip->children->playing = false;
          break;
        case 0x08:  // ToggleQuality
        case 0x09:  // StopSounds
          break;
        case 0x0A: {
          const auto [a, b] = PopNumbers();
          Push(Value(a + b));
          break;
        }
        case 0x0B: {
          const auto [a, b] = PopNumbersRightFirst();
          Push(Value(a - b));
          break;
        }
        case 0x0C: {
          const auto [a, b] = PopNumbers();
          Push(Value(a * b));
          break;
        }
        case 0x0D: {
          const auto [a, b] = PopNumbersRightFirst();
          if (b == 0 && vm.Version() < 5) {
            Push(Value("#ERROR#"));
          } else {
            Push(Value(a / b));
          }
          break;
        }
        case 0x0E: {
          const auto [a, b] = PopNumbersRightFirst();
          Push(Truth(a == b));
          break;
        }
        case 0x0F: {
          const auto [a, b] = PopNumbers();
          Push(Truth(a < b));
          break;
        }
        case 0x10: {
          const bool b = vm.ToBoolean(Pop());
          const bool a = vm.ToBoolean(Pop());
          Push(Truth(a && b));
          break;
        }
        case 0x11: {
          const bool b = vm.ToBoolean(Pop());
          const bool a = vm.ToBoolean(Pop());
          Push(Truth(a || b));
          break;
        }
        case 0x12:
          Push(Truth(!vm.ToBoolean(Pop())));
          break;
        case 0x13: {
          const std::string b = PopString();
          Push(Truth(PopString() == b));
          break;
        }
        // From version 6 the string actions count UTF-16 units; before, bytes.
        case 0x14:
        case 0x31: {
          const std::string text = PopString();
          Push(Value(static_cast<double>(vm.Version() >= 6 ? Utf16(text).size() : text.size())));
          break;
        }
        case 0x15:
        case 0x35: {  // StringExtract: string, index from 1, count
          const double count = PopNumber();
          const double index = PopNumber();
          const std::u16string text = vm.Version() >= 6 ? Utf16(PopString()) : Latin1(PopString());
          const double start = std::max(0.0, (std::isnan(index) ? 1 : index) - 1);
          if (start >= static_cast<double>(text.size()) || !(count > 0)) {
            Push(Value(""));
          } else {
            const auto from = static_cast<std::size_t>(start);
            const std::u16string part =
                text.substr(from, count >= 1e9 ? std::u16string::npos : static_cast<std::size_t>(count));
            Push(Value(vm.Version() >= 6 ? Utf8(part) : std::string(part.begin(), part.end())));
          }
          break;
        }
        case 0x17:
          Pop();
          break;
        case 0x18: {
          Push(Value(static_cast<double>(ToInt32(PopNumber()))));
          break;
        }
        case 0x1C: {
          const std::string name = PopString();
          Push(GetVariable(name));
          break;
        }
        case 0x1D: {
          Value value = Pop();
          SetVariable(PopString(), std::move(value));
          break;
        }
        case 0x20: {  // SetTarget2
          const Value target = Pop();
          DisplayObject* clip = ClipFromValue(target);
          if (target.IsString() && target.string.empty()) clip = f.base.get();
          SetTarget(clip);
          break;
        }
        case 0x21: {
          const std::string b = PopString();
          Push(Value(vm.Checked(PopString() + b)));
          break;
        }
        case 0x22: {  // GetProperty
          const int index = ToInt32(PopNumber());
          DisplayObject* clip = ClipFromValue(Pop());
          Push(clip ? vm.ClipProperty(*clip, index) : Value());
          break;
        }
        case 0x23: {  // SetProperty
          const Value value = Pop();
          const int index = ToInt32(PopNumber());
          if (DisplayObject* clip = ClipFromValue(Pop())) vm.SetClipProperty(*clip, index, value);
          break;
        }
        case 0x24: {  // CloneSprite: the depth comes with the timeline offset added
          const double depth = PopNumber();
          const std::string name = PopString();
          DisplayObject* source = ClipFromValue(Pop());
          if (source && std::isfinite(depth)) {
            vm.Stage().Duplicate(*source, static_cast<int>(std::clamp(depth, -1e9, 1e9)) - kScriptDepthOffset, name);
          }
          break;
        }
        case 0x25: {  // RemoveSprite
          DisplayObject* clip = ClipFromValue(Pop());
          if (clip && clip->depth >= kScriptDepthOffset) vm.Stage().Remove(*clip);
          break;
        }
        case 0x26: {
          const Value value = Pop();
          if (vm.Host().trace) vm.Host().trace(value.IsUndefined() ? "undefined" : vm.ToString(value));
          break;
        }
        case 0x27: {  // StartDrag: no pointer, so the clip stays where it is
          Pop();
          const bool constrained = vm.ToBoolean((Pop(), Pop()));
          if (constrained) {
            for (int i = 0; i < 4; ++i) Pop();
          }
          break;
        }
        case 0x28:
          break;
        case 0x29: {
          const std::string b = PopString();
          Push(Truth(PopString() < b));
          break;
        }
        case 0x2A:
          throw ScriptThrow{Pop()};
        case 0x2B: {  // CastOp
          const Value object = Pop();
          const Value constructor = Pop();
          Push(constructor.IsObject() && vm.InstanceOf(object, constructor.object) ? object : Value::Null());
          break;
        }
        case 0x2C: {  // ImplementsOp
          const Value constructor = Pop();
          std::vector<Value> interfaces = PopArgs();
          if (constructor.IsObject()) {
            const Value prototype = vm.GetMember(constructor.object, "prototype");
            if (prototype.IsObject()) {
              prototype.object->Define(vm.Key("__implements__"), "__implements__",
                                       Value(vm.MakeArray(std::move(interfaces))), kDontEnum);
            }
          }
          break;
        }
        case 0x30: {
          const double limit = PopNumber();
          const double top = std::isfinite(limit) && limit > 0 ? std::floor(limit) : 0;
          Push(Value(std::floor(vm.Random() * top)));
          break;
        }
        case 0x32:
        case 0x36: {
          const std::string text = PopString();
          const std::u16string units = vm.Version() >= 6 ? Utf16(text) : Latin1(text);
          Push(Value(units.empty() ? 0.0 : static_cast<double>(units[0])));
          break;
        }
        case 0x33:
        case 0x37: {
          const auto code = static_cast<std::uint32_t>(ToInt32(PopNumber()));
          std::string text;
          if (code < 0x80) {
            text.push_back(static_cast<char>(code));
          } else if (code < 0x800) {
            text.push_back(static_cast<char>(0xC0 | (code >> 6)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
          } else {
            text.push_back(static_cast<char>(0xE0 | ((code >> 12) & 0x0F)));
            text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
          }
          Push(Value(text));
          break;
        }
        case 0x34:
          Push(Value(std::floor(vm.ClockMilliseconds())));
          break;
        case 0x3A: {  // Delete
          const std::string name = PopString();
          const Value object = Pop();
          Push(Value(object.IsObject() && object.object->Remove(vm.Key(name))));
          break;
        }
        case 0x3B: {  // Delete2
          const std::string name = PopString();
          bool removed = false;
          for (std::size_t i = f.scope.size(); i-- > 0 && !removed;) {
            if (f.scope[i]->Own(vm.Key(name))) removed = f.scope[i]->Remove(vm.Key(name));
          }
          Push(Value(removed));
          break;
        }
        case 0x3C: {  // DefineLocal
          Value value = Pop();
          const std::string name = PopString();
          vm.SetMember(f.locals ? f.locals : Timeline(), name, std::move(value));
          break;
        }
        case 0x3D: {  // CallFunction
          const std::string name = PopString();
          std::vector<Value> args = PopArgs();
          // A function found on a scope object (a with-object, say) is called on that object.
          Object* holder = nullptr;
          const bool plainName = name.find_first_of(":/.") == std::string::npos;
          const Value function = plainName ? Lookup(name, &holder) : GetVariable(name);
          Push(vm.Call(function, Value(holder ? holder : Timeline()), std::move(args)));
          break;
        }
        case 0x3E:
          f.returned = Pop();
          return Exit::Return;
        case 0x3F: {
          const auto [a, b] = PopNumbersRightFirst();
          Push(Value(std::fmod(a, b)));
          break;
        }
        case 0x40: {  // NewObject
          const std::string name = PopString();
          std::vector<Value> args = PopArgs();
          Push(vm.Construct(GetVariable(name), std::move(args)));
          break;
        }
        case 0x41: {  // DefineLocal2
          const std::string name = PopString();
          Object* locals = f.locals ? f.locals : Timeline();
          if (!locals->Own(vm.Key(name))) locals->Define(vm.Key(name), name, Value());
          break;
        }
        case 0x42: {  // InitArray
          std::vector<Value> items = PopArgs();
          Push(Value(vm.MakeArray(std::move(items))));
          break;
        }
        case 0x43: {  // InitObject
          const double count = PopNumber();
          Object* object = vm.MakeObject();
          const std::size_t n = Held(count, 2);
          for (std::size_t i = 0; i < n; ++i) {
            Value value = Pop();
            vm.SetMember(object, PopString(), std::move(value));
          }
          Push(Value(object));
          break;
        }
        case 0x44:
          Push(Value(vm.TypeOf(Pop())));
          break;
        case 0x45: {  // TargetPath
          const Value value = Pop();
          if (value.IsObject() && value.object->kind == ObjectKind::Clip) {
            Push(Value(vm.TargetPath(*static_cast<ClipObject*>(value.object)->clip)));
          } else {
            Push(Value());
          }
          break;
        }
        case 0x46:
        case 0x55: {  // Enumerate, Enumerate2
          const Value source = op == 0x46 ? GetVariable(PopString()) : Pop();
          Push(Value::Null());
          if (source.IsObject()) {
            for (std::string& key : EnumerableKeys(source.object)) Push(Value(std::move(key)));
          }
          break;
        }
        case 0x47: {
          const Value b = Pop();
          Push(vm.Add(Pop(), b));
          break;
        }
        case 0x48: {
          const Value b = Pop();
          Push(vm.Less(Pop(), b));
          break;
        }
        case 0x49: {
          const Value b = Pop();
          Push(Value(vm.LooseEquals(Pop(), b)));
          break;
        }
        case 0x4A:
          Push(Value(PopNumber()));
          break;
        case 0x4B:
          Push(Value(PopString()));
          break;
        case 0x4C: {
          Value top = f.stack.empty() ? Value() : f.stack.back();
          Push(std::move(top));
          break;
        }
        case 0x4D: {
          Value a = Pop();
          Value b = Pop();
          Push(std::move(a));
          Push(std::move(b));
          break;
        }
        case 0x4E: {  // GetMember
          const std::string name = PopString();
          const Value object = Pop();
          Push(vm.Get(object, name));
          break;
        }
        case 0x4F: {  // SetMember
          Value value = Pop();
          const std::string name = PopString();
          const Value object = Pop();
          if (object.IsObject()) vm.SetMember(object.object, name, std::move(value));
          break;
        }
        case 0x50:
          Push(Value(PopNumber() + 1));
          break;
        case 0x51:
          Push(Value(PopNumber() - 1));
          break;
        case 0x52: {  // CallMethod
          const Value name = Pop();
          const Value object = Pop();
          std::vector<Value> args = PopArgs();
          const std::string method = name.IsUndefined() ? std::string() : vm.ToString(name);
          if (object.IsObject() && object.object == f.superObject && f.superObject != nullptr) {
            Value function = method.empty() ? vm.GetMember(f.superPrototype, "__constructor__")
                                            : vm.GetMember(f.superPrototype, method);
            if (method.empty() && function.IsUndefined()) function = vm.GetMember(f.superPrototype, "constructor");
            vm.home_ = method.empty() ? f.superPrototype : vm.Holder(f.superPrototype, method);
            Push(vm.Call(function, f.self, std::move(args)));
          } else if (method.empty()) {
            Push(vm.Call(object, Value(), std::move(args)));
          } else {
            const Value function = vm.Get(object, method);
            vm.home_ = object.IsObject() ? vm.Holder(object.object, method) : nullptr;
            Push(vm.Call(function, object, std::move(args)));
          }
          break;
        }
        case 0x53: {  // NewMethod
          const Value name = Pop();
          const Value object = Pop();
          std::vector<Value> args = PopArgs();
          const std::string method = name.IsUndefined() ? std::string() : vm.ToString(name);
          const Value constructor = method.empty() ? object : vm.Get(object, method);
          Push(vm.Construct(constructor, std::move(args)));
          break;
        }
        case 0x54: {  // InstanceOf
          const Value constructor = Pop();
          const Value object = Pop();
          Push(Value(constructor.IsObject() && vm.InstanceOf(object, constructor.object)));
          break;
        }
        case 0x60:
        case 0x61:
        case 0x62:
        case 0x63:
        case 0x64:
        case 0x65: {
          const std::int32_t b = ToInt32(PopNumber());
          const std::int32_t a = ToInt32(PopNumber());
          double result = 0;
          switch (op) {
            case 0x60:
              result = a & b;
              break;
            case 0x61:
              result = a | b;
              break;
            case 0x62:
              result = a ^ b;
              break;
            case 0x63:
              result = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (b & 31));
              break;
            case 0x64:
              result = a >> (b & 31);
              break;
            default:
              result = static_cast<std::uint32_t>(a) >> (b & 31);
              break;
          }
          Push(Value(result));
          break;
        }
        case 0x66: {
          const Value b = Pop();
          Push(Value(vm.StrictEquals(Pop(), b)));
          break;
        }
        case 0x67: {
          const Value b = Pop();
          Push(vm.Less(b, Pop()));
          break;
        }
        case 0x68: {
          const std::string b = PopString();
          Push(Truth(PopString() > b));
          break;
        }
        case 0x69: {  // Extends
          const Value superclass = Pop();
          const Value subclass = Pop();
          if (superclass.IsObject() && subclass.IsObject()) {
            Object* prototype = vm.MakeObject();
            const Value superPrototype = vm.GetMember(superclass.object, "prototype");
            prototype->proto = superPrototype.IsObject() ? superPrototype.object : nullptr;
            prototype->Define(vm.Key("__constructor__"), "__constructor__", superclass, kDontEnum);
            vm.SetMember(subclass.object, "prototype", Value(prototype));
          }
          break;
        }
        case 0x81: {  // GotoFrame
          Goto(Target(), in.U16(), false);
          break;
        }
        case 0x83: {  // GetURL
          const std::string url = in.String();
          // loadMovieNum and unloadMovieNum name a level as the window.
          if (const std::optional<int> level = LevelNumber(in.String())) {
            RequestLevelLoad(vm, *level, url);
          } else {
            vm.Note("The movie asked to open a web address or a file; nothing was opened.");
          }
          break;
        }
        case 0x87: {  // StoreRegister
          const std::uint8_t index = in.U8();
          if (index < f.registers.size()) f.registers[index] = f.stack.empty() ? Value() : f.stack.back();
          break;
        }
        case 0x88: {  // ConstantPool
          auto pool = std::make_shared<std::vector<std::string>>();
          const std::uint16_t count = in.U16();
          for (std::uint16_t i = 0; i < count && !in.AtEnd(); ++i) pool->push_back(in.String());
          f.constants = std::move(pool);
          break;
        }
        case 0x8A:  // WaitForFrame: every frame is loaded
          in.U16();
          break;
        case 0x8B: {  // SetTarget
          const std::string path = in.String();
          SetTarget(path.empty() ? f.base.get() : vm.ResolveTarget(f.base.get(), path));
          break;
        }
        case 0x8C: {  // GoToLabel
          const std::string label = in.String();
          if (DisplayObject* clip = Target()) {
            if (const auto frame = vm.Stage().LabelFrame(*clip, label, true)) Goto(clip, *frame, false);
          }
          break;
        }
        case 0x8D:  // WaitForFrame2
          Pop();
          break;
        case 0x8E:
        case 0x9B: {  // DefineFunction2, DefineFunction
          Payload header(payload);
          // The body follows the record; its size ends the payload.
          const std::size_t size =
              payload.size() >= 2 ? (payload[payload.size() - 2] | (payload[payload.size() - 1] << 8)) : 0;
          const std::size_t bodyEnd = std::min(code.size(), pc + size);
          const Value function = DefineFunction(header, op == 0x8E, code.subspan(pc, bodyEnd - pc));
          pc = bodyEnd;
          if (!function.IsUndefined()) Push(function);
          break;
        }
        case 0x8F: {  // Try
          const Exit exit = Try(in, pc);
          if (exit == Exit::Return) return exit;
          break;
        }
        case 0x94: {  // With
          const std::size_t size = in.U16();
          const std::size_t bodyEnd = std::min(code.size(), pc + size);
          const Value object = Pop();
          if (!object.IsObject()) {
            pc = bodyEnd;
            break;
          }
          if (NativeStackIsLow()) throw ScriptAbort{"a script nested too deeply"};
          f.scope.push_back(object.object);
          std::size_t at = pc;
          const Exit exit = Exec(at, pc, bodyEnd);
          f.scope.pop_back();
          if (exit == Exit::Return) return exit;
          pc = at;
          break;
        }
        case 0x96:
          PushValues(in);
          break;
        case 0x99: {  // Jump
          const auto offset = static_cast<std::int16_t>(in.U16());
          pc = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pc) + offset);
          break;
        }
        case 0x9A: {  // GetURL2
          const std::uint8_t flags = in.U8();
          const Value target = Pop();
          const std::string url = vm.ToString(Pop());
          // loadMovie and unloadMovie name a clip; the rest open pages or load variables.
          const bool intoClip = (flags & 0x40) != 0 && (flags & 0x80) == 0;
          const std::optional<int> level =
              (flags & 0x80) == 0 && target.IsString() ? LevelNumber(target.string) : std::nullopt;
          if (level) {
            RequestLevelLoad(vm, *level, url);
          } else if (DisplayObject* clip = intoClip ? ClipFromValue(target) : nullptr) {
            RequestLoad(vm, *clip, url);
          } else {
            vm.Note("The movie asked to open a web address or load a file; nothing was opened.");
          }
          break;
        }
        case 0x9D: {  // If
          const auto offset = static_cast<std::int16_t>(in.U16());
          if (vm.ToBoolean(Pop())) pc = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pc) + offset);
          break;
        }
        case 0x9E:  // Call
          CallFrame(Pop());
          break;
        case 0x9F: {  // GotoFrame2
          const std::uint8_t flags = in.U8();
          const int bias = (flags & 0x02) ? in.U16() : 0;
          GotoValue(Pop(), (flags & 0x01) != 0, bias);
          break;
        }
        default:
          break;
      }
    }
    return Exit::End;
  }

  void SetTarget(DisplayObject* clip) {
    f.target = clip ? clip->shared_from_this() : nullptr;
    if (f.scope.size() > 1 && clip) f.scope[1] = vm.ClipOf(*clip);
    if (clip == nullptr) vm.Note("A script named a target that does not exist.");
  }

  void PushValues(Payload& in) {
    while (!in.AtEnd()) {
      switch (in.U8()) {
        case 0:
          Push(Value(in.String()));
          break;
        case 1: {
          const std::uint32_t bits = in.U32();
          float number;
          std::memcpy(&number, &bits, sizeof number);
          Push(Value(static_cast<double>(number)));
          break;
        }
        case 2:
          Push(Value::Null());
          break;
        case 3:
          Push(Value());
          break;
        case 4: {
          const std::uint8_t index = in.U8();
          Push(index < f.registers.size() ? f.registers[index] : Value());
          break;
        }
        case 5:
          Push(Value(in.U8() != 0));
          break;
        case 6: {  // the high word comes first
          const std::uint64_t high = in.U32();
          const std::uint64_t low = in.U32();
          const std::uint64_t bits = (high << 32) | low;
          double number;
          std::memcpy(&number, &bits, sizeof number);
          Push(Value(number));
          break;
        }
        case 7:
          Push(Value(static_cast<double>(static_cast<std::int32_t>(in.U32()))));
          break;
        case 8:
          Push(Constant(in.U8()));
          break;
        case 9:
          Push(Constant(in.U16()));
          break;
        default:
          return;
      }
    }
  }

  Value Constant(std::size_t index) {
    if (f.constants && index < f.constants->size()) return Value((*f.constants)[index]);
    return Value();
  }

  Exit Try(Payload& in, std::size_t& pc) {
    const std::uint8_t flags = in.U8();
    const std::size_t trySize = in.U16();
    const std::size_t catchSize = in.U16();
    const std::size_t finallySize = in.U16();
    const bool inRegister = (flags & 0x04) != 0;
    std::string catchName;
    std::uint8_t catchRegister = 0;
    if (inRegister) {
      catchRegister = in.U8();
    } else {
      catchName = in.String();
    }
    if (NativeStackIsLow()) throw ScriptAbort{"a script nested too deeply"};
    const std::size_t tryStart = pc;
    const std::size_t tryEnd = std::min(f.code.size(), tryStart + trySize);
    const std::size_t catchEnd = std::min(f.code.size(), tryEnd + catchSize);
    const std::size_t finallyEnd = std::min(f.code.size(), catchEnd + finallySize);
    const bool hasCatch = (flags & 0x01) != 0;
    const bool hasFinally = (flags & 0x02) != 0;
    const std::size_t stackSize = f.stack.size();

    std::size_t at = tryStart;
    Exit exit = Exit::End;
    bool rethrow = false;
    Value thrown;
    try {
      exit = Exec(at, tryStart, tryEnd);
    } catch (const ScriptThrow& error) {
      f.stack.resize(std::min(f.stack.size(), stackSize));
      if (hasCatch) {
        if (inRegister) {
          if (catchRegister < f.registers.size()) f.registers[catchRegister] = error.value;
        } else {
          SetVariable(catchName, error.value);
        }
        at = tryEnd;
        exit = Exec(at, tryEnd, catchEnd);
      } else {
        rethrow = true;
        thrown = error.value;
      }
    }
    if (hasFinally) {
      const Value returned = f.returned;
      std::size_t finallyAt = catchEnd;
      const Exit finallyExit = Exec(finallyAt, catchEnd, finallyEnd);
      if (finallyExit == Exit::Return) return Exit::Return;
      f.returned = returned;
    }
    if (rethrow) throw ScriptThrow{thrown};
    if (exit == Exit::Return) return exit;
    pc = (at >= tryStart && at <= catchEnd) ? finallyEnd : at;
    return Exit::End;
  }
};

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
    if (frame.superPrototype == nullptr) frame.superPrototype = objectPrototype_;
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
    preload(kPreloadThis, frame.self);
    preload(kPreloadArguments, (code.flags & kPreloadArguments) ? ArgumentsOf(frame) : Value());
    preload(kPreloadSuper, (code.flags & kPreloadSuper) ? SuperOf(frame) : Value());
    preload(kPreloadRoot, Value(ClipOf(RootOf(code.target.get()))));
    if (code.flags & kPreloadParent) {
      preload(kPreloadParent, code.target && code.target->parent ? Value(ClipOf(*code.target->parent)) : Value());
    }
    preload(kPreloadGlobal, Value(global_));
    frame.lazyArguments = !(code.flags & (kSuppressArguments | kPreloadArguments));
    frame.lazySuper = !(code.flags & (kSuppressSuper | kPreloadSuper));
    (void)kSuppressThis;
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
