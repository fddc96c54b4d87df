// Property access by multiname: traits first, then the object's dynamic properties, then the
// prototype chain; with the player's errors for what is not there or cannot be written.

#include "flash/avm2/vm.h"

namespace vela::avm2 {

namespace {

// A property name as the player's messages write it: "x", or "ns::x" in a user namespace.
std::u16string NameText(const Multiname& name) {
  // A name with no text is written "*" when its key is undefined too, and as nothing when it has
  // only a key.
  std::u16string local = name.name ? name.name->text() : (name.key.IsUndefined() ? u"*" : u"");
  if (name.ns != nullptr && name.ns->kind == Namespace::Kind::kPublic && !name.ns->uri.empty()) {
    return name.ns->uri + u"::" + local;
  }
  return local;
}

// A trait's name: in a user namespace with its URI ("ns::x").
std::u16string NameText(const Traits::Entry& entry) {
  // Rebuilt as a multiname so that the overload above alone decides when a URI is put in front.
  Multiname name;
  name.name = entry.name.name;
  name.ns = entry.ns;
  return NameText(name);
}

}  // namespace

// A class name as the player's messages write it: "flash.display.Sprite".
std::u16string ClassNameForError(const Vm& vm, const Value& value) {
  std::u16string name = Dotted(vm.QualifiedClassName(value));
  // A class object gets a "$" to tell it from an instance: the class itself reads
  // "flash.display.Sprite$", an instance "flash.display.Sprite".
  if (value.IsObject() && value.AsObject()->Kind() == ObjectKind::kClass) name += u"$";
  return name;
}

// Objects bring their own traits, while a primitive is searched in the instance traits of its
// class. The entry returned lies inside the traits' table, so binding another name there may move
// it: use it at once and don't keep it.
const Traits::Entry* Vm::FindTrait(const Value& target, const Multiname& name) const {
  if (target.IsObject()) {
    const Traits* traits = target.AsObject()->GetTraits();
    return traits ? traits->Find(name) : nullptr;
  }
  const ClassObject* klass = ClassOf(target);
  return klass ? klass->instanceTraits->Find(name) : nullptr;
}

// Asks `start` and then each prototype for dynamic properties only; the traits of prototypes are
// not searched. Callers that have already asked the object itself pass its prototype as `start`.
bool Vm::GetFromPrototypes(Object* start, const Multiname& name, Value& result) {
  for (Object* o = start; o != nullptr; o = o->Proto()) {
    if (o->GetDynamic(*this, name, result)) return true;
  }
  return false;
}

// Reading a method as a value gives a function bound to its target. An object keeps the closure
// under its method, so a second read gives the same function and comparing the two holds. A
// primitive has nowhere to keep one and gets a new closure at each read.
FunctionObject* Vm::MethodClosure(const Value& target, const MethodSlot& slot) {
  Object* object = target.IsObject() ? target.AsObject() : nullptr;
  if (object != nullptr) {
    if (Object* cached = object->BoundMethod(slot.method)) return static_cast<FunctionObject*>(cached);
  }
  FunctionObject* closure = NewFunction(slot.method, slot.scope);
  closure->bound = true;
  closure->receiver = target;
  closure->declarer = slot.declarer;
  // Skipped while the class of method closures is not set; the closure then keeps the prototype
  // NewFunction gave it.
  if (classes_.methodClosure != nullptr) closure->SetProto(classes_.methodClosure->prototype);
  if (object != nullptr) object->KeepBoundMethod(slot.method, closure);
  return closure;
}

Value Vm::GetBound(const Value& target, Object* object, const Traits::Entry& entry) {
  const Binding& binding = entry.binding;
  // `binding.index` counts within the table the entry was found in, so this has to pick the same
  // traits as FindTrait did.
  const Traits* traits = object ? object->GetTraits() : ClassOf(target)->instanceTraits.get();
  switch (binding.kind) {
    case Binding::Kind::kSlot:
    case Binding::Kind::kConst:
      return object->Slot(binding.index);
    case Binding::Kind::kMethod:
      return Value(MethodClosure(target, traits->methods[binding.index]));
    case Binding::Kind::kGetter:
    case Binding::Kind::kAccessor:
      // For an accessor pair `index` is the getter, so both kinds are read alike. The getter runs
      // here, with the target as its `this`.
      return CallMethod(traits->methods[binding.index], target, {});
    // A property with a setter alone can be written but not read.
    case Binding::Kind::kSetter:
      Throw(ErrorType::kReferenceError, 1077, {NameText(entry), ClassNameForError(*this, target)});
  }
  return Value();
}

// Each step runs only when the one before found nothing. A trait therefore hides a dynamic
// property of the same name, and a dynamic property hides one on the prototypes.
Value Vm::GetProperty(const Value& target, const Multiname& name) {
  if (target.IsNullish()) Throw(ErrorType::kTypeError, target.IsNull() ? 1009 : 1010);
  if (const Traits::Entry* entry = FindTrait(target, name)) {
    return GetBound(target, target.IsObject() ? target.AsObject() : nullptr, *entry);
  }
  Value result;
  Object* object = target.IsObject() ? target.AsObject() : nullptr;
  if (object != nullptr && object->GetDynamic(*this, name, result)) return result;
  if (GetFromPrototypes(object ? object->Proto() : PrototypeOf(target), name, result)) return result;
  const bool named = name.name != nullptr || !name.key.IsUndefined();
  // A missing property reads as undefined only where it could have been added: the object is
  // dynamic, the name may be public, and it has a text or a key. On a sealed object the same name
  // goes on to the error below.
  if (object != nullptr && object->IsDynamic() && name.HasPublic() && named) return Value();
  // A name no dynamic property can have: #1081 when it was searched in a set of namespaces (or
  // is any name on an object), #1069 otherwise.
  const bool inSet = name.set != nullptr && !name.HasPublic();
  const bool anyOnObject = !named && object != nullptr && object->IsDynamic();
  Throw(ErrorType::kReferenceError, inSet || anyOnObject ? 1081 : 1069,
        {NameText(name), ClassNameForError(*this, target)});
}

// Writes through a binding found by FindTrait. `init` opens constants to writing; for the other
// kinds of binding it changes nothing.
void Vm::SetBound(const Value& target, Object* object, const Traits::Entry& entry, const Value& value, bool init) {
  const Binding& binding = entry.binding;
  const Traits* traits = object ? object->GetTraits() : ClassOf(target)->instanceTraits.get();
  switch (binding.kind) {
    case Binding::Kind::kConst:
      if (!init) {
        Throw(ErrorType::kReferenceError, 1074, {NameText(entry), ClassNameForError(*this, target)});
      }
      [[fallthrough]];
    case Binding::Kind::kSlot: {
      // The traits are shared by the objects that use them, and the cast lets the resolved type be
      // written back. The type name is thus looked up at the first write to the slot, and later
      // writes find `type` set.
      SlotInfo& slot = const_cast<SlotInfo&>(traits->slots[binding.index]);
      if (slot.builtin == BuiltinType::kClass && slot.type == nullptr && slot.unit != nullptr) {
        slot.type = ResolveType(*slot.unit, slot.typeName);
      }
      // A class type that is still null after resolving is treated as any type. Otherwise the
      // value is converted to the declared type first, so the slot does not hold a value of
      // another type.
      object->Slot(binding.index) = CoerceTo(
          value, slot.type == nullptr && slot.builtin == BuiltinType::kClass ? BuiltinType::kAny : slot.builtin,
          slot.type);
      return;
    }
    case Binding::Kind::kMethod:
      // Methods are fixed: a write is refused even on a dynamic object, because the trait is found
      // before SetDynamic is tried.
      Throw(ErrorType::kReferenceError, 1037, {NameText(entry), ClassNameForError(*this, target)});
    case Binding::Kind::kSetter:
    case Binding::Kind::kAccessor: {
      const Value argument[] = {value};
      // Setter() picks the right index for both kinds: a lone setter is at `index`, one of a pair
      // at `setter`.
      CallMethod(traits->methods[binding.Setter()], target, argument);
      return;
    }
    case Binding::Kind::kGetter:
      Throw(ErrorType::kReferenceError, 1074, {NameText(entry), ClassNameForError(*this, target)});
  }
}

// Prototypes are not asked on a write. A value set under a name the prototype also has lands on
// the object itself and hides the prototype's. A primitive takes no dynamic properties, so without
// a trait the write ends in error 1056.
void Vm::SetProperty(const Value& target, const Multiname& name, const Value& value) {
  if (target.IsNullish()) Throw(ErrorType::kTypeError, target.IsNull() ? 1009 : 1010);
  if (const Traits::Entry* entry = FindTrait(target, name)) {
    SetBound(target, target.IsObject() ? target.AsObject() : nullptr, *entry, value, false);
    return;
  }
  if (target.IsObject() && target.AsObject()->SetDynamic(*this, name, value)) return;
  Throw(ErrorType::kReferenceError, 1056, {NameText(name), ClassNameForError(*this, target)});
}

// Differs from SetProperty only in passing true for `init`, so a constant can get its value here,
// where SetProperty throws 1074.
void Vm::InitProperty(const Value& target, const Multiname& name, const Value& value) {
  if (target.IsNullish()) Throw(ErrorType::kTypeError, target.IsNull() ? 1009 : 1010);
  if (const Traits::Entry* entry = FindTrait(target, name)) {
    SetBound(target, target.IsObject() ? target.AsObject() : nullptr, *entry, value, true);
    return;
  }
  if (target.IsObject() && target.AsObject()->SetDynamic(*this, name, value)) return;
  Throw(ErrorType::kReferenceError, 1056, {NameText(name), ClassNameForError(*this, target)});
}

// Traits cannot be deleted: an object answers false, a primitive throws 1120. Prototypes are left
// alone, so a name they hold can still be read after a delete that gave true.
bool Vm::DeleteProperty(const Value& target, const Multiname& name) {
  if (target.IsNullish()) Throw(ErrorType::kTypeError, target.IsNull() ? 1009 : 1010);
  if (FindTrait(target, name) != nullptr) {
    if (!target.IsObject()) Throw(ErrorType::kReferenceError, 1120, {NameText(name), ClassNameForError(*this, target)});
    return false;
  }
  if (!target.IsObject()) return true;
  Object* object = target.AsObject();
  if (object->DeleteDynamic(*this, name)) return true;
  // Nothing was deleted, which still counts as success on a dynamic object and as failure on a
  // sealed one.
  return object->IsDynamic();
}

// Looks in the same places as GetProperty but reads no value, so a getter found among the traits
// is not run.
bool Vm::HasProperty(const Value& target, const Multiname& name) {
  if (target.IsNullish()) Throw(ErrorType::kTypeError, target.IsNull() ? 1009 : 1010);
  if (FindTrait(target, name) != nullptr) return true;
  Object* object = target.IsObject() ? target.AsObject() : nullptr;
  if (object != nullptr && object->HasDynamic(*this, name)) return true;
  for (Object* o = object ? object->Proto() : PrototypeOf(target); o != nullptr; o = o->Proto()) {
    if (o->HasDynamic(*this, name)) return true;
  }
  return false;
}

// Finds what a call will run without running it. A method trait is handed back as its slot, which
// spares making a closure; a slot's or getter's value, or a dynamic property, comes back in
// `function`.
Vm::CallTarget Vm::ResolveCall(const Value& target, const Multiname& name, bool lex) {
  if (target.IsNullish()) Throw(ErrorType::kTypeError, target.IsNull() ? 1009 : 1010);
  Object* object = target.IsObject() ? target.AsObject() : nullptr;
  CallTarget resolved;
  // With `lex`, a function held as a value gets null for `this` instead of the object it was found
  // on. Methods put the target back below, since their code needs its object.
  resolved.self = lex ? Value::Null() : target;
  if (const Traits::Entry* entry = FindTrait(target, name)) {
    if (entry->binding.kind == Binding::Kind::kMethod) {
      const Traits* traits = object ? object->GetTraits() : ClassOf(target)->instanceTraits.get();
      // Points into the traits' method table, so the result is good only until a method is added
      // to those traits.
      resolved.method = &traits->methods[entry->binding.index];
      resolved.self = target;
      return resolved;
    }
    resolved.function = GetBound(target, object, *entry);
    // Only values that are not objects are stopped here; whether an object from a slot or getter
    // can be called is left to Call. Dynamic properties are checked more closely below.
    if (!resolved.function.IsObject()) Throw(ErrorType::kTypeError, 1006, {NameText(name)});
    return resolved;
  }
  bool found = object != nullptr && object->GetDynamic(*this, name, resolved.function);
  if (!found) found = GetFromPrototypes(object ? object->Proto() : PrototypeOf(target), name, resolved.function);
  // Sealed objects have no such property; on anything else it reads as undefined, no function.
  if (!found && object != nullptr && !object->IsDynamic()) {
    Throw(ErrorType::kReferenceError, 1069, {NameText(name), ClassNameForError(*this, target)});
  }
  if (!found) Throw(ErrorType::kTypeError, 1006, {NameText(name)});
  if (!resolved.function.IsObject() || (resolved.function.AsObject()->Kind() != ObjectKind::kFunction &&
                                        resolved.function.AsObject()->Kind() != ObjectKind::kClass)) {
    Throw(ErrorType::kTypeError, 1006, {NameText(name)});
  }
  return resolved;
}

// A set `method` decides the path; `function` is read only without one.
Value Vm::CallResolved(const CallTarget& target, std::span<const Value> args) {
  if (target.method != nullptr) return CallMethod(*target.method, target.self, args);
  return Call(target.function, target.self, args);
}

Value Vm::CallProperty(const Value& target, const Multiname& name, std::span<const Value> args, bool lex) {
  return CallResolved(ResolveCall(target, name, lex), args);
}

// The value `new target.name()` is to construct. Whether that value can be constructed is left to
// Construct.
Value Vm::ConstructorAt(const Value& target, const Multiname& name) {
  if (!target.IsNullish() && !target.IsObject() && FindTrait(target, name) == nullptr) {
    // On a primitive, what the prototypes lack is undefined here, not a missing property.
    Value constructor;
    GetFromPrototypes(PrototypeOf(target), name, constructor);
    return constructor;
  }
  // A method cannot be used with `new`. It is caught before GetProperty, which would wrap it in a
  // closure and hide that it was a method.
  if (const Traits::Entry* entry = FindTrait(target, name); entry && entry->binding.kind == Binding::Kind::kMethod) {
    const Traits* traits = target.IsObject() ? target.AsObject()->GetTraits() : ClassOf(target)->instanceTraits.get();
    Throw(ErrorType::kTypeError, 1064, {traits->methods[entry->binding.index].method->displayName + u"()"});
  }
  return GetProperty(target, name);
}

Value Vm::ConstructProperty(const Value& target, const Multiname& name, std::span<const Value> args) {
  return Construct(ConstructorAt(target, name), args);
}

// Carries the index twice: 7 gives the text "7", for lookups by name, and the key 7, from which
// NameIndex can tell an array index.
Multiname Vm::IndexName(std::uint32_t index) {
  Multiname name = PublicName(NewString(NumberToString(index)));
  name.key = Value::UInt(index);
  return name;
}

Value Vm::GetPublic(const Value& target, std::u16string_view name) { return GetProperty(target, PublicName(name)); }

void Vm::SetPublic(const Value& target, std::u16string_view name, const Value& value) {
  SetProperty(target, PublicName(name), value);
}

Value Vm::CallPublic(const Value& target, std::u16string_view name, std::span<const Value> args) {
  return CallProperty(target, PublicName(name), args);
}

}  // namespace vela::avm2
