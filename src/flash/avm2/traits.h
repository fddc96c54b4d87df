#pragma once
// Traits: the fixed properties of a kind of object (a class's instances, a class itself, a
// script's global object, an activation), each bound under a qualified name to a slot, a
// constant, a method or a getter and setter. A class's instance traits start as a copy of its
// base class's, so a binding found is the one that wins (overrides replace methods in place).

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "flash/avm2/names.h"
#include "flash/avm2/strings.h"

namespace vela::avm2 {

class AbcUnit;
class ClassObject;
class Method;
class ScopeChain;

// A name's text with its hash, as the tables of names are keyed.
struct NameKey {
  std::u16string_view text;
  std::size_t hash = 0;

  static NameKey Of(const String* name) { return {name->view(), name->Hash()}; }
  static NameKey Of(std::u16string_view text) { return {text, std::hash<std::u16string_view>()(text)}; }
  bool operator==(const NameKey& other) const { return hash == other.hash && text == other.text; }
};
struct NameKeyHash {
  std::size_t operator()(const NameKey& key) const { return key.hash; }
};

// The types the machine converts to without looking a class up.
enum class BuiltinType : std::uint8_t { kAny, kVoid, kInt, kUInt, kNumber, kBoolean, kString, kObject, kClass };

struct SlotInfo {
  QName name;
  // The declared type: a name to resolve in `unit` (0 is any type), or a class once resolved.
  AbcUnit* unit = nullptr;
  std::uint32_t typeName = 0;
  BuiltinType builtin = BuiltinType::kAny;
  ClassObject* type = nullptr;  // for kClass once resolved
  Value initial;
  bool constant = false;
  // A function trait: the unit's method made into a function when the object is made.
  std::int32_t function = -1;
};

struct MethodSlot {
  Method* method = nullptr;
  ClassObject* declarer = nullptr;  // the class whose traits declared it; none for scripts
  ScopeChain* scope = nullptr;      // what its code sees around it
};

struct Binding {
  enum class Kind : std::uint8_t { kSlot, kConst, kMethod, kGetter, kSetter, kAccessor };
  Kind kind = Kind::kSlot;
  std::uint32_t index = 0;   // slot id, or the method (or getter) in the method table
  std::uint32_t setter = 0;  // kSetter and kAccessor: the setter in the method table

  bool IsSlot() const { return kind == Kind::kSlot || kind == Kind::kConst; }
  bool HasGetter() const { return kind == Kind::kGetter || kind == Kind::kAccessor; }
  bool HasSetter() const { return kind == Kind::kSetter || kind == Kind::kAccessor; }
  std::uint32_t Setter() const { return kind == Kind::kSetter ? index : setter; }
};

class Traits {
 public:
  // An empty table, or a copy of `base`'s bindings, slots and methods.
  explicit Traits(const Traits* base = nullptr);

  struct Entry {
    const Namespace* ns;
    QName name;
    Binding binding;
  };

  // The binding of a name searched as the multiname says; none when there is none.
  const Entry* Find(const Multiname& name) const;
  const Entry* Find(const String* name, const Namespace* ns) const;
  Entry* FindMutable(const String* name, const Namespace* ns);
  // Adds or replaces the binding of `name`.
  void Bind(const QName& name, const Binding& binding);

  // Slot ids start at 1. A slot with an id already taken (or 0) goes after the last one.
  std::uint32_t AddSlot(SlotInfo slot, std::uint32_t wantedId);
  std::uint32_t AddMethod(const MethodSlot& method) {
    methods.push_back(method);
    return static_cast<std::uint32_t>(methods.size() - 1);
  }
  // A getter or setter of `name`: it replaces the one of its kind, and joins one of the other
  // kind into an accessor pair.
  void BindAccessor(const QName& name, const MethodSlot& slot, bool getter);
  std::uint32_t SlotCount() const { return static_cast<std::uint32_t>(slots.size()) - 1; }

  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const auto& [key, entries] : names_) {
      for (const Entry& entry : entries) visit(entry);
    }
  }
  void Trace(Tracer& tracer) const;

  std::vector<SlotInfo> slots;  // by slot id; entry 0 is unused
  std::vector<MethodSlot> methods;
  // What errors call an object of these traits that has no class (a catch block's scope is
  // named after its variable); empty for "Object".
  std::u16string ownerName;

 private:
  std::unordered_map<NameKey, std::vector<Entry>, NameKeyHash> names_;
};

}  // namespace vela::avm2
