/*
 * Turns declarations into the objects scripts see. A class comes first: its constructor and
 * prototype are made, linked and named, then handed back so the caller can fill either one from a
 * member table. Names are stored under vm.Key, the same key that variable lookup uses.
 */
#include "flash/avm1/builtin_class.h"

namespace vela::avm1 {

void DefineMembers(Vm& vm, Object* on, std::initializer_list<Member> members) {
  for (const Member& member : members) {
    const std::string name = member.name;
    switch (member.kind) {
      case Member::Kind::Method:
        on->Define(vm.Key(name), name, Value(vm.MakeNative(member.function)), member.flags);
        break;
      case Member::Kind::Accessor: {
        FunctionObject* get = vm.MakeNative(member.function);
        FunctionObject* set = member.setter ? vm.MakeNative(member.setter) : nullptr;
        Property& property = on->Define(vm.Key(name), name, Value(), member.flags);
        // Define places the property with its flags and an undefined value; the functions are
        // attached afterwards. A null setter is stored as it is.
        property.getter = get;
        property.setter = set;
        break;
      }
      case Member::Kind::Value:
        on->Define(vm.Key(name), name, member.value, member.flags);
        break;
    }
  }
}

BuiltinClass DefineClass(Vm& vm, const ClassDeclaration& declaration) {
  BuiltinClass made;
  made.prototype = declaration.prototype ? declaration.prototype : vm.MakeObject();
  made.constructor = vm.MakeNative(declaration.call);
  made.constructor->construct = declaration.construct;
  // The registry entry does not depend on the script-visible name, so natives still find the class
  // after a script reassigns it.
  if (declaration.keepConstructor) vm.SetBuiltin(*declaration.keepConstructor, made.constructor);
  if (declaration.keepPrototype) vm.SetBuiltin(*declaration.keepPrototype, made.prototype);
  // Not marked read-only, so scripts may replace the prototype but not delete it.
  made.constructor->Define(vm.Key("prototype"), "prototype", Value(made.prototype), kDontEnum | kDontDelete);
  if (declaration.backLink) {
    made.prototype->Define(vm.Key("constructor"), "constructor", Value(made.constructor), kDontEnum);
  }
  const std::string name = declaration.name;
  Object* home = declaration.home ? declaration.home : vm.Global();
  home->Define(vm.Key(name), name, Value(made.constructor), kDontEnum);
  return made;
}

Object* DefineObject(Vm& vm, const char* name) {
  Object* made = vm.MakeObject();
  vm.Global()->Define(vm.Key(name), name, Value(made), kDontEnum);
  return made;
}

}  // namespace vela::avm1
