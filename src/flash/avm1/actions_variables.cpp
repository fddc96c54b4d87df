// The variable actions, and how names find what they name: up the scope chain, or by a target
// path ("/a/b:x", "_root.a.x", "a.b"), tried from each scope outwards.

#include "flash/avm1/interpreter.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

namespace {

bool HasPathSeparator(const std::string& name, bool dots) { return name.find(dots ? ":." : ":") != std::string::npos; }

bool IsRemovedClip(const Object* object) {
  return object->kind == ObjectKind::Clip && static_cast<const ClipObject*>(object)->clip->removed;
}

}  // namespace

bool Interpreter::InLocalScope() const {
  // The timeline is the second scope and the global object the first; with-objects do not count.
  for (std::size_t i = f.scope.size(); i-- > 0;) {
    if (!f.scope[i].with) return i >= 2;
  }
  return false;
}

Value Interpreter::Lookup(const std::string& name, Object** holder) {
  const std::string key = vm.Key(name);
  // "this" ignores case where names do, except inside functions of version 5 movies.
  if (vm.Version() >= 5) {
    const bool exact = vm.Version() >= 7 || (vm.Version() == 5 && !f.scope.back().with && f.scope.size() > 2);
    if (exact ? name == "this" : key == vm.Key("this")) return f.self;
  }
  if (f.lazyArguments && key == vm.Key("arguments")) {
    f.lazyArguments = false;
    if (Object* locals = f.Locals()) locals->Define(key, name, vm.ArgumentsOf(f));
  }
  if (f.lazySuper && key == vm.Key("super")) {
    f.lazySuper = false;
    const Value zuper = vm.SuperOf(f);
    if (Object* locals = f.Locals(); locals && zuper.IsObject()) locals->Define(key, name, zuper);
  }
  for (std::size_t i = f.scope.size(); i-- > 0;) {
    Object* scope = f.scope[i].object;
    if (vm.HasProperty(scope, name)) {
      if (holder) *holder = scope;
      return vm.GetMember(scope, name);
    }
  }
  // A removed clip's variables are no longer found in its scope; the player reads them from the
  // root instead.
  for (std::size_t i = f.scope.size(); i-- > 0;) {
    Object* scope = f.scope[i].object;
    if (IsRemovedClip(scope) && scope->Own(key)) {
      if (holder) *holder = scope;
      return vm.GetMember(vm.ClipOf(vm.RootOf(f.base.get())), name);
    }
  }
  return Value();
}

DisplayObject& Interpreter::TargetOrRoot() { return Target() ? *Target() : vm.RootOf(f.base.get()); }

DisplayObject& Interpreter::TargetOrBase() { return Target() ? *Target() : *f.base; }

Object* Interpreter::ResolveInScopes(std::string_view path, bool first, bool variable) {
  DisplayObject& root = vm.RootOf(&TargetOrRoot());
  for (std::size_t i = f.scope.size(); i-- > 0;) {
    if (Object* found = vm.ResolvePath(root, f.scope[i].object, path, first, variable ? &f.self : nullptr)) {
      return found;
    }
  }
  return nullptr;
}

Value Interpreter::GetVariable(const std::string& name, Object** holder) {
  const bool dots = vm.Version() >= 5;
  if (const std::size_t separator = name.find_last_of(dots ? ":." : ":"); separator != std::string::npos) {
    const std::string path = name.substr(0, separator);
    const std::string variable = name.substr(separator + 1);
    if (path.empty()) return Value();
    DisplayObject& root = vm.RootOf(&TargetOrRoot());
    for (std::size_t i = f.scope.size(); i-- > 0;) {
      Object* object = vm.ResolvePath(root, f.scope[i].object, path, true, &f.self);
      if (object && vm.HasProperty(object, variable)) {
        if (holder) *holder = object;
        return vm.GetMember(object, variable);
      }
    }
    return Value();
  }
  // A slash path without a variable names a clip; when it names none it is a variable's name.
  if (dots && name.find('/') != std::string::npos) {
    if (Object* found = ResolveInScopes(name, false, false)) return Value(found);
  }
  return Lookup(name, holder);
}

void Interpreter::SetVariable(const std::string& name, Value value) {
  if (name.empty()) return;
  if (name == "this" && vm.Version() >= 5) {
    f.self = std::move(value);
    return;
  }
  if (const std::size_t separator = name.find_last_of(":."); separator != std::string::npos) {
    if (Object* owner = ResolveInScopes(std::string_view(name).substr(0, separator), true, true)) {
      vm.SetMember(owner, name.substr(separator + 1), std::move(value));
    }
    return;
  }
  // Up the scope chain to the timeline, where new variables go; a removed clip takes none, and
  // they go to _global instead.
  for (std::size_t i = f.scope.size(); i-- > 1;) {
    Object* scope = f.scope[i].object;
    if (IsRemovedClip(scope)) continue;
    if (i == 1 || vm.HasProperty(scope, name)) {
      vm.SetMember(scope, name, std::move(value));
      return;
    }
  }
  vm.SetMember(vm.Global(), name, std::move(value));
}

void Interpreter::DefineLocal(const std::string& name, Value value) {
  if (!InLocalScope() && HasPathSeparator(name, true)) {
    SetVariable(name, std::move(value));
    return;
  }
  // A with-object takes the variable only when it holds it already.
  for (std::size_t i = f.scope.size(); i-- > 0;) {
    const ScopeLink& link = f.scope[i];
    if (link.with && i > 0 && !link.object->Own(vm.Key(name))) continue;
    vm.SetMember(link.object, name, std::move(value));
    return;
  }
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
  DefineLocal(PopString(), std::move(value));
}

void Interpreter::ActionDefineLocal2() {
  const std::string name = PopString();
  if (!InLocalScope() && HasPathSeparator(name, true)) {
    if (GetVariable(name).IsUndefined()) SetVariable(name, Value());
  } else if (!vm.HasProperty(f.scope.back().object, name)) {
    DefineLocal(name, Value());
  }
}

void Interpreter::ActionDelete() {
  const std::string name = PopString();
  const Value object = Pop();
  Push(Value(object.IsObject() && vm.Delete(object.object, name)));
}

void Interpreter::ActionDelete2() {
  const std::string name = PopString();
  bool removed = false;
  if (const std::size_t separator = name.find_last_of(":."); separator != std::string::npos) {
    const Value owner = GetVariable(name.substr(0, separator));
    if (owner.IsObject()) {
      removed = vm.Delete(owner.object, name.substr(separator + 1));
    } else if (!owner.IsNullish() && vm.Host().trace) {
      vm.Host().trace("Parameters of primitive types are no longer coerced into the required type - Object.");
    }
  } else {
    // The innermost scope that has the name, on itself or its prototypes, deletes its own.
    for (std::size_t i = f.scope.size(); i-- > 0;) {
      if (vm.HasProperty(f.scope[i].object, name)) {
        removed = vm.Delete(f.scope[i].object, name);
        break;
      }
    }
  }
  Push(Value(removed));
}

}  // namespace vela::avm1
