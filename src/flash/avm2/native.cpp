// The built-in library made into classes: the declarations of lib/library.def, the first
// classes (Object, Class, Function) made by hand as they are instances of each other, the rest
// made when first asked for by name, their bases first.

#include "flash/avm2/native.h"

#include "flash/avm2/vm.h"

namespace vela::avm2 {

namespace {

// Each byte becomes one UTF-16 unit, which is right for ASCII; UTF-8 sequences of several bytes
// are not decoded.
std::u16string Wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// "flash.utils.Dictionary" as its package and name; "flash.utils::Dictionary" too.
std::pair<std::u16string, std::u16string> SplitQualified(std::u16string_view name) {
  // The last "::" decides if there is one, otherwise the last dot: "__AS3__.vec.Vector" gives
  // "__AS3__.vec" and "Vector". A name with neither, such as "Array", has an empty package.
  if (const std::size_t colons = name.rfind(u"::"); colons != std::u16string_view::npos) {
    return {std::u16string(name.substr(0, colons)), std::u16string(name.substr(colons + 2))};
  }
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) return {u"", std::u16string(name)};
  return {std::u16string(name.substr(0, dot)), std::u16string(name.substr(dot + 1))};
}

}  // namespace

// ---- ClassBuilder

NativeClass::Member& ClassBuilder::Add(NativeClass::Member::Kind kind, std::string_view name) {
  // The member takes the namespace in force at this moment; a later Namespace or Public does not
  // change it. The reference returned holds only until the next Add, which may move the members.
  NativeClass::Member member;
  member.kind = kind;
  member.name = Wide(name);
  member.ns = ns_;
  member.inNamespace = inNamespace_;
  class_.members.push_back(std::move(member));
  return class_.members.back();
}

ClassBuilder& ClassBuilder::Base(std::string_view qualifiedName) {
  // Only the name is kept. It is looked up when the class is made, so a base may be declared after
  // the classes that name it.
  class_.base = Wide(qualifiedName);
  return *this;
}

ClassBuilder& ClassBuilder::Implements(std::string_view qualifiedName) {
  class_.interfaces.push_back(Wide(qualifiedName));
  return *this;
}

ClassBuilder& ClassBuilder::Final() {
  class_.final = true;
  return *this;
}

ClassBuilder& ClassBuilder::Dynamic() {
  class_.dynamic = true;
  return *this;
}

ClassBuilder& ClassBuilder::Interface() {
  class_.isInterface = true;
  return *this;
}

ClassBuilder& ClassBuilder::Allocate(Allocator allocate) {
  // A class that sets no allocator takes its base's when it is made.
  class_.allocate = allocate;
  return *this;
}

ClassBuilder& ClassBuilder::Init(NativeFn init, int minArgs, int maxArgs) {
  // A class without an initializer of its own uses its base's, with the base's argument range.
  class_.init = init;
  class_.initMin = minArgs;
  class_.initMax = maxArgs;
  return *this;
}

ClassBuilder& ClassBuilder::Call(NativeFn call) {
  class_.call = call;
  return *this;
}

ClassBuilder& ClassBuilder::Construct(NativeFn construct) {
  class_.construct = construct;
  return *this;
}

ClassBuilder& ClassBuilder::PrototypeOfOwnKind() {
  // Has an effect only if the class has an allocator, its own or its base's; otherwise the
  // prototype is a plain object.
  class_.allocatedPrototype = true;
  return *this;
}

ClassBuilder& ClassBuilder::Length(int length) {
  // Applies to the member added last, so it must come right after that member. Before the first
  // member it does nothing.
  if (!class_.members.empty()) class_.members.back().length = length;
  return *this;
}

ClassBuilder& ClassBuilder::Setup(void (*setup)(Vm& vm, ClassObject* made)) {
  // Called once the class is bound and registered, so it can use the finished class.
  class_.setup = setup;
  return *this;
}

ClassBuilder& ClassBuilder::Namespace(std::string_view uri) {
  // Holds for the members that follow, until another Namespace or Public.
  ns_ = Wide(uri);
  inNamespace_ = true;
  return *this;
}

ClassBuilder& ClassBuilder::Public() {
  ns_.clear();
  inNamespace_ = false;
  return *this;
}

ClassBuilder& ClassBuilder::Method(std::string_view name, NativeFn fn, int minArgs, int maxArgs, std::uint8_t places) {
  NativeClass::Member& member = Add(NativeClass::Member::Kind::kMethod, name);
  member.fn = fn;
  member.minArgs = minArgs;
  member.maxArgs = maxArgs;
  // A set of bits: one declaration can put the function in several places, and BindNativeMembers
  // handles them one by one.
  member.places = places;
  return *this;
}

ClassBuilder& ClassBuilder::Getter(std::string_view name, NativeFn fn, bool isStatic) {
  NativeClass::Member& member = Add(NativeClass::Member::Kind::kGetter, name);
  member.fn = fn;
  // A getter and a setter of one name are separate members here; BindAccessor is given them one at
  // a time under the same name.
  member.places = isStatic ? kStatic : kPublicMethod;
  member.minArgs = 0;
  member.maxArgs = 0;
  return *this;
}

ClassBuilder& ClassBuilder::Setter(std::string_view name, NativeFn fn, bool isStatic) {
  NativeClass::Member& member = Add(NativeClass::Member::Kind::kSetter, name);
  member.fn = fn;
  member.places = isStatic ? kStatic : kPublicMethod;
  member.minArgs = 1;
  member.maxArgs = 1;
  return *this;
}

ClassBuilder& ClassBuilder::Constant(std::string_view name, const Value& value) {
  NativeClass::Member& member = Add(NativeClass::Member::Kind::kConstant, name);
  member.value = value;
  member.places = kStatic;
  return *this;
}

ClassBuilder& ClassBuilder::StringConstant(std::string_view name, std::string_view text) {
  NativeClass::Member& member = Add(NativeClass::Member::Kind::kConstant, name);
  // Kept as text because the builder has no machine to make a String with; BindNativeMembers makes
  // it. The flag, not the text's length, says that there is one, so an empty text counts too.
  member.text = Wide(text);
  member.hasText = true;
  member.places = kStatic;
  return *this;
}

ClassBuilder& ClassBuilder::Variable(std::string_view name, BuiltinType type, const Value& initial) {
  NativeClass::Member& member = Add(NativeClass::Member::Kind::kVariable, name);
  member.type = type;
  member.value = initial;
  return *this;
}

ClassBuilder& ClassBuilder::StringVariable(std::string_view name, std::string_view initial) {
  NativeClass::Member& member = Add(NativeClass::Member::Kind::kVariable, name);
  member.type = BuiltinType::kString;
  member.text = Wide(initial);
  member.hasText = true;
  return *this;
}

// ---- GlobalBuilder

GlobalBuilder& GlobalBuilder::Function(std::string_view qualifiedName, NativeFn fn, int minArgs, int maxArgs) {
  NativeGlobal global;
  global.name = Wide(qualifiedName);
  // A global with a function is made into a function object by InstallLibrary; one without is a
  // constant.
  global.fn = fn;
  global.minArgs = minArgs;
  global.maxArgs = maxArgs;
  globals_.push_back(std::move(global));
  return *this;
}

GlobalBuilder& GlobalBuilder::Constant(std::string_view qualifiedName, const Value& value) {
  NativeGlobal global;
  global.name = Wide(qualifiedName);
  global.value = value;
  globals_.push_back(std::move(global));
  return *this;
}

GlobalBuilder& GlobalBuilder::StringConstant(std::string_view qualifiedName, std::string_view text) {
  NativeGlobal global;
  global.name = Wide(qualifiedName);
  global.text = Wide(text);
  global.hasText = true;
  globals_.push_back(std::move(global));
  return *this;
}

// ---- the machine's library

void Vm::BindNativeMembers(ClassObject* klass, const NativeClass& native, bool instance, bool statics) {
  // Binds the declared members to the class's traits. The two flags let InstallLibrary bind
  // instance and static members in separate passes for the first three classes. The class needs
  // its scope, prototype and both trait tables by now, as the methods and slots bound here use
  // them.
  const std::u16string holder = klass->QualifiedName();
  for (const NativeClass::Member& member : native.members) {
    // A constant belongs to the class whatever its places say. A method with the static bit is
    // left entirely to the static pass, its other places included.
    const bool memberStatic = (member.places & kStatic) != 0 || member.kind == NativeClass::Member::Kind::kConstant;
    if (memberStatic ? !statics : !instance) continue;
    String* name = NewString(member.name);
    const Namespace* ns = member.inNamespace ? InternNamespace(Namespace::Kind::kPublic, member.ns) : public_;
    const std::u16string nsPrefix = member.inNamespace && !member.ns.empty() ? member.ns + u"::" : u"";
    const bool isStatic = (member.places & kStatic) != 0;
    auto method = [&](std::u16string display) {
      // Each call makes a new Method, so the copies of one function can have different display
      // names. The vector holds them by pointer, so their addresses stay the same as it grows.
      nativeMethods_.push_back(std::make_unique<Method>(member.fn, member.minArgs, member.maxArgs, std::move(display)));
      Method* made = nativeMethods_.back().get();
      // An explicit length wins, then the most arguments, then the fewest when any number is
      // allowed: 0 to 2 gives 2, and 1 to -1 gives 1.
      made->length = member.length >= 0 ? member.length : (member.maxArgs >= 0 ? member.maxArgs : member.minArgs);
      return made;
    };
    switch (member.kind) {
      case NativeClass::Member::Kind::kMethod: {
        // The prototype's copy is a function object, found as a dynamic property and not as a
        // trait. It is made non-enumerable so that loops over an object's properties do not list
        // it.
        if (member.places & kOnPrototype) {
          FunctionObject* function = NewFunction(method(u"Function/<anonymous>"), nullptr);
          DynamicProperties& properties = klass->prototype->EnsureDynamic();
          properties.Set(name, Value(function));
          properties.FindEntry(name)->enumerable = false;
        }
        // This and the public place below are instance traits with a method entry each; a member
        // with both bits gets two entries. Static members take the AS3 name in their own branch.
        if ((member.places & kAS3) && !isStatic) {
          Method* m = method(holder + u"/http://adobe.com/AS3/2006/builtin::" + member.name);
          klass->instanceTraits->Bind(
              QName{as3_, name},
              Binding{Binding::Kind::kMethod, klass->instanceTraits->AddMethod({m, klass, klass->scope}), 0});
        }
        // Bound in the member's namespace, which is the public one unless the declaration set
        // another.
        if (member.places & kPublicMethod) {
          Method* m = method(holder + u"/" + nsPrefix + member.name);
          klass->instanceTraits->Bind(
              QName{ns, name},
              Binding{Binding::Kind::kMethod, klass->instanceTraits->AddMethod({m, klass, klass->scope}), 0});
        }
        if (isStatic) {
          Method* m = method(holder + u"$/" + nsPrefix + member.name);
          // One entry serves both names, so the AS3 name and the plain one lead to the same
          // Method.
          const std::uint32_t index = klass->staticTraits->AddMethod({m, klass, klass->scope});
          klass->staticTraits->Bind(QName{ns, name}, Binding{Binding::Kind::kMethod, index, 0});
          // kStatic | kAS3: the AS3 namespace has it too.
          if (member.places & kAS3)
            klass->staticTraits->Bind(QName{as3_, name}, Binding{Binding::Kind::kMethod, index, 0});
        }
        break;
      }
      case NativeClass::Member::Kind::kGetter:
      case NativeClass::Member::Kind::kSetter: {
        const bool getter = member.kind == NativeClass::Member::Kind::kGetter;
        // A static getter "size" of a class "Foo" is named "Foo$/get size", and an instance one
        // "Foo/get size".
        Method* m = method(holder + (isStatic ? u"$/" : u"/") + (getter ? u"get " : u"set ") + nsPrefix + member.name);
        Traits& traits = isStatic ? *klass->staticTraits : *klass->instanceTraits;
        traits.BindAccessor(QName{ns, name}, MethodSlot{m, klass, klass->scope}, getter);
        break;
      }
      case NativeClass::Member::Kind::kConstant: {
        SlotInfo slot;
        slot.name = QName{ns, name};
        slot.constant = true;
        // Texts become strings of the machine here, when the class is made.
        slot.initial = member.hasText ? Value(NewString(member.text)) : member.value;
        const std::uint32_t id = klass->staticTraits->AddSlot(slot, 0);
        klass->staticTraits->Bind(QName{ns, name}, Binding{Binding::Kind::kConst, id, 0});
        break;
      }
      case NativeClass::Member::Kind::kVariable: {
        SlotInfo slot;
        slot.name = QName{ns, name};
        slot.builtin = member.type;
        // This is the value the slot is declared with; the slot itself is added to the instances'
        // traits, not to the class object.
        slot.initial = member.hasText ? Value(NewString(member.text)) : member.value;
        const std::uint32_t id = klass->instanceTraits->AddSlot(slot, 0);
        klass->instanceTraits->Bind(QName{ns, name}, Binding{Binding::Kind::kSlot, id, 0});
        break;
      }
    }
  }
  // Done after the loop, when the static table has its full number of slots. The instance pass
  // alone leaves the class object's slots as they are.
  if (statics) InitSlots(klass, klass->staticTraits.get());
}

ClassObject* Vm::LibraryClass(std::u16string_view qualifiedName) {
  const std::u16string key = Dotted(std::u16string(qualifiedName));
  // The entry may be null while its class is still being made, and null is then the answer; this
  // is what ends a circle of bases or interfaces.
  if (const auto made = libraryClasses_.find(key); made != libraryClasses_.end()) return made->second;
  const auto native = nativeByName_.find(key);
  if (native == nativeByName_.end()) return nullptr;
  return MakeLibraryClass(*native->second);
}

ClassObject* Vm::MakeLibraryClass(const NativeClass& native) {
  // Marked as made (none) first: a class that names itself as its base gets none.
  libraryClasses_[native.name] = nullptr;
  // Makes the base first if needed. Its traits, interfaces, allocator and initializer are copied
  // below, so it has to be complete.
  ClassObject* base = native.base.empty() ? nullptr : LibraryClass(native.base);
  // The class object is itself an instance of Class, so its own table starts from Class's instance
  // members. The table is handed over just after the object is made; moving the pointer does not
  // change the table's address.
  auto staticTraits = std::make_unique<Traits>(classes_.klass->instanceTraits.get());
  ClassObject* klass = Make<ClassObject>(classes_.klass, staticTraits.get(), classes_.klass->prototype);
  klass->staticTraits = std::move(staticTraits);
  klass->SetDynamicAllowed(true);
  const auto [package, local] = SplitQualified(native.name);
  klass->name = QName{InternNamespace(Namespace::Kind::kPublic, package), NewString(local)};
  klass->base = base;
  klass->sealed = !native.dynamic;
  klass->final = native.final;
  klass->isInterface = native.isInterface;
  klass->native = &native;
  klass->allocate = native.allocate ? native.allocate : (base ? base->allocate : nullptr);
  // The global object is the only entry of the scope. Set before the members are bound, as each
  // method entry takes a copy of this pointer.
  klass->scope = Make<ScopeChain>(std::vector<ScopeEntry>{{toplevel_, false, Value()}}, &systemDomain_);
  klass->instanceTraits = std::make_unique<Traits>(base ? base->instanceTraits.get() : nullptr);
  // The list is kept flat: the base's interfaces, then those named here, each followed by the ones
  // it has itself. The same interface can appear more than once, and a name that gives no class is
  // left out.
  if (base != nullptr) klass->interfaces = base->interfaces;
  for (const std::u16string& name : native.interfaces) {
    if (ClassObject* implemented = LibraryClass(name)) {
      klass->interfaces.push_back(implemented);
      for (ClassObject* inherited : implemented->interfaces) klass->interfaces.push_back(inherited);
    }
  }
  // An own-kind prototype comes from the class's allocator, so that the native methods find the
  // object kind they expect on it too.
  Object* prototype = native.allocatedPrototype && klass->allocate ? klass->allocate(*this, klass) : NewObject();
  prototype->SetDynamicAllowed(true);
  // Without a base the chain goes on to Object's prototype, so interfaces and other classes
  // without a base still reach it.
  prototype->SetProto(base ? base->prototype : classes_.object->prototype);
  prototype->EnsureDynamic().Set(strings_.constructor, Value(klass));
  prototype->EnsureDynamic().FindEntry(strings_.constructor)->enumerable = false;
  // Has to be in place before BindNativeMembers, which adds the prototype methods to it.
  klass->prototype = prototype;
  if (native.init != nullptr) {
    nativeMethods_.push_back(
        std::make_unique<Method>(native.init, native.initMin, native.initMax, klass->QualifiedName()));
    klass->iinit = nativeMethods_.back().get();
  } else if (base != nullptr) {
    klass->iinit = base->iinit;
  }
  BindNativeMembers(klass, native);
  // Replaces the null mark; from here on a lookup by name gives the class.
  libraryClasses_[native.name] = klass;

  SlotInfo slot;
  slot.name = klass->name;
  slot.constant = true;
  slot.initial = Value(klass);
  Traits& traits = *toplevelScript_->traits;
  const std::uint32_t id = traits.AddSlot(slot, 0);
  traits.Bind(klass->name, Binding{Binding::Kind::kConst, id, 0});
  // The global object's slots grow with the table of its traits; the new slot's index is only
  // valid after this.
  toplevel_->slots_.resize(traits.slots.size());
  toplevel_->slots_[id] = Value(klass);
  systemDomain_.Define(klass->name, toplevelScript_.get());
  // Last, so that the setup can look up its own class by name and find its members bound.
  if (native.setup != nullptr) native.setup(*this, klass);
  return klass;
}

void Vm::InstallLibrary() {
  // Only declarations are collected in this loop. With all names known before the first class is
  // made, the order of the list does not matter for bases and interfaces. The map holds plain
  // pointers to what nativeClasses_ owns.
  for (const avm2::LibraryClass& entry : LibraryClasses()) {
    auto native = std::make_unique<NativeClass>();
    native->name = Wide(entry.name);
    ClassBuilder builder(*native);
    entry.declare(builder);
    nativeByName_[native->name] = native.get();
    nativeClasses_.push_back(std::move(native));
  }

  // Object, Class and Function are instances of each other: made bare, then tied together. A
  // table of traits starts as a copy of its base's, so each base is complete before what derives
  // from it is filled: Object's instances, then Class's and Function's, then the three classes.
  const NativeClass* natives[3] = {nativeByName_.at(u"Object"), nativeByName_.at(u"Class"),
                                   nativeByName_.at(u"Function")};
  ClassObject* made[3];
  for (int i = 0; i < 3; ++i) {
    // Class, traits and prototype are null for now, since the objects they would point to do not
    // exist yet; the steps below fill them in.
    made[i] = Make<ClassObject>(nullptr, nullptr, nullptr);
    made[i]->instanceTraits = std::make_unique<Traits>();
    made[i]->staticTraits = std::make_unique<Traits>();
    made[i]->SetTraits(made[i]->staticTraits.get());
  }
  classes_.object = made[0];
  classes_.klass = made[1];
  classes_.function = made[2];
  // Its own prototype is null: this is the end of the prototype chains.
  Object* objectPrototype = Make<Object>(ObjectKind::kPlain, made[0], made[0]->instanceTraits.get(), nullptr);
  objectPrototype->SetDynamicAllowed(true);
  made[0]->prototype = objectPrototype;

  toplevelScript_ = std::make_unique<Script>();
  toplevelScript_->traits = std::make_unique<Traits>();
  // The top-level script has no code of its own to run, so it starts out done; it exists to hold
  // the global object and its traits.
  toplevelScript_->state = Script::State::kDone;
  toplevel_ = Make<Object>(ObjectKind::kGlobal, made[0], toplevelScript_->traits.get(), objectPrototype);
  toplevel_->SetDynamicAllowed(true);
  toplevelScript_->global = toplevel_;

  for (int i = 0; i < 3; ++i) {
    ClassObject* klass = made[i];
    klass->SetClass(made[1]);
    klass->SetDynamicAllowed(true);
    const auto [package, local] = SplitQualified(natives[i]->name);
    // These three names are in the public namespace, so the package part is not used.
    klass->name = QName{public_, NewString(local)};
    klass->base = i == 0 ? nullptr : made[0];
    klass->sealed = !natives[i]->dynamic;
    klass->final = natives[i]->final;
    klass->native = natives[i];
    klass->scope = Make<ScopeChain>(std::vector<ScopeEntry>{{toplevel_, false, Value()}}, &systemDomain_);
    // Class's prototype is a plain object. Object's was made above, and Function's follows as it
    // has to be a function.
    if (i == 1) klass->prototype = NewObject();
  }
  // Function.prototype is itself a function, which does nothing and gives undefined.
  {
    nativeMethods_.push_back(std::make_unique<Method>([](Vm&, const Value&, std::span<const Value>) { return Value(); },
                                                      0, -1, u"Function/<anonymous>"));
    FunctionObject* prototype = Make<FunctionObject>(made[2], made[2]->instanceTraits.get(), objectPrototype,
                                                     nativeMethods_.back().get(), nullptr);
    prototype->SetDynamicAllowed(true);
    made[2]->prototype = prototype;
  }
  // Instance members only. Class and Function copy this table next, so a member bound to Object
  // later would be missing from theirs.
  BindNativeMembers(made[0], *natives[0], true, false);
  // The new table is assigned into the existing one rather than replacing the pointer, because
  // objects made above already point to it, such as Function's prototype.
  for (int i = 1; i < 3; ++i) {
    *made[i]->instanceTraits = Traits(made[0]->instanceTraits.get());
    BindNativeMembers(made[i], *natives[i], true, false);
  }
  // Waits for Class's instance members, which the three class objects start from. The assignment
  // keeps the tables' addresses, which SetTraits was given earlier.
  for (int i = 0; i < 3; ++i) {
    ClassObject* klass = made[i];
    *klass->staticTraits = Traits(made[1]->instanceTraits.get());
    BindNativeMembers(klass, *natives[i], false, true);
    klass->SetProto(made[1]->prototype);
    DynamicProperties& properties = klass->prototype->EnsureDynamic();
    properties.Set(strings_.constructor, Value(klass));
    properties.FindEntry(strings_.constructor)->enumerable = false;
    if (natives[i]->init != nullptr) {
      nativeMethods_.push_back(
          std::make_unique<Method>(natives[i]->init, natives[i]->initMin, natives[i]->initMax, klass->QualifiedName()));
      klass->iinit = nativeMethods_.back().get();
    }
    // Registered by hand, so that the loop over the library below finds these three as made and
    // does not make them a second time.
    libraryClasses_[natives[i]->name] = klass;
    SlotInfo slot;
    slot.name = klass->name;
    slot.constant = true;
    slot.initial = Value(klass);
    Traits& traits = *toplevelScript_->traits;
    const std::uint32_t id = traits.AddSlot(slot, 0);
    traits.Bind(klass->name, Binding{Binding::Kind::kConst, id, 0});
    toplevel_->slots_.resize(traits.slots.size());
    toplevel_->slots_[id] = Value(klass);
    systemDomain_.Define(klass->name, toplevelScript_.get());
  }
  // A separate loop, so that a setup sees all three classes finished, whichever it belongs to.
  for (int i = 0; i < 3; ++i) {
    if (natives[i]->setup != nullptr) natives[i]->setup(*this, made[i]);
  }

  // Makes the rest of the declared classes now, in the order of the list, except that bases and
  // interfaces come before the classes that name them.
  for (const auto& native : nativeClasses_) LibraryClass(native->name);
  // Gives null for a name the library does not declare. The classes whose builtin is set below are
  // used without a check, so their names must stay in the library.
  auto core = [&](std::u16string_view name) { return LibraryClass(name); };
  classes_.methodClosure = core(u"builtin.as$0.MethodClosure");
  classes_.array = core(u"Array");
  classes_.string = core(u"String");
  classes_.number = core(u"Number");
  classes_.intClass = core(u"int");
  classes_.uintClass = core(u"uint");
  classes_.boolean = core(u"Boolean");
  classes_.namespaceClass = core(u"Namespace");
  classes_.qname = core(u"QName");
  classes_.xml = core(u"XML");
  classes_.xmlList = core(u"XMLList");
  classes_.vector = core(u"__AS3__.vec.Vector");
  classes_.object->builtin = BuiltinType::kObject;
  classes_.intClass->builtin = BuiltinType::kInt;
  classes_.uintClass->builtin = BuiltinType::kUInt;
  classes_.number->builtin = BuiltinType::kNumber;
  classes_.boolean->builtin = BuiltinType::kBoolean;
  classes_.string->builtin = BuiltinType::kString;
  // The error classes are indexed by the number of their ErrorType, from 0 to 11. A new type at
  // the end needs this bound raised along with the size of the array.
  for (int type = 0; type < 12; ++type)
    classes_.errors[type] = core(Wide(ErrorClassName(static_cast<ErrorType>(type))));

  // Globals come after the classes, because making their functions and strings needs Function and
  // String to be there.
  std::vector<NativeGlobal> globals;
  GlobalBuilder builder(globals);
  for (DeclareGlobals declare : LibraryGlobals()) declare(builder);
  Traits& traits = *toplevelScript_->traits;
  for (NativeGlobal& global : globals) {
    const auto [package, local] = SplitQualified(global.name);
    const QName name{InternNamespace(Namespace::Kind::kPublic, package), NewString(local)};
    SlotInfo slot;
    slot.name = name;
    slot.constant = true;
    if (global.fn != nullptr) {
      // A function without a package is named like "global/trace", and one with a package like
      // "flash.utils::getTimer".
      FunctionObject* function = NewNativeFunction(global.fn, global.minArgs, global.maxArgs,
                                                   (package.empty() ? u"global/" : package + u"::") + local);
      // The most arguments it takes, or the fewest when there is no upper bound, as for methods
      // without an explicit length.
      function->method->length = global.maxArgs >= 0 ? global.maxArgs : global.minArgs;
      slot.initial = Value(function);
    } else {
      slot.initial = global.hasText ? Value(NewString(global.text)) : global.value;
    }
    const Value initial = slot.initial;
    const std::uint32_t id = traits.AddSlot(slot, 0);
    traits.Bind(name, Binding{Binding::Kind::kConst, id, 0});
    // As for the classes: the slots are resized to the table first, then the value is stored by
    // the slot's index, and the domain learns which script defines the name.
    toplevel_->slots_.resize(traits.slots.size());
    toplevel_->slots_[id] = initial;
    systemDomain_.Define(name, toplevelScript_.get());
  }
}

}  // namespace vela::avm2
