// The object actions: members, calls and construction, literals, enumeration, and the classes
// of ActionScript 2 (instanceof, casts, interfaces, extends).

#include <algorithm>

#include "flash/avm1/interpreter.h"

namespace vela::avm1 {

std::vector<std::string> Interpreter::EnumerableKeys(Object* object) {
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

void Interpreter::ActionGetMember() {
  const std::string name = PopString();
  const Value object = Pop();
  Push(vm.Get(object, name));
}

void Interpreter::ActionSetMember() {
  Value value = Pop();
  const std::string name = PopString();
  const Value object = Pop();
  if (object.IsObject()) vm.SetMember(object.object, name, std::move(value));
}

void Interpreter::ActionCallFunction() {
  const std::string name = PopString();
  std::vector<Value> args = PopArgs();
  // A function found on a scope object (a with-object, say) is called on that object.
  Object* holder = nullptr;
  const bool plainName = name.find_first_of(":/.") == std::string::npos;
  const Value function = plainName ? Lookup(name, &holder) : GetVariable(name);
  Push(vm.Call(function, Value(holder ? holder : Timeline()), std::move(args)));
}

void Interpreter::ActionCallMethod() {
  const Value name = Pop();
  const Value object = Pop();
  std::vector<Value> args = PopArgs();
  const std::string method = name.IsUndefined() ? std::string() : vm.ToString(name);
  if (object.IsObject() && object.object == f.superObject && f.superObject != nullptr) {
    Value function =
        method.empty() ? vm.GetMember(f.superPrototype, "__constructor__") : vm.GetMember(f.superPrototype, method);
    if (method.empty() && function.IsUndefined()) function = vm.GetMember(f.superPrototype, "constructor");
    vm.home_ = method.empty() ? f.superPrototype : vm.Holder(f.superPrototype, method);
    Push(vm.Call(function, f.self, std::move(args)));
  } else if (method.empty()) {
    Push(vm.Call(object, Value(), std::move(args)));
  } else {
    const Value function = vm.Get(object, method);
    vm.home_ = object.IsObject() ? vm.Holder(object.object, method) : nullptr;
    Push(vm.Call(function, object, std::move(args)));
  }
}

void Interpreter::ActionNewObject() {
  const std::string name = PopString();
  std::vector<Value> args = PopArgs();
  Push(vm.Construct(GetVariable(name), std::move(args)));
}

void Interpreter::ActionNewMethod() {
  const Value name = Pop();
  const Value object = Pop();
  std::vector<Value> args = PopArgs();
  const std::string method = name.IsUndefined() ? std::string() : vm.ToString(name);
  const Value constructor = method.empty() ? object : vm.Get(object, method);
  Push(vm.Construct(constructor, std::move(args)));
}

void Interpreter::ActionInitArray() {
  std::vector<Value> items = PopArgs();
  Push(Value(vm.MakeArray(std::move(items))));
}

void Interpreter::ActionInitObject() {
  const double count = PopNumber();
  Object* object = vm.MakeObject();
  const std::size_t n = Held(count, 2);
  for (std::size_t i = 0; i < n; ++i) {
    Value value = Pop();
    vm.SetMember(object, PopString(), std::move(value));
  }
  Push(Value(object));
}

// Enumerate names a variable, Enumerate2 gives the object itself.
void Interpreter::ActionEnumerate(SwfAction action) {
  const Value source = action == SwfAction::Enumerate ? GetVariable(PopString()) : Pop();
  Push(Value::Null());
  if (source.IsObject()) {
    for (std::string& key : EnumerableKeys(source.object)) Push(Value(std::move(key)));
  }
}

void Interpreter::ActionInstanceOf() {
  const Value constructor = Pop();
  const Value object = Pop();
  Push(Value(constructor.IsObject() && vm.InstanceOf(object, constructor.object)));
}

void Interpreter::ActionCastOp() {
  const Value object = Pop();
  const Value constructor = Pop();
  Push(constructor.IsObject() && vm.InstanceOf(object, constructor.object) ? object : Value::Null());
}

void Interpreter::ActionImplementsOp() {
  const Value constructor = Pop();
  std::vector<Value> interfaces = PopArgs();
  if (constructor.IsObject()) {
    const Value prototype = vm.GetMember(constructor.object, "prototype");
    if (prototype.IsObject()) {
      prototype.object->Define(vm.Key("__implements__"), "__implements__", Value(vm.MakeArray(std::move(interfaces))),
                               kDontEnum);
    }
  }
}

void Interpreter::ActionExtends() {
  const Value superclass = Pop();
  const Value subclass = Pop();
  if (superclass.IsObject() && subclass.IsObject()) {
    Object* prototype = vm.MakeObject();
    const Value superPrototype = vm.GetMember(superclass.object, "prototype");
    prototype->proto = superPrototype.IsObject() ? superPrototype.object : nullptr;
    prototype->Define(vm.Key("__constructor__"), "__constructor__", superclass, kDontEnum);
    vm.SetMember(subclass.object, "prototype", Value(prototype));
  }
}

}  // namespace vela::avm1
