#pragma once
// The kinds of objects the machine itself needs: scope chains, functions and method closures,
// classes, arrays and namespaces. The library's other kinds live with their classes (lib/).

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "flash/avm2/object.h"

namespace vela::avm2 {

class AbcUnit;
class Domain;
class Method;
struct NativeClass;

struct ScopeEntry {
  Object* object = nullptr;
  bool with = false;
  Value primitive;  // `with (7)`: a primitive value in place of an object

  Value AsValue() const { return object != nullptr ? Value(object) : primitive; }
};

// The scopes a function or class closes over, outermost (the global object) first.
class ScopeChain final : public Cell {
 public:
  ScopeChain(std::vector<ScopeEntry> entries, Domain* domain) : entries(std::move(entries)), domain(domain) {}
  Object* Global() const { return entries.empty() ? nullptr : entries.front().object; }
  void Trace(Tracer& tracer) override {
    for (const ScopeEntry& entry : entries) {
      tracer.Mark(entry.object);
      tracer.Mark(entry.primitive);
    }
  }
  std::size_t ExtraBytes() const override { return entries.capacity() * sizeof(ScopeEntry); }

  const std::vector<ScopeEntry> entries;
  Domain* const domain;
};

// A function: code with the scope it was made in (newfunction), a method of a class or script,
// or a method closure (a method bound to its object).
class FunctionObject final : public Object {
 public:
  FunctionObject(ClassObject* functionClass, const Traits* traits, Object* proto, Method* method, ScopeChain* scope)
      : Object(ObjectKind::kFunction, functionClass, traits, proto), method(method), scope(scope) {}

  Method* const method;
  ScopeChain* const scope;
  // Method closures: the object it is bound to, and the class that declared the method (for
  // super). Plain functions take `this` from the call.
  Value receiver;
  bool bound = false;
  ClassObject* declarer = nullptr;
  // The object `new` gives its instances as their prototype, made when first asked for. Set to
  // something not an object, it reads as undefined until `new` makes another.
  Object* prototypeObject = nullptr;
  bool prototypeCleared = false;

  void Trace(Tracer& tracer) override;
};

using Allocator = Object* (*)(Vm& vm, ClassObject* of);
using NativeFn = Value (*)(Vm& vm, const Value& self, std::span<const Value> args);

class ClassObject final : public Object {
 public:
  ClassObject(ClassObject* classClass, const Traits* staticTraits, Object* proto)
      : Object(ObjectKind::kClass, classClass, staticTraits, proto) {}

  QName name;
  ClassObject* base = nullptr;
  std::unique_ptr<Traits> instanceTraits;
  std::unique_ptr<Traits> staticTraits;
  Object* prototype = nullptr;
  ScopeChain* scope = nullptr;  // the scope of its methods: where it was made, and itself
  Method* iinit = nullptr;
  Method* cinit = nullptr;
  std::vector<ClassObject*> interfaces;  // every interface it implements, its bases' too
  const Namespace* protectedNs = nullptr;
  bool sealed = true;
  bool final = false;
  bool isInterface = false;
  BuiltinType builtin = BuiltinType::kClass;

  // How instances are made and what calling and constructing the class do, from the nearest
  // native class it extends; none for the defaults.
  const NativeClass* native = nullptr;
  Allocator allocate = nullptr;
  NativeFn nativeInit = nullptr;

  // Vector.<T>: the generic class makes and keeps what it is applied to; an applied class knows
  // its element type (null for Vector.<*>).
  ClassObject* (*apply)(Vm& vm, ClassObject* generic, ClassObject* parameter) = nullptr;
  std::map<ClassObject*, ClassObject*> applied;
  ClassObject* generic = nullptr;
  ClassObject* elementType = nullptr;

  // "flash.display::Sprite", or "Object" for the public namespace.
  std::u16string QualifiedName() const;
  // Whether instances of this class are instances of `other` (itself, a base, an interface).
  bool IsSubclassOf(const ClassObject* other) const;

  void Trace(Tracer& tracer) override;
};

// A hole of an array: reads as undefined, but the index is not there.
class ArrayObject final : public Object {
 public:
  ArrayObject(ClassObject* arrayClass, const Traits* traits, Object* proto)
      : Object(ObjectKind::kArray, arrayClass, traits, proto) {}

  std::uint32_t Length() const { return length_; }
  // Grows or cuts the array; false when the length is more than the machine allows.
  void SetLength(std::uint32_t length);
  bool Has(std::uint32_t index) const;
  Value Get(std::uint32_t index) const;
  void Set(std::uint32_t index, const Value& value);
  bool Remove(std::uint32_t index);
  void Push(const Value& value) { Set(length_, value); }
  // The items from 0 to the length, holes as undefined, for the methods that rebuild arrays.
  std::vector<Value> Items() const;
  void Assign(std::vector<Value> items);
  // Dense items (no sparse part), for fast paths.
  std::vector<Value>& Dense() { return dense_; }
  bool IsDense() const { return sparse_.empty(); }

  bool GetDynamic(Vm& vm, const Multiname& name, Value& result) override;
  bool SetDynamic(Vm& vm, const Multiname& name, const Value& value) override;
  bool DeleteDynamic(Vm& vm, const Multiname& name) override;
  bool HasDynamic(Vm& vm, const Multiname& name) override;
  std::uint32_t NextIndex(Vm& vm, std::uint32_t position) override;
  Value NameAt(Vm& vm, std::uint32_t position) override;
  Value ValueAt(Vm& vm, std::uint32_t position) override;
  void Trace(Tracer& tracer) override;
  std::size_t ExtraBytes() const override;

 private:
  std::vector<Value> dense_;               // indices from 0, holes included
  std::map<std::uint32_t, Value> sparse_;  // indices far past the dense part
  std::uint32_t length_ = 0;
};

// A Namespace object: the namespace and its prefix (undefined when it has none).
class NamespaceObject final : public Object {
 public:
  NamespaceObject(ClassObject* namespaceClass, const Traits* traits, Object* proto, const Namespace* ns)
      : Object(ObjectKind::kNamespace, namespaceClass, traits, proto), ns(ns) {}
  const Namespace* ns;
  Value prefix;
  // for-in gives "uri" and "prefix", for each their values.
  std::uint32_t NextIndex(Vm& vm, std::uint32_t position) override;
  Value NameAt(Vm& vm, std::uint32_t position) override;
  Value ValueAt(Vm& vm, std::uint32_t position) override;
  void Trace(Tracer& tracer) override;
};

// What the machine keeps of an Error: its number and the call stack where it was made.
class ErrorObject final : public Object {
 public:
  ErrorObject(ClassObject* errorClass, const Traits* traits, Object* proto)
      : Object(ObjectKind::kError, errorClass, traits, proto) {}
  std::int32_t errorId = 0;
  std::u16string stack;  // "\tat Class/method()" lines
};

// "flash.display::Sprite" as error messages write it: "flash.display.Sprite".
std::u16string Dotted(std::u16string qualifiedName);

// Whether `index` of a name is an array index, from its key or its text.
bool NameIndex(const Multiname& name, std::uint32_t& index);

}  // namespace vela::avm2
