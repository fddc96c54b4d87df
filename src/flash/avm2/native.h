#pragma once
// The one way to declare a built-in class: a function that describes it to a ClassBuilder (its
// base, its members and the native functions behind them), listed once in lib/library.def.
// See README.md for the pattern.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flash/avm2/objects.h"

namespace vela::avm2 {

// Where a native method is put. Most methods of the language's classes are both on the
// prototype (replaceable, called on any object) and AS3 methods of instances (what compiled
// code calls), as the player declares them.
enum Place : std::uint8_t {
  kOnPrototype = 1,
  kAS3 = 2,
  kPublicMethod = 4,  // a public method of instances
  kStatic = 8,        // a public method of the class (with kAS3, an AS3 one as well)
  kPrototypeAndAS3 = kOnPrototype | kAS3,
};

// The argument `index` of a native call; undefined when it was not given.
inline const Value& Arg(std::span<const Value> args, std::size_t index) {
  static const Value undefined{};
  return index < args.size() ? args[index] : undefined;
}

// What a class is made of; filled by the declare function, made into a class by the machine.
struct NativeClass {
  struct Member {
    enum class Kind : std::uint8_t { kMethod, kGetter, kSetter, kConstant, kVariable };
    Kind kind = Kind::kMethod;
    std::u16string name;
    std::u16string ns;  // a namespace URI; empty with kind kPublic for public members
    bool inNamespace = false;
    std::uint8_t places = kPublicMethod;
    NativeFn fn = nullptr;
    int minArgs = 0;
    int maxArgs = -1;
    int length = -1;      // what the function's length says; -1: its most arguments, or its least
    Value value;          // constants and the initial value of variables
    std::u16string text;  // the same when it is a string
    bool hasText = false;
    BuiltinType type = BuiltinType::kAny;  // variables
  };

  std::u16string name;  // qualified: "Array", "flash.utils.Dictionary"
  std::u16string base;  // qualified; empty only for Object
  std::vector<std::u16string> interfaces;
  bool final = false;
  bool dynamic = false;
  bool isInterface = false;
  bool allocatedPrototype = false;
  Allocator allocate = nullptr;
  NativeFn init = nullptr;
  int initMin = 0;
  int initMax = -1;
  NativeFn call = nullptr;
  NativeFn construct = nullptr;
  void (*setup)(Vm& vm, ClassObject* made) = nullptr;
  std::vector<Member> members;
};

class ClassBuilder {
 public:
  explicit ClassBuilder(NativeClass& into) : class_(into) {}

  ClassBuilder& Base(std::string_view qualifiedName);
  ClassBuilder& Implements(std::string_view qualifiedName);
  ClassBuilder& Final();
  ClassBuilder& Dynamic();
  ClassBuilder& Interface();
  // How instances are made (a C++ kind of object); subclasses made from bytecode inherit it.
  ClassBuilder& Allocate(Allocator allocate);
  // The constructor's body, run on the made instance (also by subclasses' super()).
  ClassBuilder& Init(NativeFn init, int minArgs = 0, int maxArgs = -1);
  // What calling the class as a function does; without it, a type conversion.
  ClassBuilder& Call(NativeFn call);
  // What `new` gives instead of making an instance (new int(5) gives 5).
  ClassBuilder& Construct(NativeFn construct);
  // The prototype is an instance of the class's own kind (Array.prototype is an array).
  ClassBuilder& PrototypeOfOwnKind();
  // The length of the function declared last, when it differs from its most arguments.
  ClassBuilder& Length(int length);
  // Run once the class is made: anything the table cannot say.
  ClassBuilder& Setup(void (*setup)(Vm& vm, ClassObject* made));

  // Members that follow are in the namespace with this URI, until Public().
  ClassBuilder& Namespace(std::string_view uri);
  ClassBuilder& Public();

  ClassBuilder& Method(std::string_view name, NativeFn fn, int minArgs = 0, int maxArgs = -1,
                       std::uint8_t places = kPrototypeAndAS3);
  ClassBuilder& StaticMethod(std::string_view name, NativeFn fn, int minArgs = 0, int maxArgs = -1) {
    return Method(name, fn, minArgs, maxArgs, kStatic);
  }
  // Accessors of instances, or of the class itself with `isStatic`.
  ClassBuilder& Getter(std::string_view name, NativeFn fn, bool isStatic = false);
  ClassBuilder& Setter(std::string_view name, NativeFn fn, bool isStatic = false);
  ClassBuilder& Constant(std::string_view name, const Value& value);
  ClassBuilder& StringConstant(std::string_view name, std::string_view text);
  // A public variable of instances: a slot with a type and a first value.
  ClassBuilder& Variable(std::string_view name, BuiltinType type, const Value& initial = Value());
  ClassBuilder& StringVariable(std::string_view name, std::string_view initial);

 private:
  NativeClass::Member& Add(NativeClass::Member::Kind kind, std::string_view name);
  NativeClass& class_;
  std::u16string ns_;
  bool inNamespace_ = false;
};

// Functions and constants of packages: trace, isNaN, flash.utils.getTimer...
struct NativeGlobal {
  std::u16string name;  // qualified
  NativeFn fn = nullptr;
  int minArgs = 0;
  int maxArgs = -1;
  Value value;          // constants, when fn is none
  std::u16string text;  // string constants
  bool hasText = false;
};

class GlobalBuilder {
 public:
  explicit GlobalBuilder(std::vector<NativeGlobal>& into) : globals_(into) {}
  GlobalBuilder& Function(std::string_view qualifiedName, NativeFn fn, int minArgs = 0, int maxArgs = -1);
  GlobalBuilder& Constant(std::string_view qualifiedName, const Value& value);
  GlobalBuilder& StringConstant(std::string_view qualifiedName, std::string_view text);

 private:
  std::vector<NativeGlobal>& globals_;
};

// The library, from lib/library.def.
struct LibraryClass {
  const char* name;
  void (*declare)(ClassBuilder& builder);
};
std::span<const LibraryClass> LibraryClasses();
using DeclareGlobals = void (*)(GlobalBuilder& globals);
std::span<const DeclareGlobals> LibraryGlobals();

}  // namespace vela::avm2
