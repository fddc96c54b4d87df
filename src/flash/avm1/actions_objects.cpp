// The object actions: members, calls and construction, literals, enumeration, and the classes
// of ActionScript 2 (instanceof, casts, interfaces, extends).

#include <algorithm>

#include "flash/avm1/interpreter.h"

namespace vela::avm1 {

void Interpreter::ActionGetMember() {
  const std::string name = PopString();
  const Value object = Pop();
  Push(vm.Get(object, name));
}

void Interpreter::ActionSetMember() {
  Value value = Pop();
  const std::string name = PopString();
  const Value object = Pop();
  if (object.IsObject()) vm.SetMember(vm.LiveObject(object), name, std::move(value));
}

void Interpreter::ActionCallFunction() {
  const std::string name = PopString();
  std::vector<Value> args = PopArgs();
  // A function found on a scope object or by a path is called on that object; else on the
  // target clip.
  Object* holder = nullptr;
  const Value function = GetVariable(name, &holder);
  const Value self = holder ? Value(holder) : Value(vm.ClipOf(Target() ? *Target() : vm.RootOf(f.base.get())));
  Push(vm.Call(function, self, std::move(args)));
}

void Interpreter::ActionCallMethod() {
  const Value name = Pop();
  Value object = Pop();
  // A method of a clip reference runs on the clip it names now; on one that names none, nothing runs.
  if (object.IsObject() && object.object->kind == ObjectKind::Clip) object = Value(vm.LiveObject(object));
  std::vector<Value> args = PopArgs();
  const std::string method = name.IsUndefined() ? std::string() : vm.ToString(name);
  Push(vm.CallMethod(object, method, std::move(args)));
}

void Interpreter::ActionNewObject() {
  const std::string name = PopString();
  std::vector<Value> args = PopArgs();
  Push(vm.Construct(Lookup(name), std::move(args)));
}

void Interpreter::ActionNewMethod() {
  const Value name = Pop();
  const Value object = Pop();
  std::vector<Value> args = PopArgs();
  if (object.IsNullish()) {
    Push(Value());
    return;
  }
  const std::string method = name.IsUndefined() ? std::string() : vm.ToString(name);
  const Value constructor = method.empty() ? object : vm.Get(object, method);
  Push(vm.Construct(constructor, std::move(args)));
}

// A count below 0 or past 2^31 - 1 makes nothing and takes nothing from the stack.
namespace {
bool CountInRange(double count) { return count >= 0 && count <= 2147483647.0; }
}  // namespace

void Interpreter::ActionInitArray() {
  const double count = PopNumber();
  if (!CountInRange(count)) {
    Push(Value());
    return;
  }
  std::vector<Value> items;
  const std::size_t n = Held(count);
  items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) items.push_back(Pop());
  Push(Value(vm.MakeArray(std::move(items))));
}

void Interpreter::ActionInitObject() {
  const double count = PopNumber();
  if (!CountInRange(count)) {
    Push(Value());
    return;
  }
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
  // The loop ends at undefined.
  Push(Value());
  if (source.IsObject()) {
    for (std::string& key : vm.EnumerableKeys(source.object)) Push(Value(std::move(key)));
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
