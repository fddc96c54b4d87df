// The player's own objects: Stage, Key, Mouse and System. A conversion has no window, keyboard
// or pointer, so these report a fixed world: the stage is the root movie's frame and never resizes,
// no key is ever down and the mouse never moves.

#include <cmath>

#include "flash/avm1/builtins/broadcaster.h"

namespace vela::avm1 {

namespace {

constexpr std::uint16_t kFixed = kDontEnum | kDontDelete;

// The frame of the movie at the root: a movie loaded in its place brings its own.
const Timeline* RootMovie(Vm& vm) {
  const DisplayContainer* root = vm.Stage().RootClip().children.get();
  return root != nullptr && root->timeline != nullptr && root->timeline->width > 0 ? root->timeline : nullptr;
}

Value GetWidth(Vm& vm, const Value&, Args&) {
  const Timeline* movie = RootMovie(vm);
  return Value(std::round((movie ? movie->width : vm.Stage().Movie().Width()) / 20));
}

Value GetHeight(Vm& vm, const Value&, Args&) {
  const Timeline* movie = RootMovie(vm);
  return Value(std::round((movie ? movie->height : vm.Stage().Movie().Height()) / 20));
}

Value IsDown(Vm&, const Value&, Args&) { return Value(false); }

Value IsToggled(Vm&, const Value&, Args&) { return Value(false); }

Value GetCode(Vm&, const Value&, Args&) { return Value(0); }

Value GetAscii(Vm&, const Value&, Args&) { return Value(0); }

Value Show(Vm&, const Value&, Args&) { return Value(1); }

Value Hide(Vm&, const Value&, Args&) { return Value(1); }

Value SetClipboard(Vm&, const Value&, Args&) { return Value(false); }

Value Nothing(Vm&, const Value&, Args&) { return Value(); }

// There is no input method: it stays off, and asking it for anything fails.
Value Fails(Vm&, const Value&, Args&) { return Value(false); }

Value Succeeds(Vm&, const Value&, Args&) { return Value(true); }

Value ConversionMode(Vm&, const Value&, Args&) { return Value("KOREAN"); }

// System.IME: a broadcaster with the names of the conversion modes.
Object* MakeInputMethod(Vm& vm) {
  Object* ime = vm.MakeObject();
  MakeBroadcaster(vm, ime);
  const std::uint16_t fixed = kFixed | kReadOnly;
  for (const char* mode : {"UNKNOWN", "KOREAN", "JAPANESE_KATAKANA_HALF", "JAPANESE_KATAKANA_FULL", "JAPANESE_HIRAGANA",
                           "CHINESE", "ALPHANUMERIC_HALF", "ALPHANUMERIC_FULL"}) {
    DefineMembers(vm, ime, {Constant(mode, Value(mode), fixed)});
  }
  DefineMembers(vm, ime,
                {Method("getEnabled", Fails, fixed), Method("setEnabled", Fails, fixed),
                 Method("getConversionMode", ConversionMode, fixed), Method("setConversionMode", Fails, fixed),
                 Method("setCompositionString", Fails, fixed), Method("doConversion", Succeeds, fixed)});
  return ime;
}

void InstallStage(Vm& vm) {
  Object* stage = DefineObject(vm, "Stage");
  // scaleMode and align are kept as the script set them; with no window they change nothing.
  DefineMembers(vm, stage,
                {Constant("scaleMode", Value("showAll"), kFixed), Constant("align", Value(""), kFixed),
                 Constant("showMenu", Value(true), kFixed), Accessor("width", GetWidth, nullptr, kFixed),
                 Accessor("height", GetHeight, nullptr, kFixed)});
  // Listeners are kept and never called: the stage never resizes.
  MakeBroadcaster(vm, stage);
}

// A conversion has no keyboard: no key is ever down and none was ever pressed.
void InstallKey(Vm& vm) {
  Object* key = DefineObject(vm, "Key");
  DefineMembers(vm, key,
                {Method("isDown", IsDown), Method("isToggled", IsToggled), Method("getCode", GetCode),
                 Method("getAscii", GetAscii)});
  MakeBroadcaster(vm, key);
  DefineMembers(vm, key,
                {Constant("BACKSPACE", Value(8)), Constant("TAB", Value(9)), Constant("ENTER", Value(13)),
                 Constant("SHIFT", Value(16)), Constant("CONTROL", Value(17)), Constant("CAPSLOCK", Value(20)),
                 Constant("ESCAPE", Value(27)), Constant("SPACE", Value(32)), Constant("PGUP", Value(33)),
                 Constant("PGDN", Value(34)), Constant("END", Value(35)), Constant("HOME", Value(36)),
                 Constant("LEFT", Value(37)), Constant("UP", Value(38)), Constant("RIGHT", Value(39)),
                 Constant("DOWN", Value(40)), Constant("INSERT", Value(45)), Constant("DELETEKEY", Value(46))});
}

// A conversion has no pointer: showing or hiding it changes nothing.
void InstallMouse(Vm& vm) {
  Object* mouse = DefineObject(vm, "Mouse");
  DefineMembers(vm, mouse, {Method("show", Show), Method("hide", Hide)});
  MakeBroadcaster(vm, mouse);
}

void InstallSystem(Vm& vm) {
  Object* system = DefineObject(vm, "System");
  Object* capabilities = vm.MakeObject();
  DefineMembers(vm, system, {Constant("capabilities", Value(capabilities), kFixed)});
  // A fixed desktop player of version 8 on Linux, the same on every machine so that a
  // conversion never depends on where it runs.
  DefineMembers(vm, capabilities,
                {Constant("version", Value(std::string("LNX 8,0,24,0"))),
                 Constant("os", Value(std::string("Linux"))),
                 Constant("manufacturer", Value(std::string("Adobe Linux"))),
                 Constant("playerType", Value(std::string("StandAlone"))),
                 Constant("language", Value(std::string("en"))),
                 Constant("screenResolutionX", Value(1920)),
                 Constant("screenResolutionY", Value(1080)),
                 Constant("screenDPI", Value(72)),
                 Constant("screenColor", Value(std::string("color"))),
                 Constant("pixelAspectRatio", Value(1)),
                 Constant("hasAudio", Value(true)),
                 Constant("hasMP3", Value(true)),
                 Constant("hasAudioEncoder", Value(false)),
                 Constant("hasVideoEncoder", Value(false)),
                 Constant("hasEmbeddedVideo", Value(true)),
                 Constant("hasStreamingAudio", Value(true)),
                 Constant("hasStreamingVideo", Value(false)),
                 Constant("hasPrinting", Value(false)),
                 Constant("hasAccessibility", Value(false)),
                 Constant("hasScreenBroadcast", Value(false)),
                 Constant("hasScreenPlayback", Value(false)),
                 Constant("isDebugger", Value(false)),
                 Constant("localFileReadDisable", Value(true)),
                 Constant("avHardwareDisable", Value(true)),
                 Constant("windowlessDisable", Value(true))});
  DefineMembers(vm, system,
                {Constant("useCodepage", Value(false), kDontEnum), Method("setClipboard", SetClipboard),
                 Method("showSettings", Nothing), Constant("IME", Value(MakeInputMethod(vm)), kFixed)});
}

}  // namespace

void InstallPlayerObjects(Vm& vm) {
  InstallStage(vm);
  InstallKey(vm);
  InstallMouse(vm);
  InstallSystem(vm);
}

}  // namespace vela::avm1
