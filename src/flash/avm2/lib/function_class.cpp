// Function (call, apply, length, prototype), the closures of methods bound to their objects, and
// Class, whose instances are the classes.

#include "flash/avm2/lib/natives.h"
#include "flash/avm2/method.h"

namespace vela::avm2 {

namespace {

// Accepts kFunction only, while IsCallable also takes classes. So call and apply work on a class,
// but the length and prototype accessors of Function throw TypeError 1034 for one.
FunctionObject* AsFunction(Vm& vm, const Value& self) {
  return ThisAs<FunctionObject>(vm, self, ObjectKind::kFunction, u"Function");
}

Value FunctionCall(Vm& vm, const Value& self, Args args) {
  if (!IsCallable(self)) return Value();
  const Value receiver = Arg(args, 0);
  // The first argument is the receiver and the rest are passed on: call(o, 1, 2) calls with (1,
  // 2). The size test matters because subspan(1) of an empty span is undefined.
  return vm.Call(self, receiver, args.size() > 1 ? args.subspan(1) : Args());
}

Value FunctionApply(Vm& vm, const Value& self, Args args) {
  const Value receiver = Arg(args, 0);
  const Value& list = Arg(args, 1);
  // Checked before the receiver, so a list that is neither an array nor nullish throws even where
  // the call itself would do nothing.
  if (!list.IsNullish() && (!list.IsObject() || list.AsObject()->Kind() != ObjectKind::kArray)) {
    vm.Throw(ErrorType::kTypeError, 1116);
  }
  // Function.prototype is a function that does nothing.
  if (!IsCallable(self)) return Value();
  // Has to come before the cast below, since a null or undefined list has no object to cast.
  if (list.IsNullish()) return vm.Call(self, receiver, {});
  // Holes of the array are read through its prototype.
  const auto* array = static_cast<ArrayObject*>(list.AsObject());
  std::vector<Value> items;
  items.reserve(array->Length());
  for (std::uint32_t i = 0; i < array->Length(); ++i) {
    // For [1, , 3] index 1 fails Has and is looked up as a property, so the callee still gets
    // three arguments.
    items.push_back(array->Has(i) ? array->Get(i) : vm.GetProperty(list, vm.IndexName(i)));
  }
  return vm.Call(self, receiver, items);
}

Value FunctionLength(Vm& vm, const Value& self, Args) {
  const FunctionObject* function = AsFunction(vm, self);
  const Method* method = function->method;
  // Native functions carry a declared length; the others report the number of their parameters.
  if (method->native != nullptr) return Value::Int(method->length);
  return Value::Int(static_cast<std::int32_t>(method->params.size()));
}

Value FunctionPrototype(Vm& vm, const Value& self, Args) {
  FunctionObject* function = AsFunction(vm, self);
  if (function->bound) return Value::Null();
  // A null prototypeObject alone could mean "not made yet" or "set to something that is no
  // object"; this flag tells them apart. Without it, a cleared prototype would be made anew on the
  // next read.
  if (function->prototypeCleared) return Value();
  // Made on the first read and kept, so later reads give the same object. Its constructor property
  // points back to the function and is hidden from enumeration.
  if (function->prototypeObject == nullptr) {
    Object* prototype = vm.NewObject();
    prototype->EnsureDynamic().Set(vm.Strings().constructor, self);
    prototype->EnsureDynamic().FindEntry(vm.Strings().constructor)->enumerable = false;
    function->prototypeObject = prototype;
  }
  return Value(function->prototypeObject);
}

Value SetFunctionPrototype(Vm& vm, const Value& self, Args args) {
  FunctionObject* function = AsFunction(vm, self);
  if (function->bound) vm.Throw(ErrorType::kReferenceError, 1074, {u"prototype", u"MethodClosure"});
  const Value& value = Arg(args, 0);
  function->prototypeObject = value.IsObject() ? value.AsObject() : nullptr;
  // After f.prototype = null the getter gives undefined, not null. Setting an object later clears
  // the flag again.
  function->prototypeCleared = !value.IsObject();
  return Value();
}

Value FunctionToString(Vm& vm, const Value&, Args) { return Value(vm.NewString(u"function Function() {}")); }

Value EmptyFunction(Vm&, const Value&, Args) { return Value(); }

// new Function() gives a function that does nothing; source text cannot be compiled.
Value FunctionConstruct(Vm& vm, const Value&, Args args) {
  // Any argument at all throws, even an empty string.
  if (!args.empty()) vm.Throw(ErrorType::kEvalError, 1066);
  return Value(vm.NewNativeFunction(EmptyFunction, 0, -1, u"Function/<anonymous>"));
}

Value ClassPrototype(Vm& vm, const Value& self, Args) {
  const ClassObject* klass = ThisAs<ClassObject>(vm, self, ObjectKind::kClass, u"Class");
  return klass->prototype ? Value(klass->prototype) : Value::Null();
}

}  // namespace

void DeclareFunction(ClassBuilder& c) {
  c.Dynamic()
      .Construct(FunctionConstruct)
      .Call(FunctionConstruct)
      .Method("call", FunctionCall)
      .Length(1)
      .Method("apply", FunctionApply, 0, 2)
      .Method("toString", FunctionToString, 0, -1, kOnPrototype)
      .Method("toLocaleString", FunctionToString, 0, -1, kOnPrototype)
      .Getter("length", FunctionLength)
      .Getter("prototype", FunctionPrototype)
      .Setter("prototype", SetFunctionPrototype)
      .Constant("length", Value::Int(1));
}

// Inherits call, apply and the accessors from Function; the bound flag makes prototype read as
// null and throw when set.
void DeclareMethodClosure(ClassBuilder& c) { c.Base("Function").Final(); }

void DeclareClass(ClassBuilder& c) {
  c.Dynamic().Getter("prototype", ClassPrototype).Constant("length", Value::Int(1));
}

}  // namespace vela::avm2
