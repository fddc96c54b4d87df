/*
 * Stores each script object's properties in a vector in creation order, with a hash index from key
 * to slot, and frees unreachable objects by mark and sweep. Removal only marks a slot and drops
 * its index entry; a later Define packs the vector. Each Trace override adds what its own class
 * refers to after calling the base, and Heap::Collect drains that list, so a new Object pointer
 * member needs a line in Trace or its target can be freed while in use.
 */
#include "flash/avm1/object.h"

#include <algorithm>
#include <atomic>

#include "flash/movie/display_list.h"

namespace vela::avm1 {

bool HiddenFrom(const Property& property, int swfVersion) {
  // The version bits that hide a property from each version, 5 to 9; none hide it from 10 on.
  static constexpr std::uint16_t kMasks[] = {0x7480, 0x7500, 0x7000, 0x6000, 0x4000};
  if (swfVersion >= 10) return false;
  // The return above keeps the index within the five masks. A flag of 0x0100 meets 0x7500 and is
  // hidden from version 6, but misses 0x7480 and 0x7000, so versions 5 and 7 see it.
  const std::uint16_t mask = swfVersion < 5 ? 0x7FF8 : kMasks[swfVersion - 5];
  return (property.flags & mask) != 0;
}

namespace {

// Machines may run on several threads; ids only need to differ.
std::atomic<std::uint32_t> nextPropertyId{1};

}  // namespace

// The pointer leads into the vector: a Define that adds a property can move or pack the slots and
// leave it dangling.
Property* Object::Own(const std::string& key) {
  const auto found = index_.find(key);
  return found == index_.end() ? nullptr : &properties_[found->second];
}

Property& Object::Define(const std::string& key, const std::string& name, Value value, std::uint16_t flags) {
  if (Property* existing = Own(key)) {
    // Redefining keeps the slot, so the place in the order, the first spelling and the id stay.
    existing->value = std::move(value);
    existing->getter = existing->setter = nullptr;
    existing->flags = flags;
    return *existing;
  }
  // Deleted slots are reused once they make up half the list.
  if (properties_.size() > 16 && properties_.size() > 2 * index_.size()) {
    // With 20 slots and 9 live keys this runs (20 > 18); with 10 it does not. Packing shifts
    // positions, so the whole index is rebuilt.
    std::erase_if(properties_, [](const Property& property) { return property.deleted; });
    index_.clear();
    for (std::size_t i = 0; i < properties_.size(); ++i) {
      index_.emplace(properties_[i].key, i);
    }
  }
  index_.emplace(key, properties_.size());
  Property property;
  property.key = key;
  property.name = name;
  property.value = std::move(value);
  property.flags = flags;
  property.id = nextPropertyId.fetch_add(1, std::memory_order_relaxed);
  properties_.push_back(std::move(property));
  return properties_.back();
}

bool Object::Remove(const std::string& key) {
  const auto found = index_.find(key);
  if (found == index_.end()) return false;
  Property& property = properties_[found->second];
  if (property.flags & kDontDelete) return false;
  // The slot stays so that the positions held in the index remain right.
  property.deleted = true;
  property.value = Value();
  property.getter = property.setter = nullptr;
  index_.erase(found);
  return true;
}

void TraceValue(const Value& value, std::vector<Object*>& reachable) {
  if (value.kind == Value::Kind::Object && value.object != nullptr) reachable.push_back(value.object);
}

void Object::Trace(std::vector<Object*>& reachable) {
  if (proto) reachable.push_back(proto);
  for (const Property& property : properties_) {
    if (property.deleted) continue;
    TraceValue(property.value, reachable);
    if (property.getter) reachable.push_back(property.getter);
    if (property.setter) reachable.push_back(property.setter);
  }
  if (watchers) {
    for (const auto& [key, watcher] : *watchers) {
      reachable.push_back(watcher.callback);
      TraceValue(watcher.userData, reachable);
    }
  }
  if (native) native->Trace(reachable);
}

void FunctionObject::Trace(std::vector<Object*>& reachable) {
  Object::Trace(reachable);
  if (script) {
    for (const ScopeLink& scope : script->scope) reachable.push_back(scope.object);
  }
}

void SuperObject::Trace(std::vector<Object*>& reachable) {
  Object::Trace(reachable);
  TraceValue(self, reachable);
}

void ArrayObject::Trace(std::vector<Object*>& reachable) {
  Object::Trace(reachable);
  for (const Value& item : items) TraceValue(item, reachable);
}

void ClipObject::Trace(std::vector<Object*>& reachable) {
  Object::Trace(reachable);
  if (styleSheet) reachable.push_back(styleSheet);
}

ClipObject::~ClipObject() {
  // The clip may point to another script object by now, and that link must survive.
  if (clip && clip->scriptObject == this) clip->scriptObject = nullptr;
}

void Heap::Collect(const std::vector<Object*>& roots) {
  for (auto& object : objects_) object->marked = false;
  std::vector<Object*> pending(roots.begin(), roots.end());
  while (!pending.empty()) {
    Object* object = pending.back();
    pending.pop_back();
    // Skipping marked objects ends cycles; null entries are allowed in the roots and from Trace.
    if (object == nullptr || object->marked) continue;
    object->marked = true;
    object->Trace(pending);
  }
  std::erase_if(objects_, [](const std::unique_ptr<Object>& object) { return !object->marked; });
}

}  // namespace vela::avm1
