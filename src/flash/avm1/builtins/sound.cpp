// Sound: attachSound, start, stop, setVolume and getVolume over the movie's sound track. A Sound
// object made for a clip controls the whole movie's sound, as one made without a clip does.

#include <algorithm>
#include <cmath>
#include <optional>

#include "flash/avm1/builtin_class.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

namespace {

class SoundObject : public Object {
 public:
  std::optional<std::uint16_t> sound;
  double volume = 100;
};

SoundObject* AsSound(const Value& self) { return self.IsObject() ? dynamic_cast<SoundObject*>(self.object) : nullptr; }

// The constructor makes objects of the first prototype even after scripts replace Sound.prototype.
Value NewSound(Vm& vm, const Value&, Args&) {
  return Value(static_cast<Object*>(vm.MakeOf<SoundObject>(vm.Builtin(BuiltinId::SoundPrototype))));
}

Value AttachSound(Vm& vm, const Value& self, Args& args) {
  SoundObject* sound = AsSound(self);
  ScriptSounds* sounds = vm.Host().sounds;
  if (sound == nullptr || sounds == nullptr) return Value();
  // An unknown name leaves the sound attached before.
  if (const auto id = sounds->IdOfName(vm.ToString(Arg(args, 0)))) sound->sound = id;
  return Value();
}

Value Start(Vm& vm, const Value& self, Args& args) {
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
}

Value Stop(Vm& vm, const Value& self, Args& args) {
  ScriptSounds* sounds = vm.Host().sounds;
  if (AsSound(self) == nullptr || sounds == nullptr) return Value();
  if (args.empty()) {
    sounds->StopAll();
  } else if (const auto id = sounds->IdOfName(vm.ToString(args[0]))) {
    sounds->Stop(*id);
  }
  return Value();
}

Value SetVolume(Vm& vm, const Value& self, Args& args) {
  SoundObject* sound = AsSound(self);
  if (sound == nullptr) return Value();
  const double volume = vm.ToNumber(Arg(args, 0));
  if (!std::isfinite(volume)) return Value();
  sound->volume = volume;
  if (ScriptSounds* sounds = vm.Host().sounds) sounds->SetVolume(volume);
  return Value();
}

Value GetVolume(Vm&, const Value& self, Args&) {
  const SoundObject* sound = AsSound(self);
  return sound ? Value(sound->volume) : Value();
}

}  // namespace

void InstallSound(Vm& vm) {
  const BuiltinClass sound =
      DefineClass(vm, {.name = "Sound", .construct = NewSound, .keepPrototype = BuiltinId::SoundPrototype});
  DefineMembers(vm, sound.prototype,
                {Method("attachSound", AttachSound), Method("start", Start), Method("stop", Stop),
                 Method("setVolume", SetVolume), Method("getVolume", GetVolume)});
}

}  // namespace vela::avm1
