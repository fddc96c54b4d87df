// The player's own objects: Stage, Key, Mouse and System. A conversion has no window, keyboard
// or pointer, so these report a fixed world: the stage is the movie's frame and never resizes,
// no key is ever down and the mouse never moves.

#include <cmath>

#include "flash/avm1/vm.h"

namespace vela::avm1 {

namespace {

class PlayerObjects {
 public:
  explicit PlayerObjects(Vm& vm) : vm_(vm) {}

  Object* Global(const std::string& name) {
    Object* made = vm_.MakeObject();
    vm_.Global()->Define(vm_.Key(name), name, Value(made), kDontEnum);
    return made;
  }
  void Method(Object* on, const std::string& name, NativeFunction function) {
    on->Define(vm_.Key(name), name, Value(vm_.MakeNative(std::move(function))), kDontEnum);
  }
  // A member read through a getter; `setter` may be empty for a read-only one.
  void Accessor(Object* on, const std::string& name, NativeFunction getter, NativeFunction setter = {}) {
    Property& property = on->Define(vm_.Key(name), name, Value(), kDontEnum | kDontDelete);
    property.getter = vm_.MakeNative(std::move(getter));
    if (setter) property.setter = vm_.MakeNative(std::move(setter));
  }
  void Constant(Object* on, const std::string& name, Value value) {
    on->Define(vm_.Key(name), name, std::move(value), kDontEnum | kDontDelete | kReadOnly);
  }

 private:
  Vm& vm_;
};

Value Nothing(Vm&, Value, std::vector<Value>&) { return Value(); }

void InstallStage(Vm& vm, PlayerObjects& p) {
  Object* stage = p.Global("Stage");
  // scaleMode and align are kept as the script set them; with no window they change nothing.
  stage->Define(vm.Key("scaleMode"), "scaleMode", Value(std::string("showAll")), kDontEnum | kDontDelete);
  stage->Define(vm.Key("align"), "align", Value(std::string("")), kDontEnum | kDontDelete);
  stage->Define(vm.Key("showMenu"), "showMenu", Value(true), kDontEnum | kDontDelete);
  p.Accessor(stage, "width",
             [](Vm& vm, Value, std::vector<Value>&) { return Value(std::round(vm.Stage().Movie().Width() / 20)); });
  p.Accessor(stage, "height",
             [](Vm& vm, Value, std::vector<Value>&) { return Value(std::round(vm.Stage().Movie().Height() / 20)); });
  // Listeners are kept and never called: the stage never resizes.
  MakeBroadcaster(vm, stage);
}

void InstallKey(Vm& vm, PlayerObjects& p) {
  Object* key = p.Global("Key");
  // A conversion has no keyboard: no key is ever down and none was ever pressed.
  p.Method(key, "isDown", [](Vm&, Value, std::vector<Value>&) { return Value(false); });
  p.Method(key, "isToggled", [](Vm&, Value, std::vector<Value>&) { return Value(false); });
  p.Method(key, "getCode", [](Vm&, Value, std::vector<Value>&) { return Value(0); });
  p.Method(key, "getAscii", [](Vm&, Value, std::vector<Value>&) { return Value(0); });
  MakeBroadcaster(vm, key);
  const std::pair<const char*, int> codes[] = {
      {"BACKSPACE", 8}, {"TAB", 9},    {"ENTER", 13}, {"SHIFT", 16}, {"CONTROL", 17}, {"CAPSLOCK", 20},
      {"ESCAPE", 27},   {"SPACE", 32}, {"PGUP", 33},  {"PGDN", 34},  {"END", 35},     {"HOME", 36},
      {"LEFT", 37},     {"UP", 38},    {"RIGHT", 39}, {"DOWN", 40},  {"INSERT", 45},  {"DELETEKEY", 46},
  };
  for (const auto& [name, code] : codes) p.Constant(key, name, Value(code));
}

void InstallMouse(Vm& vm, PlayerObjects& p) {
  // A conversion has no pointer: showing or hiding it changes nothing.
  Object* mouse = p.Global("Mouse");
  p.Method(mouse, "show", [](Vm&, Value, std::vector<Value>&) { return Value(1); });
  p.Method(mouse, "hide", [](Vm&, Value, std::vector<Value>&) { return Value(1); });
  MakeBroadcaster(vm, mouse);
}

void InstallSystem(Vm& vm, PlayerObjects& p) {
  Object* system = p.Global("System");
  Object* capabilities = vm.MakeObject();
  system->Define(vm.Key("capabilities"), "capabilities", Value(capabilities), kDontEnum | kDontDelete);
  // A fixed desktop player of version 8 on Linux, the same on every machine so that a
  // conversion never depends on where it runs.
  const std::pair<const char*, Value> fixed[] = {
      {"version", Value(std::string("LNX 8,0,24,0"))},
      {"os", Value(std::string("Linux"))},
      {"manufacturer", Value(std::string("Adobe Linux"))},
      {"playerType", Value(std::string("StandAlone"))},
      {"language", Value(std::string("en"))},
      {"screenResolutionX", Value(1920)},
      {"screenResolutionY", Value(1080)},
      {"screenDPI", Value(72)},
      {"screenColor", Value(std::string("color"))},
      {"pixelAspectRatio", Value(1)},
      {"hasAudio", Value(true)},
      {"hasMP3", Value(true)},
      {"hasAudioEncoder", Value(false)},
      {"hasVideoEncoder", Value(false)},
      {"hasEmbeddedVideo", Value(true)},
      {"hasStreamingAudio", Value(true)},
      {"hasStreamingVideo", Value(false)},
      {"hasPrinting", Value(false)},
      {"hasAccessibility", Value(false)},
      {"hasScreenBroadcast", Value(false)},
      {"hasScreenPlayback", Value(false)},
      {"isDebugger", Value(false)},
      {"localFileReadDisable", Value(true)},
      {"avHardwareDisable", Value(true)},
      {"windowlessDisable", Value(true)},
  };
  for (const auto& [name, value] : fixed) p.Constant(capabilities, name, value);
  system->Define(vm.Key("useCodepage"), "useCodepage", Value(false), kDontEnum);
  p.Method(system, "setClipboard", [](Vm&, Value, std::vector<Value>&) { return Value(false); });
  p.Method(system, "showSettings", Nothing);
}

}  // namespace

void InstallPlayerObjects(Vm& vm) {
  PlayerObjects p(vm);
  InstallStage(vm, p);
  InstallKey(vm, p);
  InstallMouse(vm, p);
  InstallSystem(vm, p);
}

}  // namespace vela::avm1
