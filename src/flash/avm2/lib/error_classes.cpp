// Error and its subclasses: message, name and errorID, the call stack where the error was made
// (getStackTrace, and what the log shows for an error nothing caught), throwError.

#include "flash/avm2/lib/natives.h"

namespace vela::avm2 {

namespace {

// Errors keep the stack of the `new` that made them, before any constructor runs.
Object* MakeError(Vm& vm, ClassObject* of) {
  ErrorObject* made = vm.Make<ErrorObject>(of, of->instanceTraits.get(), of->prototype);
  made->stack = vm.StackTrace();
  return made;
}

ErrorObject* AsError(Vm& vm, const Value& self) { return ThisAs<ErrorObject>(vm, self, ObjectKind::kError, u"Error"); }

Value ErrorInit(Vm& vm, const Value& self, Args args) {
  ErrorObject* error = AsError(vm, self);
  vm.SetPublic(self, u"message",
               Value(args.empty() || args[0].IsUndefined() ? vm.Strings().empty : vm.ToString(args[0])));
  error->errorId = IntArg(vm, args, 1, 0);
  // The constructors of the language's error classes name the error after their own class's
  // prototype; classes of packages (flash.errors) and of scripts leave the name their base gave.
  ClassObject* named = error->Class();
  while (named != nullptr && (named->native == nullptr || !named->name.ns->uri.empty())) named = named->base;
  Value name;
  if (named != nullptr && named->prototype != nullptr) {
    named->prototype->GetDynamic(vm, vm.PublicName(vm.Strings().name), name);
  }
  vm.SetPublic(self, u"name", name.IsUndefined() ? Value(vm.NewString(u"Error")) : name);
  return Value();
}

Value ErrorToString(Vm& vm, const Value& self, Args) {
  const Value message = vm.GetPublic(self, u"message");
  const Value name = vm.GetPublic(self, u"name");
  String* text = vm.ToString(message);
  if (text->empty()) return Value(vm.ToString(name));
  return Value(vm.NewString(vm.ToText(name) + u": " + text->text()));
}

Value ErrorId(Vm& vm, const Value& self, Args) { return Value::Int(AsError(vm, self)->errorId); }

// What a debugging player gives: the error as text, then where it was made.
Value GetStackTrace(Vm& vm, const Value& self, Args) {
  ErrorObject* error = AsError(vm, self);
  return Value(vm.NewString(vm.ToText(self) + error->stack));
}

Value GetErrorMessage(Vm& vm, const Value&, Args args) {
  const std::int32_t id = IntArg(vm, args, 0, 0);
  // "Error #1009: Cannot access ...", with the places of the arguments as "%1"; only the number
  // for numbers without a message.
  return Value(vm.NewString(ErrorText(id, {u"%1", u"%2", u"%3", u"%4", u"%5", u"%6", u"%7", u"%8", u"%9"})));
}

// Error.throwError(type, id, ...args): throws `new type(message, id)` with the player's message.
Value ThrowError(Vm& vm, const Value&, Args args) {
  const std::int32_t id = IntArg(vm, args, 1, 0);
  std::vector<std::u16string> texts;
  for (std::size_t i = 2; i < args.size(); ++i) texts.push_back(vm.ToText(args[i]));
  const auto at = [&](std::size_t i) -> std::u16string_view {
    if (i < texts.size()) return texts[i];
    return u"";
  };
  const std::u16string message = ErrorText(id, {at(0), at(1), at(2), at(3)});
  const Value constructorArgs[] = {Value(vm.NewString(message)), Value::Int(id)};
  vm.ThrowValue(vm.Construct(Arg(args, 0), constructorArgs));
}

// Error(message) called as a function makes an error, as `new` does.
Value ErrorCall(Vm& vm, const Value& klass, Args args) { return vm.Construct(klass, args); }

void SetName(Vm& vm, ClassObject* made) {
  DynamicProperties& properties = made->prototype->EnsureDynamic();
  properties.Set(vm.Strings().name, Value(made->name.name));
  properties.FindEntry(vm.Strings().name)->enumerable = false;
}

void DeclareSubclass(ClassBuilder& c, const char* base = "Error") {
  c.Base(base).Dynamic().Init(ErrorInit, 0, 2).Call(ErrorCall).Setup(SetName).Constant("length", Value::Int(1));
}

}  // namespace

void DeclareError(ClassBuilder& c) {
  c.Dynamic()
      .Allocate(MakeError)
      .Init(ErrorInit, 0, 2)
      .Call(ErrorCall)
      .Setup(SetName)
      .StringVariable("message", "")
      .StringVariable("name", "Error")
      .Getter("errorID", ErrorId)
      .Method("getStackTrace", GetStackTrace, 0, 0, kPublicMethod)
      .Method("toString", ErrorToString, 0, 0, kOnPrototype)
      .StaticMethod("getErrorMessage", GetErrorMessage, 1, 1)
      .StaticMethod("throwError", ThrowError, 2, -1)
      .Constant("length", Value::Int(1));
}

void DeclareDefinitionError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareEvalError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareRangeError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareReferenceError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareSecurityError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareSyntaxError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareTypeError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareURIError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareVerifyError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareUninitializedError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareArgumentError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareIOError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareEOFError(ClassBuilder& c) { DeclareSubclass(c, "flash.errors.IOError"); }
void DeclareIllegalOperationError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareMemoryError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareStackOverflowError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareScriptTimeoutError(ClassBuilder& c) { DeclareSubclass(c); }
void DeclareInvalidSWFError(ClassBuilder& c) { DeclareSubclass(c); }

}  // namespace vela::avm2
