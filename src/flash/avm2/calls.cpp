// Calls and construction: frames on the machine's value stack, arguments checked and coerced to
// the method's signature, natives run where nothing can be collected.

#include "flash/avm2/code.h"
#include "flash/avm2/vm.h"
#include "flash/format/utf16_text.h"

namespace vela::avm2 {

// Pushes a frame on the machine's stacks for as long as it lives.
class FrameGuard {
 public:
  // The marks count only when owns is true. Invoke passes the tops it saw before pushing its
  // blocks, while CallNative pushes none and leaves both stacks alone. The frame must outlive the
  // guard, since top_ points at it.
  FrameGuard(Vm& vm, Frame& frame, FrameStack<Value>::Mark values = {}, FrameStack<ScopeEntry>::Mark scopes = {},
             bool owns = false)
      : vm_(vm), values_(values), scopes_(scopes), owns_(owns) {
    frame.caller = vm.top_;
    vm.top_ = &frame;
    ++vm.depth_;
  }
  // Runs on a thrown error as well, which is what keeps the stacks and depth_ right. The frame is
  // unlinked before its cells are popped, so top_ does not point at a frame whose values are gone.
  // Guards have to end in the reverse order of their making.
  ~FrameGuard() {
    vm_.top_ = vm_.top_->caller;
    if (owns_) {
      vm_.values_.PopTo(values_);
      vm_.scopeStack_.PopTo(scopes_);
    }
    --vm_.depth_;
  }
  // A copy would unlink and pop a second time.
  FrameGuard(const FrameGuard&) = delete;
  FrameGuard& operator=(const FrameGuard&) = delete;

 private:
  Vm& vm_;
  FrameStack<Value>::Mark values_;
  FrameStack<ScopeEntry>::Mark scopes_;
  bool owns_;
};

void Vm::CheckArguments(Method& method, std::size_t count) {
  // Functions made by newfunction whose parameters have no types and no defaults take any number
  // of arguments, as the language's older functions did.
  if (method.isFunction && method.native == nullptr) {
    bool unchecked = true;
    // Type name 0 is the untyped parameter. One typed or optional parameter is enough to bring the
    // check back.
    for (const ParamInfo& param : method.params) unchecked = unchecked && param.typeName == 0 && !param.optional;
    if (unchecked) return;
  }
  const bool few = static_cast<int>(count) < method.minArgs;
  const bool many = method.maxArgs >= 0 && static_cast<int>(count) > method.maxArgs;
  if (!few && !many) return;
  // The error names the limit that was missed: with minArgs 2 and maxArgs 3, one argument reports
  // 2 expected and four report 3.
  const int expected = few ? method.minArgs : method.maxArgs;
  Throw(ErrorType::kArgumentError, 1063,
        {method.displayName + u"()", NumberToString(expected), NumberToString(static_cast<double>(count))});
}

// Built-in types convert without a lookup. A class type is resolved at the first call and kept in
// the parameter; if it does not resolve, the value passes unchanged and the next call tries again.
Value Vm::CoerceArgument(const Value& value, ParamInfo& param, Method& method) {
  if (param.builtin != BuiltinType::kClass) return CoerceTo(value, param.builtin, nullptr);
  if (param.type == nullptr && method.unit != nullptr) param.type = ResolveType(*method.unit, param.typeName);
  return param.type ? Coerce(value, param.type) : value;
}

// Builds the method's code at its first call and returns the same Code afterwards. A failure is
// kept as text, and a new error object is made from it for each call that follows.
Code& Vm::Prepare(Method& method) {
  if (!method.verified) {
    // Set before the build, so a method that fails is not built again.
    method.verified = true;
    if (method.body == nullptr) {
      method.verifyError = ErrorText(1001, {method.displayName + u"()"});
    } else {
      Result<Code> code =
          BuildCode(method.unit->File(), *method.body, method.NeedsActivation(), Utf8(method.displayName + u"()"));
      if (code) {
        method.code = std::make_unique<Code>(std::move(code.value()));
      } else {
        method.verifyError = Utf16(code.message());
      }
    }
  }
  if (!method.code) {
    const std::u16string& message = method.verifyError;
    // The prefix has seven characters, so the number is read from position 7: a text starting with
    // "Error #1021" gives id 1021. Other messages get id 0.
    const std::int32_t id =
        message.rfind(u"Error #", 0) == 0 ? static_cast<std::int32_t>(ParseInt(message.substr(7), 10)) : 0;
    ThrowValue(MakeError(ErrorType::kVerifyError, message, id));
  }
  return *method.code;
}

// Only the number of arguments is checked; the native receives the values uncoerced. The check
// comes before the frame is pushed, so its error is thrown with the caller's frame still on top.
Value Vm::CallNative(Method* method, const Value& self, std::span<const Value> args, ClassObject* declarer) {
  CheckArguments(*method, args.size());
  Frame frame;
  frame.method = method;
  frame.self = self;
  frame.declarer = declarer;
  FrameGuard guard(*this, frame);
  // Covers the native's whole run, because objects held in its C++ locals are not on the machine's
  // stacks.
  NativeScope scope(*this);
  return method->native(*this, self, args);
}

// The common path of calls: it checks the depth, hands natives to CallNative, gets the code from
// Prepare, lays out a frame on the two stacks, fills the locals with self and the coerced
// arguments, and lets RunFrame execute. A null callee means the method was not called through a
// function object.
Value Vm::Invoke(Method* method, ScopeChain* scope, ClassObject* declarer, const Value& self,
                 std::span<const Value> args, FunctionObject* callee) {
  // The address of a local stands for the current end of the native stack. The outermost call
  // records it as the base, so the difference is the number of bytes used since then. The
  // comparison before the subtraction keeps the unsigned result from wrapping.
  const char here = 0;
  const auto address = reinterpret_cast<std::uintptr_t>(&here);
  if (depth_ == 0) stackBase_ = address;
  // The stack grows down.
  const bool deep = stackBase_ > address && stackBase_ - address > limits_.nativeStackBytes;
  // With a callDepth of 1000, a call made at depth 1000 fails, but while the error is being made
  // the limit is 1016 and the native stack test is off.
  if (depth_ >= limits_.callDepth + (makingOverflowError_ ? 16 : 0) || (deep && !makingOverflowError_)) {
    // Making the error calls its constructor: a few calls more are allowed for that.
    if (makingOverflowError_) Abort("a script made calls deeper than the limit");
    // The error's constructor comes back through Invoke at this same depth; without the flag it
    // would try to make another overflow error, and so on.
    makingOverflowError_ = true;
    const Value error = MakeError(ErrorType::kError, ErrorText(1023), 1023);
    makingOverflowError_ = false;
    ThrowValue(error);
  }
  if (method->native != nullptr) return CallNative(method, self, args, declarer);
  Code& code = Prepare(*method);
  CheckArguments(*method, args.size());
  // Locals and operand stack share one block: with 3 locals and a maxStack of 4 it has 7 cells,
  // and the operand stack starts at cell 3.
  const std::size_t values = code.localCount + code.maxStack;
  const FrameStack<Value>::Mark valueMark = values_.Top();
  const FrameStack<ScopeEntry>::Mark scopeMark = scopeStack_.Top();
  Value* block = values_.Push(values);
  ScopeEntry* scopes = block ? scopeStack_.Push(code.scopeDepth) : nullptr;
  if (scopes == nullptr) {
    // No guard exists yet, so the value block is given back by hand, whichever of the two pushes
    // failed.
    values_.PopTo(valueMark);
    Throw(ErrorType::kError, 1023);
  }
  Frame frame;
  frame.method = method;
  frame.callee = callee;
  frame.declarer = declarer;
  frame.outer = scope;
  frame.self = self;
  frame.locals = block;
  frame.localCount = code.localCount;
  frame.stack = frame.locals + code.localCount;
  frame.sp = frame.stack;
  frame.scopes = scopes;
  // What an earlier method left here is no value of this one (and may be freed since).
  for (std::size_t i = 0; i < values; ++i) frame.locals[i] = Value();
  for (std::uint32_t i = 0; i < code.scopeDepth; ++i) frame.scopes[i] = ScopeEntry{};
  // The guard stands after the clearing, so a linked frame has no stale cells, and before the
  // coercion, which can throw and then relies on the guard to pop both blocks.
  FrameGuard guard(*this, frame, valueMark, scopeMark, true);

  if (code.localCount > 0) frame.locals[0] = self;
  const std::size_t params = method->params.size();
  // Local 0 is self, so parameter i lives in local i + 1. A missing argument takes the parameter's
  // initial value, which is coerced like a given one. The second test keeps a body with fewer
  // locals than parameters inside its block.
  for (std::size_t i = 0; i < params && i + 1 < code.localCount; ++i) {
    ParamInfo& param = method->params[i];
    frame.locals[i + 1] = CoerceArgument(i < args.size() ? args[i] : param.initial, param, *method);
  }
  if ((method->NeedsRest() || method->NeedsArguments()) && params + 1 < code.localCount) {
    std::vector<Value> rest;
    // With two parameters and four arguments, a rest array holds arguments 2 and 3, while an
    // arguments array holds all four as passed, before coercion. Rest wins if both flags are set.
    const std::size_t from = method->NeedsRest() ? params : 0;
    for (std::size_t i = from; i < args.size(); ++i) rest.push_back(args[i]);
    ArrayObject* array = NewArray(std::move(rest));
    // A method called through its trait is its own closure to arguments.callee.
    if (!method->NeedsRest() && callee == nullptr) callee = MethodClosure(self, MethodSlot{method, declarer, scope});
    if (!method->NeedsRest()) {
      array->EnsureDynamic().Set(NewString(u"callee"), Value(callee));
      // Keeps callee out of a for-in loop over arguments.
      array->EnsureDynamic().FindEntry(NewString(u"callee"))->enumerable = false;
    }
    frame.locals[params + 1] = Value(array);
  }
  return RunFrame(frame);
}

// A void method gives the empty value whatever its code returned. Class types are resolved once
// and kept, as in CoerceArgument.
Value Vm::CoerceResult(Method& method, const Value& result) {
  if (method.returnBuiltin == BuiltinType::kVoid) return Value();
  if (method.returnBuiltin != BuiltinType::kClass) return CoerceTo(result, method.returnBuiltin, nullptr);
  if (method.returnType == nullptr) method.returnType = ResolveType(*method.unit, method.returnTypeName);
  return method.returnType ? Coerce(result, method.returnType) : result;
}

Value Vm::CallMethod(const MethodSlot& slot, const Value& self, std::span<const Value> args) {
  return Invoke(slot.method, slot.scope, slot.declarer, self, args, nullptr);
}

// Calling a class is a conversion: its native call hook decides if there is one, otherwise exactly
// one argument is coerced to the class.
Value Vm::CallClass(ClassObject* klass, std::span<const Value> args) {
  if (klass->native != nullptr && klass->native->call != nullptr) {
    NativeScope scope(*this);
    return klass->native->call(*this, Value(klass), args);
  }
  if (args.size() != 1) Throw(ErrorType::kArgumentError, 1112, {NumberToString(static_cast<double>(args.size()))});
  return Coerce(args[0], klass);
}

Value Vm::Call(const Value& function, const Value& self, std::span<const Value> args) {
  if (function.IsObject()) {
    Object* object = function.AsObject();
    if (object->Kind() == ObjectKind::kFunction) {
      auto* f = static_cast<FunctionObject*>(object);
      // A bound method closure keeps the receiver it was made with; the self passed in is ignored.
      if (f->bound) return Invoke(f->method, f->scope, f->declarer, f->receiver, args, f);
      // A plain function called without an object gets the global object of its scope as this.
      // Functions with no scope, such as those of NewNativeFunction, keep what was passed.
      const Value thisValue = self.IsNullish() && f->scope != nullptr ? Value(f->scope->Global()) : self;
      return Invoke(f->method, f->scope, nullptr, thisValue, args, f);
    }
    if (object->Kind() == ObjectKind::kClass) return CallClass(static_cast<ClassObject*>(object), args);
  }
  Throw(ErrorType::kTypeError, 1006, {u"value"});
}

Value Vm::Construct(const Value& constructor, std::span<const Value> args) {
  if (constructor.IsObject()) {
    Object* object = constructor.AsObject();
    if (object->Kind() == ObjectKind::kClass) return ConstructClass(static_cast<ClassObject*>(object), args);
    if (object->Kind() == ObjectKind::kFunction) {
      auto* f = static_cast<FunctionObject*>(object);
      if (f->bound) Throw(ErrorType::kTypeError, 1064, {f->method->displayName + u"()"});
      f->prototypeCleared = false;
      const Value prototype = GetProperty(constructor, PublicName(strings_.prototype));
      Object* instance = NewObject();
      // If prototype is not an object, the instance keeps the one NewObject gave it.
      if (prototype.IsObject()) instance->SetProto(prototype.AsObject());
      const Value made = Invoke(f->method, f->scope, nullptr, Value(instance), args, f);
      // An object returned by the function replaces the new instance; other results are dropped.
      return made.IsObject() ? made : Value(instance);
    }
  }
  Throw(ErrorType::kTypeError, 1007);
}

// A native construct hook replaces the whole sequence of allocating and running the constructor.
Value Vm::ConstructClass(ClassObject* klass, std::span<const Value> args) {
  if (klass->native != nullptr && klass->native->construct != nullptr) {
    NativeScope scope(*this);
    return klass->native->construct(*this, Value(klass), args);
  }
  // An interface's constructor is a method without a body.
  if (klass->isInterface) {
    Throw(ErrorType::kVerifyError, 1001, {(klass->iinit ? klass->iinit->displayName : klass->QualifiedName()) + u"()"});
  }
  Object* instance = Instantiate(klass);
  RunConstructor(klass, instance, args);
  return Value(instance);
}

// Runs this class's own constructor only. The base's is reached through ConstructSuper.
void Vm::RunConstructor(ClassObject* klass, Object* instance, std::span<const Value> args) {
  if (klass->iinit != nullptr) Invoke(klass->iinit, klass->scope, klass, Value(instance), args, nullptr);
}

Object* Vm::Instantiate(ClassObject* klass) {
  // NewClass copies the allocate hook from the base, so a script class extending a native one
  // still gets the base's kind of object.
  Object* made = klass->allocate != nullptr
                     ? klass->allocate(*this, klass)
                     : Make<Object>(ObjectKind::kPlain, klass, klass->instanceTraits.get(), klass->prototype);
  InitSlots(made, klass->instanceTraits.get());
  made->SetDynamicAllowed(!klass->sealed);
  return made;
}

void Vm::InitSlots(Object* object, const Traits* traits) {
  if (traits == nullptr) return;
  object->slots_.resize(traits->slots.size());
  // Slot ids start at 1; element 0 exists only so that an id can be used as the index.
  for (std::size_t i = 1; i < traits->slots.size(); ++i) object->slots_[i] = traits->slots[i].initial;
}

Object* Vm::NewObject() {
  ClassObject* klass = classes_.object;
  Object* made = Make<Object>(ObjectKind::kPlain, klass, klass->instanceTraits.get(), klass->prototype);
  made->SetDynamicAllowed(true);
  return made;
}

ArrayObject* Vm::NewArray(std::vector<Value> items) {
  CheckArraySize(items.size());
  ClassObject* klass = classes_.array;
  ArrayObject* made = Make<ArrayObject>(klass, klass->instanceTraits.get(), klass->prototype);
  made->SetDynamicAllowed(true);
  // The elements lie outside the object itself, so the heap is told their size. This has to
  // precede the move below, which empties items.
  heap_.Grew(items.size() * sizeof(Value));
  made->Assign(std::move(items));
  return made;
}

FunctionObject* Vm::NewFunction(Method* method, ScopeChain* scope) {
  ClassObject* klass = classes_.function;
  // Unlike the array and object classes, the function class may still be null here; the function
  // then has neither traits nor a prototype.
  FunctionObject* made = Make<FunctionObject>(klass, klass ? klass->instanceTraits.get() : nullptr,
                                              klass ? klass->prototype : nullptr, method, scope);
  made->SetDynamicAllowed(true);
  return made;
}

FunctionObject* Vm::NewNativeFunction(NativeFn fn, int minArgs, int maxArgs, std::u16string name) {
  // The function object only points at its Method, so the machine owns it. The vector holds
  // unique_ptrs, so the address stays the same as it grows.
  nativeMethods_.push_back(std::make_unique<Method>(fn, minArgs, maxArgs, std::move(name)));
  return NewFunction(nativeMethods_.back().get(), nullptr);
}

}  // namespace vela::avm2
