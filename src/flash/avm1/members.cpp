// Members of objects as scripts read and write them: the prototype chain, arrays' indices and
// length, clips' display properties, children and text field members, getters and setters,
// watchers, `__resolve`, `super`, and the properties hidden from a movie's version.

#include <algorithm>
#include <cmath>

#include "flash/avm1/clip_properties.h"
#include "flash/avm1/vm.h"

namespace vela::avm1 {

namespace {

// The fields bound to a clip's member show what it is set to.
void NotifyBound(Vm& vm, Object& object, const std::string& key, const Value& value) {
  // The cast is unchecked, so callers must have tested that the kind is Clip first, as SetMember
  // does.
  auto& clip = static_cast<ClipObject&>(object);
  if (!clip.textBindings.empty()) vm.ShowBound(clip, key, value);
}

// Takes only plain decimal numbers: "0" and "12" pass, while "", "-1", "1.5" and "07" do not and
// stay ordinary member names. The nine digits allowed keep the value at 999999999 or less, so
// neither the sum nor a caller's index + 1 can overflow. `index` is written only on success.
bool ArrayIndex(const std::string& name, std::size_t& index) {
  if (name.empty() || name.size() > 9) return false;
  std::size_t value = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  // "07" and "7" must stay different members, so a leading zero is refused unless it is the whole
  // name.
  if (name.size() > 1 && name[0] == '0') return false;
  index = value;
  return true;
}

// A prototype chain longer than this goes round; the player stops the script.
constexpr int kPrototypeLimit = 256;

// Ends the reads, tests and writes that walk a chain too far; EnumerableKeys instead just stops
// listing at its limit.
[[noreturn]] void PrototypeLoop() { throw ScriptAbort{"a prototype chain went round or past 256 objects"}; }

// Null counts as not virtual, so the result of Own can be passed straight in. A getter alone is
// enough, which lets SetMember recognise a member that has no setter to take a write.
bool Virtual(const Property* property) { return property && (property->getter || property->setter); }

}  // namespace

// Other kinds give null, which Get turns into undefined.
Object* Vm::PrototypeOf(const Value& primitive) const {
  switch (primitive.kind) {
    case Value::Kind::String:
      return Builtin(BuiltinId::StringPrototype);
    case Value::Kind::Number:
      return Builtin(BuiltinId::NumberPrototype);
    case Value::Kind::Boolean:
      return Builtin(BuiltinId::BooleanPrototype);
    default:
      return nullptr;
  }
}

// A string's length is counted in UTF-16 units, so a character outside the basic plane counts as
// two. Other members of a primitive are looked up from its prototype with the primitive itself as
// `self`, which is what a getter found there runs on.
Value Vm::Get(const Value& target, const std::string& name) {
  if (target.IsObject()) return GetMember(LiveObject(target), name);
  if (target.IsString() && name == "length") return Value(static_cast<double>(Utf16(target.string).size()));
  Object* prototype = PrototypeOf(target);
  return prototype ? Find(prototype, Key(name), target, true, nullptr) : Value();
}

// Answers the members an object works out instead of storing as properties. True means `value`
// holds the final answer, undefined included, and the caller looks no further; false sends it on
// to the stored properties and the prototypes.
bool Vm::OwnSpecial(Object* object, const std::string& name, const std::string& key, Value& value) {
  if (object->kind == ObjectKind::Array) {
    // A getter the script put on an index or on the length comes first.
    if (Virtual(object->Own(key))) return false;
    auto* array = static_cast<ArrayObject*>(object);
    std::size_t index = 0;
    if (name == "length") {
      value = Value(static_cast<double>(array->items.size()));
      return true;
    }
    // An index past the end is answered too: with three items, "5" gives undefined and no
    // prototype is asked.
    if (ArrayIndex(name, index)) {
      value = index < array->items.size() ? array->items[index] : Value();
      return true;
    }
  } else if (object->kind == ObjectKind::Clip) {
    DisplayObject& clip = *static_cast<ClipObject*>(object)->clip;
    if (!key.empty() && key[0] == '_') {
      const int index = ClipPropertyIndex(key);
      if (index >= 0) {
        value = GetClipProperty(clip, index);
        return true;
      }
    }
  } else if (object->kind == ObjectKind::Primitive && name == "length") {
    const Value& primitive = static_cast<PrimitiveObject*>(object)->primitive;
    if (primitive.IsString()) {
      value = Value(static_cast<double>(Utf16(primitive.string).size()));
      return true;
    }
  }
  return false;
}

// Lists the object's own names first, then its array indices or child clips, then the names of
// each prototype in turn. Names are compared by key but returned as they were spelled, so where
// two objects of the chain hold the same enumerable key, the nearer one's spelling is listed.
std::vector<std::string> Vm::EnumerableKeys(Object* object) {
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
    // Items and children are kept outside the properties that ForEachOwn visits, so they are added
    // by hand, and only for the object asked about, not for an array or clip among its prototypes.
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

// Tries the path names, then the children, then the display properties. True means the name is the
// stage's to answer even if the answer is undefined, as for `_parent` of a clip without a parent
// or a level that holds nothing, so the search ends there.
bool Vm::StageMember(DisplayObject& clip, const std::string& name, Value& value) {
  const bool underscore = !name.empty() && name[0] == '_';
  // The paths of version 5 on: _root, _parent, _global from 6, and the levels.
  if (underscore && version_ >= 5) {
    if (SameName(name, "_root")) {
      value = Value(ClipOf(RootOf(&clip)));
      return true;
    }
    if (SameName(name, "_parent")) {
      value = clip.parent ? Value(ClipOf(*clip.parent)) : Value();
      return true;
    }
    if (version_ >= 6 && SameName(name, "_global")) {
      value = Value(global_);
      return true;
    }
    if (const std::optional<int> level = PathLevel(name)) {
      DisplayObject* found = stage_.Level(*level);
      value = found ? Value(ClipOf(*found)) : Value();
      return true;
    }
  }
  if (DisplayObject* child = ChildNamed(clip, name)) {
    Object* object = PathObjectOf(*child);
    value = object ? Value(object) : Value();
    return true;
  }
  if (underscore) {
    const int index = ClipPropertyIndex(name);
    if (index >= 0) {
      value = GetClipProperty(clip, index);
      return true;
    }
  }
  return false;
}

// The search behind member reads. `key` must already have gone through Key. `self` is what getters
// and `__resolve` run on, and it differs from `start` for primitives and `super`. `steps`, when
// given, receives how many prototypes up the property was found, and 0 for whatever did not come
// from a prototype.
Value Vm::Find(Object* start, const std::string& key, const Value& self, bool resolve, int* steps) {
  if (start == nullptr) return Value();
  if (steps) *steps = 0;
  const std::string& name = key;
  Value special;
  if (OwnSpecial(start, name, key, special)) return special;
  // Read from the link itself, not from a stored property; the end of a chain reads as undefined.
  if (key == Key("__proto__")) return start->proto ? Value(start->proto) : Value();
  int hops = 0;
  for (Object* at = start; at != nullptr; at = at->proto, ++hops) {
    if (hops >= kPrototypeLimit) PrototypeLoop();
    // A property hidden from this version does not end the walk, so one of the same key further up
    // can still answer.
    if (Property* property = at->Own(key); property && !HiddenFrom(*property, version_)) {
      if (steps) *steps = hops;
      if (property->getter) {
        // Past its recursion limit a getter is passed by, and the value last stored shows.
        try {
          return Call(Value(property->getter), self, {}, {1, CallReason::Property, property->id});
        } catch (const PropertyRecursion&) {
          // The getter may have removed or replaced the property while it ran, so it is looked up
          // again instead of using the old pointer.
          if (Property* again = at->Own(key)) return again->value;
          return Value();
        }
      }
      return property->value;
    }
    // A clip's own variables come first, then what the stage gives it (paths, children, display
    // properties), then its prototypes.
    if (Value stage; at == start && start->kind == ObjectKind::Clip &&
                     StageMember(*static_cast<ClipObject*>(start)->clip, key, stage)) {
      return stage;
    }
  }
  if (!resolve) return Value();
  // __resolve answers for what the chain does not hold; values that are no object are passed by.
  const std::string resolveKey = Key("__resolve");
  // This second walk starts only after the first has failed on the whole chain, so a value on the
  // farthest prototype still wins over a `__resolve` on the object itself.
  hops = 0;
  for (Object* at = start; at != nullptr; at = at->proto, ++hops) {
    if (hops >= kPrototypeLimit) PrototypeLoop();
    Property* property = at->Own(resolveKey);
    if (property == nullptr || HiddenFrom(*property, version_) || !property->value.IsObject()) continue;
    if (steps) *steps = 0;
    return Call(property->value, self, {Value(name)});
  }
  return Value();
}

Value Vm::GetMember(Object* object, const std::string& name) {
  if (object == nullptr) return Value();
  if (object->kind == ObjectKind::Super) {
    // The search starts at the prototype above the method's class, but getters run on the real
    // object and so see its own fields.
    const auto& zuper = *static_cast<SuperObject*>(object);
    return Find(SuperPrototype(zuper), Key(name), zuper.self, true, nullptr);
  }
  const std::string key = Key(name);
  if (object->kind == ObjectKind::Clip) {
    Value special;
    if (OwnSpecial(object, name, key, special)) return special;
    // The clip's own variables come before the clips its path names reach.
    if (Property* own = object->Own(key); own == nullptr || HiddenFrom(*own, version_)) {
      if (StageMember(*static_cast<ClipObject*>(object)->clip, key, special)) return special;
    }
  }
  return Find(object, key, Value(object), true, nullptr);
}

// Walks the chain without calling the getters it meets. For `super` it asks about the object
// itself, not about the prototype above.
bool Vm::HasProperty(Object* object, const std::string& name) {
  if (object == nullptr) return false;
  if (object->kind == ObjectKind::Super) {
    const Value& self = static_cast<SuperObject*>(object)->self;
    return self.IsObject() && HasProperty(self.object, name);
  }
  const std::string key = Key(name);
  // A clip that has left the stage no longer answers for its variables or its prototypes; only the
  // display property and stage names below are tried.
  const bool removedClip = object->kind == ObjectKind::Clip && static_cast<ClipObject*>(object)->clip->removed;
  if (!removedClip) {
    int hops = 0;
    for (Object* at = object; at != nullptr; at = at->proto, ++hops) {
      if (hops >= kPrototypeLimit) PrototypeLoop();
      if (at->Own(key)) return true;
    }
  }
  if (object->kind == ObjectKind::Array) {
    std::size_t index = 0;
    // Unlike a read, this tells a missing item from an undefined one: with three items "2" is
    // there and "3" is not.
    return name == "length" || (ArrayIndex(name, index) && index < static_cast<ArrayObject*>(object)->items.size());
  }
  if (object->kind == ObjectKind::Clip) {
    DisplayObject& clip = *static_cast<ClipObject*>(object)->clip;
    if (ClipPropertyIndex(name) >= 0) return true;
    Value member;
    if (StageMember(clip, key, member)) return true;
  }
  return false;
}

// Array items, an array's length and display properties are written at once and return before any
// watcher is asked. Everything else passes the watcher, then the `__proto__` case, then either a
// setter up the chain, when the object has no property of its own, or its own setter and stored
// value.
void Vm::SetMember(Object* object, const std::string& name, Value value) {
  if (object == nullptr || name.empty()) return;
  if (value.IsString()) Checked(value.string);
  const std::string key = Key(name);
  Object* self = object;
  Object* chain = object->proto;
  if (object->kind == ObjectKind::Super) {
    // `super.x = v` reaches only a setter above the method's class, on the object itself.
    const auto& zuper = *static_cast<SuperObject*>(object);
    if (!zuper.self.IsObject() || zuper.self.object->Own(key)) return;
    self = zuper.self.object;
    chain = SuperPrototype(zuper);
  } else if (object->kind == ObjectKind::Array && !Virtual(object->Own(key))) {
    auto* array = static_cast<ArrayObject*>(object);
    std::size_t index = 0;
    if (name == "length") {
      const double length = ToNumber(value);
      // A negative, infinite or NaN length leaves the array as it is. A fraction is cut off, so
      // 2.7 keeps two items.
      if (length >= 0 && std::isfinite(length)) {
        // Compared as doubles, since converting something like 1e300 to an integer type that
        // cannot hold it is undefined. CheckArray is then given the limit plus one in its place.
        if (length > static_cast<double>(limits_.arrayItems)) CheckArray(limits_.arrayItems + 1);
        array->items.resize(static_cast<std::size_t>(length));
      }
      return;
    }
    if (ArrayIndex(name, index)) {
      CheckArray(index + 1);
      // Writing index 5 of a two-item array makes it six long, with 2 to 4 undefined.
      if (index >= array->items.size()) array->items.resize(index + 1);
      array->items[index] = std::move(value);
      return;
    }
  } else if (object->kind == ObjectKind::Clip && !key.empty() && key[0] == '_' && !object->Own(key)) {
    const int index = ClipPropertyIndex(key);
    if (index >= 0) {
      SetClipProperty(*static_cast<ClipObject*>(object)->clip, index, value);
      return;
    }
  }
  // A watcher sees the write first and gives what is stored; one that throws leaves undefined.
  bool watcherThrew = false;
  Value thrown;
  if (self == object && object->watchers) {
    if (auto found = object->watchers->find(key); found != object->watchers->end()) {
      // Copied, because the callback may change the object's watchers while it runs.
      const Object::Watcher watcher = found->second;
      Value old;
      int hops = 0;
      // The old value is the nearest one stored on the chain; a getter there is not called for it.
      for (Object* at = object; at != nullptr; at = at->proto, ++hops) {
        if (hops >= kPrototypeLimit) PrototypeLoop();
        if (Property* property = at->Own(key)) {
          old = property->value;
          break;
        }
      }
      const Property* own = object->Own(key);
      // `value` is replaced only when the callback returns, so a callback stopped by the recursion
      // limit leaves the written value to be stored.
      try {
        value = Call(Value(watcher.callback), Value(object), {Value(name), old, value, watcher.userData},
                     {0, CallReason::Property, own ? own->id : 0});
      } catch (const PropertyRecursion&) {
      } catch (const ScriptThrow& error) {
        watcherThrew = true;
        thrown = error.value;
        value = Value();
      }
    }
  }
  // Every return from here on goes through this. The write is completed first and the watcher's
  // exception raised after it; a plain return would lose the exception.
  auto finish = [&] {
    if (watcherThrew) throw ScriptThrow{thrown};
  };
  // Anything but an object cuts the chain. No check for a circle is made here, which is why walks
  // along `proto` count their hops.
  if (key == Key("__proto__") && self == object) {
    object->proto = value.IsObject() ? value.object : nullptr;
    return finish();
  }
  // Looked up after the watcher has run, as its callback may have added or removed the property.
  if (self->Own(key) == nullptr) {
    // A getter or setter up the chain takes the write; a plain value there is shadowed.
    int hops = 0;
    for (Object* at = chain; at != nullptr; at = at->proto, ++hops) {
      if (hops >= kPrototypeLimit) PrototypeLoop();
      Property* property = at->Own(key);
      // A plain value does not end the walk, so a setter above it still takes the write.
      if (!Virtual(property)) continue;
      // One hidden from the movie's version is passed by, and the object takes the value.
      if (HiddenFrom(*property, version_)) break;
      // With a getter but no setter the write is dropped: nothing is called and nothing is stored.
      if (property->setter) {
        try {
          Call(Value(property->setter), Value(self), {value}, {1, CallReason::Property, property->id});
        } catch (const PropertyRecursion&) {
        }
      }
      return finish();
    }
    // A write through `super` that met no setter ends here without storing anything.
    if (self != object) return finish();
    // The bound fields are told before `value` is moved from on the next line.
    if (object->kind == ObjectKind::Clip) NotifyBound(*this, *object, key, value);
    object->Define(key, name, std::move(value));
    return finish();
  }
  if (self != object) return finish();
  Property* property = object->Own(key);
  if (property->setter) {
    // Both are read out before the call, since the setter may remove the property they come from.
    Object* setter = property->setter;
    const std::uint32_t id = property->id;
    try {
      Call(Value(setter), Value(object), {value}, {1, CallReason::Property, id});
    } catch (const PropertyRecursion&) {
    }
    // The setter may have removed the property; what is written is stored all the same.
    property = object->Own(key);
    if (property == nullptr) {
      object->Define(key, name, std::move(value));
      return finish();
    }
  }
  if (object->kind == ObjectKind::Clip) NotifyBound(*this, *object, key, value);
  // This is also reached after the object's own setter has run. The value kept behind it is what
  // Find shows once a getter is past its recursion limit.
  if (!(property->flags & kReadOnly)) {
    property->value = std::move(value);
    // A hidden property shows again once written to.
    property->flags &= 7;
  }
  finish();
}

bool Vm::Delete(Object* object, const std::string& name) {
  if (object == nullptr || object->kind == ObjectKind::Super) return false;
  // A property stored under the key, such as a getter put on an index, is removed like any other.
  // Otherwise only an index within the array can be deleted; the length and indices past the end
  // give false.
  if (object->kind == ObjectKind::Array && !object->Own(Key(name))) {
    // An item deleted leaves undefined in its place; the length stays.
    auto* array = static_cast<ArrayObject*>(object);
    std::size_t index = 0;
    if (ArrayIndex(name, index) && index < array->items.size()) {
      array->items[index] = Value();
      return true;
    }
    return false;
  }
  return object->Remove(Key(name));
}

}  // namespace vela::avm1
