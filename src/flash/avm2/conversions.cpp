// Conversions and operators of the language, as the player does them.

#include <cmath>

#include "flash/avm2/vm.h"
#include "flash/format/dump_text.h"

namespace vela::avm2 {

// Runs no script code: an object is true whatever its valueOf would give. Of the strings just the
// empty one is false, so "0" and "false" are true.
bool Vm::ToBoolean(const Value& value) const {
  switch (value.kind()) {
    case Value::Kind::kUndefined:
    case Value::Kind::kNull:
      return false;
    case Value::Kind::kBoolean:
      return value.AsBool();
    case Value::Kind::kInt:
      return value.AsInt() != 0;
    case Value::Kind::kNumber: {
      const double d = value.AsNumber();
      // The comparison with 0 covers negative zero as well; NaN differs from 0 and needs its own
      // test.
      return d != 0 && !std::isnan(d);
    }
    case Value::Kind::kString:
      return !value.AsString()->empty();
    case Value::Kind::kObject:
      return true;
  }
  return false;
}

// An object goes through ToPrimitive, so script code may run and errors may be thrown. The
// recursion is one level deep, since ToPrimitive gives back a primitive or throws. Note that
// undefined becomes NaN but null becomes 0.
double Vm::ToNumber(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kUndefined:
      return std::nan("");
    case Value::Kind::kNull:
      return 0;
    case Value::Kind::kBoolean:
      return value.AsBool() ? 1 : 0;
    case Value::Kind::kInt:
    case Value::Kind::kNumber:
      return value.AsNumber();
    case Value::Kind::kString:
      return StringToNumber(value.AsString()->view());
    case Value::Kind::kObject:
      return ToNumber(ToPrimitive(value, Hint::kNumber));
  }
  return std::nan("");
}

// The qualified name picks the free function that wraps a double, which this member would
// otherwise hide.
std::int32_t Vm::ToInt32(const Value& value) {
  if (value.IsInt()) return value.AsInt();
  return avm2::ToInt32(ToNumber(value));
}

// An int keeps its bits, so -1 becomes 4294967295.
std::uint32_t Vm::ToUint32(const Value& value) {
  if (value.IsInt()) return static_cast<std::uint32_t>(value.AsInt());
  return avm2::ToUint32(ToNumber(value));
}

// Gives text for null and undefined too, from the shared strings. Where null has to stay null, as
// for a variable of type String, CoerceTo tests for it first.
String* Vm::ToString(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kUndefined:
      return strings_.undefined;
    case Value::Kind::kNull:
      return strings_.null;
    case Value::Kind::kBoolean:
      return value.AsBool() ? strings_.trueText : strings_.falseText;
    case Value::Kind::kInt:
      return IntString(value.AsInt());
    case Value::Kind::kNumber:
      return NewString(NumberToString(value.AsNumber()));
    case Value::Kind::kString:
      return value.AsString();
    case Value::Kind::kObject:
      return ToString(ToPrimitive(value, Hint::kString));
  }
  return strings_.undefined;
}

// Calls valueOf and toString in the order the hint asks for and takes the first primitive result.
// Primitives come back unchanged, so callers need not test for them.
Value Vm::ToPrimitive(const Value& value, Hint hint) {
  if (!value.IsObject()) return value;
  Object* object = value.AsObject();
  // Dates turn into strings when nothing is asked for.
  if (hint == Hint::kNone) hint = object->Kind() == ObjectKind::kDate ? Hint::kString : Hint::kNumber;
  // Numbers ask valueOf first and strings toString first. The other one is a fallback for when the
  // first returns an object.
  String* order[2] = {strings_.valueOf, strings_.toString};
  if (hint == Hint::kString) std::swap(order[0], order[1]);
  for (String* name : order) {
    // What is there is called, functions or not, as the player calls it; an object without the
    // method (one with no prototype) fails as the call does.
    const Value result = CallProperty(value, PublicName(name), {});
    // An object as result is no error yet; the TypeError below comes when both methods have
    // returned one.
    if (result.IsPrimitive()) return result;
  }
  Throw(ErrorType::kTypeError, 1050, {Describe(value)});
}

// Null gives the same word as objects do, and so does a class object, since just the function kind
// is named as a function.
String* Vm::TypeOf(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kUndefined:
      return strings_.undefined;
    case Value::Kind::kNull:
      return strings_.object;
    case Value::Kind::kBoolean:
      return strings_.boolean;
    case Value::Kind::kInt:
    case Value::Kind::kNumber:
      return strings_.number;
    case Value::Kind::kString:
      return strings_.string;
    case Value::Kind::kObject:
      switch (value.AsObject()->Kind()) {
        case ObjectKind::kFunction:
          return strings_.function;
        case ObjectKind::kXml:
        case ObjectKind::kXmlList:
          return strings_.xml;
        default:
          return strings_.object;
      }
  }
  return strings_.undefined;
}

// Converts nothing and runs no script code. Int and Number are two forms of one numeric type here,
// so they are compared by value before the kinds are: int 1 equals Number 1.0. NaN is unequal to
// itself, and null differs from undefined by kind.
bool Vm::StrictEquals(const Value& a, const Value& b) const {
  if (a.IsNumeric() && b.IsNumeric()) {
    if (a.IsInt() && b.IsInt()) return a.AsInt() == b.AsInt();
    return a.AsNumber() == b.AsNumber();
  }
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::kUndefined:
    case Value::Kind::kNull:
      return true;
    case Value::Kind::kBoolean:
      return a.AsBool() == b.AsBool();
    case Value::Kind::kString:
      return a.AsString()->Equals(b.AsString());
    case Value::Kind::kObject: {
      if (a.AsObject() == b.AsObject()) return true;
      // Namespaces are equal by their URI.
      if (a.AsObject()->Kind() == ObjectKind::kNamespace && b.AsObject()->Kind() == ObjectKind::kNamespace) {
        return static_cast<NamespaceObject*>(a.AsObject())->ns->uri ==
               static_cast<NamespaceObject*>(b.AsObject())->ns->uri;
      }
      return false;
    }
    default:
      return false;
  }
}

// The order of the tests matters: same kinds first, then null and undefined, then objects, then
// booleans. Each conversion calls Equals again with a simpler operand, until a number and a string
// are left.
bool Vm::Equals(const Value& a, const Value& b) {
  if (a.IsNumeric() && b.IsNumeric()) return a.AsNumber() == b.AsNumber();
  if (a.kind() == b.kind() && a.kind() != Value::Kind::kObject) return StrictEquals(a, b);
  if (a.IsNullish() && b.IsNullish()) return true;
  if (a.IsObject() && b.IsObject()) {
    bool equal = false;
    // LooseEquals returns whether the object has a rule of its own for the pair, and puts the
    // answer in `equal`. Both sides are asked, as either may have one; without any, identity
    // decides.
    if (a.AsObject()->LooseEquals(*this, b, equal)) return equal;
    if (b.AsObject()->LooseEquals(*this, a, equal)) return equal;
    return StrictEquals(a, b);
  }
  // Null and undefined equal each other and nothing else. Without this line null would be equal to
  // 0, since ToNumber gives 0 for it.
  if (a.IsNullish() || b.IsNullish()) return false;
  if (a.IsObject() || b.IsObject()) {
    const Value& object = a.IsObject() ? a : b;
    const Value& other = a.IsObject() ? b : a;
    bool equal = false;
    if (object.AsObject()->LooseEquals(*this, other, equal)) return equal;
    return Equals(ToPrimitive(object, Hint::kNone), other);
  }
  // A boolean counts as 0 or 1: true == "1" becomes 1 == "1" and holds, while true == 2 does not.
  if (a.IsBoolean()) return Equals(Value::Int(a.AsBool() ? 1 : 0), b);
  if (b.IsBoolean()) return Equals(a, Value::Int(b.AsBool() ? 1 : 0));
  // A number and a string.
  return ToNumber(a) == ToNumber(b);
}

// Has three outcomes: true, false, and undefined when an operand is NaN. A caller that negates the
// result for another comparison must look for undefined first, or NaN would compare as true.
Value Vm::LessThan(const Value& a, const Value& b) {
  if (a.IsInt() && b.IsInt()) return Value::Bool(a.AsInt() < b.AsInt());
  // Both operands are converted before anything is compared, the left one first, an order that
  // scripts can observe through valueOf.
  const Value pa = ToPrimitive(a, Hint::kNumber);
  const Value pb = ToPrimitive(b, Hint::kNumber);
  // Two strings compare by code units, so "10" is less than "9"; with a number on either side both
  // become numbers, and "10" is not less than 9.
  if (pa.IsString() && pb.IsString()) return Value::Bool(pa.AsString()->view() < pb.AsString()->view());
  const double x = ToNumber(pa);
  const double y = ToNumber(pb);
  if (std::isnan(x) || std::isnan(y)) return Value();
  return Value::Bool(x < y);
}

Value Vm::Add(const Value& a, const Value& b) {
  if (a.IsNumeric() && b.IsNumeric()) {
    if (a.IsInt() && b.IsInt()) {
      // Added as doubles so that the sum can't overflow: 2147483647 + 1 gives 2147483648.
      return Value::Number(static_cast<double>(a.AsInt()) + static_cast<double>(b.AsInt()));
    }
    return Value::Number(a.AsNumber() + b.AsNumber());
  }
  if (a.IsString() && b.IsString()) {
    // An empty operand gives back the other string itself and saves a new one.
    if (a.AsString()->empty()) return b;
    if (b.AsString()->empty()) return a;
    return Value(NewString(a.AsString()->text() + b.AsString()->text()));
  }
  // The hook gets the first say on two objects; when it returns false the usual rules below apply.
  if (a.IsObject() && b.IsObject() && hooks.addObjects != nullptr) {
    Value result;
    if (hooks.addObjects(*this, a, b, result)) return result;
  }
  // Text with anything: the other operand as text (an object by its toString), as the player adds.
  if (a.IsString() || b.IsString()) {
    String* left = ToString(a);
    String* right = ToString(b);
    if (left->empty()) return Value(right);
    if (right->empty()) return Value(left);
    return Value(NewString(left->text() + right->text()));
  }
  // No operand is a string here, but an object may still turn into one; a date does so first by
  // its toString. Otherwise the sum is numeric: true + 1 is 2, null + 1 is 1 and undefined + 1 is
  // NaN.
  const Value pa = ToPrimitive(a, Hint::kNone);
  const Value pb = ToPrimitive(b, Hint::kNone);
  if (pa.IsString() || pb.IsString()) {
    String* left = ToString(pa);
    String* right = ToString(pb);
    return Value(NewString(left->text() + right->text()));
  }
  return Value::Number(ToNumber(pa) + ToNumber(pb));
}

ClassObject* Vm::ClassOf(const Value& value) const {
  switch (value.kind()) {
    case Value::Kind::kBoolean:
      return classes_.boolean;
    case Value::Kind::kInt: {
      // The player keeps whole numbers of 29 bits as ints and any other as a Number, which is
      // the class it names for them.
      constexpr std::int32_t kIntAtomLimit = 1 << 28;
      // So 268435455 has the int class and 268435456 has Number, though both are held as ints.
      // IsType tests the value for int and uint and does not depend on this limit.
      const std::int32_t i = value.AsInt();
      return i >= -kIntAtomLimit && i < kIntAtomLimit ? classes_.intClass : classes_.number;
    }
    case Value::Kind::kNumber:
      return classes_.number;
    case Value::Kind::kString:
      return classes_.string;
    case Value::Kind::kObject:
      return value.AsObject()->Class();
    // Null and undefined have no class, so callers must be ready for a null pointer.
    default:
      return nullptr;
  }
}

Object* Vm::PrototypeOf(const Value& value) const {
  if (value.IsObject()) return value.AsObject()->Proto();
  // Whole numbers are Numbers as far as their prototype goes.
  if (value.IsInt() && classes_.number != nullptr) return classes_.number->prototype;
  ClassObject* klass = ClassOf(value);
  return klass ? klass->prototype : nullptr;
}

// Converts a value to a declared type; `type` matters just for kClass. This method and Coerce call
// each other, but Coerce passes on built-in types alone, so the exchange ends.
Value Vm::CoerceTo(const Value& value, BuiltinType builtin, ClassObject* type) {
  switch (builtin) {
    case BuiltinType::kAny:
      return value;
    case BuiltinType::kVoid:
      return Value();
    case BuiltinType::kInt:
      return value.IsInt() ? value : Value::Int(ToInt32(value));
    case BuiltinType::kUInt:
      // A negative int has to be converted, as -1 becomes 4294967295.
      return (value.IsInt() && value.AsInt() >= 0) ? value : Value::UInt(ToUint32(value));
    case BuiltinType::kNumber:
      return value.IsNumeric() ? value : Value::Number(ToNumber(value));
    case BuiltinType::kBoolean:
      return Value::Bool(ToBoolean(value));
    case BuiltinType::kString:
      // Null and undefined both become null here, not their text as in ToString.
      return value.IsNullish() ? Value::Null() : Value(ToString(value));
    case BuiltinType::kObject:
      return value.IsUndefined() ? Value::Null() : value;
    case BuiltinType::kClass:
      return Coerce(value, type);
  }
  return value;
}

// A null `type` means no restriction. For an ordinary class nothing is converted: the value must
// already be an instance, or null or undefined, which both come out as null.
Value Vm::Coerce(const Value& value, ClassObject* type) {
  if (type == nullptr) return value;
  if (type->builtin != BuiltinType::kClass) return CoerceTo(value, type->builtin, nullptr);
  if (value.IsNullish()) return Value::Null();
  if (IsType(value, type)) return value;
  Throw(ErrorType::kTypeError, 1034, {Describe(value), Dotted(type->QualifiedName())});
}

// Judges int and uint by the value and not by how it is stored, so a Number of 3.0 is an int.
bool Vm::IsType(const Value& value, ClassObject* type) const {
  if (type == nullptr) return true;
  switch (type->builtin) {
    case BuiltinType::kAny:
      return true;
    case BuiltinType::kVoid:
      return value.IsUndefined();
    case BuiltinType::kObject:
      return !value.IsNullish();
    case BuiltinType::kInt:
      if (value.IsInt()) return true;
      if (value.IsNumeric()) {
        const double d = value.AsNumber();
        // NaN fails the first comparison because it is unequal to itself; infinities pass that one
        // and fail the range.
        return d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0;
      }
      return false;
    case BuiltinType::kUInt:
      if (value.IsInt()) return value.AsInt() >= 0;
      if (value.IsNumeric()) {
        const double d = value.AsNumber();
        return d == std::trunc(d) && d >= 0 && d <= 4294967295.0;
      }
      return false;
    case BuiltinType::kNumber:
      return value.IsNumeric();
    case BuiltinType::kBoolean:
      return value.IsBoolean();
    case BuiltinType::kString:
      return value.IsString();
    case BuiltinType::kClass:
      break;
  }
  const ClassObject* klass = ClassOf(value);
  return klass != nullptr && klass->IsSubclassOf(type);
}

// Follows the prototype chain, not class inheritance as IsType does.
bool Vm::InstanceOf(const Value& value, const Value& type) {
  // Tested before the value is looked at, so even null on the left throws when the right side is
  // neither a class nor a function.
  if (!type.IsObject() ||
      (type.AsObject()->Kind() != ObjectKind::kClass && type.AsObject()->Kind() != ObjectKind::kFunction)) {
    Throw(ErrorType::kTypeError, 1040);
  }
  if (value.IsNullish()) return false;
  Object* prototype = nullptr;
  if (type.AsObject()->Kind() == ObjectKind::kClass) {
    prototype = static_cast<ClassObject*>(type.AsObject())->prototype;
  } else {
    // A function's prototype is an ordinary property read at each test, so a script that replaces
    // it changes the answer for objects made earlier.
    const Value found = GetProperty(type, PublicName(strings_.prototype));
    if (!found.IsObject()) return false;
    prototype = found.AsObject();
  }
  // Starts at the value's prototype and not at the value, so a prototype object is no instance by
  // virtue of being itself.
  for (Object* o = PrototypeOf(value); o != nullptr; o = o->Proto()) {
    if (o == prototype) return true;
  }
  return false;
}

std::u16string Vm::QualifiedClassName(const Value& value) const {
  switch (value.kind()) {
    case Value::Kind::kUndefined:
      return u"void";
    case Value::Kind::kNull:
      return u"null";
    default:
      break;
  }
  if (value.IsObject()) {
    Object* object = value.AsObject();
    // A class object gives the name of the class it stands for; Describe adds a $ to tell it from
    // an instance.
    if (object->Kind() == ObjectKind::kClass) return static_cast<ClassObject*>(object)->QualifiedName();
    if (object->Kind() == ObjectKind::kGlobal) return u"global";
    // An object without a class can still be named by the owner recorded in its traits.
    if (object->Class() == nullptr && object->GetTraits() != nullptr && !object->GetTraits()->ownerName.empty()) {
      return object->GetTraits()->ownerName;
    }
  }
  const ClassObject* klass = ClassOf(value);
  return klass ? klass->QualifiedName() : u"Object";
}

// Words a value for error messages. Objects are named without calling their toString, so reporting
// an error runs no script code and can't fail in ToPrimitive again. With serial 5, an instance of
// Foo reads Foo@1000005 and the class itself Foo$@1000005.
std::u16string Vm::Describe(const Value& value) {
  if (value.IsString()) return u"\"" + value.AsString()->text() + u"\"";
  if (value.IsObject()) {
    std::u16string name = QualifiedClassName(value);
    if (value.AsObject()->Kind() == ObjectKind::kClass) name += u"$";
    // The player shows an address here; ours is the same on every run.
    return name + u"@" + Text(Format("%x", 0x1000000u + value.AsObject()->Serial()));
  }
  return ToString(value)->text();
}

}  // namespace vela::avm2
