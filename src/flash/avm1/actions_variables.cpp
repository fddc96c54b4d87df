// The variable actions, and how names find what they name: up the scope chain, or by a target
// path ("/a/b:x", "_root.a.x", "a.b"), tried from each scope outwards.

#include "flash/avm1/interpreter.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

namespace {

bool HasPathSeparator(const std::string& name, bool dots) { return name.find(dots ? ":." : ":") != std::string::npos; }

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
  return Value();
}

Object* Interpreter::ResolvePath(Object* start, std::string_view path, bool first, bool handleThis) {
  if (path.empty()) return start;
  const bool dots = vm.Version() >= 5;
  DisplayObject* base = Target() ? Target() : f.base.get();
  Object* at = start;
  bool slashes = false;
  if (path.front() == '/') {
    path.remove_prefix(1);
    first = false;
    slashes = true;
    at = vm.ClipOf(vm.RootOf(base));
  }
  while (!path.empty()) {
    if (dots) {
      while (!path.empty() && path.front() == ':') path.remove_prefix(1);
      if (path.empty()) break;
    }
    Value next;
    const std::string_view head = path.substr(0, 3);
    if (head == ".." || head == "../" || (dots && head == "..:")) {
      // "../" and "..:" name the parent.
      if (head == "../") slashes = true;
      path.remove_prefix(head.size());
      DisplayObject* clip = ClipOfValue(Value(at));
      if (clip == nullptr || clip->parent == nullptr) return nullptr;
      next = Value(vm.ClipOf(*clip->parent));
    } else {
      std::size_t end = 0;
      while (end < path.size()) {
        const char c = path[end];
        if ((c == ':' && dots) || (c == '.' && dots && !slashes)) break;
        if (c == '/') {
          slashes = true;
          break;
        }
        ++end;
      }
      const std::string name(path.substr(0, end));
      path.remove_prefix(std::min(path.size(), end + 1));
      if (dots && handleThis && name == "this") {
        next = f.self;
      } else if (dots && first && name == "_root") {
        next = Value(vm.ClipOf(vm.RootOf(f.base.get())));
      } else if (const std::optional<int> level = first ? LevelNumber(vm.Key(name)) : std::nullopt) {
        DisplayObject* found = vm.Stage().Level(*level);
        next = found ? Value(vm.ClipOf(*found)) : Value();
      } else {
        // A clip's children come before its variables here, unlike in a member lookup.
        DisplayObject* clip = ClipOfValue(Value(at));
        DisplayObject* child = nullptr;
        if (clip && clip->children) {
          const std::string key = vm.Key(name);
          for (auto& [depth, object] : clip->children->objects) {
            if (vm.Key(object->name) == key) {
              child = object.get();
              break;
            }
          }
        }
        if (child != nullptr) {
          const bool scripted = child->IsSprite() || child->textField || child->IsVideo();
          next = Value(vm.ClipOf(scripted ? *child : *clip));
        } else {
          next = vm.GetMember(at, name);
        }
      }
    }
    first = false;
    if (!next.IsObject()) return nullptr;
    at = next.object;
  }
  return at;
}

Value Interpreter::GetVariable(const std::string& name, Object** holder) {
  const bool dots = vm.Version() >= 5;
  if (const std::size_t separator = name.find_last_of(dots ? ":." : ":"); separator != std::string::npos) {
    const std::string path = name.substr(0, separator);
    const std::string variable = name.substr(separator + 1);
    if (path.empty()) return Value();
    for (std::size_t i = f.scope.size(); i-- > 0;) {
      Object* object = ResolvePath(f.scope[i].object, path, true, true);
      if (object && vm.HasProperty(object, variable)) {
        if (holder) *holder = object;
        return vm.GetMember(object, variable);
      }
    }
    return Value();
  }
  // A slash path without a variable names a clip; when it names none it is a variable's name.
  if (dots && name.find('/') != std::string::npos) {
    for (std::size_t i = f.scope.size(); i-- > 0;) {
      if (Object* object = ResolvePath(f.scope[i].object, name, false, false)) return Value(object);
    }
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
    const std::string path = name.substr(0, separator);
    for (std::size_t i = f.scope.size(); i-- > 0;) {
      if (Object* object = ResolvePath(f.scope[i].object, path, true, true)) {
        vm.SetMember(object, name.substr(separator + 1), std::move(value));
        return;
      }
    }
    return;
  }
  // Up the chain to where the name is, or else the timeline; removed clips are passed by.
  for (std::size_t i = f.scope.size(); i-- > 1;) {
    Object* scope = f.scope[i].object;
    if (ClipOfValue(Value(scope)) == nullptr && scope->kind == ObjectKind::Clip) continue;
    if (i == 1 || vm.HasProperty(scope, name)) {
      vm.SetMember(scope, name, std::move(value));
      return;
    }
  }
  vm.SetMember(Timeline(), name, std::move(value));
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
