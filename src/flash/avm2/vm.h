#pragma once
// The ActionScript 3 machine: loads ABC into an application domain, runs its scripts, and gives
// the library and the player the operations of the language (conversions, property access,
// calls, errors). Deterministic and bounded: the clock is the host's, Math.random has a fixed
// seed, and a script past a limit (instructions per tick, call depth, memory) is stopped with
// one line for the log while the movie goes on.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/result.h"
#include "flash/avm2/domain.h"
#include "flash/avm2/errors.h"
#include "flash/avm2/frame_stack.h"
#include "flash/avm2/native.h"

namespace vela::avm2 {

struct Limits {
  // 15 seconds of the player's script timeout at 4 million instructions a second.
  std::uint64_t instructionsPerTick = 60'000'000;
  int callDepth = 1000;
  // The machine's own stack in calls of scripts (a call takes about a kilobyte), whatever the
  // depth; a call past it is the same error as one past the depth.
  std::size_t nativeStackBytes = 4u << 20;
  std::size_t memoryBytes = 768u << 20;
  std::size_t stackValues = 1u << 20;  // locals, operands and scopes of the running methods
  std::size_t stringUnits = 64u << 20;
  std::size_t arrayItems = 32u << 20;
  // How much the heap may grow between collections while scripts run.
  std::size_t collectBytes = 64u << 20;
};

struct Host {
  // trace() lines and uncaught errors, as the player's log shows them.
  std::function<void(const std::string&)> trace;
  // Notes for the conversion log (a script stopped by a limit).
  std::function<void(const std::string&)> note;
};

// A script stopped by a limit: nothing in the script can catch it.
struct ScriptAbort {
  std::string reason;
};
// A value thrown by a script (or an error of the machine) on its way to a handler.
struct ScriptThrow {
  Value value;
  std::u16string stack;  // where a value that is no Error was thrown
};

enum class Hint : std::uint8_t { kNone, kNumber, kString };

struct CoreClasses {
  ClassObject* object = nullptr;
  ClassObject* klass = nullptr;
  ClassObject* function = nullptr;
  ClassObject* methodClosure = nullptr;
  ClassObject* array = nullptr;
  ClassObject* string = nullptr;
  ClassObject* number = nullptr;
  ClassObject* intClass = nullptr;
  ClassObject* uintClass = nullptr;
  ClassObject* boolean = nullptr;
  ClassObject* namespaceClass = nullptr;
  ClassObject* qname = nullptr;
  ClassObject* xml = nullptr;
  ClassObject* xmlList = nullptr;
  ClassObject* vector = nullptr;
  ClassObject* errors[12] = {};
};

struct CommonStrings {
  String* empty;
  String* undefined;
  String* null;
  String* trueText;
  String* falseText;
  String* nan;
  String* length;
  String* prototype;
  String* constructor;
  String* toString;
  String* valueOf;
  String* message;
  String* name;
  String* object;
  String* function;
  String* number;
  String* string;
  String* boolean;
  String* xml;
  String* digits[10];
};

// Operations of the language that the library's kinds extend (E4X: XML + XML, descendants,
// filters); none leaves them to the machine's defaults.
struct LanguageHooks {
  // a + b of two objects; false when it is not for this hook.
  bool (*addObjects)(Vm& vm, const Value& a, const Value& b, Value& result) = nullptr;
  Value (*descendants)(Vm& vm, const Value& target, const Multiname& name) = nullptr;
  // checkfilter: throws for what a filter cannot run on.
  void (*checkFilter)(Vm& vm, const Value& value) = nullptr;
  String* (*escapeElement)(Vm& vm, const Value& value) = nullptr;
  String* (*escapeAttribute)(Vm& vm, const Value& value) = nullptr;
  // String methods given a RegExp or a pattern (match, replace, search, split): the RegExp
  // library answers; `self` is the string.
  Value (*stringWithRegExp)(Vm& vm, std::u16string_view method, const Value& self,
                            std::span<const Value> args) = nullptr;
  // The bytes the memory instructions (li8, si32...) read and write; none makes them fail as
  // they fail in the player without domain memory.
  std::vector<std::uint8_t>* (*domainMemory)(Vm& vm) = nullptr;
};

// A running method, for the collector, the call depth and stack traces.
struct Frame {
  Method* method = nullptr;
  FunctionObject* callee = nullptr;
  ClassObject* declarer = nullptr;  // for super, protected names and the method's name
  ScopeChain* outer = nullptr;
  Value self;
  Value* locals = nullptr;
  std::uint32_t localCount = 0;
  Value* stack = nullptr;  // the operand stack's bottom
  Value* sp = nullptr;     // above its top
  ScopeEntry* scopes = nullptr;
  std::uint32_t scopeCount = 0;
  std::uint32_t pc = 0;
  const Namespace* dxns = nullptr;
  String* debugFile = nullptr;
  std::uint32_t debugLine = 0;
  Frame* caller = nullptr;
};

class Vm {
 public:
  explicit Vm(Host host = {}, Limits limits = {});
  ~Vm();
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;

  LanguageHooks hooks;

  // ---- loading and running, for the host. Each runs guarded: what the script throws and
  // nothing catches is reported as the player reports it (through Host::trace), a script past a
  // limit is stopped with a note; false in both cases.

  // Reads ABC into the movie's domain; unless `lazy`, runs its last script, or, given `eager`,
  // adds it there to run later with RunScripts (as a frame's blocks wait for its symbols).
  bool LoadAbc(std::span<const std::uint8_t> abc, bool lazy, std::vector<Script*>* eager = nullptr);
  // Runs scripts LoadAbc held back that have not run, each guarded on its own.
  void RunScripts(std::span<Script* const> scripts);
  // Runs `body` as the player runs what it starts itself (a constructor, a frame script).
  bool RunGuarded(const std::function<void()>& body);
  // The class a qualified name ("flash.display.Sprite" or "flash.display::Sprite") defines in
  // the movie's domain, running its script when it has not run; none when there is none.
  ClassObject* FindClass(std::u16string_view name);
  // The value a qualified name defines (getDefinitionByName); none (false) when there is none.
  bool FindDefinition(std::u16string_view name, Value& result);

  // The SWF version of the movie: some behaviours of the player follow it.
  void SetSwfVersion(int version) { swfVersion_ = version; }
  int SwfVersion() const { return swfVersion_; }
  // The clock of getTimer and Date (milliseconds), set by the host each tick.
  void SetClock(double milliseconds) { clock_ = milliseconds; }
  double Clock() const { return clock_; }
  // A new tick: the instruction budget starts again.
  void StartTick() { instructions_ = 0; }
  double Random();

  // ---- strings and names
  String* NewString(std::u16string text);
  String* NewStringUtf8(std::string_view text);
  const CommonStrings& Strings() const { return strings_; }
  String* IntString(std::int32_t value);
  const Namespace* InternNamespace(Namespace::Kind kind, std::u16string_view uri);
  const Namespace* NewPrivateNamespace(std::u16string_view uri);
  const Namespace* PublicNamespace() const { return public_; }
  const Namespace* AS3Namespace() const { return as3_; }
  const NamespaceSet& PublicSet() const { return publicSet_; }
  Multiname PublicName(String* name) const;
  Multiname PublicName(std::u16string_view name);
  // The public name of an array index.
  Multiname IndexName(std::uint32_t index);

  // ---- conversions and operators, as the player does them
  bool ToBoolean(const Value& value) const;
  double ToNumber(const Value& value);
  std::int32_t ToInt32(const Value& value);
  std::uint32_t ToUint32(const Value& value);
  String* ToString(const Value& value);
  std::u16string ToText(const Value& value) { return ToString(value)->text(); }
  std::string ToUtf8(const Value& value);
  Value ToPrimitive(const Value& value, Hint hint);
  String* TypeOf(const Value& value);
  bool Equals(const Value& a, const Value& b);
  bool StrictEquals(const Value& a, const Value& b) const;
  // a < b: true, false, or undefined when either is NaN.
  Value LessThan(const Value& a, const Value& b);
  Value Add(const Value& a, const Value& b);
  // The class of any value (int for whole numbers, Number for others, null has none).
  ClassObject* ClassOf(const Value& value) const;
  // The object whose traits and prototype a value's properties come from.
  Object* PrototypeOf(const Value& value) const;

  // Types: coercion as typed slots, parameters and the coerce instruction do it.
  Value Coerce(const Value& value, ClassObject* type);
  Value CoerceTo(const Value& value, BuiltinType builtin, ClassObject* type);
  bool IsType(const Value& value, ClassObject* type) const;
  bool InstanceOf(const Value& value, const Value& type);
  // "flash.display::Sprite" for getQualifiedClassName and error messages.
  std::u16string QualifiedClassName(const Value& value) const;
  // A value as the player names it in errors: "Object@3a5d", "flash.display::Sprite".
  std::u16string Describe(const Value& value);

  // ---- properties
  Value GetProperty(const Value& target, const Multiname& name);
  void SetProperty(const Value& target, const Multiname& name, const Value& value);
  void InitProperty(const Value& target, const Multiname& name, const Value& value);
  bool DeleteProperty(const Value& target, const Multiname& name);
  bool HasProperty(const Value& target, const Multiname& name);
  Value CallProperty(const Value& target, const Multiname& name, std::span<const Value> args, bool lex = false);
  // What a call of a property calls: a method of the receiver's traits, or a function value; and
  // the call of it. (CallProperty is both.)
  struct CallTarget {
    const MethodSlot* method = nullptr;
    Value function;
    Value self;
  };
  CallTarget ResolveCall(const Value& target, const Multiname& name, bool lex);
  Value CallResolved(const CallTarget& target, std::span<const Value> args);
  // What constructprop constructs: the property, undefined where a primitive's prototypes lack
  // it; a method is #1064.
  Value ConstructorAt(const Value& target, const Multiname& name);
  Value ConstructProperty(const Value& target, const Multiname& name, std::span<const Value> args);
  Value GetPublic(const Value& target, std::u16string_view name);
  void SetPublic(const Value& target, std::u16string_view name, const Value& value);
  Value CallPublic(const Value& target, std::u16string_view name, std::span<const Value> args);
  // The binding a name has in an object's traits (of a primitive's class for primitives).
  const Traits::Entry* FindTrait(const Value& target, const Multiname& name) const;

  // ---- calls
  Value Call(const Value& function, const Value& self, std::span<const Value> args);
  Value Construct(const Value& constructor, std::span<const Value> args);
  // Makes an instance of a class and runs its constructor.
  Value ConstructClass(ClassObject* klass, std::span<const Value> args);
  // The constructor of `klass` on an instance Instantiate made (which the host prepared).
  void RunConstructor(ClassObject* klass, Object* instance, std::span<const Value> args);
  // super(args) of a class's constructor: the base's constructor on the same object.
  void ConstructSuper(ClassObject* klass, const Value& self, std::span<const Value> args);
  // A method of a trait table called on `self`.
  Value CallMethod(const MethodSlot& slot, const Value& self, std::span<const Value> args);
  // A method with its scope, `self` and the closure it is called as (none for trait calls).
  // A method's result as its return type makes it.
  Value CoerceResult(Method& method, const Value& result);
  Value Invoke(Method* method, ScopeChain* scope, ClassObject* declarer, const Value& self, std::span<const Value> args,
               FunctionObject* callee);

  // ---- making objects
  Object* NewObject();
  ArrayObject* NewArray(std::vector<Value> items = {});
  FunctionObject* NewFunction(Method* method, ScopeChain* scope);
  FunctionObject* NewNativeFunction(NativeFn fn, int minArgs, int maxArgs, std::u16string name);
  // An instance of a class with its slots at their first values; no constructor runs.
  Object* Instantiate(ClassObject* klass);
  // A cell of the heap, counted against the memory limit.
  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    CheckMemory();
    return heap_.Make<T>(std::forward<Args>(args)...);
  }
  // Gives slots to an object made with Make, from its traits.
  void InitSlots(Object* object, const Traits* traits);
  void Grew(std::size_t bytes) { heap_.Grew(bytes); }
  void CheckArraySize(std::size_t items);

  // ---- errors
  [[noreturn]] void Throw(ErrorType type, int id, std::initializer_list<std::u16string_view> args = {});
  [[noreturn]] void ThrowValue(const Value& value);
  [[noreturn]] void Abort(std::string reason);
  // An error object of the type with its message and number, as `new TypeError(message, id)`.
  Value MakeError(ErrorType type, std::u16string message, std::int32_t id);
  // "\n\tat Class/method()" for each running method, innermost first.
  std::u16string StackTrace() const;
  // What the player's log shows for an error nothing caught.
  std::u16string UncaughtText(const Value& error);
  void ReportUncaught(const Value& error);

  // ---- classes and the library
  const CoreClasses& Classes() const { return classes_; }
  ClassObject* ErrorClass(ErrorType type) const { return classes_.errors[static_cast<int>(type)]; }
  Domain& SystemDomain() { return systemDomain_; }
  Domain& MovieDomain() { return movieDomain_; }
  Object* Toplevel() const { return toplevel_; }
  // A built-in class by qualified name; none when the library has none.
  ClassObject* LibraryClass(std::u16string_view qualifiedName);
  // A class's instance traits resolved from the file (newclass).
  ClassObject* NewClass(AbcUnit& unit, std::uint32_t index, ClassObject* base, ScopeChain* scope);
  // The class a type name of a unit stands for; none for "*" and names not (yet) defined.
  ClassObject* ResolveType(AbcUnit& unit, std::uint32_t multiname);
  ClassObject* EarlyClass(Script& script, const Multiname& name);
  // Vector.<T>: a generic class applied to its parameter.
  ClassObject* ApplyType(ClassObject* generic, std::span<const Value> parameters);
  // The global object of a unit's script, its traits bound, the script not yet run.
  void PrepareScript(Script& script);
  // The traits of a method's activation and of a handler's catch scope, made once.
  const Traits* ActivationTraits(Method& method, ClassObject* declarer);
  const Traits* CatchTraits(Method& method, std::uint32_t handler);
  Object* NewScopeObject(const Traits* traits);
  void RunScript(Script& script);
  // The value of a domain definition, running its script first when it has not run.
  Value DefinitionValue(Script& script, const Multiname& name);

  // ---- memory
  // Frees unreachable cells; only between the host's calls (no script running).
  void Collect();
  // Where the interpreter may collect: between instructions of a method that only clean calls
  // lead to.
  void SafePoint() {
    if (unsafeDepth_ == 1 && heap_.Bytes() > nextCollect_) Collect();
  }
  std::size_t HeapBytes() const { return heap_.Bytes(); }
  // Cells the host keeps (objects of display objects), reachable while pinned.
  void Pin(Cell* cell);
  void Unpin(Cell* cell);

  // ---- the host
  Host& GetHost() { return host_; }
  const Limits& GetLimits() const { return limits_; }
  void Note(const std::string& text);
  void TraceLine(const std::u16string& text);
  Frame* TopFrame() const { return top_; }
  // Instructions run since the machine was made, for the benchmark.
  std::uint64_t InstructionsRun() const { return totalInstructions_; }

  // Every instruction counts against the tick's budget.
  void CountInstructions(std::uint64_t count) {
    instructions_ += count;
    totalInstructions_ += count;
    if (instructions_ > limits_.instructionsPerTick) Abort("a script ran more instructions than the limit");
  }

 private:
  friend class Interpreter;
  friend class Library;
  friend class NativeScope;
  friend class CleanCall;
  friend class FrameGuard;

  void CheckMemory();
  void InstallLibrary();
  ClassObject* MakeLibraryClass(const NativeClass& native);
  // The members of a native class: those of its instances (and prototype), of the class, or both.
  void BindNativeMembers(ClassObject* klass, const NativeClass& native, bool instance = true, bool statics = true);
  // Binds traits of the file; `holder` names the methods ("Test", "Test$", "global").
  void BindTraits(Traits& traits, AbcUnit& unit, const std::vector<abc::TraitInfo>& infos, ClassObject* declarer,
                  ScopeChain* scope, const std::u16string& holder);
  void FillFunctionSlots(Object* object, const Traits& traits, ScopeChain* scope);
  Value RunFrame(Frame& frame);
  Value CallNative(Method* method, const Value& self, std::span<const Value> args, ClassObject* declarer);
  Value CallClass(ClassObject* klass, std::span<const Value> args);
  // Decodes and verifies a method's body on its first call; a VerifyError when it fails.
  Code& Prepare(Method& method);
  // Searches the prototype chain's dynamic properties.
  bool GetFromPrototypes(Object* start, const Multiname& name, Value& result);
  // The closure of a method bound to `target`: the same one each time for an object.
  FunctionObject* MethodClosure(const Value& target, const MethodSlot& slot);
  Value GetBound(const Value& target, Object* object, const Traits::Entry& entry);
  void SetBound(const Value& target, Object* object, const Traits::Entry& entry, const Value& value, bool init);
  Value CoerceArgument(const Value& value, ParamInfo& param, Method& method);
  void CheckArguments(Method& method, std::size_t count);
  void TraceRoots(Tracer& tracer);
  void CaptureStack(ErrorObject& error) const;

  Host host_;
  Limits limits_;
  Heap heap_;
  CoreClasses classes_;
  CommonStrings strings_{};
  std::map<std::pair<int, std::u16string>, std::unique_ptr<Namespace>> namespaces_;
  std::vector<std::unique_ptr<Namespace>> privateNamespaces_;
  const Namespace* public_ = nullptr;
  const Namespace* as3_ = nullptr;
  NamespaceSet publicSet_;
  Domain systemDomain_;
  Domain movieDomain_;
  Object* toplevel_ = nullptr;
  std::unique_ptr<Script> toplevelScript_;
  std::vector<std::unique_ptr<Method>> nativeMethods_;
  std::vector<std::unique_ptr<AbcUnit>> units_;
  std::vector<std::unique_ptr<NativeClass>> nativeClasses_;
  std::unordered_map<std::u16string, ClassObject*> libraryClasses_;
  std::unordered_map<std::u16string, const NativeClass*> nativeByName_;
  std::unordered_map<Cell*, int> pinned_;
  std::vector<String*> intStrings_;

  FrameStack<Value> values_;
  FrameStack<ScopeEntry> scopeStack_;
  Frame* top_ = nullptr;
  int depth_ = 0;
  std::uintptr_t stackBase_ = 0;  // where the outermost call began
  bool makingOverflowError_ = false;
  // Regions where C++ holds cells in its own variables: natives, and each running method's
  // instructions. Collection needs exactly one: the method at the safe point, every method
  // under it in a clean call (CleanCall).
  int unsafeDepth_ = 0;
  std::size_t nextCollect_ = 0;

  std::uint64_t instructions_ = 0;
  std::uint64_t totalInstructions_ = 0;
  int swfVersion_ = 10;
  double clock_ = 0;
  std::uint64_t seed_ = 0x2545F4914F6CDD1Dull;
  std::vector<std::string> noted_;
};

// Keeps the machine from collecting while native code holds cells in its own variables.
class NativeScope {
 public:
  explicit NativeScope(Vm& vm) : vm_(vm) { ++vm_.unsafeDepth_; }
  ~NativeScope() { --vm_.unsafeDepth_; }
  NativeScope(const NativeScope&) = delete;
  NativeScope& operator=(const NativeScope&) = delete;

 private:
  Vm& vm_;
};

// Keeps a cell the host holds alive while scripts it starts run (and may collect).
class PinScope {
 public:
  PinScope(Vm& vm, Cell* cell) : vm_(vm), cell_(cell) { vm_.Pin(cell_); }
  ~PinScope() { vm_.Unpin(cell_); }
  PinScope(const PinScope&) = delete;
  PinScope& operator=(const PinScope&) = delete;

 private:
  Vm& vm_;
  Cell* cell_;
};

// A call instruction's invocation of what it resolved: everything the caller's C++ holds is on
// its operand stack or in the callee's frame, so the callee may collect.
class CleanCall {
 public:
  explicit CleanCall(Vm& vm) : vm_(vm) { --vm_.unsafeDepth_; }
  ~CleanCall() { ++vm_.unsafeDepth_; }
  CleanCall(const CleanCall&) = delete;
  CleanCall& operator=(const CleanCall&) = delete;

 private:
  Vm& vm_;
};

}  // namespace vela::avm2
