// The interpreter: one handler per instruction or family of instructions, over the decoded and
// verified code of a method (code.h), so that no handler checks stack depths or registers.

#include <cmath>
#include <cstring>

#include "flash/avm2/code.h"
#include "flash/avm2/vm.h"

namespace vela::avm2 {

using abc::Op;

// Runs one frame's code to its end. Run dispatches on the instruction at pc; larger families go to
// the member functions, which share the frame's operand stack, locals and scopes through f_. What
// depends on run-time values, such as a null target or a slot number, is tested by the handlers
// and reported by a throw, which Run catches and offers to the method's own exception handlers.
class Interpreter {
 public:
  Interpreter(Vm& vm, Frame& frame) : vm_(vm), f_(frame), code_(*frame.method->code), unit_(*frame.method->unit) {}

  Value Run();

 private:
  // ---- the operand stack
  void Push(const Value& value) { *f_.sp++ = value; }
  Value Pop() { return *--f_.sp; }
  Value& Top() { return f_.sp[-1]; }

  // A pool multiname with its run-time parts (name above namespace) read from the values just
  // below `end`; `target`, when given, is the object the name is for.
  Multiname ReadName(std::uint32_t index, const Value* end, const Value* target);
  // Between 0 and 2: a run-time name and a run-time namespace each take one operand. The object,
  // where there is one, lies directly under them.
  std::size_t NameParts(std::uint32_t index) const {
    const abc::MultinameInfo& info = unit_.MultinameInfoAt(index);
    return (info.RuntimeName() ? 1 : 0) + (info.RuntimeNamespace() ? 1 : 0);
  }
  // The same with the parts taken off the stack; `withTarget`: the object lies under them.
  Multiname TakeName(std::uint32_t index, bool withTarget) {
    // With both parts given at run time the stack holds object, namespace, name from the bottom
    // up, so the object is at sp - 3. ReadName works while they are all still in place; then the
    // parts are dropped and the object is left for the caller to pop.
    const std::size_t parts = NameParts(index);
    const Multiname name = ReadName(index, f_.sp, withTarget ? f_.sp - parts - 1 : nullptr);
    f_.sp -= parts;
    return name;
  }
  // Whether a name is an index of an array target, and which.
  static bool ArrayIndex(const Value& target, const Multiname& name, std::uint32_t& index) {
    // The comma expression at the end stores the index only once the other tests have passed, so a
    // false result leaves the caller's variable alone. A string key such as "3" is not an Int and
    // fails here, as does an attribute name or one without the public namespace.
    return target.IsObject() && target.AsObject()->Kind() == ObjectKind::kArray && name.HasPublic() &&
           !name.attribute && name.key.IsInt() && name.key.AsInt() >= 0 && (index = name.key.AsInt(), true);
  }

  // ---- families
  Value FindProperty(const Multiname& name, bool strict);
  Value Global() const;
  ClassObject* TypeOf(std::uint32_t multiname);
  ScopeChain* CaptureScope();
  bool Compare(Op op, const Value& a, const Value& b);
  Value Arithmetic(Op op, const Value& a, const Value& b);
  void Iterate(Op op);
  Value Super(const Value& self, const Multiname& name);
  void SetSuper(const Value& self, const Multiname& name, const Value& value);
  Value CallSuper(const Value& self, const Multiname& name, std::span<const Value> args);
  ClassObject* BaseOfDeclarer();
  Value MemoryLoad(Op op, const Value& address);
  void MemoryStore(Op op, const Value& value, const Value& address);
  bool FindHandler(const ScriptThrow& thrown, std::uint32_t& pc);
  // Hands the instructions run since the last report to the machine and starts again from 0.
  // Calls, returns and backward jumps report, so straight-line code pays for one increment per
  // instruction.
  void Count() {
    vm_.CountInstructions(executed_);
    executed_ = 0;
  }

  Vm& vm_;
  Frame& f_;
  Code& code_;
  AbcUnit& unit_;
  std::uint64_t executed_ = 0;
};

Value Vm::RunFrame(Frame& frame) { return Interpreter(*this, frame).Run(); }

// Takes the constant part from the pool, then walks down from end: the name comes first because it
// lies above the namespace. The name's string is left null where the target can be searched by the
// key alone.
Multiname Interpreter::ReadName(std::uint32_t index, const Value* end, const Value* target) {
  Multiname name = unit_.MultinameAt(index);
  const abc::MultinameInfo& info = unit_.MultinameInfoAt(index);
  const Value* part = end;
  if (info.RuntimeName()) {
    const Value& key = *--part;
    name.key = key;
    const bool objectTarget = target != nullptr && target->IsObject();
    // Such a target looks up an object key as it is; turned into strings, two different objects
    // with equal text would become one key.
    if (key.IsObject() && objectTarget && target->AsObject()->UsesObjectKeys()) {
      name.name = nullptr;
    } else if (key.IsInt() && key.AsInt() >= 0 && objectTarget && target->AsObject()->Kind() == ObjectKind::kArray) {
      // Arrays read the key; only small indices get their (cached) string.
      name.name = key.AsInt() < 1024 ? vm_.IntString(key.AsInt()) : nullptr;
    } else {
      name.name = vm_.ToString(key);
    }
  }
  if (info.RuntimeNamespace()) {
    const Value& ns = *--part;
    if (!ns.IsObject() || ns.AsObject()->Kind() != ObjectKind::kNamespace) vm_.Throw(ErrorType::kTypeError, 1080);
    name.ns = static_cast<NamespaceObject*>(ns.AsObject())->ns;
    // A name carries either one namespace or a set; with the run-time namespace in place the set
    // is cleared, so that only this one counts.
    name.set = nullptr;
  }
  return name;
}

Value Interpreter::Global() const {
  // The outermost entry of the captured chain is the global object. A frame without a captured
  // chain takes its own first scope, and one that has no scope yet falls back to the machine's top
  // level.
  if (f_.outer != nullptr && !f_.outer->entries.empty()) return Value(f_.outer->entries.front().object);
  if (f_.scopeCount > 0) return Value(f_.scopes[0].object);
  return Value(vm_.Toplevel());
}

// Searches from the inside out: the frame's scopes, the captured scopes, the scripts of the
// domain, and last the global object with its prototypes. The result is the object to use the name
// on, not the property's value; kGetLex reads the value in a second step.
Value Interpreter::FindProperty(const Multiname& name, bool strict) {
  auto holds = [&](const ScopeEntry& entry) {
    const Value scope = entry.AsValue();
    // An ordinary scope holds a name only through its traits. A scope pushed by kPushWith is also
    // asked for other properties, so in with (o) { x } an x added to o at run time is found.
    if (vm_.FindTrait(scope, name) != nullptr) return true;
    return entry.with && vm_.HasProperty(scope, name);
  };
  const bool outerEmpty = f_.outer == nullptr || f_.outer->entries.empty();
  for (std::uint32_t i = f_.scopeCount; i-- > 0;) {
    if (i == 0 && outerEmpty) break;  // the global object comes last
    if (holds(f_.scopes[i])) return f_.scopes[i].AsValue();
  }
  if (!outerEmpty) {
    const std::vector<ScopeEntry>& entries = f_.outer->entries;
    // Entry 0 is left out because it is the global object, which is asked after the domain: with 3
    // entries the loop tests entries 2 and 1.
    for (std::size_t i = entries.size(); i-- > 1;) {
      if (holds(entries[i])) return entries[i].AsValue();
    }
  }
  Domain* domain = f_.outer != nullptr ? f_.outer->domain : unit_.GetDomain();
  if (Script* script = domain->Find(name)) {
    vm_.RunScript(*script);
    return Value(script->global);
  }
  const Value global = Global();
  if (global.IsObject()) {
    for (Object* o = global.AsObject(); o != nullptr; o = o->Proto()) {
      if (o->HasDynamic(vm_, name)) return global;
    }
    if (vm_.FindTrait(global, name) != nullptr) return global;
  }
  // The lenient form gives the global for an unknown name, so an assignment that follows has an
  // object to write to; the strict form raises 1065 and does not return.
  if (!strict) return global;
  vm_.Throw(ErrorType::kReferenceError, 1065, {name.name ? name.name->view() : u"*"});
}

ClassObject* Interpreter::TypeOf(std::uint32_t multiname) {
  // A reference to the unit's cache entry, so the assignment below fills the cache. A null result
  // looks like an empty entry and is resolved again next time; callers must be ready for null.
  ClassObject*& cached = unit_.CachedType(multiname);
  if (cached == nullptr) cached = vm_.ResolveType(unit_, multiname);
  return cached;
}

ScopeChain* Interpreter::CaptureScope() {
  // Copies the scopes, so later pushes and pops in this frame do not alter the closure's chain.
  // Captured entries go first, which keeps the global object at index 0, where Global and
  // FindProperty expect it: 2 captured entries and 3 scopes of the frame give 5, the innermost
  // last.
  std::vector<ScopeEntry> entries = f_.outer ? f_.outer->entries : std::vector<ScopeEntry>{};
  for (std::uint32_t i = 0; i < f_.scopeCount; ++i) entries.push_back(f_.scopes[i]);
  return vm_.Make<ScopeChain>(std::move(entries), f_.outer ? f_.outer->domain : unit_.GetDomain());
}

// LessThan has three outcomes: true, false, and a value that is no Boolean when an operand is NaN.
// The negated forms are therefore not the opposite comparison: with NaN, kIfLt and kIfGe both
// stay, while kIfNlt jumps. Less-or-equal is computed as b < a being an outright false, so 3 and 3
// give true.
bool Interpreter::Compare(Op op, const Value& a, const Value& b) {
  auto less = [&](const Value& x, const Value& y) { return vm_.LessThan(x, y); };
  auto isTrue = [](const Value& v) { return v.IsBoolean() && v.AsBool(); };
  auto isFalse = [](const Value& v) { return v.IsBoolean() && !v.AsBool(); };
  switch (op) {
    case Op::kIfLt:
    case Op::kLessThan:
      return isTrue(less(a, b));
    case Op::kIfNlt:
      return !isTrue(less(a, b));
    case Op::kIfLe:
    case Op::kLessEquals:
      return isFalse(less(b, a));
    case Op::kIfNle:
      return !isFalse(less(b, a));
    case Op::kIfGt:
    case Op::kGreaterThan:
      return isTrue(less(b, a));
    case Op::kIfNgt:
      return !isTrue(less(b, a));
    case Op::kIfGe:
    case Op::kGreaterEquals:
      return isFalse(less(a, b));
    case Op::kIfNge:
      return !isFalse(less(a, b));
    case Op::kIfEq:
    case Op::kEquals:
      return vm_.Equals(a, b);
    case Op::kIfNe:
      return !vm_.Equals(a, b);
    case Op::kIfStrictEq:
    case Op::kStrictEquals:
      return vm_.StrictEquals(a, b);
    case Op::kIfStrictNe:
      return !vm_.StrictEquals(a, b);
    default:
      return false;
  }
}

// Two Ints get a shortcut for subtraction, multiplication and modulo; operations without one leave
// the first switch and go through the conversions below. kAdd is not handled here, since it may
// join strings; Run sees to it.
Value Interpreter::Arithmetic(Op op, const Value& a, const Value& b) {
  if (a.IsInt() && b.IsInt()) {
    const std::int64_t x = a.AsInt();
    const std::int64_t y = b.AsInt();
    switch (op) {
      case Op::kSubtract:
        // Taken in 64 bits, so -2147483648 - 1 gives -2147483649 instead of wrapping.
        return Value::Number(static_cast<double>(x - y));
      case Op::kMultiply:
        // Multiplying as doubles keeps the sign of zero: 0 * -5 is -0, which an integer product
        // would lose.
        return Value::Number(static_cast<double>(x) * static_cast<double>(y));
      case Op::kModulo:
        if (y != 0) {
          const std::int64_t r = x % y;
          // A remainder takes the sign of the left operand even when it is zero: -4 % 2 is -0,
          // while 4 % 2 is 0. A right operand of 0 must not reach the integer division, which is
          // undefined in C++; it goes on to fmod, which gives NaN.
          return (r == 0 && x < 0) ? Value::Number(-0.0) : Value::Number(static_cast<double>(r));
        }
        break;
      default:
        break;
    }
  }
  switch (op) {
    case Op::kSubtract:
      return Value::Number(vm_.ToNumber(a) - vm_.ToNumber(b));
    case Op::kMultiply:
      return Value::Number(vm_.ToNumber(a) * vm_.ToNumber(b));
    case Op::kDivide:
      return Value::Number(vm_.ToNumber(a) / vm_.ToNumber(b));
    case Op::kModulo: {
      const double x = vm_.ToNumber(a);
      return Value::Number(std::fmod(x, vm_.ToNumber(b)));
    }
    case Op::kAddI:
      // The integer forms compute in unsigned arithmetic, where overflow wraps by definition:
      // 2147483647 + 1 gives -2147483648. The same sum in signed integers would be undefined
      // behavior.
      return Value::Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(vm_.ToInt32(a)) +
                                                  static_cast<std::uint32_t>(vm_.ToInt32(b))));
    case Op::kSubtractI:
      return Value::Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(vm_.ToInt32(a)) -
                                                  static_cast<std::uint32_t>(vm_.ToInt32(b))));
    case Op::kMultiplyI:
      return Value::Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(vm_.ToInt32(a)) *
                                                  static_cast<std::uint32_t>(vm_.ToInt32(b))));
    case Op::kBitAnd:
      return Value::Int(vm_.ToInt32(a) & vm_.ToInt32(b));
    case Op::kBitOr:
      return Value::Int(vm_.ToInt32(a) | vm_.ToInt32(b));
    case Op::kBitXor:
      return Value::Int(vm_.ToInt32(a) ^ vm_.ToInt32(b));
    case Op::kLShift: {
      const std::int32_t x = vm_.ToInt32(a);
      // Only the low 5 bits of the count are used, so 1 << 33 gives 2; a C++ shift of 32 bits by
      // 32 or more would be undefined. Shifting unsigned lets bits move into the sign.
      return Value::Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << (vm_.ToUint32(b) & 31)));
    }
    case Op::kRShift: {
      const std::int32_t x = vm_.ToInt32(a);
      return Value::Int(x >> (vm_.ToUint32(b) & 31));
    }
    case Op::kURShift: {
      const std::uint32_t x = vm_.ToUint32(a);
      return Value::UInt(x >> (vm_.ToUint32(b) & 31));
    }
    default:
      return Value();
  }
}

// Serves the instructions that take an object and an index, the index on top. An index of 0 starts
// an enumeration and a 0 from NextIndex ends it, so kHasNext on a target that is no object pushes
// 0 and the loop over it ends at once.
void Interpreter::Iterate(Op op) {
  if (op == Op::kHasNext) {
    const std::int32_t index = vm_.ToInt32(Pop());
    const Value object = Pop();
    if (!object.IsObject()) {
      Push(Value::Int(0));
      return;
    }
    Push(Value::Int(static_cast<std::int32_t>(object.AsObject()->NextIndex(vm_, static_cast<std::uint32_t>(index)))));
    return;
  }
  const std::int32_t index = vm_.ToInt32(Pop());
  const Value object = Pop();
  if (!object.IsObject()) {
    Push(Value());
    return;
  }
  Object* o = object.AsObject();
  Push(op == Op::kNextName ? o->NameAt(vm_, static_cast<std::uint32_t>(index))
                           : o->ValueAt(vm_, static_cast<std::uint32_t>(index)));
}

// Super starts from the class that declares the running method, not from the class of the object.
// If C extends B extends A and a method of B runs on a C, the base must be A; going by the object
// would give B and call the same method again. Code without a declaring class, or in a class
// without a base, gets error 1035.
ClassObject* Interpreter::BaseOfDeclarer() {
  if (f_.declarer == nullptr || f_.declarer->base == nullptr) {
    vm_.Throw(ErrorType::kVerifyError, 1035, {f_.method->displayName + u"()"});
  }
  return f_.declarer->base;
}

// Looks the name up in the base's traits, so an override in the object's own class is not seen. A
// slot is read from the object, a getter is called with the object as receiver, and a property
// with only a setter raises 1077.
Value Interpreter::Super(const Value& self, const Multiname& name) {
  ClassObject* base = BaseOfDeclarer();
  if (self.IsNullish()) vm_.Throw(ErrorType::kTypeError, self.IsNull() ? 1009 : 1010);
  const Traits::Entry* entry = base->instanceTraits->Find(name);
  if (entry == nullptr) {
    vm_.Throw(ErrorType::kReferenceError, 1069, {name.name ? name.name->view() : u"", Dotted(base->QualifiedName())});
  }
  const Traits& traits = *base->instanceTraits;
  switch (entry->binding.kind) {
    case Binding::Kind::kSlot:
    case Binding::Kind::kConst:
      return self.AsObject()->Slot(entry->binding.index);
    case Binding::Kind::kMethod: {
      const MethodSlot& slot = traits.methods[entry->binding.index];
      // A method read as a value becomes a new closure that records self as its receiver for a
      // later call. The declarer is copied from the method's slot, not from this frame, so that a
      // super inside that method starts from its own class.
      FunctionObject* closure = vm_.NewFunction(slot.method, slot.scope);
      closure->bound = true;
      closure->receiver = self;
      closure->declarer = slot.declarer;
      return Value(closure);
    }
    case Binding::Kind::kGetter:
    case Binding::Kind::kAccessor:
      return vm_.CallMethod(traits.methods[entry->binding.index], self, {});
    case Binding::Kind::kSetter:
      break;
  }
  vm_.Throw(ErrorType::kReferenceError, 1077, {name.name ? name.name->view() : u"", base->QualifiedName()});
}

// Where the base has no such name, or has a method of it, the write goes through the ordinary
// SetProperty, which decides what happens. An accessor pair shares one binding: Setter() gives the
// method for writing, the plain index the one Super calls for reading.
void Interpreter::SetSuper(const Value& self, const Multiname& name, const Value& value) {
  ClassObject* base = BaseOfDeclarer();
  const Traits::Entry* entry = base->instanceTraits->Find(name);
  if (entry == nullptr) {
    vm_.SetProperty(self, name, value);
    return;
  }
  switch (entry->binding.kind) {
    case Binding::Kind::kSetter:
    case Binding::Kind::kAccessor: {
      const Value argument[] = {value};
      vm_.CallMethod(base->instanceTraits->methods[entry->binding.Setter()], self, argument);
      return;
    }
    case Binding::Kind::kSlot:
      // The base's own slot, even where the class declares a variable of the same name.
      if (self.IsObject()) vm_.SetBound(self, self.AsObject(), *entry, value, false);
      return;
    case Binding::Kind::kConst:
    case Binding::Kind::kGetter:
      // The player lets a super write to a constant or a getter do nothing.
      return;
    case Binding::Kind::kMethod:
      vm_.SetProperty(self, name, value);
      return;
  }
}

// A method of the base is called straight from its table, with no closure made for it. Anything
// else, such as a slot holding a function or a getter returning one, is first read through Super
// and then called with the same receiver.
Value Interpreter::CallSuper(const Value& self, const Multiname& name, std::span<const Value> args) {
  ClassObject* base = BaseOfDeclarer();
  if (self.IsNullish()) vm_.Throw(ErrorType::kTypeError, self.IsNull() ? 1009 : 1010);
  const Traits::Entry* entry = base->instanceTraits->Find(name);
  if (entry != nullptr && entry->binding.kind == Binding::Kind::kMethod) {
    CleanCall clean(vm_);
    return vm_.CallMethod(base->instanceTraits->methods[entry->binding.index], self, args);
  }
  // Tested before Super is asked, because Super would report the missing name as 1069, where a
  // call reports 1070.
  if (entry == nullptr) {
    vm_.Throw(ErrorType::kReferenceError, 1070, {name.name ? name.name->view() : u"", Dotted(base->QualifiedName())});
  }
  const Value function = Super(self, name);
  CleanCall clean(vm_);
  return vm_.Call(function, self, args);
}

Value Interpreter::MemoryLoad(Op op, const Value& address) {
  std::vector<std::uint8_t>* memory = vm_.hooks.domainMemory ? vm_.hooks.domainMemory(vm_) : nullptr;
  const std::int64_t at = vm_.ToInt32(address);
  const std::size_t size = op == Op::kLi8 ? 1 : op == Op::kLi16 ? 2 : op == Op::kLf64 ? 8 : 4;
  // The end of the access is what is tested, with the address widened to 64 bits: in 1024 bytes a
  // 4-byte load at 1020 passes, and one at 1021 raises 1506. Having no domain memory raises the
  // same error.
  if (memory == nullptr || at < 0 || static_cast<std::size_t>(at) + size > memory->size()) {
    vm_.Throw(ErrorType::kRangeError, 1506);
  }
  std::uint8_t bytes[8] = {};
  std::memcpy(bytes, memory->data() + at, size);
  std::uint64_t raw = 0;
  // Domain memory is little-endian. Folding in the bytes from the last to the first gives the same
  // number on any host: the bytes 34 12 become 0x1234.
  for (std::size_t i = size; i-- > 0;) raw = (raw << 8) | bytes[i];
  switch (op) {
    case Op::kLi8:
    case Op::kLi16:
      // Narrow loads are not sign-extended: the byte 0xFF gives 255, and code that wants -1
      // applies kSxi8 afterwards.
      return Value::Int(static_cast<std::int32_t>(raw));
    case Op::kLi32:
      return Value::Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(raw)));
    case Op::kLf32: {
      float value = 0;
      const auto bits = static_cast<std::uint32_t>(raw);
      std::memcpy(&value, &bits, 4);
      return Value::Number(value);
    }
    default: {
      double value = 0;
      std::memcpy(&value, &raw, 8);
      return Value::Number(value);
    }
  }
}

void Interpreter::MemoryStore(Op op, const Value& value, const Value& address) {
  std::vector<std::uint8_t>* memory = vm_.hooks.domainMemory ? vm_.hooks.domainMemory(vm_) : nullptr;
  const std::int64_t at = vm_.ToInt32(address);
  const std::size_t size = op == Op::kSi8 ? 1 : op == Op::kSi16 ? 2 : op == Op::kSf64 ? 8 : 4;
  if (memory == nullptr || at < 0 || static_cast<std::size_t>(at) + size > memory->size()) {
    vm_.Throw(ErrorType::kRangeError, 1506);
  }
  std::uint64_t raw = 0;
  if (op == Op::kSf32) {
    const float f = static_cast<float>(vm_.ToNumber(value));
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    raw = bits;
  } else if (op == Op::kSf64) {
    const double d = vm_.ToNumber(value);
    std::memcpy(&raw, &d, 8);
  } else {
    // One conversion serves the three integer widths; the loop below writes just the low bytes, so
    // 300 stored by kSi8 leaves 44.
    raw = static_cast<std::uint32_t>(vm_.ToInt32(value));
  }
  // Lowest byte first, the order MemoryLoad reads: 0x1234 is stored by kSi16 as 34 12.
  for (std::size_t i = 0; i < size; ++i) (*memory)[at + i] = static_cast<std::uint8_t>(raw >> (8 * i));
}

// Handlers are tried in table order and the first match wins, so of two nested ranges the one
// listed earlier is taken.
bool Interpreter::FindHandler(const ScriptThrow& thrown, std::uint32_t& pc) {
  for (std::size_t i = 0; i < code_.handlers.size(); ++i) {
    const Handler& handler = code_.handlers[i];
    // f_.pc is the instruction that threw, since Run stores it before executing; the range
    // includes from and excludes to.
    if (f_.pc < handler.from || f_.pc >= handler.to) continue;
    // Type 0 catches everything. A type that cannot be resolved matches nothing, and the search
    // goes on to the next handler.
    if (handler.type != 0) {
      ClassObject* type = TypeOf(handler.type);
      if (type == nullptr || !vm_.IsType(thrown.value, type)) continue;
    }
    // The handler starts with an empty scope stack and the thrown value as its only operand,
    // whatever the interrupted code had left behind. Locals are not reset, so the handler sees
    // their latest values.
    f_.sp = f_.stack;
    f_.scopeCount = 0;
    Push(thrown.value);
    pc = handler.target;
    return true;
  }
  return false;
}

// Executes the frame from instruction 0 until a return or an exception no handler takes. The outer
// loop is there for exceptions: once a handler is found, control leaves the catch block and enters
// the try again at the new pc. An instruction ends by break to go on to the next one, or by
// continue after setting pc itself.
Value Interpreter::Run() {
  const Instr* const instrs = code_.instrs.data();
  std::uint32_t pc = 0;
  // Handlers keep values in their own variables while they convert and look up; only what a call
  // instruction invokes, once resolved, may collect (CleanCall).
  NativeScope region(vm_);
  vm_.SafePoint();
  for (;;) {
    try {
      for (;;) {
        const Instr& in = instrs[pc];
        // Recorded before the instruction runs, because FindHandler picks the exception handler by
        // it.
        f_.pc = pc;
        ++executed_;
        switch (in.op) {
          // ---- constants and the stack
          case Op::kPushNull:
            Push(Value::Null());
            break;
          case Op::kPushUndefined:
            Push(Value());
            break;
          case Op::kPushByte:
          case Op::kPushShort:
            Push(Value::Int(static_cast<std::int32_t>(in.a)));
            break;
          case Op::kPushTrue:
            Push(Value::Bool(true));
            break;
          case Op::kPushFalse:
            Push(Value::Bool(false));
            break;
          case Op::kPushNaN:
            Push(Value::Number(std::nan("")));
            break;
          case Op::kPushString:
            Push(Value(unit_.StringAt(in.a)));
            break;
          case Op::kPushInt:
            Push(Value::Int(unit_.File().ints[in.a]));
            break;
          case Op::kPushUInt:
            Push(Value::UInt(unit_.File().uints[in.a]));
            break;
          case Op::kPushDouble:
            Push(Value::Number(unit_.File().doubles[in.a]));
            break;
          case Op::kPushNamespace: {
            ClassObject* nsClass = vm_.Classes().namespaceClass;
            Push(Value(vm_.Make<NamespaceObject>(nsClass, nsClass->instanceTraits.get(), nsClass->prototype,
                                                 unit_.NamespaceAt(in.a))));
            break;
          }
          case Op::kPop:
            --f_.sp;
            break;
          case Op::kDup:
            Push(Top());
            break;
          case Op::kSwap:
            std::swap(f_.sp[-1], f_.sp[-2]);
            break;

          // ---- locals
          case Op::kGetLocal:
            Push(f_.locals[in.a]);
            break;
          case Op::kGetLocal0:
          case Op::kGetLocal1:
          case Op::kGetLocal2:
          case Op::kGetLocal3:
            // Relies on the four opcodes being consecutive in Op: kGetLocal2 minus kGetLocal0 is
            // register 2. The short store forms below rely on the same order.
            Push(f_.locals[static_cast<int>(in.op) - static_cast<int>(Op::kGetLocal0)]);
            break;
          case Op::kSetLocal:
            f_.locals[in.a] = Pop();
            break;
          case Op::kSetLocal0:
          case Op::kSetLocal1:
          case Op::kSetLocal2:
          case Op::kSetLocal3:
            f_.locals[static_cast<int>(in.op) - static_cast<int>(Op::kSetLocal0)] = Pop();
            break;
          case Op::kKill:
            f_.locals[in.a] = Value();
            break;
          case Op::kIncLocal:
          case Op::kDecLocal: {
            Value& local = f_.locals[in.a];
            const double step = in.op == Op::kIncLocal ? 1 : -1;
            local = local.IsInt() ? Value::Number(static_cast<double>(local.AsInt()) + step)
                                  : Value::Number(vm_.ToNumber(local) + step);
            break;
          }
          case Op::kIncLocalI:
          case Op::kDecLocalI: {
            Value& local = f_.locals[in.a];
            const std::uint32_t step = in.op == Op::kIncLocalI ? 1u : 0xFFFFFFFFu;
            local = Value::Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(vm_.ToInt32(local)) + step));
            break;
          }

          // ---- arithmetic
          case Op::kAdd: {
            const Value b = Pop();
            Value& a = Top();
            if (a.IsInt() && b.IsInt()) {
              // Two Ints are summed as doubles, so the sum cannot wrap; other pairs go to Add,
              // which also has strings and objects to deal with.
              a = Value::Number(static_cast<double>(a.AsInt()) + static_cast<double>(b.AsInt()));
            } else {
              a = vm_.Add(a, b);
            }
            break;
          }
          case Op::kSubtract:
          case Op::kMultiply:
          case Op::kDivide:
          case Op::kModulo:
          case Op::kAddI:
          case Op::kSubtractI:
          case Op::kMultiplyI:
          case Op::kBitAnd:
          case Op::kBitOr:
          case Op::kBitXor:
          case Op::kLShift:
          case Op::kRShift:
          case Op::kURShift: {
            const Value b = Pop();
            const Value a = Pop();
            Push(Arithmetic(in.op, a, b));
            break;
          }
          case Op::kNegate: {
            const Value a = Pop();
            if (a.IsInt() && a.AsInt() != 0) {
              Push(Value::Number(-static_cast<double>(a.AsInt())));
            } else {
              Push(Value::Number(-vm_.ToNumber(a)));
            }
            break;
          }
          case Op::kIncrement:
          case Op::kDecrement: {
            const Value a = Pop();
            const double step = in.op == Op::kIncrement ? 1 : -1;
            Push(a.IsInt() ? Value::Number(static_cast<double>(a.AsInt()) + step)
                           : Value::Number(vm_.ToNumber(a) + step));
            break;
          }
          case Op::kIncrementI:
          case Op::kDecrementI:
          case Op::kNegateI: {
            const auto x = static_cast<std::uint32_t>(vm_.ToInt32(Pop()));
            // Unsigned arithmetic wraps where signed would overflow: negating -2147483648 gives
            // -2147483648 again.
            const std::uint32_t r = in.op == Op::kIncrementI ? x + 1 : in.op == Op::kDecrementI ? x - 1 : 0u - x;
            Push(Value::Int(static_cast<std::int32_t>(r)));
            break;
          }
          case Op::kBitNot:
            Push(Value::Int(~vm_.ToInt32(Pop())));
            break;
          case Op::kNot:
            Push(Value::Bool(!vm_.ToBoolean(Pop())));
            break;
          case Op::kSxi1:
            Push(Value::Int((vm_.ToInt32(Pop()) & 1) ? -1 : 0));
            break;
          case Op::kSxi8:
            // The narrowing cast drops the upper bits and takes the sign from bit 7: 255 becomes
            // -1 and 384 becomes -128.
            Push(Value::Int(static_cast<std::int8_t>(vm_.ToInt32(Pop()))));
            break;
          case Op::kSxi16:
            Push(Value::Int(static_cast<std::int16_t>(vm_.ToInt32(Pop()))));
            break;

          // ---- comparisons and branches
          case Op::kEquals:
          case Op::kStrictEquals:
          case Op::kLessThan:
          case Op::kLessEquals:
          case Op::kGreaterThan:
          case Op::kGreaterEquals: {
            const Value b = Pop();
            const Value a = Pop();
            Push(Value::Bool(Compare(in.op, a, b)));
            break;
          }
          case Op::kJump:
            // A loop repeats by jumping backward or to itself, so this is where the tally is
            // reported and the machine gets its safe point; a loop without calls would otherwise
            // reach neither. Forward jumps skip the cost. The conditional branches and the switch
            // below do the same.
            if (static_cast<std::uint32_t>(in.target) <= pc) {
              Count();
              vm_.SafePoint();
            }
            pc = static_cast<std::uint32_t>(in.target);
            // Skips the ++pc at the end of the loop, which would step past the target.
            continue;
          case Op::kIfTrue:
          case Op::kIfFalse: {
            const bool condition = vm_.ToBoolean(Pop());
            if (condition == (in.op == Op::kIfTrue)) {
              if (static_cast<std::uint32_t>(in.target) <= pc) {
                Count();
                vm_.SafePoint();
              }
              pc = static_cast<std::uint32_t>(in.target);
              continue;
            }
            break;
          }
          case Op::kIfEq:
          case Op::kIfNe:
          case Op::kIfLt:
          case Op::kIfLe:
          case Op::kIfGt:
          case Op::kIfGe:
          case Op::kIfNlt:
          case Op::kIfNle:
          case Op::kIfNgt:
          case Op::kIfNge:
          case Op::kIfStrictEq:
          case Op::kIfStrictNe: {
            const Value b = Pop();
            const Value a = Pop();
            bool taken;
            // Two Ints can be compared directly because neither can be NaN; the answer is the one
            // Compare would give.
            if (a.IsInt() && b.IsInt() && in.op == Op::kIfLt) {
              taken = a.AsInt() < b.AsInt();
            } else {
              taken = Compare(in.op, a, b);
            }
            if (taken) {
              if (static_cast<std::uint32_t>(in.target) <= pc) {
                Count();
                vm_.SafePoint();
              }
              pc = static_cast<std::uint32_t>(in.target);
              continue;
            }
            break;
          }
          case Op::kLookupSwitch: {
            const std::vector<std::int32_t>& targets = code_.switches[in.target];
            const Value index = Pop();
            const double d = index.IsInt() ? index.AsInt() : vm_.ToNumber(index);
            // The first target is the default and the cases follow it, so case n is at n + 1. With
            // 3 cases the list has 4 targets: 2 picks entry 3, while 3, -1, 1.5 and NaN fail the
            // tests and keep entry 0.
            const std::size_t cases = targets.size() - 1;
            std::size_t chosen = 0;
            if (d >= 0 && d < static_cast<double>(cases) && d == std::trunc(d))
              chosen = static_cast<std::size_t>(d) + 1;
            const auto target = static_cast<std::uint32_t>(targets[chosen]);
            if (target <= pc) {
              Count();
              vm_.SafePoint();
            }
            pc = target;
            continue;
          }

          // ---- conversions and types
          case Op::kConvertS:
            Top() = Value(vm_.ToString(Top()));
            break;
          case Op::kCoerceS:
            Top() = vm_.CoerceTo(Top(), BuiltinType::kString, nullptr);
            break;
          case Op::kConvertI:
          case Op::kCoerceI:
            if (!Top().IsInt()) Top() = Value::Int(vm_.ToInt32(Top()));
            break;
          case Op::kConvertU:
          case Op::kCoerceU:
            Top() = vm_.CoerceTo(Top(), BuiltinType::kUInt, nullptr);
            break;
          case Op::kConvertD:
          case Op::kCoerceD:
            if (!Top().IsNumeric()) Top() = Value::Number(vm_.ToNumber(Top()));
            break;
          case Op::kConvertB:
          case Op::kCoerceB:
            Top() = Value::Bool(vm_.ToBoolean(Top()));
            break;
          case Op::kConvertO:
            if (Top().IsNullish()) vm_.Throw(ErrorType::kTypeError, Top().IsNull() ? 1009 : 1010);
            break;
          case Op::kCoerceO:
            if (Top().IsUndefined()) Top() = Value::Null();
            break;
          case Op::kCoerceA:
            break;
          case Op::kCoerce: {
            const BuiltinType builtin = unit_.BuiltinOf(in.a);
            // Built-in types need no class lookup. For kClass the class is resolved, and where
            // that gives null the value is left as it is.
            if (builtin != BuiltinType::kClass) {
              Top() = vm_.CoerceTo(Top(), builtin, nullptr);
            } else if (ClassObject* type = TypeOf(in.a)) {
              Top() = vm_.Coerce(Top(), type);
            }
            break;
          }
          case Op::kAsType: {
            ClassObject* type = TypeOf(in.a);
            // An unresolved type leaves the value alone here and answers true in kIsType below. A
            // value of another type becomes null instead of raising an error.
            if (type != nullptr && !vm_.IsType(Top(), type)) Top() = Value::Null();
            break;
          }
          case Op::kIsType: {
            ClassObject* type = TypeOf(in.a);
            Top() = Value::Bool(type == nullptr || vm_.IsType(Top(), type));
            break;
          }
          case Op::kAsTypeLate:
          case Op::kIsTypeLate: {
            const Value type = Pop();
            if (!type.IsObject() || type.AsObject()->Kind() != ObjectKind::kClass) {
              vm_.Throw(ErrorType::kTypeError, in.op == Op::kAsTypeLate ? 1009 : 1041);
            }
            const bool is = vm_.IsType(Top(), static_cast<ClassObject*>(type.AsObject()));
            if (in.op == Op::kIsTypeLate) {
              Top() = Value::Bool(is);
            } else if (!is) {
              Top() = Value::Null();
            }
            break;
          }
          case Op::kInstanceOf: {
            const Value type = Pop();
            Top() = Value::Bool(vm_.InstanceOf(Top(), type));
            break;
          }
          case Op::kIn: {
            const Value object = Pop();
            const Value key = Pop();
            Multiname name = vm_.PublicName(vm_.ToString(key));
            // The lookup gets both forms of the key: the string for ordinary objects and the raw
            // value for those that read it directly, such as arrays with Int keys. Only public
            // names are searched.
            name.set = &vm_.PublicSet();
            name.ns = nullptr;
            name.key = key;
            Push(Value::Bool(vm_.HasProperty(object, name)));
            break;
          }
          case Op::kTypeOf:
            Top() = Value(vm_.TypeOf(Top()));
            break;

          // ---- scopes and lookup
          case Op::kPushScope:
          case Op::kPushWith: {
            const Value scope = Pop();
            if (scope.IsNullish()) vm_.Throw(ErrorType::kTypeError, scope.IsUndefined() ? 1010 : 1009);
            // A primitive has no object to point to, so the entry keeps it as a value instead. The
            // with flag is what makes FindProperty look beyond the traits of this scope.
            if (scope.IsObject()) {
              f_.scopes[f_.scopeCount++] = ScopeEntry{scope.AsObject(), in.op == Op::kPushWith, Value()};
            } else {
              f_.scopes[f_.scopeCount++] = ScopeEntry{nullptr, in.op == Op::kPushWith, scope};
            }
            break;
          }
          case Op::kPopScope:
            // The entry is cleared as well as uncounted, so that it no longer refers to the popped
            // object.
            f_.scopes[--f_.scopeCount] = ScopeEntry{};
            break;
          case Op::kGetScopeObject:
            Push(f_.scopes[in.a].AsValue());
            break;
          case Op::kGetOuterScope:
            // Checked at run time, because the length of the captured chain belongs to the closure
            // and not to the method's code.
            if (f_.outer == nullptr || in.a >= f_.outer->entries.size())
              vm_.Throw(ErrorType::kVerifyError, 1019, {u""});
            Push(f_.outer->entries[in.a].AsValue());
            break;
          case Op::kGetGlobalScope:
            Push(Global());
            break;
          case Op::kFindPropStrict:
          case Op::kFindProperty: {
            const Multiname name = TakeName(in.a, false);
            Push(FindProperty(name, in.op == Op::kFindPropStrict));
            break;
          }
          case Op::kFindDef: {
            const Multiname& name = unit_.MultinameAt(in.a);
            // Goes straight to the scripts of the domain; unlike kFindPropStrict it asks no
            // scopes.
            Domain* domain = f_.outer != nullptr ? f_.outer->domain : unit_.GetDomain();
            Script* script = domain->Find(name);
            if (script == nullptr) vm_.Throw(ErrorType::kReferenceError, 1065, {name.name ? name.name->view() : u"*"});
            vm_.RunScript(*script);
            Push(Value(script->global));
            break;
          }
          case Op::kGetLex: {
            const Multiname& name = unit_.MultinameAt(in.a);
            // Acts as kFindPropStrict and kGetProperty in one. The name comes from the pool alone,
            // so nothing is taken off the stack.
            const Value holder = FindProperty(name, true);
            Push(vm_.GetProperty(holder, name));
            break;
          }

          // ---- properties
          case Op::kGetProperty: {
            const Multiname name = TakeName(in.a, true);
            const Value target = Pop();
            std::uint32_t index = 0;
            if (ArrayIndex(target, name, index)) {
              auto* array = static_cast<ArrayObject*>(target.AsObject());
              // A hole or an index past the end is not answered here but by the general lookup,
              // which may find the name on a prototype: in [1, , 3] index 1 is a hole.
              if (array->Has(index)) {
                Push(array->Get(index));
                break;
              }
            }
            Push(vm_.GetProperty(target, name));
            break;
          }
          case Op::kSetProperty:
          case Op::kInitProperty: {
            const Value value = Pop();
            const Multiname name = TakeName(in.a, true);
            const Value target = Pop();
            std::uint32_t index = 0;
            if (ArrayIndex(target, name, index) && index < 0x7FFFFFFF) {
              auto* array = static_cast<ArrayObject*>(target.AsObject());
              // Only entries already in the dense part are overwritten. A write at index 3 with 3
              // dense entries goes to the general path.
              if (index < array->Dense().size()) {
                array->Dense()[index] = value;
                break;
              }
            }
            if (in.op == Op::kSetProperty) {
              vm_.SetProperty(target, name, value);
            } else {
              vm_.InitProperty(target, name, value);
            }
            break;
          }
          case Op::kDeleteProperty: {
            const Multiname name = TakeName(in.a, true);
            const Value target = Pop();
            Push(Value::Bool(vm_.DeleteProperty(target, name)));
            break;
          }
          case Op::kGetSuper: {
            const Multiname name = TakeName(in.a, true);
            const Value self = Pop();
            Push(Super(self, name));
            break;
          }
          case Op::kSetSuper: {
            const Value value = Pop();
            const Multiname name = TakeName(in.a, true);
            const Value self = Pop();
            SetSuper(self, name, value);
            break;
          }
          case Op::kGetSlot: {
            const Value target = Pop();
            if (!target.IsObject()) vm_.Throw(ErrorType::kTypeError, target.IsUndefined() ? 1010 : 1009);
            Object* object = target.AsObject();
            // Slots are numbered from 1, so 0 is refused and SlotCount itself is valid: with 3
            // slots, 1 to 3 pass.
            if (in.a == 0 || in.a > object->SlotCount()) {
              vm_.Throw(ErrorType::kVerifyError, 1026,
                        {NumberToString(in.a), NumberToString(object->SlotCount()), vm_.QualifiedClassName(target)});
            }
            Push(object->Slot(in.a));
            break;
          }
          case Op::kSetSlot:
          case Op::kSetGlobalSlot: {
            const Value value = Pop();
            const Value target = in.op == Op::kSetSlot ? Pop() : Global();
            if (!target.IsObject()) vm_.Throw(ErrorType::kTypeError, target.IsUndefined() ? 1010 : 1009);
            Object* object = target.AsObject();
            if (in.a == 0 || in.a > object->SlotCount()) {
              vm_.Throw(ErrorType::kVerifyError, 1026,
                        {NumberToString(in.a), NumberToString(object->SlotCount()), vm_.QualifiedClassName(target)});
            }
            const SlotInfo& slot = object->GetTraits()->slots[in.a];
            ClassObject* type = slot.type;
            // The declared class is looked up at the first write and stored in the slot's
            // description, so later writes skip the lookup; the reference is const, hence the
            // const_cast. If the class cannot be resolved, the slot takes the value as kAny.
            if (slot.builtin == BuiltinType::kClass && type == nullptr && slot.unit != nullptr) {
              type = const_cast<SlotInfo&>(slot).type = vm_.ResolveType(*slot.unit, slot.typeName);
            }
            object->Slot(in.a) = vm_.CoerceTo(
                value, slot.builtin == BuiltinType::kClass && type == nullptr ? BuiltinType::kAny : slot.builtin, type);
            break;
          }
          case Op::kGetGlobalSlot: {
            const Value global = Global();
            Object* object = global.AsObject();
            if (in.a == 0 || in.a > object->SlotCount()) {
              vm_.Throw(ErrorType::kVerifyError, 1026,
                        {NumberToString(in.a), NumberToString(object->SlotCount()), u"global"});
            }
            Push(object->Slot(in.a));
            break;
          }
          case Op::kGetDescendants: {
            const Multiname name = TakeName(in.a, true);
            const Value target = Pop();
            if (vm_.hooks.descendants == nullptr) {
              vm_.Throw(ErrorType::kTypeError, 1016, {vm_.QualifiedClassName(target)});
            }
            Push(vm_.hooks.descendants(vm_, target, name));
            break;
          }

          // ---- calls
          case Op::kCall: {
            Count();
            const std::uint32_t argc = in.a;
            // From the bottom lie the function, the receiver and the arguments. The span points
            // into the operand stack itself, so sp is lowered only when the call is over; with 2
            // arguments it drops by 4 before the result is pushed. If the call throws, sp stays
            // where it was and FindHandler resets it.
            Value* args = f_.sp - argc;
            Value result;
            {
              // The inner block ends CleanCall as soon as the call returns, while the result is
              // still held only in a local variable.
              CleanCall clean(vm_);
              result = vm_.Call(args[-2], args[-1], std::span<const Value>(args, argc));
            }
            f_.sp = args - 2;
            Push(result);
            break;
          }
          case Op::kConstruct: {
            Count();
            const std::uint32_t argc = in.a;
            Value* args = f_.sp - argc;
            Value result;
            {
              CleanCall clean(vm_);
              result = vm_.Construct(args[-1], std::span<const Value>(args, argc));
            }
            f_.sp = args - 1;
            Push(result);
            break;
          }
          case Op::kCallProperty:
          case Op::kCallPropLex:
          case Op::kCallPropVoid:
          case Op::kConstructProp:
          case Op::kCallSuper:
          case Op::kCallSuperVoid: {
            Count();
            const std::uint32_t argc = in.b;
            // The arguments stay where they are; the name parts lie under them, the object under both.
            Value* args = f_.sp - argc;
            // TakeName does not fit here, because the name's parts are not on top. ReadName gets
            // args as the end of the parts and nothing is moved; with 2 arguments and one part the
            // object is at sp - 4.
            const std::size_t parts = NameParts(in.a);
            const Multiname name = ReadName(in.a, args, args - parts - 1);
            const Value target = args[-static_cast<std::ptrdiff_t>(parts) - 1];
            const std::span<const Value> arguments(args, argc);
            Value result;
            switch (in.op) {
              case Op::kConstructProp: {
                // The constructor is looked up before CleanCall starts, since the lookup still
                // works with cells held in C++ variables; ResolveCall below is kept apart from its
                // call in the same way.
                const Value constructor = vm_.ConstructorAt(target, name);
                CleanCall clean(vm_);
                result = vm_.Construct(constructor, arguments);
                break;
              }
              case Op::kCallSuper:
              case Op::kCallSuperVoid:
                result = CallSuper(target, name, arguments);
                break;
              default: {
                const Vm::CallTarget resolved = vm_.ResolveCall(target, name, in.op == Op::kCallPropLex);
                CleanCall clean(vm_);
                result = vm_.CallResolved(resolved, arguments);
                break;
              }
            }
            // Drops arguments, name parts and object together. The void forms leave nothing, while
            // the others put the result in the object's place.
            f_.sp = args - parts - 1;
            if (in.op != Op::kCallPropVoid && in.op != Op::kCallSuperVoid) Push(result);
            break;
          }
          case Op::kCallStatic: {
            Count();
            const std::uint32_t argc = in.b;
            Value* args = f_.sp - argc;
            Method* method = unit_.MethodAt(in.a);
            Value result;
            {
              CleanCall clean(vm_);
              // The method is named by number and not looked up on the receiver, so it is given
              // this frame's captured scopes and declaring class.
              result = vm_.Invoke(method, f_.outer, f_.declarer, args[-1], std::span<const Value>(args, argc), nullptr);
            }
            f_.sp = args - 1;
            Push(result);
            break;
          }
          case Op::kConstructSuper: {
            Count();
            const std::uint32_t argc = in.a;
            Value* args = f_.sp - argc;
            if (args[-1].IsNullish()) vm_.Throw(ErrorType::kTypeError, args[-1].IsNull() ? 1009 : 1010);
            {
              CleanCall clean(vm_);
              // The declaring class is passed, not the object's class, for the reason given at
              // BaseOfDeclarer. No result is pushed.
              vm_.ConstructSuper(f_.declarer, args[-1], std::span<const Value>(args, argc));
            }
            f_.sp = args - 1;
            break;
          }
          case Op::kApplyType: {
            const std::uint32_t argc = in.a;
            Value* args = f_.sp - argc;
            const Value generic = args[-1];
            if (!generic.IsObject() || generic.AsObject()->Kind() != ObjectKind::kClass) {
              vm_.Throw(ErrorType::kTypeError, 1127);
            }
            ClassObject* applied =
                vm_.ApplyType(static_cast<ClassObject*>(generic.AsObject()), std::span<const Value>(args, argc));
            f_.sp = args - 1;
            Push(Value(applied));
            break;
          }
          case Op::kCallMethod:
            vm_.Throw(ErrorType::kVerifyError, 1051, {f_.method->displayName + u"()"});
          // The result takes the method's return type here, where the method's own handlers
          // catch a failed coercion.
          case Op::kReturnVoid:
            Count();
            return vm_.CoerceResult(*f_.method, Value());
          case Op::kReturnValue:
            Count();
            return vm_.CoerceResult(*f_.method, Pop());

          // ---- making objects
          case Op::kNewObject: {
            const std::uint32_t count = in.a;
            // The pairs lie name, value, name, value from the bottom up: with 2 pairs, pairs[2] is
            // the second name and pairs[3] its value. They stay on the stack until the last one is
            // set, since converting a name may call back into the machine.
            Value* pairs = f_.sp - 2 * count;
            Object* object = vm_.NewObject();
            for (std::uint32_t i = 0; i < count; ++i) {
              String* name = vm_.ToString(pairs[2 * i]);
              object->EnsureDynamic().Set(name, pairs[2 * i + 1]);
            }
            f_.sp = pairs;
            Push(Value(object));
            break;
          }
          case Op::kNewArray: {
            const std::uint32_t count = in.a;
            Value* items = f_.sp - count;
            ArrayObject* array = vm_.NewArray(std::vector<Value>(items, items + count));
            f_.sp = items;
            Push(Value(array));
            break;
          }
          case Op::kNewFunction: {
            Method* method = unit_.MethodAt(in.a);
            method->isFunction = true;
            // The instruction may run many times for one Method; the flag keeps the prefix from
            // being added again, which would give Function/Function/name on the second run.
            if (!method->named) {
              method->displayName =
                  method->displayName.empty() ? u"Function/<anonymous>" : u"Function/" + method->displayName;
              method->named = true;
            }
            Push(Value(vm_.NewFunction(method, CaptureScope())));
            break;
          }
          case Op::kNewClass: {
            const Value base = Pop();
            ClassObject* baseClass = nullptr;
            // Null and undefined are accepted as having no base; another value that is not a class
            // raises 1108.
            if (base.IsObject() && base.AsObject()->Kind() == ObjectKind::kClass) {
              baseClass = static_cast<ClassObject*>(base.AsObject());
            } else if (!base.IsNullish()) {
              vm_.Throw(ErrorType::kVerifyError, 1108);
            }
            Push(Value(vm_.NewClass(unit_, in.a, baseClass, CaptureScope())));
            break;
          }
          case Op::kNewActivation:
            Push(Value(vm_.NewScopeObject(vm_.ActivationTraits(*f_.method, f_.declarer))));
            break;
          case Op::kNewCatch:
            Push(Value(vm_.NewScopeObject(vm_.CatchTraits(*f_.method, in.a))));
            break;

          // ---- iteration
          case Op::kHasNext:
          case Op::kNextName:
          case Op::kNextValue:
            Iterate(in.op);
            break;
          case Op::kHasNext2: {
            // Both are references to the locals, so the loop's state is updated in place. When
            // NextIndex gives 0 the object is exhausted, and the register moves to its prototype
            // with the index back at 0. The object register thus ends on the object that holds the
            // found entry, which is where a following kNextName or kNextValue has to read.
            Value& objectRegister = f_.locals[in.a];
            Value& indexRegister = f_.locals[in.b];
            std::uint32_t index = static_cast<std::uint32_t>(vm_.ToInt32(indexRegister));
            bool more = false;
            // A primitive enumerates what its prototypes hold.
            if (!objectRegister.IsNullish() && !objectRegister.IsObject()) {
              Object* proto = vm_.PrototypeOf(objectRegister);
              objectRegister = proto ? Value(proto) : Value::Null();
            }
            while (objectRegister.IsObject()) {
              Object* object = objectRegister.AsObject();
              const std::uint32_t next = object->NextIndex(vm_, index);
              if (next != 0) {
                indexRegister = Value::Int(static_cast<std::int32_t>(next));
                more = true;
                break;
              }
              Object* proto = object->Proto();
              objectRegister = proto ? Value(proto) : Value::Null();
              index = 0;
            }
            // With the registers reset, a finished loop no longer refers to the last object, and
            // the index is back at its starting value.
            if (!more) {
              objectRegister = Value::Null();
              indexRegister = Value::Int(0);
            }
            Push(Value::Bool(more));
            break;
          }

          // ---- exceptions
          case Op::kThrow:
            // Does not return, so the case needs no break; the catch block below gets this
            // exception like one raised by another instruction.
            vm_.ThrowValue(Pop());

          // ---- XML
          case Op::kDxns:
            f_.dxns = vm_.InternNamespace(Namespace::Kind::kPublic, unit_.StringAt(in.a)->view());
            break;
          case Op::kDxnsLate:
            f_.dxns = vm_.InternNamespace(Namespace::Kind::kPublic, vm_.ToString(Pop())->view());
            break;
          case Op::kEscXElem:
            Top() = Value(vm_.hooks.escapeElement ? vm_.hooks.escapeElement(vm_, Top()) : vm_.ToString(Top()));
            break;
          case Op::kEscXAttr:
            Top() = Value(vm_.hooks.escapeAttribute ? vm_.hooks.escapeAttribute(vm_, Top()) : vm_.ToString(Top()));
            break;
          case Op::kCheckFilter:
            if (vm_.hooks.checkFilter == nullptr) {
              vm_.Throw(ErrorType::kTypeError, 1123, {vm_.QualifiedClassName(Top())});
            }
            vm_.hooks.checkFilter(vm_, Top());
            break;

          // ---- memory of the domain
          case Op::kLi8:
          case Op::kLi16:
          case Op::kLi32:
          case Op::kLf32:
          case Op::kLf64:
            Top() = MemoryLoad(in.op, Top());
            break;
          case Op::kSi8:
          case Op::kSi16:
          case Op::kSi32:
          case Op::kSf32:
          case Op::kSf64: {
            // The address was pushed after the value, so it comes off first.
            const Value address = Pop();
            const Value value = Pop();
            MemoryStore(in.op, value, address);
            break;
          }

          // ---- debugging information
          case Op::kDebugFile:
            f_.debugFile = unit_.StringAt(in.a);
            break;
          case Op::kDebugLine:
          case Op::kBkptLine:
            f_.debugLine = in.a;
            break;
          case Op::kDebug:
          case Op::kBkpt:
          case Op::kNop:
          case Op::kLabel:
          case Op::kTimestamp:
            break;
        }
        ++pc;
      }
    } catch (const ScriptThrow& thrown) {
      // On true, pc is already at the handler and the outer loop resumes there. On false the same
      // exception goes on to the caller of RunFrame, and this frame is over. C++ exceptions of
      // unrelated types are not caught here, so script handlers do not see them.
      if (!FindHandler(thrown, pc)) throw;
    }
  }
}

}  // namespace vela::avm2
