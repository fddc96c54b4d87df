// Namespace: a namespace as a value (its URI and an optional prefix).

#include "flash/avm2/lib/natives.h"

namespace vela::avm2 {

namespace {

Object* MakeNamespace(Vm& vm, ClassObject* of) {
  // Starts with the public namespace, so ns is already set before NamespaceInit runs; the uri
  // getter follows that pointer without a test.
  return vm.Make<NamespaceObject>(of, of->instanceTraits.get(), of->prototype, vm.PublicNamespace());
}

NamespaceObject* AsNamespace(Vm& vm, const Value& self) {
  return ThisAs<NamespaceObject>(vm, self, ObjectKind::kNamespace, u"Namespace");
}

// new Namespace(), new Namespace(uri), new Namespace(prefix, uri).
Value NamespaceInit(Vm& vm, const Value& self, Args args) {
  NamespaceObject* made = AsNamespace(vm, self);
  // new Namespace(uri) or new Namespace(prefix, uri); arguments past two are left alone.
  const Value last = args.empty() ? Value() : args.size() == 1 ? args[0] : args[1];
  std::u16string uri;
  if (last.IsObject() && last.AsObject()->Kind() == ObjectKind::kNamespace) {
    const auto* other = static_cast<NamespaceObject*>(last.AsObject());
    uri = other->ns->uri;
    // Only a lone namespace argument hands over its prefix. With two arguments the first one gives
    // the prefix, below.
    if (args.size() == 1) made->prefix = other->prefix;
  } else if (!args.empty()) {
    uri = vm.ToText(last);
  }
  // With no arguments uri is still empty here, which gives the public namespace with an empty URI.
  made->ns = vm.InternNamespace(Namespace::Kind::kPublic, uri);
  if (args.size() >= 2) {
    made->prefix = Value(vm.ToString(args[0]));
  } else if (args.size() == 1 && uri.empty()) {
    made->prefix = Value(vm.Strings().empty);
  }
  return Value();
}

Value NamespaceCall(Vm& vm, const Value& klass, Args args) {
  // Calling Namespace on a single namespace returns that same object, not a copy; anything else
  // constructs a new one.
  if (args.size() == 1 && args[0].IsObject() && args[0].AsObject()->Kind() == ObjectKind::kNamespace) return args[0];
  return vm.Construct(klass, args);
}

Value Uri(Vm& vm, const Value& self, Args) { return Value(AsNamespace(vm, self)->ns->uriString); }

Value Prefix(Vm& vm, const Value& self, Args) { return AsNamespace(vm, self)->prefix; }

}  // namespace

// toString and valueOf share the uri getter's function, so the prefix never shows in the text.
void DeclareNamespace(ClassBuilder& c) {
  c.Final()
      .Allocate(MakeNamespace)
      .Init(NamespaceInit, 0, -1)
      .Call(NamespaceCall)
      .Getter("uri", Uri)
      .Getter("prefix", Prefix)
      .Method("toString", Uri, 0, 0)
      .Method("valueOf", Uri, 0, 0)
      .Constant("length", Value::Int(2));
}

}  // namespace vela::avm2
