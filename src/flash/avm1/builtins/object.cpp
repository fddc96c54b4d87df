// Object: the root of every prototype chain, with watch, addProperty and registerClass, and the
// global ASSetPropFlags.

#include "flash/avm1/builtins/natives.h"

namespace vela::avm1 {

namespace {

// Object(value) and new Object(value): the value as an object, a new one for null and undefined.
Value MakeObjectOf(Vm& vm, const Value&, Args& args) {
  const Value value = Arg(args, 0);
  return value.IsNullish() ? Value(vm.MakeObject()) : Value(vm.ToObject(value));
}

// Only functions get a text of their own; arrays, class instances and everything else share the
// second one.
Value ToString(Vm&, const Value& self, Args&) {
  if (self.IsObject() && self.object->kind == ObjectKind::Function) return Value("[type Function]");
  return Value("[object Object]");
}

Value ValueOf(Vm&, const Value& self, Args&) { return self; }

// Registers a callback, with an optional extra value, for one property name. The result tells the
// script whether it was accepted. Watching the same name again replaces the earlier callback, as
// the map holds one entry for a key.
Value Watch(Vm& vm, const Value& self, Args& args) {
  const Value callback = Arg(args, 1);
  if (!self.IsObject() || args.empty() || !callback.IsObject() || callback.object->kind != ObjectKind::Function) {
    return Value(false);
  }
  Object* object = self.object;
  // The map is made on the first watch, so an object that was never watched holds a null pointer
  // here, which Unwatch has to test for.
  if (!object->watchers) object->watchers = std::make_unique<std::map<std::string, Object::Watcher>>();
  (*object->watchers)[vm.Key(vm.ToString(args[0]))] = {callback.object, Arg(args, 2)};
  return Value(true);
}

Value Unwatch(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject() || args.empty() || !self.object->watchers) return Value(false);
  // The name must go through vm.Key just as in Watch, or the entry would not be found. erase
  // returns how many entries it removed, so unwatching a name that has no watcher gives false.
  return Value(self.object->watchers->erase(vm.Key(vm.ToString(args[0]))) > 0);
}

// Looks at the object itself and never follows the prototype chain, so inherited members give
// false.
Value HasOwnProperty(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject() || args.empty()) return Value(false);
  const std::string key = vm.Key(vm.ToString(args[0]));
  // Every object with a prototype holds __proto__ itself.
  if (key == vm.Key("__proto__")) return Value(self.object->proto != nullptr);
  return Value(self.object->Own(key) != nullptr);
}

// An own property counts unless it carries kDontEnum. A name the object does not hold itself gives
// false, even when its prototype has it.
Value IsPropertyEnumerable(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject()) return Value(false);
  Property* property = self.object->Own(vm.Key(vm.ToString(Arg(args, 0))));
  return Value(property != nullptr && !(property->flags & kDontEnum));
}

Value IsPrototypeOf(Vm&, const Value& self, Args& args) {
  const Value other = Arg(args, 0);
  if (!self.IsObject() || !other.IsObject()) return Value(false);
  int hops = 0;
  // The walk starts at the prototype of the argument, so an object is not its own prototype.
  // Scripts can link prototypes into a ring, and the limit of 256 steps ends the loop there; a
  // match further up than that is reported as false.
  for (Object* at = other.object->proto; at && hops < 256; at = at->proto, ++hops) {
    if (at == self.object) return Value(true);
  }
  return Value(false);
}

// Defines a property whose reads and writes go to script functions. The getter only has to be an
// object; it is not checked to be a function.
Value AddProperty(Vm& vm, const Value& self, Args& args) {
  const std::string name = vm.ToString(Arg(args, 0));
  const Value getter = Arg(args, 1);
  const Value setter = Arg(args, 2);
  // The setter must be given: an object, or null for a property that cannot be set.
  if (!self.IsObject() || name.empty() || !getter.IsObject() ||
      !(setter.IsObject() || setter.kind == Value::Kind::Null)) {
    return Value(false);
  }
  // The property has no value of its own. A null setter makes it kReadOnly, and an object setter
  // leaves the flags at 0, so such a property is also enumerable.
  Property& property = self.object->Define(vm.Key(name), name, Value(), setter.IsObject() ? 0 : kReadOnly);
  property.getter = getter.object;
  property.setter = setter.IsObject() ? setter.object : nullptr;
  return Value(true);
}

// Object.registerClass(symbol, constructor): clips of the symbol exported under that name become
// objects of the class; null or undefined removes it, and anything else but a function fails.
Value RegisterClass(Vm& vm, const Value&, Args& args) {
  // The count is checked before the value: registerClass("a") fails and changes nothing, while
  // registerClass("a", undefined) removes the class.
  if (args.size() < 2) return Value(false);
  const Value constructor = args[1];
  const bool isFunction = constructor.IsObject() && constructor.object->kind == ObjectKind::Function;
  if (!isFunction && !constructor.IsNullish()) return Value(false);
  vm.RegisterClass(vm.ToString(args[0]), isFunction ? constructor.object : nullptr);
  return Value(true);
}

// ASSetPropFlags(object, names, set, clear)
Value SetPropFlags(Vm& vm, const Value&, Args& args) {
  const Value target = Arg(args, 0);
  if (!target.IsObject()) return Value();
  const Value names = Arg(args, 1);
  // Both masks are cut to the 16 bits that the flags hold, so -1 selects every bit. A mask that is
  // left out becomes 0 and changes nothing.
  const auto set = static_cast<std::uint16_t>(ToInt32(vm.ToNumber(Arg(args, 2))) & 0xFFFF);
  const auto clear = static_cast<std::uint16_t>(ToInt32(vm.ToNumber(Arg(args, 3))) & 0xFFFF);
  auto apply = [&](Property& property) {
    // Clearing comes before setting, so a bit named in both masks ends up set. With flags 7, set 1
    // and clear 3, 7 & ~3 is 4 and the result is 5.
    property.flags = static_cast<std::uint16_t>((property.flags & ~clear) | set);
  };
  // Only null stands for all own properties. An undefined names argument is turned into text below
  // and treated as a name.
  if (names.kind == Value::Kind::Null) {
    target.object->ForEachOwn(apply);
    return Value();
  }
  std::vector<std::string> list;
  // Each item of an array is one whole name; a comma inside it does not split it.
  if (ArrayObject* array = AsArray(names)) {
    for (const Value& item : array->items) list.push_back(vm.ToString(item));
  } else {
    const std::string text = vm.ToString(names);
    std::size_t start = 0;
    // For "a,b" the first round takes "a" and moves start to 2, and the second finds no comma,
    // takes "b" and stops. Start may equal the size after a trailing comma, which then yields one
    // last empty name.
    while (start <= text.size()) {
      const std::size_t comma = text.find(',', start);
      list.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  for (const std::string& name : list) {
    // Names the object does not hold itself are skipped, so flags on its prototypes stay
    // untouched.
    if (Property* property = target.object->Own(vm.Key(name))) apply(*property);
  }
  return Value();
}

}  // namespace

void InstallObject(Vm& vm) {
  // The prototype is passed in because the VM already has it; the methods below are added to that
  // same object. One function serves both call and construct, so Object(v) and new Object(v)
  // agree.
  const BuiltinClass object = DefineClass(vm, {.name = "Object",
                                               .call = MakeObjectOf,
                                               .construct = MakeObjectOf,
                                               .prototype = vm.Builtin(BuiltinId::ObjectPrototype)});
  DefineMembers(
      vm, object.prototype,
      {Method("toString", ToString), Method("valueOf", ValueOf), Method("watch", Watch), Method("unwatch", Unwatch),
       Method("hasOwnProperty", HasOwnProperty), Method("isPropertyEnumerable", IsPropertyEnumerable),
       Method("isPrototypeOf", IsPrototypeOf), Method("addProperty", AddProperty)});
  DefineMembers(vm, object.constructor, {Method("registerClass", RegisterClass)});
  DefineMembers(vm, vm.Global(), {Method("ASSetPropFlags", SetPropFlags)});
}

}  // namespace vela::avm1
