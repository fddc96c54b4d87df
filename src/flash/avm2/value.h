#pragma once
// Values of ActionScript 3: undefined, null, booleans, numbers (kept as 32-bit integers while
// they are whole and fit, as the player keeps them), strings and objects; and the conversions of
// numbers and strings that need no objects, as the player does them.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace vela::avm2 {

class Object;
class String;

class Value {
 public:
  enum class Kind : std::uint8_t { kUndefined, kNull, kBoolean, kInt, kNumber, kString, kObject };

  Value() = default;
  // Strings and objects are values as they stand, as in the language.
  // NOLINTNEXTLINE(google-explicit-constructor)
  Value(String* string) : kind_(string ? Kind::kString : Kind::kNull) { string_ = string; }
  // NOLINTNEXTLINE(google-explicit-constructor)
  Value(Object* object) : kind_(object ? Kind::kObject : Kind::kNull) { object_ = object; }

  // An array's missing index: undefined that arrays tell apart. Never given to scripts.
  static Value Hole() {
    Value v;
    v.hole_ = true;
    return v;
  }
  static Value Null() {
    Value v;
    v.kind_ = Kind::kNull;
    return v;
  }
  static Value Bool(bool b) {
    Value v;
    v.kind_ = Kind::kBoolean;
    v.boolean_ = b;
    return v;
  }
  static Value Int(std::int32_t i) {
    Value v;
    v.kind_ = Kind::kInt;
    v.int_ = i;
    return v;
  }
  static Value UInt(std::uint32_t u) {
    return u <= 0x7FFFFFFFu ? Int(static_cast<std::int32_t>(u)) : Number(static_cast<double>(u));
  }
  // Whole numbers that fit 32 bits (but not -0) are kept as integers.
  static Value Number(double d) {
    Value v;
    if (d >= -2147483648.0 && d <= 2147483647.0) {
      const auto i = static_cast<std::int32_t>(d);
      if (static_cast<double>(i) == d && (i != 0 || !std::signbit(d))) {
        v.kind_ = Kind::kInt;
        v.int_ = i;
        return v;
      }
    }
    v.kind_ = Kind::kNumber;
    v.number_ = d;
    return v;
  }

  Kind kind() const { return kind_; }
  bool IsUndefined() const { return kind_ == Kind::kUndefined; }
  bool IsHole() const { return hole_; }
  bool IsNull() const { return kind_ == Kind::kNull; }
  bool IsNullish() const { return kind_ <= Kind::kNull; }
  bool IsBoolean() const { return kind_ == Kind::kBoolean; }
  bool IsInt() const { return kind_ == Kind::kInt; }
  bool IsNumeric() const { return kind_ == Kind::kInt || kind_ == Kind::kNumber; }
  bool IsString() const { return kind_ == Kind::kString; }
  bool IsObject() const { return kind_ == Kind::kObject; }
  bool IsPrimitive() const { return kind_ != Kind::kObject; }

  bool AsBool() const { return boolean_; }
  std::int32_t AsInt() const { return int_; }
  // Int or Number.
  double AsNumber() const { return kind_ == Kind::kInt ? static_cast<double>(int_) : number_; }
  String* AsString() const { return string_; }
  Object* AsObject() const { return object_; }

 private:
  Kind kind_ = Kind::kUndefined;
  bool hole_ = false;
  union {
    bool boolean_;
    std::int32_t int_;
    double number_ = 0;
    String* string_;
    Object* object_;
  };
};

// ToInt32 and ToUint32 of the language.
std::int32_t ToInt32(double number);
std::uint32_t ToUint32(double number);

// A number as the player writes it (Number.toString(), String(n), trace): the shortest digits
// that read back as the same number, exponent notation from 1e21 and below 1e-6.
std::u16string NumberToString(double number);
// Number.toString(radix) for radix 2 to 36.
std::u16string NumberToString(double number, int radix);
// ToNumber of a string: blanks around, decimal with exponent, "0x" hexadecimal, Infinity;
// NaN for anything else, 0 for an empty or blank string.
double StringToNumber(std::u16string_view text);
// parseInt and parseFloat of the top level.
double ParseInt(std::u16string_view text, int radix);
double ParseFloat(std::u16string_view text, int swfVersion = 11);

// Whether a string is an array index ("0", "17", not "01" or "4294967295"), and which.
bool ArrayIndexOf(std::u16string_view text, std::uint32_t& index);

// Text literals of the machine.
std::u16string Text(std::string_view ascii);

}  // namespace vela::avm2
