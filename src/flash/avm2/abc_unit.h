#pragma once
// A loaded ABC file: its pool as values of the machine (strings, namespaces, multinames), its
// methods, the classes newclass made from it, and its scripts with their global objects. Scripts
// run once, when the unit is loaded (the last one, unless the tag asks to wait) or when one of
// their definitions is first looked up.

#include <cstdint>
#include <memory>
#include <vector>

#include "flash/avm2/method.h"
#include "flash/format/abc_file.h"

namespace vela::avm2 {

class Domain;
class Vm;

struct Script {
  AbcUnit* unit = nullptr;
  std::uint32_t index = 0;
  Object* global = nullptr;
  std::unique_ptr<Traits> traits;
  enum class State : std::uint8_t { kWaiting, kRunning, kDone } state = State::kWaiting;
};

class AbcUnit {
 public:
  AbcUnit(Vm& vm, abc::AbcFile file, Domain* domain);
  ~AbcUnit();
  AbcUnit(const AbcUnit&) = delete;
  AbcUnit& operator=(const AbcUnit&) = delete;

  const abc::AbcFile& File() const { return file_; }
  Domain* GetDomain() const { return domain_; }

  String* StringAt(std::uint32_t index) const { return strings_[index]; }
  const Namespace* NamespaceAt(std::uint32_t index) const { return namespaces_[index]; }
  // The multiname of the pool, its run-time parts (if any) still to be filled in.
  const Multiname& MultinameAt(std::uint32_t index) const { return multinames_[index]; }
  const abc::MultinameInfo& MultinameInfoAt(std::uint32_t index) const { return file_.multinames[index]; }
  Method* MethodAt(std::uint32_t index) const { return methods_[index].get(); }
  // A constant of the pool as a value (default values of slots and parameters).
  Value ConstantValue(const abc::ConstantValue& constant) const;
  // The type a type name stands for when it needs no lookup; kClass otherwise.
  BuiltinType BuiltinOf(std::uint32_t multiname) const;

  std::vector<ClassObject*>& Classes() { return classes_; }
  // Types the code of the unit names, once resolved (coerce, astype, istype).
  ClassObject*& CachedType(std::uint32_t multiname) { return typeCache_[multiname]; }
  std::vector<std::unique_ptr<Script>>& Scripts() { return scripts_; }

  void Trace(Tracer& tracer) const;

 private:
  abc::AbcFile file_;
  Domain* domain_;
  std::vector<String*> strings_;
  std::vector<const Namespace*> namespaces_;
  std::vector<NamespaceSet> sets_;
  std::vector<Multiname> multinames_;
  std::vector<std::unique_ptr<Method>> methods_;
  std::vector<ClassObject*> classes_;
  std::vector<ClassObject*> typeCache_;
  std::vector<std::unique_ptr<Script>> scripts_;
};

}  // namespace vela::avm2
