/*
 * Implements the parts of the machine that other code leans on: strings and namespaces, memory
 * accounting and collection, errors, log lines, and the loading of ABC. Bytes given to LoadAbc
 * become a unit kept in units_, whose scripts are prepared and then run or handed back. Failures
 * travel as C++ exceptions, ScriptThrow for values of the language and ScriptAbort for limits, up
 * to RunGuarded, which turns them into log text. Cells live in heap_ and survive a collection only
 * when TraceRoots reaches them, so a cell held in a C++ variable needs a pin or a NativeScope
 * while scripts run.
 */
#include "flash/avm2/vm.h"

#include <algorithm>

#include "flash/avm2/code.h"
#include "flash/format/utf16_text.h"

namespace vela::avm2 {

Vm::Vm(Host host, Limits limits)
    : host_(std::move(host)),
      limits_(limits),
      movieDomain_(&systemDomain_),
      values_(limits_.stackValues),
      scopeStack_(limits_.stackValues / 8) {
  public_ = InternNamespace(Namespace::Kind::kPublic, u"");
  as3_ = InternNamespace(Namespace::Kind::kPublic, u"http://adobe.com/AS3/2006/builtin");
  publicSet_ = {public_};
  auto make = [&](const char16_t* text) { return NewString(text); };
  strings_.empty = make(u"");
  strings_.undefined = make(u"undefined");
  strings_.null = make(u"null");
  strings_.trueText = make(u"true");
  strings_.falseText = make(u"false");
  strings_.nan = make(u"NaN");
  strings_.length = make(u"length");
  strings_.prototype = make(u"prototype");
  strings_.constructor = make(u"constructor");
  strings_.toString = make(u"toString");
  strings_.valueOf = make(u"valueOf");
  strings_.message = make(u"message");
  strings_.name = make(u"name");
  strings_.object = make(u"object");
  strings_.function = make(u"function");
  strings_.number = make(u"number");
  strings_.string = make(u"string");
  strings_.boolean = make(u"boolean");
  strings_.xml = make(u"xml");
  // IntString returns these for 0 to 9 without a check, so they must exist before anything
  // converts a number through it.
  for (int i = 0; i < 10; ++i) strings_.digits[i] = NewString(std::u16string(1, static_cast<char16_t>(u'0' + i)));
  InstallLibrary();
  // The library's own cells do not count towards the first collection: with the default limits it
  // waits until the heap has grown 64 MiB beyond them.
  nextCollect_ = heap_.Bytes() + limits_.collectBytes;
}

Vm::~Vm() = default;

// ---- strings and names

String* Vm::NewString(std::u16string text) {
  if (text.size() > limits_.stringUnits) Abort("a script made a string longer than the limit");
  // This looks at the bytes counted so far, not at the new text, so a string can carry the heap
  // over the limit and the next check stops the script.
  CheckMemory();
  heap_.Grew(text.size() * sizeof(char16_t));
  return heap_.Make<String>(std::move(text));
}

String* Vm::NewStringUtf8(std::string_view text) { return NewString(Utf16(text)); }

// Digits come from strings_, 10 to 1023 from a table filled on demand, and negative or larger
// numbers get a new string at each call.
String* Vm::IntString(std::int32_t value) {
  if (value >= 0 && value < 10) return strings_.digits[value];
  if (value >= 0 && value < 1024) {
    if (intStrings_.empty()) intStrings_.resize(1024, nullptr);
    if (intStrings_[value] == nullptr) intStrings_[value] = NewString(NumberToString(value));
    return intStrings_[value];
  }
  return NewString(NumberToString(value));
}

// The same kind and URI give the same pointer each time. The map owns each namespace through a
// unique_ptr, so the pointer stays valid as the map grows.
const Namespace* Vm::InternNamespace(Namespace::Kind kind, std::u16string_view uri) {
  auto key = std::make_pair(static_cast<int>(kind), std::u16string(uri));
  auto found = namespaces_.find(key);
  if (found != namespaces_.end()) return found->second.get();
  auto ns = std::make_unique<Namespace>();
  ns->kind = kind;
  ns->uri = std::u16string(uri);
  ns->uriString = NewString(ns->uri);
  const Namespace* made = ns.get();
  namespaces_.emplace(std::move(key), std::move(ns));
  return made;
}

// Nothing is looked up here: two calls with the same URI give two distinct namespaces.
const Namespace* Vm::NewPrivateNamespace(std::u16string_view uri) {
  auto ns = std::make_unique<Namespace>();
  ns->kind = Namespace::Kind::kPrivate;
  ns->uri = std::u16string(uri);
  ns->uriString = NewString(ns->uri);
  privateNamespaces_.push_back(std::move(ns));
  return privateNamespaces_.back().get();
}

Multiname Vm::PublicName(String* name) const {
  Multiname multiname;
  multiname.name = name;
  multiname.ns = public_;
  return multiname;
}

// The new string is reachable from no root, so a caller that lets scripts run must pin it, as
// FindDefinition does.
Multiname Vm::PublicName(std::u16string_view name) { return PublicName(NewString(std::u16string(name))); }

// The seed must not be zero, since shifts and XORs would keep it at zero; from any other value
// these steps never reach zero.
double Vm::Random() {
  // xorshift64*: the same numbers on every run.
  seed_ ^= seed_ >> 12;
  seed_ ^= seed_ << 25;
  seed_ ^= seed_ >> 27;
  // Keeps the top 53 bits, which a double holds exactly; dividing by 2^53 then gives 0 up to but
  // not including 1.
  const std::uint64_t bits = (seed_ * 0x2545F4914F6CDD1Dull) >> 11;
  return static_cast<double>(bits) / 9007199254740992.0;
}

// ---- memory

void Vm::CheckMemory() {
  if (heap_.Bytes() > limits_.memoryBytes) {
    // What cannot be collected here is counted until the next collection.
    Abort("a script used more memory than the limit");
  }
}

void Vm::CheckArraySize(std::size_t items) {
  if (items > limits_.arrayItems) Abort("a script made an array longer than the limit");
  CheckMemory();
}

void Vm::TraceRoots(Tracer& tracer) {
  // Reads the struct as one array of 19 names and 10 digits, so a string added to it is marked
  // with no change here. `empty` has to stay the first field.
  const String* const* first = &strings_.empty;
  // CommonStrings holds nothing but its pointers.
  const std::size_t count = sizeof(CommonStrings) / sizeof(String*);  // NOLINT(bugprone-sizeof-expression)
  for (std::size_t i = 0; i < count; ++i) tracer.Mark(const_cast<String*>(first[i]));
  for (String* s : intStrings_) tracer.Mark(s);
  for (const auto& [key, ns] : namespaces_) tracer.Mark(ns->uriString);
  for (const auto& ns : privateNamespaces_) tracer.Mark(ns->uriString);
  tracer.Mark(toplevel_);
  if (toplevelScript_ && toplevelScript_->traits) toplevelScript_->traits->Trace(tracer);
  for (const auto& [name, klass] : libraryClasses_) tracer.Mark(klass);
  for (const auto& unit : units_) unit->Trace(tracer);
  for (const auto& [cell, count] : pinned_) tracer.Mark(cell);
  for (const Frame* frame = top_; frame != nullptr; frame = frame->caller) {
    tracer.Mark(frame->callee);
    tracer.Mark(frame->declarer);
    tracer.Mark(frame->outer);
    tracer.Mark(frame->self);
    tracer.Mark(frame->debugFile);
    for (std::uint32_t i = 0; i < frame->scopeCount; ++i) {
      tracer.Mark(frame->scopes[i].object);
      tracer.Mark(frame->scopes[i].primitive);
    }
    for (std::uint32_t i = 0; i < frame->localCount; ++i) tracer.Mark(frame->locals[i]);
    // Slots from sp upwards are left out, as they may hold stale values. The null test covers
    // frames without an operand stack.
    for (const Value* v = frame->stack; v != nullptr && v < frame->sp; ++v) tracer.Mark(*v);
  }
  for (const auto& method : nativeMethods_) {
    if (method->activationTraits) method->activationTraits->Trace(tracer);
  }
}

void Vm::Collect() {
  Tracer tracer;
  TraceRoots(tracer);
  tracer.Drain();
  heap_.Sweep();
  // The heap may at least double before the next collection: 200 MiB left means 400 MiB, while 10
  // MiB left means 74 MiB with the default of 64. With collectBytes at 0 any growth is enough.
  nextCollect_ = heap_.Bytes() + std::max(limits_.collectBytes, limits_.collectBytes == 0 ? 0 : heap_.Bytes());
}

void Vm::Pin(Cell* cell) { ++pinned_[cell]; }

// Pins are counted, so a cell pinned twice needs two calls. A cell that is not pinned is ignored.
void Vm::Unpin(Cell* cell) {
  const auto found = pinned_.find(cell);
  if (found != pinned_.end() && --found->second == 0) pinned_.erase(found);
}

// ---- errors and the host

void Vm::Throw(ErrorType type, int id, std::initializer_list<std::u16string_view> args) {
  ThrowValue(MakeError(type, ErrorText(id, args), id));
}

void Vm::ThrowValue(const Value& value) {
  // An Error carries its own stack, which UncaughtText appends. Leaving this one empty keeps
  // RunGuarded from printing the trace twice.
  const bool error = value.IsObject() && value.AsObject()->Kind() == ObjectKind::kError;
  throw ScriptThrow{value, error ? std::u16string() : StackTrace()};
}

void Vm::Abort(std::string reason) { throw ScriptAbort{std::move(reason)}; }

Value Vm::MakeError(ErrorType type, std::u16string message, std::int32_t id) {
  ClassObject* klass = ErrorClass(type);
  const Value arguments[] = {Value(NewString(std::move(message))), Value::Int(id)};
  return ConstructClass(klass, arguments);
}

std::u16string Vm::StackTrace() const {
  std::u16string text;
  for (const Frame* frame = top_; frame != nullptr; frame = frame->caller) {
    // Each entry starts with its own line break, so the result can follow a message directly, as
    // in "\n\tat Test/run()[Main.as:12]". The brackets need both a file and a nonzero line.
    text += u"\n\tat ";
    text += frame->method->displayName.empty() ? u"Function/<anonymous>" : frame->method->displayName;
    text += u"()";
    if (frame->debugFile != nullptr && frame->debugLine != 0) {
      text += u"[" + frame->debugFile->text() + u":" + NumberToString(frame->debugLine) + u"]";
    }
  }
  return text;
}

void Vm::CaptureStack(ErrorObject& error) const { error.stack = StackTrace(); }

std::u16string Vm::UncaughtText(const Value& error) {
  // ToText can run the value's own toString while the value is held only by C++, so collection is
  // kept off.
  NativeScope scope(*this);
  std::u16string text;
  try {
    text = ToText(error);
  } catch (const ScriptThrow&) {
    // A toString that throws must not replace the error being reported. A ScriptAbort is not
    // caught here and goes on to the caller.
    text = u"[object]";
  }
  if (error.IsObject() && error.AsObject()->Kind() == ObjectKind::kError) {
    text += static_cast<ErrorObject*>(error.AsObject())->stack;
  }
  return text;
}

void Vm::ReportUncaught(const Value& error) { TraceLine(UncaughtText(error)); }

void Vm::Note(const std::string& text) {
  // Each distinct text reaches the host once in the machine's life, so a script stopped on every
  // tick does not fill the log.
  if (std::find(noted_.begin(), noted_.end(), text) != noted_.end()) return;
  noted_.push_back(text);
  if (host_.note) host_.note(text);
}

void Vm::TraceLine(const std::u16string& text) {
  if (!host_.trace) return;
  // The log leaves out NUL characters.
  std::u16string line = text;
  std::erase(line, u'\0');
  // The log ends a line at a carriage return too.
  for (std::size_t at = line.find(u'\r'); at != std::u16string::npos; at = line.find(u'\r', at)) {
    // "a\r\nb" and "a\rb" both become "a\nb". The search resumes at the same index because erasing
    // moves the next character there.
    if (at + 1 < line.size() && line[at + 1] == u'\n') {
      line.erase(at, 1);
    } else {
      line[at] = u'\n';
    }
  }
  host_.trace(Utf8(line));
}

std::string Vm::ToUtf8(const Value& value) { return Utf8(ToText(value)); }

// ---- loading and running

bool Vm::RunGuarded(const std::function<void()>& body) {
  const int depth = depth_;
  bool completed = false;
  try {
    body();
    completed = true;
  } catch (const ScriptThrow& error) {
    // Making the text may run script code that hits a limit. The handler below does not cover
    // exceptions thrown inside this one, so without the inner try the abort would leave
    // RunGuarded.
    try {
      TraceLine(UncaughtText(error.value) + error.stack);
    } catch (const ScriptAbort& abort) {
      Note("A script was stopped: " + abort.reason + "; the movie goes on.");
    }
  } catch (const ScriptAbort& abort) {
    Note("A script was stopped: " + abort.reason + "; the movie goes on.");
  }
  // Restored on every path, so calls cut short by an exception do not use up the depth of the next
  // run.
  depth_ = depth;
  makingOverflowError_ = false;
  return completed;
}

bool Vm::LoadAbc(std::span<const std::uint8_t> abc, bool lazy, std::vector<Script*>* eager) {
  return RunGuarded([&] {
    Result<abc::AbcFile> file = abc::ReadAbc(abc);
    if (!file) {
      // The player reports a file it cannot read as a VerifyError and runs nothing of it.
      const std::u16string message = Utf16(file.message());
      std::int32_t id = 0;
      // For "Error #1107: text" the parse starts after the 7 characters of the prefix and stops at
      // the colon, giving 1107. Other messages keep the number 0.
      if (message.rfind(u"Error #", 0) == 0) id = static_cast<std::int32_t>(ParseInt(message.substr(7), 10));
      ThrowValue(MakeError(ErrorType::kVerifyError, message, id));
    }
    // Stored before its scripts are prepared or run, because TraceRoots finds the unit through
    // units_. Script pointers put in `eager` also rely on this ownership.
    units_.push_back(std::make_unique<AbcUnit>(*this, std::move(file.value()), &movieDomain_));
    AbcUnit& unit = *units_.back();
    // All scripts are prepared before the last one runs, as its code may use definitions of the
    // others.
    for (auto& script : unit.Scripts()) PrepareScript(*script);
    if (lazy || unit.Scripts().empty()) return;
    if (eager != nullptr) {
      eager->push_back(unit.Scripts().back().get());
    } else {
      RunScript(*unit.Scripts().back());
    }
  });
}

void Vm::RunScripts(std::span<Script* const> scripts) {
  for (Script* script : scripts) RunGuarded([&] { RunScript(*script); });
}

ClassObject* Vm::FindClass(std::u16string_view name) {
  Value value;
  // The order matters: the value is looked at only once found, and its kind is checked before the
  // cast below.
  if (!FindDefinition(name, value) || !value.IsObject() || value.AsObject()->Kind() != ObjectKind::kClass) {
    return nullptr;
  }
  return static_cast<ClassObject*>(value.AsObject());
}

bool Vm::FindDefinition(std::u16string_view name, Value& result) {
  std::u16string_view package;
  std::u16string_view local = name;
  // "::" is tried before the last dot, so "flash.display::Sprite" and "flash.display.Sprite" both
  // split into "flash.display" and "Sprite". A bare "Sprite" gets the empty package.
  const std::size_t colons = name.rfind(u"::");
  if (colons != std::u16string_view::npos) {
    package = name.substr(0, colons);
    local = name.substr(colons + 2);
  } else if (const std::size_t dot = name.rfind(u'.'); dot != std::u16string_view::npos) {
    package = name.substr(0, dot);
    local = name.substr(dot + 1);
  }
  const Namespace* ns = InternNamespace(Namespace::Kind::kPublic, package);
  Script* script = movieDomain_.FindText(local, ns);
  // Returns before a string is made for the name, so a failed lookup leaves `result` untouched.
  if (script == nullptr) return false;
  Multiname multiname;
  multiname.ns = ns;
  multiname.name = NewString(std::u16string(local));
  // The script may run now, and collect.
  PinScope pin(*this, multiname.name);
  result = DefinitionValue(*script, multiname);
  return true;
}

Value Vm::DefinitionValue(Script& script, const Multiname& name) {
  // Must come before the read: the script's code is what gives its definitions their values on the
  // global object.
  RunScript(script);
  return GetProperty(Value(script.global), name);
}

}  // namespace vela::avm2
