// The operator actions: arithmetic, logic, comparisons and the string actions, with the
// conversions of the values they take (the rules themselves are in conversions.cpp). Results of
// comparisons and logic are booleans in every version; version 4 prints them as 1 and 0.

#include <cmath>

#include "flash/avm1/interpreter.h"

namespace vela::avm1 {

namespace {

// Bytes as units, for the string actions of versions before 6.
std::u16string Latin1(const std::string& text) {
  std::u16string units;
  // The cast keeps bytes from 0x80 up positive: 0xE9 becomes 0x00E9, where a signed char would
  // give 0xFFE9.
  for (const char c : text) units.push_back(static_cast<unsigned char>(c));
  return units;
}

}  // namespace

// Both operands are numbers by now, so this action never joins text; ActionAdd2 leaves that choice
// to vm.Add.
void Interpreter::ActionAdd() {
  const auto [a, b] = PopNumbers();
  Push(Value(a + b));
}

void Interpreter::ActionSubtract() {
  const auto [a, b] = PopNumbersRightFirst();
  Push(Value(a - b));
}

void Interpreter::ActionMultiply() {
  const auto [a, b] = PopNumbers();
  Push(Value(a * b));
}

void Interpreter::ActionDivide() {
  const auto [a, b] = PopNumbersRightFirst();
  // Before version 5 a zero divisor gives this text. Later versions get the floating-point result:
  // 1 / 0 is Infinity and 0 / 0 is NaN.
  if (b == 0 && vm.Version() < 5) {
    Push(Value("#ERROR#"));
  } else {
    Push(Value(a / b));
  }
}

void Interpreter::ActionModulo() {
  const auto [a, b] = PopNumbersRightFirst();
  // The result takes the sign of the left operand, so -7 and 3 give -1; a zero divisor gives NaN.
  Push(Value(std::fmod(a, b)));
}

void Interpreter::ActionEquals() {
  const auto [a, b] = PopNumbersRightFirst();
  // NaN equals nothing, itself included.
  Push(Value(a == b));
}

void Interpreter::ActionLess() {
  const auto [a, b] = PopNumbers();
  Push(Value(a < b));
}

void Interpreter::ActionAnd() {
  // Both operands are popped before the test. Popping inside the && would leave the second one on
  // the stack whenever the first was false.
  const bool b = vm.ToBoolean(Pop());
  const bool a = vm.ToBoolean(Pop());
  Push(Value(a && b));
}

void Interpreter::ActionOr() {
  // Popped beforehand for the same reason as in ActionAnd.
  const bool b = vm.ToBoolean(Pop());
  const bool a = vm.ToBoolean(Pop());
  Push(Value(a || b));
}

void Interpreter::ActionNot() { Push(Value(!vm.ToBoolean(Pop()))); }

void Interpreter::ActionIncrement() { Push(Value(PopNumber() + 1)); }

void Interpreter::ActionDecrement() { Push(Value(PopNumber() - 1)); }

void Interpreter::ActionBitwise(SwfAction action) {
  // The right operand is on top, so the shift count or second mask comes off first.
  const std::int32_t b = ToInt32(PopNumber());
  const std::int32_t a = ToInt32(PopNumber());
  double result = 0;
  switch (action) {
    case SwfAction::BitAnd:
      result = a & b;
      break;
    case SwfAction::BitOr:
      result = a | b;
      break;
    case SwfAction::BitXor:
      result = a ^ b;
      break;
    case SwfAction::BitLShift:
      // Only the low five bits of the count are used, so a shift by 33 is a shift by 1. The shift
      // is done unsigned to let bits move into the sign: 1 << 31 gives -2147483648.
      result = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (b & 31));
      break;
    case SwfAction::BitRShift:
      // The sign is kept: -8 >> 1 is -4.
      result = a >> (b & 31);
      break;
    default:
      // The unsigned shift, and what any action not named above gets. The double holds its full
      // range: -1 shifted by 0 is 4294967295.
      result = static_cast<std::uint32_t>(a) >> (b & 31);
      break;
  }
  Push(Value(result));
}

void Interpreter::ActionAdd2() {
  // The right operand is popped in its own statement, which leaves the left one for the call.
  const Value b = Pop();
  Push(vm.Add(Pop(), b));
}

void Interpreter::ActionLess2() {
  const Value b = Pop();
  Push(vm.Less(Pop(), b));
}

void Interpreter::ActionGreater() {
  const Value b = Pop();
  // Greater is Less with the operands swapped: 3 > 2 is asked as 2 < 3.
  Push(vm.Less(b, Pop()));
}

void Interpreter::ActionEquals2() {
  const Value b = Pop();
  Push(Value(vm.LooseEquals(Pop(), b)));
}

void Interpreter::ActionStrictEquals() {
  const Value b = Pop();
  Push(Value(vm.StrictEquals(Pop(), b)));
}

void Interpreter::ActionStringEquals() {
  const std::string b = PopString();
  Push(Value(PopString() == b));
}

void Interpreter::ActionStringLess() {
  const std::string b = PopString();
  // This compares bytes, not numbers or alphabetical order: "10" is less than "9", and "Z" less
  // than "a".
  Push(Value(PopString() < b));
}

void Interpreter::ActionStringGreater() {
  const std::string b = PopString();
  Push(Value(PopString() > b));
}

void Interpreter::ActionStringAdd() {
  const std::string b = PopString();
  // The right-hand text came off first, so it goes at the end.
  Push(Value(vm.Checked(PopString() + b)));
}

// From version 6 the string actions count UTF-16 units; before, bytes.
void Interpreter::ActionStringLength() {
  const std::string text = PopString();
  // An "é" held as two UTF-8 bytes counts 1 from version 6 and 2 before.
  Push(Value(static_cast<double>(vm.Version() >= 6 ? Utf16(text).size() : text.size())));
}

// StringExtract: string, index from 1, count.
void Interpreter::ActionStringExtract() {
  const double count = PopNumber();
  const double index = PopNumber();
  const std::u16string text = vm.Version() >= 6 ? Utf16(PopString()) : Latin1(PopString());
  // A NaN index counts as 1, and one below 1 starts at the first character. "hello" with index 2
  // and count 3 gives "ell".
  const double start = std::max(0.0, (std::isnan(index) ? 1 : index) - 1);
  // Written as !(count > 0) so that a NaN count gives empty text too. An infinite start also ends
  // here, before the cast below.
  if (start >= static_cast<double>(text.size()) || !(count > 0)) {
    Push(Value(""));
  } else {
    const auto from = static_cast<std::size_t>(start);
    // A huge or infinite count means the rest of the text, as it might not fit the cast.
    const std::u16string part =
        text.substr(from, count >= 1e9 ? std::u16string::npos : static_cast<std::size_t>(count));
    // Before version 6 each unit came from one byte, so narrowing it back loses nothing.
    Push(Value(vm.Version() >= 6 ? Utf8(part) : std::string(part.begin(), part.end())));
  }
}

void Interpreter::ActionCharToAscii() {
  const std::string text = PopString();
  const std::u16string units = vm.Version() >= 6 ? Utf16(text) : Latin1(text);
  // Empty text gives 0. A character outside the basic plane gives just the first half of its pair
  // from version 6.
  Push(Value(units.empty() ? 0.0 : static_cast<double>(units[0])));
}

void Interpreter::ActionAsciiToChar() {
  // A negative code wraps to a large unsigned one: -1 is passed on as 4294967295.
  Push(Value(CharacterOfCode(static_cast<std::uint32_t>(ToInt32(PopNumber())))));
}

void Interpreter::ActionToInteger() { Push(Value(static_cast<double>(ToInt32(PopNumber())))); }

// The pop does the conversion; pushing the result back replaces the value.
void Interpreter::ActionToNumber() { Push(Value(PopNumber())); }

void Interpreter::ActionToString() { Push(Value(PopString())); }

void Interpreter::ActionTypeOf() { Push(Value(vm.TypeOf(Pop()))); }

}  // namespace vela::avm1
