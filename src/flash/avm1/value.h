#pragma once
// Values of the movie's scripts (ActionScript 1 and 2), and the conversions that need no objects.

#include <cstdint>
#include <string>
#include <string_view>

#include "flash/format/utf16_text.h"

namespace vela::avm1 {

class Object;

struct Value {
  enum class Kind : std::uint8_t { Undefined, Null, Boolean, Number, String, Object };

  Kind kind = Kind::Undefined;
  bool boolean = false;
  double number = 0;
  std::string string;
  Object* object = nullptr;

  // Script values come from plain ones wherever one is given, as literals of the language do.
  Value() = default;
  Value(bool b) : kind(Kind::Boolean), boolean(b) {}                    // NOLINT(google-explicit-constructor)
  Value(double n) : kind(Kind::Number), number(n) {}                    // NOLINT(google-explicit-constructor)
  Value(int n) : kind(Kind::Number), number(n) {}                       // NOLINT(google-explicit-constructor)
  Value(std::string s) : kind(Kind::String), string(std::move(s)) {}    // NOLINT(google-explicit-constructor)
  Value(const char* s) : kind(Kind::String), string(s) {}               // NOLINT(google-explicit-constructor)
  Value(Object* o) : kind(o ? Kind::Object : Kind::Null), object(o) {}  // NOLINT(google-explicit-constructor)
  static Value Null() {
    Value v;
    v.kind = Kind::Null;
    return v;
  }

  bool IsUndefined() const { return kind == Kind::Undefined; }
  bool IsNullish() const { return kind == Kind::Undefined || kind == Kind::Null; }
  bool IsObject() const { return kind == Kind::Object; }
  bool IsString() const { return kind == Kind::String; }
  bool IsNumber() const { return kind == Kind::Number; }
};

// A number as the player prints it: up to 15 significant digits, exponents from 1e+15 and below
// 1e-5, "NaN", "Infinity", "-Infinity".
std::string NumberText(double number);
// A number in `radix` 2 to 36 as Number.toString(radix) writes it.
std::string NumberText(double number, int radix);

// A string as a number for the movie's version: from 6 on "0x" and octal prefixes count as
// integers; before 5 what is not a number is 0, from 5 on NaN.
double StringNumber(std::string_view text, int swfVersion);
// parseFloat: a leading number, anything after it ignored.
double ParseFloat(std::string_view text);

// Strings of scripts are counted in UTF-16 units, as the player counts them; ours hold UTF-8.
using vela::Utf16;
using vela::Utf8;

// One character code as UTF-8, as chr and String.fromCharCode make it: codes from 0x800 on (those
// above 0xFFFF too) take three bytes of their low 16 bits.
std::string CharacterOfCode(std::uint32_t code);

// ToInt32 of the language.
std::int32_t ToInt32(double number);

}  // namespace vela::avm1
