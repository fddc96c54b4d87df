// Members of objects as scripts read and write them: the prototype chain, arrays' indices and
// length, clips' display properties, children and text field members, getters and setters,
// watchers, and the properties hidden from a movie's version.

#include <cmath>

#include "flash/avm1/clip_properties.h"
#include "flash/avm1/vm.h"

namespace vela::avm1 {

Value Vm::Get(const Value& target, const std::string& name) {
  if (target.IsObject()) return GetMember(target.object, name);
  if (target.IsString()) {
    if (name == "length") return Value(static_cast<double>(Utf16(target.string).size()));
    return GetMember(Builtin(BuiltinId::StringPrototype), name);
  }
  if (target.IsNumber()) return GetMember(Builtin(BuiltinId::NumberPrototype), name);
  if (target.kind == Value::Kind::Boolean) return GetMember(Builtin(BuiltinId::BooleanPrototype), name);
  return Value();
}

namespace {

// The fields bound to a clip's member show what it is set to.
void NotifyBound(Vm& vm, Object& object, const std::string& key, const Value& value) {
  auto& clip = static_cast<ClipObject&>(object);
  if (!clip.textBindings.empty()) vm.ShowBound(clip, key, value);
}

bool ArrayIndex(const std::string& name, std::size_t& index) {
  if (name.empty() || name.size() > 9) return false;
  std::size_t value = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  if (name.size() > 1 && name[0] == '0') return false;
  index = value;
  return true;
}

}  // namespace

Value Vm::GetMember(Object* object, const std::string& name) {
  if (object == nullptr) return Value();
  if (object->kind == ObjectKind::Array) {
    auto* array = static_cast<ArrayObject*>(object);
    std::size_t index = 0;
    if (name == "length") return Value(static_cast<double>(array->items.size()));
    if (ArrayIndex(name, index)) return index < array->items.size() ? array->items[index] : Value();
  } else if (object->kind == ObjectKind::Clip) {
    DisplayObject& clip = *static_cast<ClipObject*>(object)->clip;
    if (!name.empty() && name[0] == '_') {
      const int index = ClipPropertyIndex(name);
      if (index >= 0) return GetClipProperty(clip, index);
      const std::string key = Key(name);
      if (key == Key("_parent")) return clip.parent ? Value(ClipOf(*clip.parent)) : Value();
      if (key == Key("_root")) return Value(ClipOf(RootOf(&clip)));
      if (const std::optional<int> level = LevelNumber(key)) {
        DisplayObject* found = stage_.Level(*level);
        return found ? Value(ClipOf(*found)) : Value();
      }
      if (key == Key("_global")) return Value(global_);
    }
  } else if (object->kind == ObjectKind::Primitive && name == "length") {
    const Value& primitive = static_cast<PrimitiveObject*>(object)->primitive;
    if (primitive.IsString()) return Value(static_cast<double>(Utf16(primitive.string).size()));
  }
  const std::string key = Key(name);
  if (key == Key("__proto__")) return object->proto ? Value(object->proto) : Value();
  int hops = 0;
  for (Object* at = object; at != nullptr && hops < 256; at = at->proto, ++hops) {
    if (Property* property = at->Own(key)) {
      if (HiddenFrom(*property, version_)) return Value();
      if (property->getter) return Call(Value(property->getter), Value(object), {});
      return property->value;
    }
    if (at == object && object->kind == ObjectKind::Clip) {
      DisplayObject& clip = *static_cast<ClipObject*>(object)->clip;
      if (clip.children) {
        for (auto& [depth, child] : clip.children->objects) {
          if (Key(child->name) == key && (child->IsSprite() || child->textField || child->IsVideo())) {
            return Value(ClipOf(*child));
          }
        }
      }
    }
  }
  return Value();
}

Value Vm::StoredValue(Object* object, const std::string& key) {
  int hops = 0;
  for (Object* at = object; at != nullptr && hops < 256; at = at->proto, ++hops) {
    if (Property* property = at->Own(key); property && !property->getter && !property->setter) {
      return property->value;
    }
  }
  return Value();
}

Object* Vm::Holder(Object* object, const std::string& name) {
  const std::string key = Key(name);
  int hops = 0;
  for (Object* at = object; at != nullptr && hops < 256; at = at->proto, ++hops) {
    if (at->Own(key)) return at;
  }
  return nullptr;
}

bool Vm::HasProperty(Object* object, const std::string& name) {
  const std::string key = Key(name);
  int hops = 0;
  for (Object* at = object; at != nullptr && hops < 256; at = at->proto, ++hops) {
    if (at->Own(key)) return true;
  }
  if (object && object->kind == ObjectKind::Clip) {
    DisplayObject& clip = *static_cast<ClipObject*>(object)->clip;
    if (ClipPropertyIndex(name) >= 0) return true;
    if (clip.children) {
      for (auto& [depth, child] : clip.children->objects) {
        if (Key(child->name) == key) return true;
      }
    }
  }
  return false;
}

void Vm::SetMember(Object* object, const std::string& name, Value value) {
  if (object == nullptr) return;
  if (value.IsString()) Checked(value.string);
  if (object->kind == ObjectKind::Array) {
    auto* array = static_cast<ArrayObject*>(object);
    std::size_t index = 0;
    if (name == "length") {
      const double length = ToNumber(value);
      if (length >= 0 && std::isfinite(length)) {
        if (length > static_cast<double>(limits_.arrayItems)) CheckArray(limits_.arrayItems + 1);
        array->items.resize(static_cast<std::size_t>(length));
      }
      return;
    }
    if (ArrayIndex(name, index)) {
      CheckArray(index + 1);
      if (index >= array->items.size()) array->items.resize(index + 1);
      array->items[index] = std::move(value);
      return;
    }
  } else if (object->kind == ObjectKind::Clip && !name.empty() && name[0] == '_') {
    const int index = ClipPropertyIndex(name);
    if (index >= 0) {
      SetClipProperty(*static_cast<ClipObject*>(object)->clip, index, value);
      return;
    }
  }
  const std::string key = Key(name);
  if (object->watchers) {
    if (auto found = object->watchers->find(key); found != object->watchers->end() && !found->second.running) {
      const Value old = StoredValue(object, key);
      Object* callback = found->second.callback;
      const Value userData = found->second.userData;
      found->second.running = true;
      // The watcher may unwatch, or throw: the flag is found again by key.
      struct Done {
        Object* object;
        const std::string& key;
        ~Done() {
          if (!object->watchers) return;
          if (auto again = object->watchers->find(key); again != object->watchers->end()) again->second.running = false;
        }
      } done{object, key};
      try {
        value = Call(Value(callback), Value(object), {Value(name), old, value, userData});
      } catch (const ScriptThrow&) {
        // A watcher that throws leaves the property undefined.
        if (Property* own = object->Own(key); own && !own->getter && !(own->flags & kReadOnly)) own->value = Value();
        throw;
      }
    }
  }
  if (key == Key("__proto__")) {
    object->proto = value.IsObject() ? value.object : nullptr;
    return;
  }
  // A setter anywhere up the chain takes the value.
  int hops = 0;
  for (Object* at = object; at != nullptr && hops < 256; at = at->proto, ++hops) {
    if (Property* property = at->Own(key)) {
      if (HiddenFrom(*property, version_)) {
        // A hidden property of the object shows again with what is written to it; one up the
        // chain is passed by.
        if (at != object) break;
        if (!(property->flags & kReadOnly)) {
          property->value = std::move(value);
          property->flags &= 7;
        }
        return;
      }
      if (property->setter) {
        Call(Value(property->setter), Value(object), {value});
        return;
      }
      if (property->getter) return;  // read-only accessor
      if (at == object) {
        if (object->kind == ObjectKind::Clip) NotifyBound(*this, *object, key, value);
        if (!(property->flags & kReadOnly)) property->value = std::move(value);
        return;
      }
      break;
    }
  }
  if (object->kind == ObjectKind::Clip) NotifyBound(*this, *object, key, value);
  object->Define(key, name, std::move(value));
}

}  // namespace vela::avm1
