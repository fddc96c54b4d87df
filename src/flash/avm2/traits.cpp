/*
 * Builds and searches the tables behind an object's fixed properties. A name's text leads to its
 * entries, one for each namespace, and an entry's binding holds an index into `slots` or
 * `methods`. A derived table starts as a full copy, so inherited indices stay good as long as
 * later additions replace in place or go at the end.
 */
#include "flash/avm2/traits.h"

#include "flash/avm2/objects.h"

namespace vela::avm2 {

Traits::Traits(const Traits* base) {
  if (base != nullptr) {
    slots = base->slots;
    methods = base->methods;
    names_ = base->names_;
  } else {
    // Takes up entry 0, so the first slot added gets id 1.
    slots.resize(1);
  }
}

const Traits::Entry* Traits::Find(const Multiname& name) const {
  if (name.name == nullptr) return nullptr;
  const auto found = names_.find(NameKey::Of(name.name));
  if (found == names_.end()) return nullptr;
  if (name.ns != nullptr) {
    for (const Entry& entry : found->second) {
      if (entry.ns == name.ns) return &entry;
    }
    return nullptr;
  }
  if (name.set != nullptr) {
    // The first namespace of the set that binds the name wins.
    for (const Namespace* ns : *name.set) {
      for (const Entry& entry : found->second) {
        if (entry.ns == ns) return &entry;
      }
    }
    return nullptr;
  }
  // With neither a namespace nor a set to go by, the entry bound first under this text is taken.
  return found->second.empty() ? nullptr : &found->second.front();
}

const Traits::Entry* Traits::Find(const String* name, const Namespace* ns) const {
  const auto found = names_.find(NameKey::Of(name));
  if (found == names_.end()) return nullptr;
  for (const Entry& entry : found->second) {
    if (entry.ns == ns) return &entry;
  }
  return nullptr;
}

Traits::Entry* Traits::FindMutable(const String* name, const Namespace* ns) {
  return const_cast<Entry*>(static_cast<const Traits*>(this)->Find(name, ns));
}

void Traits::Bind(const QName& name, const Binding& binding) {
  std::vector<Entry>& entries = names_[NameKey::Of(name.name)];
  for (Entry& entry : entries) {
    if (entry.ns == name.ns) {
      // The entry keeps the string it was made with: the table's key points into it.
      entry.binding = binding;
      return;
    }
  }
  entries.push_back({name.ns, name, binding});
}

std::uint32_t Traits::AddSlot(SlotInfo slot, std::uint32_t wantedId) {
  // A slot without a name is a gap left by an earlier resize and may be filled. In a new table, id
  // 3 makes gaps at 1 and 2, and a later slot asking for 2 gets it.
  if (wantedId != 0 && wantedId < slots.size() && slots[wantedId].name.name == nullptr) {
    slots[wantedId] = slot;
    return wantedId;
  }
  // An id 4096 or more past the end is not honoured, which bounds the growth: in a new table 4096
  // is kept, but 4097 becomes 1. Callers must use the id returned.
  if (wantedId >= slots.size() && wantedId < slots.size() + 4096) {
    slots.resize(wantedId + 1);
    slots[wantedId] = slot;
    return wantedId;
  }
  slots.push_back(slot);
  return static_cast<std::uint32_t>(slots.size() - 1);
}

void Traits::Trace(Tracer& tracer) const {
  for (const SlotInfo& slot : slots) {
    tracer.Mark(slot.name.name);
    tracer.Mark(slot.type);
    tracer.Mark(slot.initial);
  }
  for (const MethodSlot& method : methods) {
    tracer.Mark(method.declarer);
    tracer.Mark(method.scope);
  }
  // The table's keys are views of these strings' text, so the strings have to outlive the table.
  for (const auto& [key, entries] : names_) {
    for (const Entry& entry : entries) tracer.Mark(entry.name.name);
  }
}

void Traits::BindAccessor(const QName& name, const MethodSlot& slot, bool getter) {
  Traits::Entry* existing = FindMutable(name.name, name.ns);
  if (existing != nullptr && (existing->binding.HasGetter() || existing->binding.HasSetter())) {
    Binding binding = existing->binding;
    // Replacing in place keeps the index, so an inherited pair stays whole when only one half is
    // overridden.
    if (getter && binding.HasGetter()) {
      methods[binding.index] = slot;
    } else if (!getter && binding.HasSetter()) {
      methods[binding.Setter()] = slot;
    } else if (getter) {
      // A getter at 4 joined by a setter added at 9 becomes an accessor with index 4 and setter 9.
      binding = Binding{Binding::Kind::kAccessor, AddMethod(slot), binding.Setter()};
    } else {
      binding = Binding{Binding::Kind::kAccessor, binding.index, AddMethod(slot)};
    }
    Bind(name, binding);
    return;
  }
  const std::uint32_t index = AddMethod(slot);
  Bind(name, getter ? Binding{Binding::Kind::kGetter, index, 0} : Binding{Binding::Kind::kSetter, index, index});
}

}  // namespace vela::avm2
