/*
 * Stores the properties of script objects and of several built-in kinds, and covers lookup,
 * writing, deletion, for-in enumeration and marking for the garbage collector. Named properties
 * sit in a vector in creation order with a hash index beside it, so enumeration positions hold
 * while names are still found by hash. Arrays put index names into a dense vector backed by an
 * ordered sparse map, and pass other public names on to the base object. To enumerate, a caller
 * feeds each position NextIndex returns back into it, and reads NameAt and ValueAt with that same
 * position.
 */
#include "flash/avm2/object.h"

#include "flash/avm2/objects.h"
#include "flash/avm2/vm.h"

namespace vela::avm2 {

// ---- DynamicProperties

Value* DynamicProperties::Find(const String* name) {
  Entry* entry = FindEntry(name);
  return entry ? &entry->value : nullptr;
}

// The pointer reaches into entries_, so it must not be kept across a Set that adds a name, which
// may reallocate the vector.
DynamicProperties::Entry* DynamicProperties::FindEntry(const String* name) {
  const auto found = index_.find(NameKey::Of(name));
  return found == index_.end() ? nullptr : &entries_[found->second];
}

void DynamicProperties::Set(String* name, const Value& value) {
  const auto found = index_.find(NameKey::Of(name));
  // A known name is overwritten in place and keeps its turn in the enumeration. A name that was
  // removed has left index_, so setting it again appends a fresh entry at the end.
  if (found != index_.end()) {
    entries_[found->second].value = value;
    return;
  }
  entries_.push_back({name, value, true, false});
  index_.emplace(NameKey::Of(name), static_cast<std::uint32_t>(entries_.size() - 1));
}

bool DynamicProperties::Remove(const String* name) {
  const auto found = index_.find(NameKey::Of(name));
  if (found == index_.end()) return false;
  // The entry has to be reached before the erase, which invalidates `found`. entries_ itself is
  // not shortened, because index_ and running enumerations refer to entries by position.
  Entry& entry = entries_[found->second];
  index_.erase(found);
  // The entry keeps its name alive for as long as it lies here; enumeration skips it.
  entry.deleted = true;
  // Trace marks the values of removed entries too, so clearing the value is what lets the
  // collector free the object it held.
  entry.value = Value();
  return true;
}

void DynamicProperties::Trace(Tracer& tracer) const {
  for (const Entry& entry : entries_) {
    tracer.Mark(entry.name);
    tracer.Mark(entry.value);
  }
}

// ---- Object

Object::Object(ObjectKind kind, ClassObject* klass, const Traits* traits, Object* proto)
    : kind_(kind), class_(klass), traits_(traits), proto_(proto) {}

// Creating the table also makes IsDynamic() true from then on, whatever dynamicAllowed_ says.
DynamicProperties& Object::EnsureDynamic() {
  if (!dynamic_) dynamic_ = std::make_unique<DynamicProperties>();
  return *dynamic_;
}

bool Object::GetDynamic(Vm& vm, const Multiname& name, Value& result) {
  (void)vm;
  // On false, `result` is left untouched, so callers must look at the return value first.
  if (!dynamic_ || name.name == nullptr || !name.HasPublic()) return false;
  const Value* found = dynamic_->Find(name.name);
  if (!found) return false;
  result = *found;
  return true;
}

bool Object::SetDynamic(Vm& vm, const Multiname& name, const Value& value) {
  (void)vm;
  if (!IsDynamic() || name.name == nullptr || !name.HasPublic()) return false;
  EnsureDynamic().Set(name.name, value);
  return true;
}

bool Object::DeleteDynamic(Vm& vm, const Multiname& name) {
  (void)vm;
  if (!dynamic_ || name.name == nullptr || !name.HasPublic()) return false;
  return dynamic_->Remove(name.name);
}

bool Object::HasDynamic(Vm& vm, const Multiname& name) {
  (void)vm;
  return dynamic_ && name.name != nullptr && name.HasPublic() && dynamic_->Find(name.name) != nullptr;
}

// A position is the entry's index plus one, which leaves 0 free to mean both start and end. With
// entries a, b (removed) and c, the calls go 0 to 1, 1 to 3, then 3 to 0.
std::uint32_t Object::NextIndex(Vm& vm, std::uint32_t position) {
  (void)vm;
  if (!dynamic_) return 0;
  for (std::size_t i = position; i < dynamic_->End(); ++i) {
    const DynamicProperties::Entry& entry = dynamic_->At(i);
    if (!entry.deleted && entry.enumerable) return static_cast<std::uint32_t>(i + 1);
  }
  return 0;
}

Value Object::NameAt(Vm& vm, std::uint32_t position) {
  (void)vm;
  if (!dynamic_ || position == 0 || position > dynamic_->End()) return Value();
  // Names that are indices come out as numbers, as the player keeps them.
  String* name = dynamic_->At(position - 1).name;
  std::uint32_t index = 0;
  // The name "7" comes out as the int 7, while "2147483648" is above the int range and stays a
  // string.
  if (ArrayIndexOf(name->view(), index) && index <= 0x7FFFFFFFu) return Value::Int(static_cast<std::int32_t>(index));
  return Value(name);
}

Value Object::ValueAt(Vm& vm, std::uint32_t position) {
  (void)vm;
  if (!dynamic_ || position == 0 || position > dynamic_->End()) return Value();
  return dynamic_->At(position - 1).value;
}

// Null means that no closure has been kept for this method yet; the caller then has to make one
// and hand it to KeepBoundMethod.
Object* Object::BoundMethod(const Method* method) const {
  if (!bound_) return nullptr;
  const auto found = bound_->find(method);
  return found == bound_->end() ? nullptr : found->second;
}

void Object::KeepBoundMethod(const Method* method, Object* closure) {
  if (!bound_) bound_ = std::make_unique<std::unordered_map<const Method*, Object*>>();
  (*bound_)[method] = closure;
}

// Overrides call this first, since it covers the state shared by all kinds. The method keys of
// bound_ and the traits are not marked here, only the closures.
void Object::Trace(Tracer& tracer) {
  tracer.Mark(class_);
  tracer.Mark(proto_);
  for (const Value& slot : slots_) tracer.Mark(slot);
  if (dynamic_) dynamic_->Trace(tracer);
  if (bound_) {
    for (const auto& [method, closure] : *bound_) tracer.Mark(closure);
  }
}

// Counts vector capacity rather than size, as that is what is allocated; the figure per bound
// method is a flat estimate.
std::size_t Object::ExtraBytes() const {
  return slots_.capacity() * sizeof(Value) + (dynamic_ ? dynamic_->Bytes() : 0) + (bound_ ? bound_->size() * 32 : 0);
}

// ---- the machine's own kinds

void FunctionObject::Trace(Tracer& tracer) {
  Object::Trace(tracer);
  tracer.Mark(scope);
  tracer.Mark(receiver);
  tracer.Mark(declarer);
  tracer.Mark(prototypeObject);
}

// Gives "flash.utils::Dictionary" for a class in a package and plain "Array" when the namespace
// URI is empty.
std::u16string ClassObject::QualifiedName() const {
  std::u16string text;
  if (name.ns != nullptr && !name.ns->uri.empty()) text = name.ns->uri + u"::";
  if (name.name != nullptr) text += name.name->text();
  return text;
}

// A class counts as a subclass of itself. The base chain is walked, but interfaces are compared
// with this class's own list alone, so an inherited interface is found only if that list holds it.
bool ClassObject::IsSubclassOf(const ClassObject* other) const {
  for (const ClassObject* c = this; c != nullptr; c = c->base) {
    if (c == other) return true;
  }
  for (const ClassObject* i : interfaces) {
    if (i == other) return true;
  }
  return false;
}

void ClassObject::Trace(Tracer& tracer) {
  Object::Trace(tracer);
  tracer.Mark(name.name);
  tracer.Mark(base);
  tracer.Mark(prototype);
  tracer.Mark(scope);
  tracer.Mark(generic);
  tracer.Mark(elementType);
  if (instanceTraits) instanceTraits->Trace(tracer);
  if (staticTraits) staticTraits->Trace(tracer);
  for (ClassObject* i : interfaces) tracer.Mark(i);
  // Both sides are marked, so a parameter class lives as long as the class made from it stays in
  // this table.
  for (const auto& [parameter, made] : applied) {
    tracer.Mark(parameter);
    tracer.Mark(made);
  }
}

// Enumeration has two fixed steps, 0 to 1 (uri) and 1 to 2 (prefix), then 2 gives 0; dynamic
// properties are not visited.
std::uint32_t NamespaceObject::NextIndex(Vm& vm, std::uint32_t position) {
  (void)vm;
  return position < 2 ? position + 1 : 0;
}

Value NamespaceObject::NameAt(Vm& vm, std::uint32_t position) {
  if (position == 1) return Value(vm.NewString(u"uri"));
  if (position == 2) return Value(vm.NewString(u"prefix"));
  return Value();
}

Value NamespaceObject::ValueAt(Vm& vm, std::uint32_t position) {
  (void)vm;
  if (position == 1) return Value(ns->uriString);
  if (position == 2) return prefix;
  return Value();
}

void NamespaceObject::Trace(Tracer& tracer) {
  Object::Trace(tracer);
  tracer.Mark(ns->uriString);
  tracer.Mark(prefix);
}

// Removes the first colon and overwrites the second, so "flash.utils::Dictionary" becomes
// "flash.utils.Dictionary". Only the first "::" is changed, and a name without one comes back as
// it was.
std::u16string Dotted(std::u16string qualifiedName) {
  const std::size_t colons = qualifiedName.find(u"::");
  if (colons != std::u16string::npos) {
    qualifiedName.erase(colons, 1);
    qualifiedName[colons] = u'.';
  }
  return qualifiedName;
}

// A numeric key decides the answer by itself; the name's text is parsed only when the key is not a
// number. `index` is meaningful only when the result is true.
bool NameIndex(const Multiname& name, std::uint32_t& index) {
  if (name.key.IsInt()) {
    if (name.key.AsInt() < 0) return false;
    index = static_cast<std::uint32_t>(name.key.AsInt());
    return true;
  }
  if (name.key.IsNumeric()) {
    const double d = name.key.AsNumber();
    // 3.0 is index 3, while 3.5, -1 and NaN are not indices. The largest index is 4294967294, so
    // that index + 1 still fits the 32-bit length.
    if (d >= 0 && d < 4294967295.0 && d == std::trunc(d)) {
      index = static_cast<std::uint32_t>(d);
      return true;
    }
    return false;
  }
  return name.name != nullptr && ArrayIndexOf(name.name->view(), index);
}

// ---- ArrayObject

namespace {

// How far past the dense part an index may be and still be stored densely.
constexpr std::uint32_t kDenseGap = 1024;

}  // namespace

// Shrinking cuts both stores, the ordered map from its first key at or above the new length.
// Growing changes only length_; the new indices have nothing stored and read as undefined.
void ArrayObject::SetLength(std::uint32_t length) {
  if (length < dense_.size()) dense_.resize(length);
  if (!sparse_.empty()) sparse_.erase(sparse_.lower_bound(length), sparse_.end());
  length_ = length;
}

bool ArrayObject::Has(std::uint32_t index) const {
  if (index < dense_.size()) return !dense_[index].IsHole();
  return sparse_.count(index) != 0;
}

// Holes and indices with nothing stored both read as undefined; Has is what tells them from a
// stored undefined.
Value ArrayObject::Get(std::uint32_t index) const {
  if (index < dense_.size()) return dense_[index].IsHole() ? Value() : dense_[index];
  const auto found = sparse_.find(index);
  return found == sparse_.end() ? Value() : found->second;
}

// An empty array stores index 1000 densely after 1000 holes, but index 5000 goes to the sparse
// map. With 3000 dense items, 5000 is below twice that size and is stored densely. The subtraction
// cannot wrap, because smaller indices are taken by the first branch.
void ArrayObject::Set(std::uint32_t index, const Value& value) {
  if (index < dense_.size()) {
    dense_[index] = value;
  } else if (index - dense_.size() <= kDenseGap || index < 2 * dense_.size()) {
    dense_.resize(index, Value::Hole());
    dense_.push_back(value);
    // Sparse entries the dense part now reaches move into it.
    while (!sparse_.empty() && sparse_.begin()->first < dense_.size()) {
      dense_[sparse_.begin()->first] = sparse_.begin()->second;
      sparse_.erase(sparse_.begin());
    }
  } else {
    sparse_[index] = value;
  }
  if (index >= length_) length_ = index + 1;
}

// Leaves length_ alone, and a dense item becomes a hole so that later items keep their indices.
bool ArrayObject::Remove(std::uint32_t index) {
  if (index < dense_.size()) {
    const bool had = !dense_[index].IsHole();
    dense_[index] = Value::Hole();
    return had;
  }
  return sparse_.erase(index) != 0;
}

// The copy has length_ items, with holes turned into undefined.
std::vector<Value> ArrayObject::Items() const {
  std::vector<Value> items;
  items.reserve(length_);
  for (std::uint32_t i = 0; i < length_; ++i) items.push_back(Get(i));
  return items;
}

// The old sparse entries must go, or they would show up again beyond the end of the new dense
// part.
void ArrayObject::Assign(std::vector<Value> items) {
  sparse_.clear();
  length_ = static_cast<std::uint32_t>(items.size());
  dense_ = std::move(items);
}

bool ArrayObject::GetDynamic(Vm& vm, const Multiname& name, Value& result) {
  std::uint32_t index = 0;
  if (!name.HasPublic()) return false;
  if (NameIndex(name, index)) {
    if (!Has(index)) return false;
    result = Get(index);
    return true;
  }
  return Object::GetDynamic(vm, name, result);
}

bool ArrayObject::SetDynamic(Vm& vm, const Multiname& name, const Value& value) {
  std::uint32_t index = 0;
  if (!name.HasPublic()) return false;
  if (NameIndex(name, index)) {
    // Reports growth of the dense vector to the machine as bytes: going from 4 to 8 slots reports
    // four values' worth. The size check that follows counts stored items, holes included, not the
    // script-visible length.
    const std::size_t before = dense_.capacity();
    Set(index, value);
    if (dense_.capacity() != before) vm.Grew((dense_.capacity() - before) * sizeof(Value));
    vm.CheckArraySize(dense_.size() + sparse_.size());
    return true;
  }
  return Object::SetDynamic(vm, name, value);
}

bool ArrayObject::DeleteDynamic(Vm& vm, const Multiname& name) {
  std::uint32_t index = 0;
  if (!name.HasPublic()) return false;
  if (NameIndex(name, index)) {
    // Deleting an index reports success even if nothing was there.
    Remove(index);
    return true;
  }
  return Object::DeleteDynamic(vm, name);
}

bool ArrayObject::HasDynamic(Vm& vm, const Multiname& name) {
  std::uint32_t index = 0;
  if (!name.HasPublic()) return false;
  if (NameIndex(name, index)) return Has(index);
  return Object::HasDynamic(vm, name);
}

// Positions 1 to the length are the indices; dynamic properties come after them.
std::uint32_t ArrayObject::NextIndex(Vm& vm, std::uint32_t position) {
  // Index i has position i + 1, so the incoming position is also the first index not yet visited.
  // With items at 0 and 2 and a hole at 1, the calls give 1, then 3.
  if (position < dense_.size()) {
    for (std::uint32_t i = position; i < dense_.size(); ++i) {
      if (!dense_[i].IsHole()) return i + 1;
    }
    position = static_cast<std::uint32_t>(dense_.size());
  }
  if (!sparse_.empty() && position < 0x7FFFFFFFu) {
    const auto next = sparse_.lower_bound(position);
    // Sparse positions are only used below the dynamic part's start.
    if (next != sparse_.end() && next->first < 0x7FFFFFFFu) return next->first + 1;
  }
  const std::uint32_t base = 0x7FFFFFFFu;
  // Dynamic properties are numbered from `base`, so the first has position base + 1. A position
  // still among the indices starts them from 0.
  const std::uint32_t inner = position >= base ? position - base : 0;
  const std::uint32_t found = Object::NextIndex(vm, inner);
  return found == 0 ? 0 : base + found;
}

// Undoes the numbering of NextIndex: position 3 is index 2, and base + 1 is position 1 of the
// dynamic properties.
Value ArrayObject::NameAt(Vm& vm, std::uint32_t position) {
  if (position >= 0x7FFFFFFFu) return Object::NameAt(vm, position - 0x7FFFFFFFu);
  if (position == 0) return Value();
  return Value::UInt(position - 1);
}

Value ArrayObject::ValueAt(Vm& vm, std::uint32_t position) {
  if (position >= 0x7FFFFFFFu) return Object::ValueAt(vm, position - 0x7FFFFFFFu);
  if (position == 0) return Value();
  return Get(position - 1);
}

void ArrayObject::Trace(Tracer& tracer) {
  Object::Trace(tracer);
  for (const Value& item : dense_) tracer.Mark(item);
  for (const auto& [index, item] : sparse_) tracer.Mark(item);
}

// The sparse part is a flat estimate per map entry, covering the node as well as the value.
std::size_t ArrayObject::ExtraBytes() const {
  return Object::ExtraBytes() + dense_.capacity() * sizeof(Value) + sparse_.size() * 64;
}

}  // namespace vela::avm2
