// Classes and scripts from ABC files: traits bound with overrides in place, protected names
// shared with subclasses, interface methods bound to their implementations, the scripts'
// global objects and their definitions in the domain.

#include "flash/avm2/code.h"
#include "flash/avm2/vm.h"

namespace vela::avm2 {

namespace {

// The first value of a slot of a type that has none given.
Value TypeDefault(BuiltinType type) {
  switch (type) {
    case BuiltinType::kInt:
    case BuiltinType::kUInt:
      return Value::Int(0);
    case BuiltinType::kNumber:
      return Value::Number(std::nan(""));
    case BuiltinType::kBoolean:
      return Value::Bool(false);
    case BuiltinType::kAny:
    case BuiltinType::kVoid:
      return Value();
    // String, Object and class types start as null.
    default:
      return Value::Null();
  }
}

// For a holder "Foo", a getter "x" gives "Foo/get x", and a name in the public namespace "a.b"
// gives "Foo/a.b::x". The text ends up in error messages.
std::u16string TraitDisplayName(const std::u16string& holder, const QName& name, abc::TraitKind kind) {
  std::u16string text = holder + u"/";
  if (kind == abc::TraitKind::kGetter) text += u"get ";
  if (kind == abc::TraitKind::kSetter) text += u"set ";
  if (name.ns != nullptr && name.ns->kind == Namespace::Kind::kPublic && !name.ns->uri.empty()) {
    text += name.ns->uri + u"::";
  }
  return text + (name.name ? name.name->text() : u"");
}

}  // namespace

// Turns the traits of a script, class, class object or activation into slots, methods and
// accessors of traits, which may already hold inherited entries. It touches no object: callers run
// InitSlots afterwards to copy the initial values. The declarer and scope are stored with each
// method, so that a later call through the trait gets them back.
void Vm::BindTraits(Traits& traits, AbcUnit& unit, const std::vector<abc::TraitInfo>& infos, ClassObject* declarer,
                    ScopeChain* scope, const std::u16string& holder) {
  for (const abc::TraitInfo& info : infos) {
    const Multiname& multiname = unit.MultinameAt(info.name);
    const QName name{multiname.ns, multiname.name};
    switch (info.kind) {
      case abc::TraitKind::kSlot:
      case abc::TraitKind::kConst:
      case abc::TraitKind::kClass:
      case abc::TraitKind::kFunction: {
        SlotInfo slot;
        slot.name = name;
        slot.unit = &unit;
        slot.constant = info.kind == abc::TraitKind::kConst;
        if (info.kind == abc::TraitKind::kSlot || info.kind == abc::TraitKind::kConst) {
          slot.typeName = info.typeName;
          slot.builtin = unit.BuiltinOf(info.typeName);
          // Value index 0 means the file gives no value, so the type decides.
          if (info.value.index == 0) {
            slot.initial = TypeDefault(slot.builtin);
          } else if (info.value.kind == abc::kConstNamespace || info.value.kind == abc::kConstPackageNs ||
                     info.value.kind == abc::kConstPackageInternalNs || info.value.kind == abc::kConstProtectedNs ||
                     info.value.kind == abc::kConstExplicitNs || info.value.kind == abc::kConstStaticProtectedNs ||
                     info.value.kind == abc::kConstPrivateNs) {
            // ConstantValue has no case for namespaces, so they are wrapped in a Namespace object
            // here.
            ClassObject* nsClass = classes_.namespaceClass;
            slot.initial = Value(Make<NamespaceObject>(nsClass, nsClass->instanceTraits.get(), nsClass->prototype,
                                                       unit.NamespaceAt(info.value.index)));
          } else {
            const Value given = unit.ConstantValue(info.value);
            // Constants for class and Object slots are stored as given, which avoids looking up a
            // type while binding. Others are converted, so an int constant 3 in a Number slot is
            // stored as a Number.
            slot.initial = slot.builtin == BuiltinType::kClass || slot.builtin == BuiltinType::kObject
                               ? given
                               : CoerceTo(given, slot.builtin, nullptr);
          }
        } else {
          slot.builtin = info.kind == abc::TraitKind::kFunction ? BuiltinType::kAny : BuiltinType::kClass;
          slot.initial = info.kind == abc::TraitKind::kFunction ? Value() : Value::Null();
          // Function slots are filled when their object is made; class slots by newclass.
          if (info.kind == abc::TraitKind::kFunction) {
            Method* method = unit.MethodAt(info.index);
            // The first binding names the method; binding it again leaves the name as it is.
            if (!method->named) {
              method->displayName = TraitDisplayName(holder, name, abc::TraitKind::kMethod);
              method->named = true;
            }
            // Only the method's index is kept, since the function object needs a scope;
            // FillFunctionSlots makes it.
            slot.function = static_cast<std::int32_t>(info.index);
            slot.builtin = BuiltinType::kAny;
          }
        }
        // The file may ask for a certain slot id. The binding uses the id AddSlot returns, not the
        // one asked for.
        const std::uint32_t id = traits.AddSlot(slot, info.id);
        // Classes are constants: newclass sets them with initproperty.
        const bool constant = info.kind == abc::TraitKind::kConst || info.kind == abc::TraitKind::kClass;
        traits.Bind(name, Binding{constant ? Binding::Kind::kConst : Binding::Kind::kSlot, id, 0});
        break;
      }
      case abc::TraitKind::kMethod:
      case abc::TraitKind::kGetter:
      case abc::TraitKind::kSetter: {
        Method* method = unit.MethodAt(info.index);
        if (!method->named) {
          method->displayName = TraitDisplayName(holder, name, info.kind);
          method->named = true;
        }
        const MethodSlot slot{method, declarer, scope};
        // The search also covers entries taken over from the base and the protected aliases
        // NewClass adds first, which is how an override is recognised.
        Traits::Entry* existing = traits.FindMutable(name.name, name.ns);
        if (info.kind == abc::TraitKind::kMethod) {
          if (existing != nullptr && existing->binding.kind == Binding::Kind::kMethod) {
            // If the inherited method has index 4, the override is written to methods[4], so other
            // names bound to index 4 reach it too.
            traits.methods[existing->binding.index] = slot;  // an override keeps its place
          } else {
            traits.Bind(name, Binding{Binding::Kind::kMethod, traits.AddMethod(slot), 0});
          }
          break;
        }
        // Getter and setter of one name arrive as separate traits; the flag tells which half this
        // is.
        traits.BindAccessor(name, slot, info.kind == abc::TraitKind::kGetter);
        break;
      }
    }
  }
}

// Has to follow InitSlots, which sizes the slots and would overwrite the functions with initial
// values. Each object gets function objects of its own, closed over the given scope.
void Vm::FillFunctionSlots(Object* object, const Traits& traits, ScopeChain* scope) {
  for (std::size_t i = 1; i < traits.slots.size(); ++i) {
    const SlotInfo& slot = traits.slots[i];
    if (slot.function >= 0 && slot.unit != nullptr) {
      FunctionObject* function = NewFunction(slot.unit->MethodAt(static_cast<std::uint32_t>(slot.function)), scope);
      object->Slot(static_cast<std::uint32_t>(i)) = Value(function);
    }
  }
}

// Makes the script's global object and announces its definitions without running any of its code;
// the state stays kWaiting until RunScript.
void Vm::PrepareScript(Script& script) {
  AbcUnit& unit = *script.unit;
  const abc::ScriptInfo& info = unit.File().scripts[script.index];
  script.traits = std::make_unique<Traits>();
  // The global is made while its traits are still empty, because the scope used for binding must
  // contain it. Its slots are therefore set up by InitSlots only after BindTraits.
  Object* global = Make<Object>(ObjectKind::kGlobal, classes_.object, script.traits.get(), classes_.object->prototype);
  global->SetDynamicAllowed(true);
  script.global = global;
  ScopeChain* scope = Make<ScopeChain>(std::vector<ScopeEntry>{{global, false, Value()}}, unit.GetDomain());
  BindTraits(*script.traits, unit, info.traits, nullptr, scope, u"global");
  InitSlots(global, script.traits.get());
  FillFunctionSlots(global, *script.traits, scope);
  for (const abc::TraitInfo& trait : info.traits) {
    const Multiname& name = unit.MultinameAt(trait.name);
    // The domain keeps this address. Units hold their scripts by unique_ptr, so it does not
    // change.
    unit.GetDomain()->Define(QName{name.ns, name.name}, &script);
  }
  Method* init = unit.MethodAt(info.init);
  init->displayName = u"global$init";
  init->named = true;
}

void Vm::RunScript(Script& script) {
  // A running script returns here too: code that looks up a definition of its own script sees what
  // has been stored so far and does not start the script again.
  if (script.state != Script::State::kWaiting) return;
  script.state = Script::State::kRunning;
  AbcUnit& unit = *script.unit;
  Method* init = unit.MethodAt(unit.File().scripts[script.index].init);
  // The initialiser starts with an empty scope chain and receives the global as this.
  ScopeChain* scope = Make<ScopeChain>(std::vector<ScopeEntry>{}, unit.GetDomain());
  try {
    Invoke(init, scope, nullptr, Value(script.global), {}, nullptr);
  } catch (...) {
    // A script that threw counts as done and is not run again; the error goes on to whoever asked
    // for it.
    script.state = Script::State::kDone;
    throw;
  }
  script.state = Script::State::kDone;
}

// Returns null both for the untyped index 0 and for names that cannot be resolved, and the
// coercions in calls take null as "leave the value alone". Callers that need a class, such as
// NewClass for interfaces, must test for it.
ClassObject* Vm::ResolveType(AbcUnit& unit, std::uint32_t multiname) {
  if (multiname == 0) return nullptr;
  const Multiname& name = unit.MultinameAt(multiname);
  // For a type like Vector.<int>, the base resolves to Vector and the parameter to int, and
  // ApplyType joins them. A parameter that is untyped or unresolved is passed as null.
  if (name.typeName != 0) {
    const abc::MultinameInfo& info = unit.MultinameInfoAt(name.typeName);
    ClassObject* generic = ResolveType(unit, info.base);
    if (generic == nullptr) return nullptr;
    std::vector<Value> parameters;
    for (std::uint32_t parameter : info.parameters) {
      ClassObject* type = ResolveType(unit, parameter);
      parameters.push_back(type ? Value(type) : Value::Null());
    }
    return ApplyType(generic, parameters);
  }
  Script* script = unit.GetDomain()->Find(name);
  if (script == nullptr) return nullptr;
  const Value value = DefinitionValue(*script, name);
  // The slot of a class holds null until its newclass has finished, so a definition that is no
  // class yet gets a second try in EarlyClass.
  if (value.IsObject() && value.AsObject()->Kind() == ObjectKind::kClass)
    return static_cast<ClassObject*>(value.AsObject());
  return EarlyClass(*script, name);
}

ClassObject* Vm::EarlyClass(Script& script, const Multiname& name) {
  // A class being made (its static initialiser names its own type) is found before the script
  // stores it. A class may implement an interface its script defines after it: the player knows
  // the interface from the file already, so it is made here, and its newclass then finds it.
  AbcUnit& unit = *script.unit;
  for (const abc::TraitInfo& trait : unit.File().scripts[script.index].traits) {
    if (trait.kind != abc::TraitKind::kClass || trait.index >= unit.Classes().size()) continue;
    const Multiname& traitName = unit.MultinameAt(trait.name);
    if (!traitName.name->Equals(name.name) || !name.Matches(traitName.ns)) continue;
    // NewClass enters the class in this table before running its static initialiser, which is why
    // it is found here while its slot is still empty.
    if (unit.Classes()[trait.index] != nullptr) return unit.Classes()[trait.index];
    // Only interfaces can be made ahead of time; an ordinary class needs the base and the scope
    // its newclass supplies.
    if ((unit.File().instances[trait.index].flags & abc::kClassInterface) == 0) return nullptr;
    ScopeChain* scope = Make<ScopeChain>(std::vector<ScopeEntry>{{script.global, false, Value()}}, unit.GetDomain());
    return NewClass(unit, trait.index, nullptr, scope);
  }
  return nullptr;
}

// Makes the class for a generic type with one parameter. A null or undefined parameter stands for
// the untyped one and is kept under the null key.
ClassObject* Vm::ApplyType(ClassObject* generic, std::span<const Value> parameters) {
  if (generic->apply == nullptr) Throw(ErrorType::kTypeError, 1127);
  if (parameters.size() != 1) {
    Throw(ErrorType::kTypeError, 1128,
          {generic->QualifiedName(), u"1", NumberToString(static_cast<double>(parameters.size()))});
  }
  ClassObject* parameter = nullptr;
  if (parameters[0].IsObject() && parameters[0].AsObject()->Kind() == ObjectKind::kClass) {
    parameter = static_cast<ClassObject*>(parameters[0].AsObject());
  } else if (!parameters[0].IsNullish()) {
    Throw(ErrorType::kTypeError, 1034, {Describe(parameters[0]), u"Class"});
  }
  // The same parameter must give the same class object, as types are compared by identity; the
  // class is therefore kept with the generic one.
  const auto found = generic->applied.find(parameter);
  if (found != generic->applied.end()) return found->second;
  ClassObject* made = generic->apply(*this, generic, parameter);
  generic->applied[parameter] = made;
  return made;
}

// Builds a class in an order its parts rely on: class object and scope, protected aliases, own
// traits, interfaces, static traits, prototype, and last the static initialiser, which is script
// code and may already use everything before it.
ClassObject* Vm::NewClass(AbcUnit& unit, std::uint32_t index, ClassObject* base, ScopeChain* scope) {
  const abc::InstanceInfo& info = unit.File().instances[index];
  const abc::ClassInfo& classInfo = unit.File().classes[index];
  const Multiname& nameOf = unit.MultinameAt(info.name);
  const QName name{nameOf.ns, nameOf.name};
  const bool isInterface = (info.flags & abc::kClassInterface) != 0;
  // An interface may have been made by EarlyClass. Returning that one keeps a single class object,
  // so classes that already list it still match.
  if (isInterface && unit.Classes()[index] != nullptr) return unit.Classes()[index];
  if (base != nullptr && base->final) Throw(ErrorType::kVerifyError, 1103, {Describe(Value(base))});
  if (base != nullptr && base->isInterface) {
    Throw(ErrorType::kVerifyError, 1110, {nameOf.name->text(), base->QualifiedName()});
  }

  // The class object needs its traits when it is made, and only then can it own them. Moving the
  // unique_ptr leaves the address it was given valid.
  auto staticTraits = std::make_unique<Traits>(classes_.klass->instanceTraits.get());
  ClassObject* klass = Make<ClassObject>(classes_.klass, staticTraits.get(), classes_.klass->prototype);
  klass->staticTraits = std::move(staticTraits);
  klass->SetDynamicAllowed(true);
  klass->name = name;
  klass->base = base;
  klass->sealed = (info.flags & abc::kClassSealed) != 0;
  klass->final = (info.flags & abc::kClassFinal) != 0;
  klass->isInterface = isInterface;
  klass->protectedNs = (info.flags & abc::kClassProtectedNs) ? unit.NamespaceAt(info.protectedNs) : nullptr;
  // The native hooks pass down the chain, so instances of a script subclass are allocated as the
  // native base requires.
  klass->allocate = base ? base->allocate : nullptr;
  klass->nativeInit = base ? base->nativeInit : nullptr;
  // The base chain is copied, not extended in place, since other closures share it. The class
  // itself goes on top, which lets its methods find static members by bare name.
  std::vector<ScopeEntry> entries = scope ? scope->entries : std::vector<ScopeEntry>{};
  entries.push_back({klass, false, Value()});
  klass->scope = Make<ScopeChain>(std::move(entries), unit.GetDomain());
  klass->instanceTraits = std::make_unique<Traits>(base ? base->instanceTraits.get() : nullptr);
  Traits& traits = *klass->instanceTraits;

  // Protected members of the bases are found under this class's protected namespace too.
  if (base != nullptr && base->protectedNs != nullptr && klass->protectedNs != nullptr) {
    // The alias shares the inherited binding. If the base has a protected method at index 3, this
    // class's protected name also means index 3, so BindTraits sees a method of the same name as
    // an override and replaces that entry. The aliases must therefore be in place before this
    // class's traits are bound.
    std::vector<Traits::Entry> inherited;
    base->instanceTraits->ForEach([&](const Traits::Entry& entry) {
      if (entry.ns == base->protectedNs) inherited.push_back(entry);
    });
    for (const Traits::Entry& entry : inherited) traits.Bind(QName{klass->protectedNs, entry.name.name}, entry.binding);
  }
  const std::u16string holder = klass->QualifiedName();
  BindTraits(traits, unit, info.traits, klass, klass->scope, holder);

  if (base != nullptr) klass->interfaces = base->interfaces;
  for (std::uint32_t interfaceName : info.interfaces) {
    ClassObject* implemented = ResolveType(unit, interfaceName);
    if (implemented == nullptr) {
      Throw(ErrorType::kVerifyError, 1014, {unit.MultinameAt(interfaceName).name->text()});
    }
    if (!implemented->isInterface) Throw(ErrorType::kVerifyError, 1111, {holder, implemented->QualifiedName()});
    // The list is flat and free of duplicates. An interface's own list was flattened the same way
    // when it was made, so adding one level is enough.
    auto add = [&](ClassObject* i) {
      if (std::find(klass->interfaces.begin(), klass->interfaces.end(), i) == klass->interfaces.end()) {
        klass->interfaces.push_back(i);
      }
    };
    add(implemented);
    for (ClassObject* inherited : implemented->interfaces) add(inherited);
  }
  if (!isInterface) {
    // An interface's methods are found on the class under the interface's namespace too.
    for (ClassObject* implemented : klass->interfaces) {
      std::vector<Traits::Entry> declared;
      implemented->instanceTraits->ForEach([&](const Traits::Entry& entry) { declared.push_back(entry); });
      for (const Traits::Entry& entry : declared) {
        // A name already bound under the interface's namespace, by the class itself or inherited
        // from its base, is left as it is.
        if (traits.Find(entry.name.name, entry.ns) != nullptr) continue;
        // Otherwise the public member of that name stands in, sharing its binding. This has to
        // come after the class's own traits are bound. A method the class lacks is passed over
        // without an error here.
        if (const Traits::Entry* publicEntry = traits.Find(entry.name.name, public_)) {
          traits.Bind(QName{entry.ns, entry.name.name}, publicEntry->binding);
        }
      }
    }
  }

  klass->iinit = unit.MethodAt(info.iinit);
  // The constructor goes by the class's name, so an argument count error reads "Foo()".
  klass->iinit->displayName = holder;
  klass->iinit->named = true;
  BindTraits(*klass->staticTraits, unit, classInfo.traits, klass, klass->scope, holder + u"$");
  // Static slots get their values and functions before the static initialiser can read them.
  InitSlots(klass, klass->staticTraits.get());
  FillFunctionSlots(klass, *klass->staticTraits, klass->scope);

  Object* prototype = NewObject();
  // Links the prototype chain to the base's, or to Object's for a class without a base.
  prototype->SetProto(base ? base->prototype : classes_.object->prototype);
  DynamicProperties& properties = prototype->EnsureDynamic();
  properties.Set(strings_.constructor, Value(klass));
  properties.FindEntry(strings_.constructor)->enumerable = false;
  klass->prototype = prototype;

  // Entered before the static initialiser runs, so that code naming its own class finds it through
  // EarlyClass.
  unit.Classes()[index] = klass;
  klass->cinit = unit.MethodAt(classInfo.cinit);
  klass->cinit->displayName = holder + u"$cinit";
  klass->cinit->named = true;
  Invoke(klass->cinit, klass->scope, klass, Value(klass), {}, nullptr);
  return klass;
}

// klass is the class whose constructor is running, not the class of self. With C extending B
// extending A, the call made in B's constructor passes B and runs A's constructor on the same
// object. A base without a constructor leaves nothing to do.
void Vm::ConstructSuper(ClassObject* klass, const Value& self, std::span<const Value> args) {
  ClassObject* base = klass ? klass->base : nullptr;
  if (base == nullptr || base->iinit == nullptr) return;
  Invoke(base->iinit, base->scope, base, self, args, nullptr);
}

// Activation objects have no class and no prototype, so a lookup on them ends at their traits. The
// traits stay with the method and must outlive the object.
Object* Vm::NewScopeObject(const Traits* traits) {
  Object* made = Make<Object>(ObjectKind::kActivation, nullptr, traits, nullptr);
  InitSlots(made, traits);
  return made;
}

// Built at the first activation and shared by the later ones; each activation object gets its own
// copy of the initial slot values. The declarer of the first call is the one the traits keep.
const Traits* Vm::ActivationTraits(Method& method, ClassObject* declarer) {
  if (!method.activationTraits) {
    method.activationTraits = std::make_unique<Traits>();
    if (method.unit != nullptr && method.body != nullptr) {
      BindTraits(*method.activationTraits, *method.unit, method.body->traits, declarer, nullptr, method.displayName);
    }
  }
  return method.activationTraits.get();
}

// Handler indexes refer to the built code, so Prepare must have succeeded for the method. The
// traits are made once per handler, and resizing the vector does not move those already handed
// out.
const Traits* Vm::CatchTraits(Method& method, std::uint32_t handler) {
  if (method.catchTraits.size() <= handler) method.catchTraits.resize(handler + 1);
  if (!method.catchTraits[handler]) {
    auto traits = std::make_unique<Traits>();
    const Handler& h = method.code->handlers[handler];
    // A handler without a variable gets empty traits, which are still stored so the work is not
    // repeated.
    if (h.name != 0) {
      const Multiname& name = method.unit->MultinameAt(h.name);
      SlotInfo slot;
      slot.name = QName{name.ns, name.name};
      slot.unit = method.unit;
      slot.typeName = h.type;
      slot.builtin = method.unit->BuiltinOf(h.type);
      // The caught value is the scope's one variable, and slot 1 is asked for because ids start
      // there.
      const std::uint32_t id = traits->AddSlot(slot, 1);
      traits->Bind(QName{name.ns, name.name}, Binding{Binding::Kind::kSlot, id, 0});
      if (name.name != nullptr) traits->ownerName = name.name->text();
    }
    method.catchTraits[handler] = std::move(traits);
  }
  return method.catchTraits[handler].get();
}

}  // namespace vela::avm2
