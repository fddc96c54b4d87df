#pragma once
// Methods: bytecode of a loaded unit (decoded and verified on first call), or a native function
// of the library; with the signature the machine coerces arguments to.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "flash/avm2/objects.h"

namespace vela::abc {
struct MethodBodyInfo;
}

namespace vela::avm2 {

class AbcUnit;
struct Code;

struct ParamInfo {
  std::uint32_t typeName = 0;  // a multiname of the unit; 0 is any type
  BuiltinType builtin = BuiltinType::kAny;
  ClassObject* type = nullptr;  // resolved on first use
  bool optional = false;
  Value initial;  // the default of an optional parameter
};

class Method {
 public:
  // A method of `unit`'s file.
  Method(AbcUnit* unit, std::uint32_t index);
  // A native function taking `minArgs` to `maxArgs` arguments (-1: any number).
  Method(NativeFn native, int minArgs, int maxArgs, std::u16string name);
  ~Method();

  AbcUnit* const unit = nullptr;
  const std::uint32_t index = 0;
  const NativeFn native = nullptr;
  int minArgs = 0;
  int maxArgs = -1;
  int length = 0;  // natives: what Function.length says

  std::vector<ParamInfo> params;
  std::uint32_t returnTypeName = 0;
  BuiltinType returnBuiltin = BuiltinType::kAny;
  ClassObject* returnType = nullptr;
  std::uint8_t flags = 0;
  const abc::MethodBodyInfo* body = nullptr;

  // How stack traces and errors name it ("Test/draw", "Test$cinit", "Function/<anonymous>"), set
  // when a trait first binds it; the debug name of the file until then.
  std::u16string displayName;
  bool named = false;
  bool isFunction = false;  // made by newfunction

  // Decoded on first call; a method that fails verification keeps its error.
  std::unique_ptr<Code> code;
  std::u16string verifyError;
  bool verified = false;
  // The traits of its activation object, made on first newactivation, and of the scope of each
  // catch handler's variable (newcatch), by handler.
  std::unique_ptr<Traits> activationTraits;
  std::vector<std::unique_ptr<Traits>> catchTraits;

  bool NeedsRest() const;
  bool NeedsArguments() const;
  bool NeedsActivation() const;
};

}  // namespace vela::avm2
