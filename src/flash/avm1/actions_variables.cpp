// The variable actions, and how names find what they name: up the scope chain, or by a target
// path ("/a/b:x", "_root.a.x").

#include "flash/avm1/interpreter.h"

namespace vela::avm1 {

Value Interpreter::Lookup(const std::string& name, Object** holder) {
  const std::string key = vm.Key(name);
  // "this" ignores case where names do, except inside functions of version 5 movies.
  if (name == "this" || (key == "this" && (vm.Version() == 6 || f.callee == nullptr))) return f.self;
  if (f.lazyArguments && key == vm.Key("arguments")) {
    f.lazyArguments = false;
    f.locals->Define(key, name, vm.ArgumentsOf(f));
  }
  if (f.lazySuper && key == vm.Key("super")) {
    f.lazySuper = false;
    f.locals->Define(key, name, vm.SuperOf(f));
  }
  if (key == vm.Key("_global")) return Value(vm.Global());
  if (key == vm.Key("_root")) return Value(vm.ClipOf(vm.RootOf(Target() ? Target() : f.base.get())));
  if (const std::optional<int> level = LevelNumber(key)) {
    if (DisplayObject* found = vm.Stage().Level(*level)) return Value(vm.ClipOf(*found));
  }
  for (std::size_t i = f.scope.size(); i-- > 0;) {
    Object* scope = f.scope[i];
    if (vm.HasProperty(scope, name)) {
      if (holder) *holder = scope;
      return vm.GetMember(scope, name);
    }
  }
  if (key == vm.Key("_parent")) {
    DisplayObject* target = Target();
    return target && target->parent ? Value(vm.ClipOf(*target->parent)) : Value();
  }
  return Value();
}

bool Interpreter::SplitPath(const std::string& name, DisplayObject*& clip, std::string& variable) {
  const std::size_t colon = name.rfind(':');
  if (colon != std::string::npos) {
    clip = vm.ResolveTarget(Target() ? Target() : f.base.get(), name.substr(0, colon));
    variable = name.substr(colon + 1);
    return true;
  }
  return false;
}

Value Interpreter::GetVariable(const std::string& name) {
  DisplayObject* clip = nullptr;
  std::string variable;
  if (SplitPath(name, clip, variable)) return clip ? vm.GetMember(vm.ClipOf(*clip), variable) : Value();
  if (name.find('/') != std::string::npos) {
    clip = vm.ResolveTarget(Target() ? Target() : f.base.get(), name);
    return clip ? Value(vm.ClipOf(*clip)) : Value();
  }
  if (name.find('.') != std::string::npos && name.front() != '.') {
    std::size_t start = 0;
    std::size_t dot = name.find('.');
    Value at = Lookup(name.substr(0, dot));
    while (dot != std::string::npos) {
      start = dot + 1;
      dot = name.find('.', start);
      at = vm.Get(at, name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    }
    return at;
  }
  return Lookup(name);
}

void Interpreter::SetVariable(const std::string& name, Value value) {
  DisplayObject* clip = nullptr;
  std::string variable;
  if (SplitPath(name, clip, variable)) {
    if (clip) vm.SetMember(vm.ClipOf(*clip), variable, std::move(value));
    return;
  }
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0 && name.find('/') == std::string::npos) {
    const Value owner = GetVariable(name.substr(0, dot));
    if (owner.IsObject()) vm.SetMember(owner.object, name.substr(dot + 1), std::move(value));
    return;
  }
  for (std::size_t i = f.scope.size(); i-- > 1;) {
    Object* scope = f.scope[i];
    if (i == 1 || vm.HasProperty(scope, name)) {
      vm.SetMember(scope, name, std::move(value));
      return;
    }
  }
  vm.SetMember(Timeline(), name, std::move(value));
}

void Interpreter::ActionGetVariable() {
  const std::string name = PopString();
  Push(GetVariable(name));
}

void Interpreter::ActionSetVariable() {
  Value value = Pop();
  SetVariable(PopString(), std::move(value));
}

void Interpreter::ActionDefineLocal() {
  Value value = Pop();
  const std::string name = PopString();
  vm.SetMember(f.locals ? f.locals : Timeline(), name, std::move(value));
}

void Interpreter::ActionDefineLocal2() {
  const std::string name = PopString();
  Object* locals = f.locals ? f.locals : Timeline();
  if (!locals->Own(vm.Key(name))) locals->Define(vm.Key(name), name, Value());
}

void Interpreter::ActionDelete() {
  const std::string name = PopString();
  const Value object = Pop();
  Push(Value(object.IsObject() && object.object->Remove(vm.Key(name))));
}

void Interpreter::ActionDelete2() {
  const std::string name = PopString();
  bool removed = false;
  for (std::size_t i = f.scope.size(); i-- > 0 && !removed;) {
    if (f.scope[i]->Own(vm.Key(name))) removed = f.scope[i]->Remove(vm.Key(name));
  }
  Push(Value(removed));
}

}  // namespace vela::avm1
