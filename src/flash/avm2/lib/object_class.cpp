// Object: the root of every class, and the methods every object has.

#include "flash/avm2/lib/natives.h"
#include "flash/avm2/method.h"

namespace vela::avm2 {

namespace {

// `new Object(v)` and `Object(v)`: the value itself, or a new object for null and undefined.
Value ObjectConstruct(Vm& vm, const Value&, Args args) {
  const Value& value = Arg(args, 0);
  if (value.IsNullish()) return Value(vm.NewObject());
  return value;
}

// The name is built from the key's text, and the key value itself is kept beside it, so code that
// receives the name can still see what was asked for before it became text.
Multiname NameOf(Vm& vm, const Value& key) {
  Multiname name = vm.PublicName(vm.ToString(key));
  name.key = key;
  return name;
}

// Works in two steps: first the traits of self's class, then the dynamic properties. A primitive
// such as a number can answer only through its traits, because the object test in the last step
// stops before AsObject.
Value HasOwnProperty(Vm& vm, const Value& self, Args args) {
  // This check stands before NameOf, so a null or undefined self throws before the key is
  // converted to text.
  if (self.IsNullish()) vm.Throw(ErrorType::kTypeError, self.IsNull() ? 1009 : 1010);
  const Multiname name = NameOf(vm, Arg(args, 0));
  // Every trait of the object's class is its own property, methods too.
  if (vm.FindTrait(self, name) != nullptr) return Value::Bool(true);
  return Value::Bool(self.IsObject() && self.AsObject()->HasDynamic(vm, name));
}

Value IsPrototypeOf(Vm& vm, const Value& self, Args args) {
  const Value& value = Arg(args, 0);
  if (!self.IsObject() || value.IsNullish()) return Value::Bool(false);
  // The walk starts at the value's prototype and not at the value, so an object does not count as
  // its own prototype. Objects are compared by identity.
  for (Object* o = vm.PrototypeOf(value); o != nullptr; o = o->Proto()) {
    if (o == self.AsObject()) return Value::Bool(true);
  }
  return Value::Bool(false);
}

Value PropertyIsEnumerable(Vm& vm, const Value& self, Args args) {
  if (!self.IsObject()) return Value::Bool(false);
  Object* object = self.AsObject();
  const Multiname name = NameOf(vm, Arg(args, 0));
  // An array is asked by index first. A name that is no index falls through to the dynamic table
  // below.
  if (object->Kind() == ObjectKind::kArray) {
    std::uint32_t index = 0;
    if (NameIndex(name, index)) return Value::Bool(static_cast<ArrayObject*>(object)->Has(index));
  }
  DynamicProperties* dynamic = object->Dynamic();
  const DynamicProperties::Entry* entry = dynamic ? dynamic->FindEntry(name.name) : nullptr;
  return Value::Bool(entry != nullptr && entry->enumerable);
}

// Only changes the flag of an entry that is already in the dynamic table. An unknown name or an
// object with no table is left as it is, and the call still returns undefined.
Value SetPropertyIsEnumerable(Vm& vm, const Value& self, Args args) {
  if (!self.IsObject()) return Value();
  DynamicProperties* dynamic = self.AsObject()->Dynamic();
  DynamicProperties::Entry* entry = dynamic ? dynamic->FindEntry(vm.ToString(Arg(args, 0))) : nullptr;
  if (entry != nullptr) entry->enumerable = vm.ToBoolean(Arg(args, 1));
  return Value();
}

// "[object Sprite]" for instances, "[class Sprite]" for classes.
Value ObjectToString(Vm& vm, const Value& self, Args) {
  if (self.IsObject() && self.AsObject()->Kind() == ObjectKind::kClass) {
    const auto* klass = static_cast<const ClassObject*>(self.AsObject());
    return Value(vm.NewString(u"[class " + (klass->name.name ? klass->name.name->text() : u"") + u"]"));
  }
  const ClassObject* klass = vm.ClassOf(self);
  // This is the fallback for a value with no named class. The two kind checks below run after the
  // class name is read, because they must replace it.
  std::u16string name = u"Object";
  if (klass != nullptr && klass->name.name != nullptr) name = klass->name.name->text();
  if (self.IsObject() && self.AsObject()->Kind() == ObjectKind::kGlobal) name = u"global";
  // Each function has a class of its own in the player, named by its method.
  if (self.IsObject() && self.AsObject()->Kind() == ObjectKind::kFunction) {
    // A method with a unit gives its index, so index 12 reads "[object Function-12]". One without
    // a unit gives 0.
    const Method* method = static_cast<FunctionObject*>(self.AsObject())->method;
    name = u"Function-" + NumberToString(method->unit ? method->index : 0);
  }
  return Value(vm.NewString(u"[object " + name + u"]"));
}

Value ValueOf(Vm&, const Value& self, Args) { return self; }

}  // namespace

// Construct and Call share one native, so both forms give the same result. toString and
// toLocaleString share one too, so a change to ObjectToString shows in both.
void DeclareObject(ClassBuilder& c) {
  c.Dynamic()
      .Construct(ObjectConstruct)
      .Call(ObjectConstruct)
      .Method("hasOwnProperty", HasOwnProperty, 0, 1)
      .Method("isPrototypeOf", IsPrototypeOf, 0, 1)
      .Method("propertyIsEnumerable", PropertyIsEnumerable, 0, 1)
      .Method("setPropertyIsEnumerable", SetPropertyIsEnumerable, 0, 2, kOnPrototype)
      .Method("toString", ObjectToString, 0, -1, kOnPrototype)
      .Method("toLocaleString", ObjectToString, 0, -1, kOnPrototype)
      .Method("valueOf", ValueOf, 0, -1, kOnPrototype)
      .Constant("length", Value::Int(1));
}

}  // namespace vela::avm2
