#pragma once
// The error classes the machine throws and the player's messages for its error numbers.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vela::avm2 {

enum class ErrorType : std::uint8_t {
  kError,
  kTypeError,
  kReferenceError,
  kRangeError,
  kArgumentError,
  kVerifyError,
  kSecurityError,
  kEvalError,
  kSyntaxError,
  kURIError,
  kDefinitionError,
  kUninitializedError,
};

// The class name of an error type ("TypeError").
const char* ErrorClassName(ErrorType type);

// "Error #1009: Cannot access a property or method of a null object reference.", the message's
// %1, %2... replaced by `args`. Numbers without a message of their own give "Error #N".
std::u16string ErrorText(int id, std::initializer_list<std::u16string_view> args = {});

}  // namespace vela::avm2
