/*
 * Loads text files for scripts in two steps: a request only queues a delivery with vm.Later, and
 * the file is read when that delivery runs. Variables go through DeliverVariables, which decodes
 * them onto the target and then tells a clip through onData and its data events. LoadVars and XML
 * data go through DeliverToObject, which passes the whole text to the target's onData. Both turn
 * the bytes into UTF-8 with TextOfFile, whose reading depends on byte-order marks,
 * System.useCodepage and the movie's version.
 */
#include "flash/avm1/builtins/data_loads.h"

#include "flash/avm1/builtins/code_pages.h"
#include "flash/movie/script_runtime.h"

namespace vela::avm1 {

namespace {

// A member the player keeps on the object itself, out of for..in and delete.
void SetHidden(Vm& vm, Object* object, const char* name, Value value) {
  // An own property is overwritten in place and keeps its flags, and one that is found elsewhere
  // goes through an ordinary set. Only a name not found at all is defined with the hiding flags.
  if (Property* own = object->Own(vm.Key(name))) {
    own->value = std::move(value);
  } else if (vm.HasProperty(object, name)) {
    vm.SetMember(object, name, std::move(value));
  } else {
    object->Define(vm.Key(name), name, std::move(value), kDontEnum | kDontDelete);
  }
}

// Gives 0 to 15, or -1 for a character that is no hex digit, which FormUnescape tests for before
// it combines two.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One name or value of form-encoded text: + is a space, %XX a byte.
std::string FormUnescape(std::string_view text) {
  // A % without two hex digits after it stays as it stands: "%41" becomes "A", while "%2" and
  // "%zz" come out unchanged.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Looked up each time text is decoded, so a script may still set the flag after it asked for the
// file. It counts as off when System is no object.
bool UseCodepage(Vm& vm) {
  const Value system = vm.GetMember(vm.Global(), "System");
  return system.IsObject() && vm.ToBoolean(vm.GetMember(system.object, "useCodepage"));
}

// A host without a loadFile function is treated like a missing file: the movie gets a note and the
// caller gets none.
std::optional<LoadedFile> ReadFile(Vm& vm, const std::string& url) {
  std::optional<LoadedFile> file = vm.Host().loadFile ? vm.Host().loadFile(url) : std::nullopt;
  if (!file) vm.Note("A file the movie loads is not beside it or may not be read; it was left out: " + url);
  return file;
}

void DeliverVariables(Vm& vm, Object* target, const std::string& url) {
  const std::optional<LoadedFile> file = ReadFile(vm, url);
  DisplayObject* clip = ClipOfValue(Value(target));
  if (target->kind == ObjectKind::Clip && clip == nullptr) return;
  // A failed read ends here without onData, whereas DeliverToObject calls onData with undefined.
  if (!file) return;
  DecodeVariables(
      vm, target,
      TextOfFile(vm, std::string_view(reinterpret_cast<const char*>(file->data.data()), file->data.size())));
  // Text fields and plain objects take the variables but hear no event.
  if (clip == nullptr || clip->textField) return;
  vm.Call(vm.GetMember(target, "onData"), Value(target), {});
  // Tested after the call because the onData handler may have removed the clip.
  if (clip->clipEvents && !clip->removed) {
    for (const ClipEventScript& script : *clip->clipEvents) {
      if (script.events & clip_events::kData) vm.RunTop(script.actions, *clip);
    }
  }
}

void DeliverToObject(Vm& vm, Object* target, const std::string& url) {
  const std::optional<LoadedFile> file = ReadFile(vm, url);
  // Stays undefined for a missing or empty file, and onData receives it that way.
  Value text;
  if (file) {
    const auto bytes = static_cast<double>(file->data.size());
    SetHidden(vm, target, "_bytesTotal", Value(bytes));
    // For an empty file the total becomes 0 and _bytesLoaded is not touched.
    if (bytes > 0) SetHidden(vm, target, "_bytesLoaded", Value(bytes));
    // An empty file counts as one that did not load.
    if (!file->data.empty()) {
      text = Value(vm.Checked(
          TextOfFile(vm, std::string_view(reinterpret_cast<const char*>(file->data.data()), file->data.size()))));
    }
  }
  vm.CallMethodNamed(Value(target), "onData", {text});
}

Value LoadClipVariables(Vm& vm, const Value& self, Args& args) {
  if (ClipOfValue(self) != nullptr && !args.empty()) RequestVariables(vm, self, vm.ToString(args[0]));
  return Value();
}

}  // namespace

Value LoadVariables(Vm& vm, const Value&, Args& args) {
  const Value target = Arg(args, 1);
  DisplayObject* clip = ClipOfValue(target);
  if (clip == nullptr && target.IsString() && !target.string.empty()) {
    // A string names the clip by a path from the main timeline.
    clip = vm.ResolveTarget(&vm.Stage().RootClip(), target.string);
  }
  if (clip != nullptr && !args.empty()) RequestVariables(vm, Value(vm.ClipOf(*clip)), vm.ToString(args[0]));
  return Value();
}

Value LoadVariablesNum(Vm& vm, const Value&, Args& args) {
  const double level = vm.ToNumber(Arg(args, 1));
  // The range test also turns away NaN and keeps the cast to int defined. A fraction is cut, so
  // 2.5 means level 2.
  DisplayObject* clip = level >= 0 && level < 1e9 ? vm.Stage().Level(static_cast<int>(level)) : nullptr;
  if (clip != nullptr && !args.empty()) RequestVariables(vm, Value(vm.ClipOf(*clip)), vm.ToString(args[0]));
  return Value();
}

void InstallClipVariables(Vm& vm) {
  DefineMembers(vm, vm.Builtin(BuiltinId::ClipPrototype), {Method("loadVariables", LoadClipVariables)});
}

void RequestVariables(Vm& vm, const Value& target, const std::string& url) {
  if (target.IsObject()) vm.Later(target.object, url, DeliverVariables);
}

void RequestData(Vm& vm, Object* target, const std::string& url) {
  // Progress is reset at once, so a script that polls before the delivery sees 0 bytes loaded, an
  // undefined total and loaded as false.
  SetHidden(vm, target, "_bytesLoaded", Value(0));
  SetHidden(vm, target, "_bytesTotal", Value());
  SetHidden(vm, target, "loaded", Value(false));
  vm.Later(target, url, DeliverToObject);
}

void DecodeVariables(Vm& vm, Object* into, std::string_view text) {
  std::size_t start = 0;
  // The last pair ends at text.size(), which puts start one past it and stops the loop. "a=1&&b"
  // sets a to "1", skips the empty pair and sets b to an empty string.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('&', start), text.size());
    const std::string_view pair = text.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    // The split is at the first = and comes before unescaping, so later or escaped signs stay in
    // the value: "q=a%3Db=c" sets q to "a=b=c".
    const std::size_t equals = pair.find('=');
    const std::string name = FormUnescape(pair.substr(0, equals));
    const std::string value = equals == std::string_view::npos ? std::string() : FormUnescape(pair.substr(equals + 1));
    vm.SetMember(into, name, Value(value));
  }
}

std::string TextOfFile(Vm& vm, std::string_view bytes) {
  // A UTF-16 mark is tested first and so wins over both the code page setting and the version.
  if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
    const bool little = bytes[0] == '\xFF';
    std::u16string units;
    // Starts after the mark and takes whole pairs, so an odd last byte is dropped. The bytes FF FE
    // 41 00 give "A".
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto a = static_cast<unsigned char>(bytes[i]);
      const auto b = static_cast<unsigned char>(bytes[i + 1]);
      units += static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b);
    }
    return Utf8(units);
  }
  // Left in place, the mark would become part of the first variable's name.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (UseCodepage(vm)) {
    // A converter has no system code page: the bytes are read as the one they fit.
    if (IsUtf8(bytes)) return std::string(bytes);
    // The order matters: Windows-1252 accepts every byte, so it has to be the last resort.
    // Shift-JIS needs both the look of Japanese and a successful conversion.
    if (LooksLikeShiftJis(bytes)) {
      if (std::optional<std::string> text = ShiftJisToUtf8(bytes)) return *text;
    }
    return Windows1252ToUtf8(bytes);
  }
  return vm.Version() <= 5 ? Windows1252ToUtf8(bytes) : std::string(bytes);
}

}  // namespace vela::avm1
