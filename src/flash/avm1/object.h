#pragma once
// Objects of the movie's scripts: properties in the order they were made, a prototype, and the
// kinds the player builds in (functions, arrays, wrapped primitives, movie clips). Objects live
// in a Heap that frees the unreachable ones between ticks.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "flash/avm1/value.h"
#include "flash/movie/stage_script_object.h"

namespace vela {
struct DisplayObject;
}

namespace vela::avm1 {

class Vm;

enum PropertyFlags : std::uint16_t { kDontEnum = 1, kDontDelete = 2, kReadOnly = 4 };

struct Property {
  std::string key;
  std::string name;  // as first written, for enumeration
  Value value;
  Object* getter = nullptr;  // addProperty
  Object* setter = nullptr;
  std::uint16_t flags = 0;  // PropertyFlags, and from bit 7 the versions it is hidden from
  bool deleted = false;
  // Tells a property from every other one: getters, setters and watchers calling themselves
  // through the same property are counted by it.
  std::uint32_t id = 0;
};

// Whether ASSetPropFlags' version bits hide a property from movies of `swfVersion`: such a
// property reads as undefined and takes no values, though it is still listed.
bool HiddenFrom(const Property& property, int swfVersion);

enum class ObjectKind : std::uint8_t { Plain, Function, Array, Primitive, Clip, Super };

// What a built-in's constructor attaches to the object it runs on (XML, XMLNode): an object that
// `new` made for a subclass of the built-in becomes one of its own this way too.
class NativePart {
 public:
  virtual ~NativePart() = default;
  virtual void Trace(std::vector<Object*>& reachable) = 0;
};

class Object {
 public:
  explicit Object(ObjectKind kind = ObjectKind::Plain) : kind(kind) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Keys are names as the movie's version compares them (Vm::Key).
  Property* Own(const std::string& key);
  Property& Define(const std::string& key, const std::string& name, Value value, std::uint16_t flags = 0);
  bool Remove(const std::string& key);
  // Own properties in the order they were made.
  template <typename Visit>
  void ForEachOwn(Visit&& visit) {
    for (Property& property : properties_) {
      if (!property.deleted) visit(property);
    }
  }
  std::size_t PropertyCount() const { return index_.size(); }

  virtual void Trace(std::vector<Object*>& reachable);

  // Object.watch: a function called with each value written to a property, by key; what it
  // gives is stored.
  struct Watcher {
    Object* callback = nullptr;
    Value userData;
  };
  std::unique_ptr<std::map<std::string, Watcher>> watchers;
  std::unique_ptr<NativePart> native;

  const ObjectKind kind;
  Object* proto = nullptr;
  bool marked = false;

 private:
  std::vector<Property> properties_;
  std::unordered_map<std::string, std::size_t> index_;
};

// The arguments of a native function, which it may take over.
using Args = std::vector<Value>;
// A function of the runtime itself: a method, getter, setter or constructor of a built-in. Plain
// functions, named where they are declared (builtin_class.h); what one needs to find again, it
// finds in the machine's registry of built-ins.
using NativeFunction = Value (*)(Vm& vm, const Value& self, Args& args);

// One object of a scope chain; a with-object takes no variables that it does not hold already.
struct ScopeLink {
  Object* object = nullptr;
  bool with = false;
};
using ScopeChain = std::vector<ScopeLink>;

// What a DefineFunction or DefineFunction2 made: its code and the scope it closes over.
struct ScriptCode {
  std::shared_ptr<const std::vector<std::uint8_t>> owner;  // keeps `code` alive
  std::span<const std::uint8_t> code;
  std::string name;
  std::vector<std::string> parameters;
  std::vector<std::uint8_t> parameterRegisters;  // DefineFunction2: 0 = a named local
  std::uint8_t registerCount = 0;
  std::uint16_t flags = 0;  // DefineFunction2's preload and suppress flags
  bool version2 = false;
  std::shared_ptr<const std::vector<std::string>> constants;
  ScopeChain scope;                             // global first, the defining timeline next, then inner scopes
  std::shared_ptr<vela::DisplayObject> target;  // the clip the code belongs to...
  std::string targetPath;                       // ...and where it was, for when it has left the stage
};

class FunctionObject : public Object {
 public:
  FunctionObject() : Object(ObjectKind::Function) {}
  NativeFunction native = nullptr;
  std::unique_ptr<ScriptCode> script;
  // A constructor the player builds in, called with `new`; without one `native` serves.
  NativeFunction construct = nullptr;
  void Trace(std::vector<Object*>& reachable) override;
};

class ArrayObject : public Object {
 public:
  ArrayObject() : Object(ObjectKind::Array) {}
  std::vector<Value> items;
  void Trace(std::vector<Object*>& reachable) override;
};

// String, Number, Boolean and Date objects around their value.
class PrimitiveObject : public Object {
 public:
  PrimitiveObject() : Object(ObjectKind::Primitive) {}
  Value primitive;
  bool isDate = false;
};

// `super` in a method: the object the method runs on, and how far up its prototype chain the
// method was found (0 for a plain call, 1 for a method of the object's own prototype).
class SuperObject : public Object {
 public:
  SuperObject() : Object(ObjectKind::Super) {}
  Value self;
  int depth = 0;
  void Trace(std::vector<Object*>& reachable) override;
};

class ClipObject : public Object, public StageScriptObject {
 public:
  ClipObject() : Object(ObjectKind::Clip) {}
  ~ClipObject() override;
  void Trace(std::vector<Object*>& reachable) override;
  std::shared_ptr<vela::DisplayObject> clip;
  std::string path;               // where the clip was when its object was made: references follow it once it leaves
  bool constructed = false;       // its registered class's constructor has run
  std::optional<bool> focusRect;  // _focusrect of a clip or field; none follows the stage's
  // Text fields bound to members of this clip: the member's key, and the variable the field
  // named when it was bound (a field bound to another since is let go).
  struct TextBinding {
    std::weak_ptr<vela::DisplayObject> field;
    std::string key;
    std::string variable;
  };
  std::vector<TextBinding> textBindings;
  Object* styleSheet = nullptr;  // a text field's style sheet
};

class Heap {
 public:
  template <typename T>
  T* Make() {
    auto object = std::make_unique<T>();
    T* made = object.get();
    objects_.push_back(std::move(object));
    return made;
  }
  std::size_t Count() const { return objects_.size(); }
  // Frees what cannot be reached from `roots`.
  void Collect(const std::vector<Object*>& roots);
  void Clear() { objects_.clear(); }

 private:
  std::vector<std::unique_ptr<Object>> objects_;
};

void TraceValue(const Value& value, std::vector<Object*>& reachable);

}  // namespace vela::avm1
