// XML: documents of XMLNode trees, parsed from text or loaded from a file beside the movie.

#include "flash/avm1/builtins/data_loads.h"
#include "flash/avm1/builtins/xml_node.h"

namespace vela::avm1 {

namespace {

// Gives scripts XML documents, which are node objects with an XmlDocument attached as native data.
// NewXml attaches it, and DocumentOf finds it again for the methods that need one. Text comes in
// directly through the constructor or parseXML, or by load and sendAndLoad, which ask RequestData
// for a file. Loaded text goes to onData, which calls parseXML, sets `loaded` and then calls
// onLoad. The ignoreWhite member is read at each parse, so a script has to set it before the text
// is parsed.
bool IgnoreWhite(Vm& vm, Object* document) { return vm.ToBoolean(vm.GetMember(document, "ignoreWhite")); }

// new XML(text): an empty document, or the one the text holds.
Value NewXml(Vm& vm, const Value& self, Args& args) {
  // Only a plain object without native data is made into a document, so calling this again on a
  // document does not replace its contents.
  if (!self.IsObject() || self.object->kind != ObjectKind::Plain || self.object->native) return Value();
  self.object->native = std::make_unique<XmlDocument>();
  // An object fresh from `new` normally has no ignoreWhite of its own, so the prototype's value
  // counts here: false unless a script has changed it.
  if (!Arg(args, 0).IsUndefined()) ParseXml(vm, self.object, vm.ToString(args[0]), IgnoreWhite(vm, self.object));
  return Value();
}

// Only undefined is refused; null is turned into text and makes a node. The node is just returned,
// and nothing here puts it into the document's tree.
Value Create(Vm& vm, const Value& self, Args& args, int type) {
  if (!DocumentOf(self) || Arg(args, 0).IsUndefined()) return Value();
  return Value(MakeXmlNode(vm, type, vm.ToString(args[0])));
}

Value CreateElement(Vm& vm, const Value& self, Args& args) { return Create(vm, self, args, kXmlElement); }

Value CreateTextNode(Vm& vm, const Value& self, Args& args) { return Create(vm, self, args, kXmlText); }

Value ParseXmlMethod(Vm& vm, const Value& self, Args& args) {
  if (!DocumentOf(self) || Arg(args, 0).IsUndefined()) return Value();
  ParseXml(vm, self.object, vm.ToString(args[0]), IgnoreWhite(vm, self.object));
  return Value();
}

Value Load(Vm& vm, const Value& self, Args& args) {
  // Only null is refused here; an undefined address is turned into text and requested.
  if (!DocumentOf(self) || Arg(args, 0).kind == Value::Kind::Null) return Value(false);
  RequestData(vm, self.object, vm.ToString(Arg(args, 0)));
  // True means that the load was asked for, not that it worked; the script learns the outcome from
  // onLoad.
  return Value(true);
}

// The document is not sent anywhere; the file the url names is read into `target`.
Value SendAndLoad(Vm& vm, const Value& self, Args& args) {
  // The target may be any object, not only a document, because the outcome is delivered by calling
  // methods on it by name.
  if (!DocumentOf(self) || Arg(args, 0).kind == Value::Kind::Null || !Arg(args, 1).IsObject()) return Value();
  RequestData(vm, args[1].object, vm.ToString(args[0]));
  return Value();
}

Value Send(Vm& vm, const Value&, Args& args) {
  vm.Note("The movie sent data to a web address; nothing was sent.");
  // The result tells only whether an argument was given.
  return Value(!args.empty());
}

// What a load hands over: the text parsed into the document, or undefined when it failed.
Value OnData(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject()) return Value();
  if (Arg(args, 0).IsUndefined()) {
    // On failure parseXML is not called and `loaded` is not written, so the document keeps
    // whatever it held.
    vm.CallMethodNamed(self, "onLoad", {Value(false)});
    return Value();
  }
  // These are called by name so that a script's own parseXML or onLoad is used. The order matters:
  // onLoad has to find the tree built and `loaded` already true. A script that replaces onData
  // gets the raw text and takes over all of these steps.
  vm.CallMethodNamed(self, "parseXML", {Value(vm.ToString(args[0]))});
  vm.SetMember(self.object, "loaded", Value(true));
  vm.CallMethodNamed(self, "onLoad", {Value(true)});
  return Value();
}

// The count is an ordinary member of the object, which gives undefined while it has not been set.
Value GetBytesLoaded(Vm& vm, const Value& self, Args&) {
  return self.IsObject() ? vm.GetMember(self.object, "_bytesLoaded") : Value();
}

Value GetBytesTotal(Vm& vm, const Value& self, Args&) {
  return self.IsObject() ? vm.GetMember(self.object, "_bytesTotal") : Value();
}

// Stands in for addRequestHeader, so a movie can call it without any effect.
Value Nothing(Vm&, const Value&, Args&) { return Value(); }

// A missing declaration reads as undefined, not as null or an empty string.
Value OptionalText(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

Value GetDocTypeDecl(Vm&, const Value& self, Args&) {
  XmlDocument* document = DocumentOf(self);
  return document ? OptionalText(document->docTypeDecl) : Value();
}

// Writing undefined leaves a declaration as it was.
Value SetDocTypeDecl(Vm& vm, const Value& self, Args& args) {
  XmlDocument* document = DocumentOf(self);
  if (document && !Arg(args, 0).IsUndefined()) document->docTypeDecl = vm.ToString(args[0]);
  return Value();
}

Value GetXmlDecl(Vm&, const Value& self, Args&) {
  XmlDocument* document = DocumentOf(self);
  return document ? OptionalText(document->xmlDecl) : Value();
}

Value SetXmlDecl(Vm& vm, const Value& self, Args& args) {
  XmlDocument* document = DocumentOf(self);
  // Null is not undefined, so writing it stores its text form instead of removing the declaration.
  if (document && !Arg(args, 0).IsUndefined()) document->xmlDecl = vm.ToString(args[0]);
  return Value();
}

Value GetStatus(Vm&, const Value& self, Args&) {
  XmlDocument* document = DocumentOf(self);
  return document ? Value(document->status) : Value();
}

Value SetStatus(Vm& vm, const Value& self, Args& args) {
  XmlDocument* document = DocumentOf(self);
  if (document && !Arg(args, 0).IsUndefined()) document->status = ToInt32(vm.ToNumber(args[0]));
  return Value();
}

}  // namespace

void InstallXml(Vm& vm) {
  Object* prototype = vm.MakeObject();
  // Linking to the node prototype lets a document inherit the members of XMLNode, so it can be
  // used as the root of its own tree.
  prototype->proto = XmlNodePrototype(vm);
  // NewXml is given as `call` because it fills in the `this` it receives and returns undefined,
  // instead of making an object of its own.
  const BuiltinClass xml = DefineClass(vm, {.name = "XML", .call = NewXml, .prototype = prototype});
  DefineMembers(
      vm, xml.prototype,
      {Method("createElement", CreateElement), Method("createTextNode", CreateTextNode),
       Method("parseXML", ParseXmlMethod), Method("load", Load), Method("send", Send),
       Method("sendAndLoad", SendAndLoad), Method("onData", OnData), Method("getBytesLoaded", GetBytesLoaded),
       Method("getBytesTotal", GetBytesTotal), Method("addRequestHeader", Nothing),
       Constant("contentType", Value("application/x-www-form-urlencoded"), kDontEnum),
       Accessor("docTypeDecl", GetDocTypeDecl, SetDocTypeDecl), Constant("ignoreWhite", Value(false), kDontEnum),
       Accessor("status", GetStatus, SetStatus), Accessor("xmlDecl", GetXmlDecl, SetXmlDecl)});
}

}  // namespace vela::avm1
