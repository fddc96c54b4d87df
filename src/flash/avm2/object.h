#pragma once
// Objects of the machine: the slots their traits give them, dynamic properties (for dynamic
// classes) in the order they were made, and a prototype to look names up in after both. Built-in
// kinds (functions, classes, arrays...) are subclasses that keep their own state and may answer
// for some names themselves (an array's indices).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "flash/avm2/heap.h"
#include "flash/avm2/traits.h"

namespace vela::avm2 {

class ClassObject;
class Method;
class Vm;

// Dynamic properties, public names only, in the order they were made.
class DynamicProperties {
 public:
  struct Entry {
    String* name = nullptr;
    Value value;
    bool enumerable = true;
    bool deleted = false;
  };

  Value* Find(const String* name);
  Entry* FindEntry(const String* name);
  // Adds the name at the end when it is new.
  void Set(String* name, const Value& value);
  bool Remove(const String* name);
  std::size_t Count() const { return index_.size(); }
  // Enumeration: entries by position, skipping removed ones; positions stay while the object lives.
  std::size_t End() const { return entries_.size(); }
  const Entry& At(std::size_t position) const { return entries_[position]; }
  Entry& At(std::size_t position) { return entries_[position]; }
  void Trace(Tracer& tracer) const;
  std::size_t Bytes() const { return entries_.capacity() * (sizeof(Entry) + 16); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<NameKey, std::uint32_t, NameKeyHash> index_;
};

enum class ObjectKind : std::uint8_t {
  kPlain,
  kFunction,
  kClass,
  kArray,
  kNamespace,
  kQName,
  kError,
  kGlobal,
  kActivation,
  kDate,
  kRegExp,
  kXml,
  kXmlList,
  kOther,  // kinds of the library that tell themselves apart by their C++ type
};

class Object : public Cell {
 public:
  Object(ObjectKind kind, ClassObject* klass, const Traits* traits, Object* proto);

  ObjectKind Kind() const { return kind_; }
  // The class it is an instance of; none only for objects the machine makes for itself.
  ClassObject* Class() const { return class_; }
  // Only while the library's first classes are made, which are instances of each other.
  void SetClass(ClassObject* klass) { class_ = klass; }
  const Traits* GetTraits() const { return traits_; }
  void SetTraits(const Traits* traits) { traits_ = traits; }
  Object* Proto() const { return proto_; }
  void SetProto(Object* proto) { proto_ = proto; }
  bool IsDynamic() const { return dynamic_ != nullptr || dynamicAllowed_; }
  void SetDynamicAllowed(bool allowed) { dynamicAllowed_ = allowed; }

  // Slots by id (from 1), sized by the traits.
  Value& Slot(std::uint32_t id) { return slots_[id]; }
  std::uint32_t SlotCount() const { return static_cast<std::uint32_t>(slots_.size()) - 1; }

  DynamicProperties* Dynamic() const { return dynamic_.get(); }
  DynamicProperties& EnsureDynamic();

  // Dynamic names an object kind answers for itself (an array's indices, a dictionary's keys).
  // The defaults look in the dynamic properties, which are public: a multiname without the
  // public namespace finds none of them.
  virtual bool GetDynamic(Vm& vm, const Multiname& name, Value& result);
  virtual bool SetDynamic(Vm& vm, const Multiname& name, const Value& value);
  virtual bool DeleteDynamic(Vm& vm, const Multiname& name);
  virtual bool HasDynamic(Vm& vm, const Multiname& name);
  // for-in: the position after `position` that has a property (0 starts, 0 again ends), and
  // the name and value there.
  virtual std::uint32_t NextIndex(Vm& vm, std::uint32_t position);
  virtual Value NameAt(Vm& vm, std::uint32_t position);
  virtual Value ValueAt(Vm& vm, std::uint32_t position);

  // Whether names given as objects stay objects (a Dictionary's keys) rather than strings.
  virtual bool UsesObjectKeys() const { return false; }

  // `==` with another value when this kind compares in its own way (XML, QName); false leaves it
  // to the language's rules.
  virtual bool LooseEquals(Vm& vm, const Value& other, bool& equal) {
    (void)vm;
    (void)other;
    (void)equal;
    return false;
  }

  // The cached closure of a method bound to this object (the same closure each time, so that
  // `o.f == o.f`).
  Object* BoundMethod(const Method* method) const;
  void KeepBoundMethod(const Method* method, Object* closure);

  void Trace(Tracer& tracer) override;
  std::size_t ExtraBytes() const override;

 protected:
  // The machine sets up slots with their defaults when it makes an object.
  friend class Vm;
  std::vector<Value> slots_;

 private:
  ObjectKind kind_;
  bool dynamicAllowed_ = false;
  ClassObject* class_;
  const Traits* traits_;
  Object* proto_;
  std::unique_ptr<DynamicProperties> dynamic_;
  std::unique_ptr<std::unordered_map<const Method*, Object*>> bound_;
};

}  // namespace vela::avm2
