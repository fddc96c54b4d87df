// AsBroadcaster: objects that keep listeners in `_listeners` and call a method of each of them
// by name. Stage, Key and Mouse are broadcasters whose events never come.

#include "flash/avm1/builtins/broadcaster.h"

namespace vela::avm1 {

namespace {

// Looks the list up by name on each call, so a script that replaces `_listeners` changes what the
// methods work on. A receiver that is no object gives undefined, which the callers take as having
// no list.
Value Listeners(Vm& vm, const Value& self) {
  return self.IsObject() ? vm.GetMember(self.object, "_listeners") : Value();
}

// The length comes from a script-visible member and can be anything. NaN, zero, negatives and
// values from 1e7 up count as an empty list, which also keeps the cast to int in range; 2.9 is cut
// to 2.
int Length(Vm& vm, Object* list) {
  const double length = vm.ToNumber(vm.GetMember(list, "length"));
  return length > 0 && length < 1e7 ? static_cast<int>(length) : 0;
}

// Answers true in every case, even when there is no list and nothing was added.
Value AddListener(Vm& vm, const Value& self, Args& args) {
  const Value listener = Arg(args, 0);
  const Value list = Listeners(vm, self);
  if (!list.IsObject()) return Value(true);
  // A listener already there is not added twice.
  for (int i = 0, count = Length(vm, list.object); i < count; ++i) {
    const std::string index = std::to_string(i);
    if (vm.LooseEquals(vm.GetMember(list.object, index), listener)) {
      // Loose equality can match a value that is not identical, so the slot takes the one just
      // passed while keeping its place in the order.
      vm.SetMember(list.object, index, listener);
      return Value(true);
    }
  }
  vm.CallMethodNamed(list, "push", {listener});
  return Value(true);
}

Value RemoveListener(Vm& vm, const Value& self, Args& args) {
  const Value listener = Arg(args, 0);
  const Value list = Listeners(vm, self);
  if (!list.IsObject()) return Value(false);
  for (int i = 0, count = Length(vm, list.object); i < count; ++i) {
    if (vm.LooseEquals(vm.GetMember(list.object, std::to_string(i)), listener)) {
      // Splicing closes the gap, so the later listeners move down one index. Only the first match
      // goes, and returning at once means the count read before the loop is not used after the
      // list has shrunk.
      vm.CallMethodNamed(list, "splice", {Value(i), Value(1)});
      return Value(true);
    }
  }
  return Value(false);
}

Value BroadcastMessage(Vm& vm, const Value& self, Args& args) {
  // Only a missing name sends nothing: undefined is the name "undefined".
  if (args.empty()) return Value();
  const std::string name = vm.ToString(args[0]);
  // The name is dropped and the remaining arguments go unchanged to each listener. `args` holds at
  // least one entry here because of the check above.
  const std::vector<Value> rest(args.begin() + 1, args.end());
  const Value list = Listeners(vm, self);
  if (list.IsObject()) {
    // The length is read once, before the first call, so a listener appended by a handler waits
    // for the next broadcast. Entries that are not objects are passed over.
    for (int i = 0, count = Length(vm, list.object); i < count; ++i) {
      const Value listener = vm.GetMember(list.object, std::to_string(i));
      if (listener.IsObject()) vm.CallMethodNamed(listener, name, rest);
    }
  }
  return Value(true);
}

Value Initialize(Vm& vm, const Value&, Args& args) {
  if (!args.empty() && args[0].IsObject()) MakeBroadcaster(vm, args[0].object);
  return Value();
}

}  // namespace

// The three functions are fetched from the builtin table, so `InstallBroadcaster` has to have
// filled it first. Only the `_listeners` array is made anew for each target; sharing it would mix
// the listeners of different broadcasters.
void MakeBroadcaster(Vm& vm, Object* target) {
  if (target == nullptr) return;
  // Every broadcaster shares the one set of methods.
  const std::uint16_t flags = kDontEnum | kDontDelete;
  DefineMembers(vm, target,
                {Constant("broadcastMessage", Value(vm.Builtin(BuiltinId::BroadcastMessage)), flags),
                 Constant("addListener", Value(vm.Builtin(BuiltinId::AddListener)), flags),
                 Constant("removeListener", Value(vm.Builtin(BuiltinId::RemoveListener)), flags),
                 Constant("_listeners", Value(vm.MakeArray()), flags)});
}

void InstallBroadcaster(Vm& vm) {
  // These entries are stored before anything else because the class members below, and later
  // `MakeBroadcaster`, read them back. That way the same function objects appear on
  // `AsBroadcaster` and on its targets.
  vm.SetBuiltin(BuiltinId::AddListener, vm.MakeNative(AddListener));
  vm.SetBuiltin(BuiltinId::RemoveListener, vm.MakeNative(RemoveListener));
  vm.SetBuiltin(BuiltinId::BroadcastMessage, vm.MakeNative(BroadcastMessage));
  const BuiltinClass broadcaster = DefineClass(vm, {.name = "AsBroadcaster", .backLink = false});
  const std::uint16_t flags = kDontEnum | kDontDelete;
  DefineMembers(vm, broadcaster.constructor,
                {Method("initialize", Initialize, flags),
                 Constant("addListener", Value(vm.Builtin(BuiltinId::AddListener)), flags),
                 Constant("removeListener", Value(vm.Builtin(BuiltinId::RemoveListener)), flags),
                 Constant("broadcastMessage", Value(vm.Builtin(BuiltinId::BroadcastMessage)), flags)});
}

}  // namespace vela::avm1
