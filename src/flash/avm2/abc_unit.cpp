/*
 * Turns a parsed ABC file into the machine's own values and keeps the table that tells which
 * script defines a name. The AbcUnit constructor works through the pool in the order its parts
 * depend on each other: strings, namespaces, namespace sets, multinames, then methods, since a
 * later step indexes the tables of the earlier ones. The new tables keep the file's indexes, so an
 * index read from the file fits them unchanged. Classes, resolved types and script globals start
 * empty and are filled in while scripts run, and Trace marks them for the collector. Domain looks
 * in its parent before its own table.
 */
#include "flash/avm2/abc_unit.h"

#include "flash/avm2/code.h"
#include "flash/avm2/domain.h"
#include "flash/avm2/vm.h"
#include "flash/format/utf16_text.h"

namespace vela::avm2 {

namespace {

Namespace::Kind KindOf(abc::NamespaceKind kind) {
  switch (kind) {
    case abc::NamespaceKind::kPrivate:
      return Namespace::Kind::kPrivate;
    case abc::NamespaceKind::kPackageInternal:
      return Namespace::Kind::kPackageInternal;
    case abc::NamespaceKind::kProtected:
      return Namespace::Kind::kProtected;
    case abc::NamespaceKind::kExplicit:
      return Namespace::Kind::kExplicit;
    case abc::NamespaceKind::kStaticProtected:
      return Namespace::Kind::kStaticProtected;
    // Plain and package namespaces both become public, so the two kinds with the same URI ask
    // InternNamespace for the same thing.
    case abc::NamespaceKind::kNamespace:
    case abc::NamespaceKind::kPackage:
      break;
  }
  return Namespace::Kind::kPublic;
}

}  // namespace

// ---- Method

Method::Method(AbcUnit* unit, std::uint32_t index) : unit(unit), index(index) {}

// A native method has its name from the start; named is set so that binding it as a trait does not
// rename it.
Method::Method(NativeFn native, int minArgs, int maxArgs, std::u16string name)
    : native(native), minArgs(minArgs), maxArgs(maxArgs), displayName(std::move(name)), named(true) {}

Method::~Method() = default;

bool Method::NeedsRest() const { return (flags & abc::kNeedRest) != 0; }
bool Method::NeedsArguments() const { return (flags & abc::kNeedArguments) != 0; }
bool Method::NeedsActivation() const { return (flags & abc::kNeedActivation) != 0; }

// ---- AbcUnit

AbcUnit::AbcUnit(Vm& vm, abc::AbcFile file, Domain* domain) : file_(std::move(file)), domain_(domain) {
  strings_.reserve(file_.strings.size());
  for (const std::string& text : file_.strings) strings_.push_back(vm.NewString(Utf16(text)));
  // Index 0 is "no namespace"; as a type or trait name it does not occur.
  namespaces_.push_back(vm.PublicNamespace());
  // Index 0 was pushed above, so the pool's entries start at 1 and the indexes stay aligned.
  for (std::size_t i = 1; i < file_.namespaces.size(); ++i) {
    const abc::NamespaceInfo& ns = file_.namespaces[i];
    const std::u16string uri = strings_[ns.name]->text();
    // A private namespace is made anew for its pool entry, so two with the same URI stay apart.
    // The other kinds are interned, which matters because FindText and Define compare namespaces
    // by address.
    namespaces_.push_back(ns.kind == abc::NamespaceKind::kPrivate ? vm.NewPrivateNamespace(uri)
                                                                  : vm.InternNamespace(KindOf(ns.kind), uri));
  }
  // The sets have to be complete before the multinames are made: a multiname keeps a pointer into
  // sets_, and a later push_back could move the elements.
  sets_.reserve(file_.nsSets.size());
  for (const std::vector<std::uint32_t>& set : file_.nsSets) {
    NamespaceSet made;
    for (std::uint32_t ns : set) made.push_back(namespaces_[ns]);
    sets_.push_back(std::move(made));
  }
  multinames_.reserve(file_.multinames.size());
  for (std::size_t i = 0; i < file_.multinames.size(); ++i) {
    const abc::MultinameInfo& info = file_.multinames[i];
    Multiname name;
    name.attribute = info.Attribute();
    switch (info.kind) {
      case abc::MultinameKind::kQName:
      case abc::MultinameKind::kQNameA:
        name.ns = namespaces_[info.ns];
        // Name index 0 becomes a null name, not the pool's string 0. BuiltinOf answers kClass for
        // it and Domain::Find has no entry to offer.
        name.name = info.name ? strings_[info.name] : nullptr;
        break;
      case abc::MultinameKind::kRTQName:
      case abc::MultinameKind::kRTQNameA:
        // The namespace comes from the operand stack at run time, so ns and set both stay null
        // here.
        name.name = info.name ? strings_[info.name] : nullptr;
        break;
      case abc::MultinameKind::kMultiname:
      case abc::MultinameKind::kMultinameA:
        name.name = info.name ? strings_[info.name] : nullptr;
        name.set = &sets_[info.nsSet];
        break;
      case abc::MultinameKind::kMultinameL:
      case abc::MultinameKind::kMultinameLA:
        name.set = &sets_[info.nsSet];
        break;
      case abc::MultinameKind::kTypeName: {
        // The base's name, with the parameters kept by index.
        const abc::MultinameInfo& base = file_.multinames[info.base];
        // The base is read from the file, not from multinames_, because its index may be higher
        // than i and not made yet.
        name.ns = base.kind == abc::MultinameKind::kQName ? namespaces_[base.ns] : nullptr;
        name.name = base.name ? strings_[base.name] : nullptr;
        // The entry's own index marks it as a parameterised type. ResolveType uses it to get back
        // to the base and the parameters.
        name.typeName = static_cast<std::uint32_t>(i);
        break;
      }
      case abc::MultinameKind::kRTQNameL:
      case abc::MultinameKind::kRTQNameLA:
        break;
    }
    // Entry 0 stays empty whatever the file holds there, so a typeName of 0 can mean "not
    // parameterised".
    if (i == 0) name = Multiname{};
    multinames_.push_back(name);
  }
  methods_.reserve(file_.methods.size());
  for (std::uint32_t i = 0; i < file_.methods.size(); ++i) {
    const abc::MethodInfo& info = file_.methods[i];
    auto method = std::make_unique<Method>(this, i);
    method->flags = info.flags;
    method->returnTypeName = info.returnType;
    method->returnBuiltin = BuiltinOf(info.returnType);
    // The body points into file_, which the unit owns. A negative index means no body, which
    // Prepare reports as a verify error when the method is called.
    method->body = info.body >= 0 ? &file_.bodies[info.body] : nullptr;
    // With three parameters of which one is optional, minArgs is 2, maxArgs is 3 and firstOptional
    // is 2, so parameter 2 takes optional[0]. A method that takes a rest or arguments array gets
    // maxArgs -1, no upper limit.
    method->minArgs = static_cast<int>(info.paramTypes.size() - info.optional.size());
    method->maxArgs =
        (info.flags & (abc::kNeedRest | abc::kNeedArguments)) ? -1 : static_cast<int>(info.paramTypes.size());
    const std::size_t firstOptional = info.paramTypes.size() - info.optional.size();
    for (std::size_t p = 0; p < info.paramTypes.size(); ++p) {
      ParamInfo param;
      param.typeName = info.paramTypes[p];
      param.builtin = BuiltinOf(info.paramTypes[p]);
      if (p >= firstOptional) {
        param.optional = true;
        param.initial = ConstantValue(info.optional[p - firstOptional]);
      }
      method->params.push_back(param);
    }
    // This name is provisional: named is not set here, so BindTraits can still put the holder's
    // name in front.
    method->displayName = info.name ? strings_[info.name]->text() : std::u16string();
    methods_.push_back(std::move(method));
  }
  // Both tables are sized now and hold null until NewClass stores a class or a type is resolved.
  classes_.resize(file_.instances.size(), nullptr);
  typeCache_.resize(file_.multinames.size(), nullptr);
  for (std::uint32_t i = 0; i < file_.scripts.size(); ++i) {
    auto script = std::make_unique<Script>();
    script->unit = this;
    script->index = i;
    scripts_.push_back(std::move(script));
  }
}

AbcUnit::~AbcUnit() = default;

Value AbcUnit::ConstantValue(const abc::ConstantValue& constant) const {
  switch (constant.kind) {
    case abc::kConstUtf8:
      return Value(strings_[constant.index]);
    case abc::kConstInt:
      return Value::Int(file_.ints[constant.index]);
    case abc::kConstUInt:
      return Value::UInt(file_.uints[constant.index]);
    case abc::kConstDouble:
      return Value::Number(file_.doubles[constant.index]);
    case abc::kConstFalse:
      return Value::Bool(false);
    case abc::kConstTrue:
      return Value::Bool(true);
    case abc::kConstNull:
      return Value::Null();
    default:
      // Namespaces as default values are left to the code that asks for them.
      return Value();
  }
}

// Runs while the constructor is still making methods, so it may rely on multinames_ but not on
// classes or the domain.
BuiltinType AbcUnit::BuiltinOf(std::uint32_t multiname) const {
  if (multiname == 0) return BuiltinType::kAny;
  const Multiname& name = multinames_[multiname];
  if (name.name == nullptr || name.typeName != 0) return BuiltinType::kClass;
  // Only names of the public namespace (or a set holding it) are the built-in types.
  if (name.ns != nullptr ? !name.ns->IsPublic() : !name.HasPublic()) return BuiltinType::kClass;
  const std::u16string_view text = name.name->view();
  if (text == u"int") return BuiltinType::kInt;
  if (text == u"uint") return BuiltinType::kUInt;
  if (text == u"Number") return BuiltinType::kNumber;
  if (text == u"Boolean") return BuiltinType::kBoolean;
  if (text == u"String") return BuiltinType::kString;
  if (text == u"Object") return BuiltinType::kObject;
  if (text == u"void") return BuiltinType::kVoid;
  if (text == u"*") return BuiltinType::kAny;
  return BuiltinType::kClass;
}

// Entries of classes_ and typeCache_ that are not filled yet are null and go to Mark as they are.
// Parameter and return types are marked because calls cache the resolved class in the method.
void AbcUnit::Trace(Tracer& tracer) const {
  for (String* s : strings_) tracer.Mark(s);
  for (ClassObject* c : classes_) tracer.Mark(c);
  for (ClassObject* c : typeCache_) tracer.Mark(c);
  for (const auto& script : scripts_) {
    tracer.Mark(script->global);
    if (script->traits) script->traits->Trace(tracer);
  }
  for (const auto& method : methods_) {
    for (const ParamInfo& param : method->params) {
      tracer.Mark(param.type);
      tracer.Mark(param.initial);
    }
    tracer.Mark(method->returnType);
    if (method->activationTraits) method->activationTraits->Trace(tracer);
  }
}

// ---- Domain

Script* Domain::Find(const Multiname& name) const {
  // The parent goes first, so a definition there hides one of the same name in this domain.
  if (parent_ != nullptr) {
    if (Script* found = parent_->Find(name)) return found;
  }
  if (name.name == nullptr) return nullptr;
  const auto found = names_.find(NameKey::Of(name.name));
  if (found == names_.end()) return nullptr;
  // Several namespaces of a set may match; the entry defined first wins, not the first namespace
  // of the set.
  for (const Entry& entry : found->second) {
    if (name.Matches(entry.name.ns)) return entry.script;
  }
  return nullptr;
}

Script* Domain::Find(const String* name, const Namespace* ns) const { return FindText(name->view(), ns); }

// Takes one exact namespace, compared by address, where Find accepts whatever the multiname
// matches.
Script* Domain::FindText(std::u16string_view name, const Namespace* ns) const {
  if (parent_ != nullptr) {
    if (Script* found = parent_->FindText(name, ns)) return found;
  }
  const auto found = names_.find(NameKey::Of(name));
  if (found == names_.end()) return nullptr;
  for (const Entry& entry : found->second) {
    if (entry.name.ns == ns) return entry.script;
  }
  return nullptr;
}

void Domain::Define(const QName& name, Script* script) {
  std::vector<Entry>& entries = names_[NameKey::Of(name.name)];
  // The first definition of a name in a namespace stays; a later script defining it again is
  // ignored. The parent is not checked here, as lookups ask it first anyway.
  for (const Entry& entry : entries) {
    if (entry.name.ns == name.ns) return;
  }
  entries.push_back({name, script});
}

bool Multiname::HasPublic() const {
  if (ns != nullptr) return ns->IsPublic();
  if (set != nullptr) {
    for (const Namespace* n : *set) {
      if (n->IsPublic()) return true;
    }
    return false;
  }
  // With neither a namespace nor a set, as in run-time names, nothing rules the public namespace
  // out.
  return true;
}

}  // namespace vela::avm2
