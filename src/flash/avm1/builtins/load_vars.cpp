// LoadVars: variables as form-encoded text, loaded from a file beside the movie. Nothing is sent
// anywhere; sendAndLoad reads the file its url names, as load does.

#include <algorithm>

#include "flash/avm1/builtins/data_loads.h"
#include "flash/avm1/builtins/natives.h"

namespace vela::avm1 {

namespace {

constexpr std::uint16_t kFixed = kDontEnum | kDontDelete;

Value Load(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject() || args.empty()) return Value(false);
  RequestData(vm, self.object, vm.ToString(args[0]));
  return Value(true);
}

Value Send(Vm& vm, const Value&, Args& args) {
  vm.Note("The movie sent data to a web address; nothing was sent.");
  return Value(!args.empty());
}

Value SendAndLoad(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject() || !Arg(args, 1).IsObject()) return Value(false);
  RequestData(vm, args[1].object, vm.ToString(Arg(args, 0)));
  return Value(true);
}

Value Decode(Vm& vm, const Value& self, Args& args) {
  if (args.empty()) return Value(false);
  if (self.IsObject()) DecodeVariables(vm, self.object, vm.ToString(args[0]));
  return Value();
}

Value GetBytesLoaded(Vm& vm, const Value& self, Args&) {
  return self.IsObject() ? vm.GetMember(self.object, "_bytesLoaded") : Value();
}

Value GetBytesTotal(Vm& vm, const Value& self, Args&) {
  return self.IsObject() ? vm.GetMember(self.object, "_bytesTotal") : Value();
}

// The variables in the order for..in visits them, escaped as escape() does.
Value ToString(Vm& vm, const Value& self, Args&) {
  if (!self.IsObject()) return Value("");
  std::vector<std::string> keys = vm.EnumerableKeys(self.object);
  std::reverse(keys.begin(), keys.end());
  std::string text;
  for (const std::string& key : keys) {
    if (!text.empty()) text += '&';
    text += EscapeUrl(key);
    text += '=';
    text += EscapeUrl(vm.ToString(vm.GetMember(self.object, key)));
    vm.Checked(text);
  }
  return Value(text);
}

// What a load hands over: the text decoded into variables, or undefined when it failed.
Value OnData(Vm& vm, const Value& self, Args& args) {
  if (!self.IsObject()) return Value();
  const bool loaded = !Arg(args, 0).IsNullish();
  if (loaded) {
    vm.CallMethodNamed(self, "decode", {args[0]});
    vm.SetMember(self.object, "loaded", Value(true));
  }
  vm.CallMethodNamed(self, "onLoad", {Value(loaded)});
  return Value();
}

Value Nothing(Vm&, const Value&, Args&) { return Value(); }

}  // namespace

void InstallLoadVars(Vm& vm) {
  const BuiltinClass loadVars = DefineClass(vm, {.name = "LoadVars"});
  DefineMembers(
      vm, loadVars.prototype,
      {Method("load", Load, kFixed), Method("send", Send, kFixed), Method("sendAndLoad", SendAndLoad, kFixed),
       Method("decode", Decode, kFixed), Method("getBytesLoaded", GetBytesLoaded, kFixed),
       Method("getBytesTotal", GetBytesTotal, kFixed), Method("toString", ToString, kFixed),
       Constant("contentType", Value("application/x-www-form-urlencoded"), kFixed), Method("onLoad", Nothing, kFixed),
       Method("onData", OnData, kFixed), Method("addRequestHeader", Nothing, kFixed)});
}

}  // namespace vela::avm1
