// Sound: attachSound, start, stop, setVolume and getVolume over the movie's sound track. A Sound
// object made for a clip controls the whole movie's sound, as one made without a clip does.

#include <algorithm>
#include <cmath>
#include <optional>

#include "flash/avm1/vm.h"

namespace vela::avm1 {

namespace {

class SoundObject : public Object {
 public:
  std::optional<std::uint16_t> sound;
  double volume = 100;
};

SoundObject* AsSound(const Value& self) { return self.IsObject() ? dynamic_cast<SoundObject*>(self.object) : nullptr; }

}  // namespace

void InstallSound(Vm& vm) {
  Object* proto = vm.MakeObject();
  FunctionObject* constructor = vm.MakeNative([](Vm&, Value, std::vector<Value>&) { return Value(); });
  // The constructor makes objects of this prototype even after scripts replace
  // Sound.prototype, so it is kept alive.
  vm.SetBuiltin("Sound.prototype", proto);
  constructor->construct = [proto](Vm& vm, Value, std::vector<Value>&) {
    return Value(static_cast<Object*>(vm.MakeOf<SoundObject>(proto)));
  };
  constructor->Define(vm.Key("prototype"), "prototype", Value(proto), kDontEnum | kDontDelete);
  proto->Define(vm.Key("constructor"), "constructor", Value(constructor), kDontEnum);
  vm.Global()->Define(vm.Key("Sound"), "Sound", Value(constructor), kDontEnum);

  auto method = [&](const std::string& name, NativeFunction function) {
    proto->Define(vm.Key(name), name, Value(vm.MakeNative(std::move(function))), kDontEnum);
  };
  method("attachSound", [](Vm& vm, Value self, std::vector<Value>& args) {
    SoundObject* sound = AsSound(self);
    ScriptSounds* sounds = vm.Host().sounds;
    if (sound == nullptr || sounds == nullptr) return Value();
    // An unknown name leaves the sound attached before.
    if (const auto id = sounds->IdOfName(vm.ToString(Arg(args, 0)))) sound->sound = id;
    return Value();
  });
  method("start", [](Vm& vm, Value self, std::vector<Value>& args) {
    SoundObject* sound = AsSound(self);
    ScriptSounds* sounds = vm.Host().sounds;
    if (sound == nullptr || sounds == nullptr || !sound->sound) return Value();
    double offset = args.empty() ? 0 : vm.ToNumber(args[0]);
    if (!std::isfinite(offset) || offset < 0) offset = 0;
    const double loops = args.size() > 1 ? vm.ToNumber(args[1]) : 1;
    // Loop counts are 16 bits in the movie's own sound records too.
    const int count = std::isfinite(loops) && loops >= 1 ? static_cast<int>(std::min(loops, 65535.0)) : 1;
    sounds->Start(*sound->sound, offset, count);
    return Value();
  });
  method("stop", [](Vm& vm, Value self, std::vector<Value>& args) {
    ScriptSounds* sounds = vm.Host().sounds;
    if (AsSound(self) == nullptr || sounds == nullptr) return Value();
    if (args.empty()) {
      sounds->StopAll();
    } else if (const auto id = sounds->IdOfName(vm.ToString(args[0]))) {
      sounds->Stop(*id);
    }
    return Value();
  });
  method("setVolume", [](Vm& vm, Value self, std::vector<Value>& args) {
    SoundObject* sound = AsSound(self);
    if (sound == nullptr) return Value();
    const double volume = vm.ToNumber(Arg(args, 0));
    if (!std::isfinite(volume)) return Value();
    sound->volume = volume;
    if (ScriptSounds* sounds = vm.Host().sounds) sounds->SetVolume(volume);
    return Value();
  });
  method("getVolume", [](Vm&, Value self, std::vector<Value>&) {
    const SoundObject* sound = AsSound(self);
    return sound ? Value(sound->volume) : Value();
  });
}

}  // namespace vela::avm1
