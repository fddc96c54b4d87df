#pragma once
// The one way a built-in is declared. A class is its constructor and prototype, linked both ways
// and named in the global object or a package (DefineClass); its members are rows of a table of
// named native functions, accessors and constants, defined in the order of the table
// (DefineMembers). Natives are plain functions:
//
//   Value Play(Vm& vm, const Value& self, Args& args);
//
//   const BuiltinClass clip = DefineClass(vm, {.name = "MovieClip", .prototype = ...});
//   DefineMembers(vm, clip.prototype, {Method("play", Play), Accessor("blendMode", GetBlendMode, SetBlendMode)});

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "flash/avm1/builtins.h"
#include "flash/avm1/vm.h"

namespace vela::avm1 {

// A native function's argument; undefined when it was not given.
inline Value Arg(const Args& args, std::size_t index) { return index < args.size() ? args[index] : Value(); }

inline constexpr std::uint16_t kConstant = kDontEnum | kDontDelete | kReadOnly;

// One member of a built-in object, as a row of the table that declares it.
struct Member {
  enum class Kind : std::uint8_t { Method, Accessor, Value };
  Kind kind = Kind::Method;
  const char* name = "";
  NativeFunction function = nullptr;  // the method, or the accessor's getter
  NativeFunction setter = nullptr;    // the accessor's; without one it is read-only
  avm1::Value value;                  // a plain value's
  std::uint16_t flags = kDontEnum;
};

inline Member Method(const char* name, NativeFunction function, std::uint16_t flags = kDontEnum) {
  return {Member::Kind::Method, name, function, nullptr, {}, flags};
}
// A member read and written through native functions.
inline Member Accessor(const char* name, NativeFunction getter, NativeFunction setter = nullptr,
                       std::uint16_t flags = kDontEnum) {
  return {Member::Kind::Accessor, name, getter, setter, {}, flags};
}
// A plain value, read-only unless `flags` say otherwise.
inline Member Constant(const char* name, Value value, std::uint16_t flags = kConstant) {
  return {Member::Kind::Value, name, nullptr, nullptr, std::move(value), flags};
}

// Defines the members on `on`, in the order given.
void DefineMembers(Vm& vm, Object* on, std::initializer_list<Member> members);

struct ClassDeclaration {
  const char* name = "";
  // The constructor called as a function; without one the call gives undefined.
  NativeFunction call = nullptr;
  // What `new` gives; without one, `call` runs on a new object of the prototype.
  NativeFunction construct = nullptr;
  // The prototype, when the machine has it already or it extends another; else a new object.
  Object* prototype = nullptr;
  // Where the constructor is named: a package object, else the global object.
  Object* home = nullptr;
  // The registry's names for the constructor and the prototype, for natives that find them again.
  std::optional<BuiltinId> keepConstructor = std::nullopt;
  std::optional<BuiltinId> keepPrototype = std::nullopt;
  // Whether the prototype names its constructor (AsBroadcaster's does not).
  bool backLink = true;
};

struct BuiltinClass {
  FunctionObject* constructor = nullptr;
  Object* prototype = nullptr;
};

// The constructor gets `prototype` (not enumerable, not deletable), the prototype `constructor`
// (not enumerable), and the home the constructor under its name (not enumerable).
BuiltinClass DefineClass(Vm& vm, const ClassDeclaration& declaration);

// A built-in object that is no class (Math, Stage, Key...), named in the global object.
Object* DefineObject(Vm& vm, const char* name);

}  // namespace vela::avm1
