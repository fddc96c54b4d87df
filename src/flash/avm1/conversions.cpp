// The value rules of the language as the player applies them for the movie's version: every
// conversion (number, string, boolean, primitive, object, typeof) and the operators built on
// them (==, ===, <, +). The actions and the built-ins convert through these, never on their own.

#include <cmath>

#include "flash/avm1/vm.h"

namespace vela::avm1 {

// Turns script values into numbers, text, booleans and primitives, and compares and adds them by
// the rules of the movie's version. Numbers, text and primitives of objects come from the object's
// own valueOf or toString, so those conversions, and the operators using them, can run script code
// and change state; ToBoolean, TypeOf and StrictEquals run none. Clips stand apart from other
// objects: their valueOf is not asked, they are NaN as numbers and their path as text. ValueOf and
// ToPrimitive may still return an object, and their callers check for that.
double Vm::ToNumber(const Value& value) {
  switch (value.kind) {
    case Value::Kind::Undefined:
    case Value::Kind::Null:
      // This makes undefined + 1 equal 1 up to version 6 and NaN from version 7.
      return version_ < 7 ? 0 : std::nan("");
    case Value::Kind::Boolean:
      return value.boolean ? 1 : 0;
    case Value::Kind::Number:
      return value.number;
    case Value::Kind::String:
      return StringNumber(value.string, version_);
    case Value::Kind::Object: {
      if (value.object->kind == ObjectKind::Clip) return std::nan("");
      // valueOf alone counts; what it gives that is not a number converts as usual.
      const Value primitive = ValueOf(value);
      // An object given by valueOf is not asked again, so the call below goes only one level deep.
      if (primitive.IsObject()) return version_ < 5 ? 0 : std::nan("");
      return ToNumber(primitive);
    }
  }
  return std::nan("");
}

// Primitives and clips come back unchanged. The method's result is returned as it is, even when it
// is another object.
Value Vm::ValueOf(const Value& value) {
  if (!value.IsObject() || value.object->kind == ObjectKind::Clip) return value;
  const Value method = GetMember(value.object, "valueOf");
  // What has no callable valueOf is undefined.
  if (!method.IsObject() || method.object->kind != ObjectKind::Function) return Value();
  return Call(method, value, {});
}

std::string Vm::ToString(const Value& value) {
  switch (value.kind) {
    case Value::Kind::Undefined:
      // Joining an undefined variable to text therefore adds nothing before version 7.
      return version_ >= 7 ? "undefined" : "";
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Boolean:
      if (version_ < 5) return value.boolean ? "1" : "0";
      return value.boolean ? "true" : "false";
    case Value::Kind::Number:
      return NumberText(value.number);
    case Value::Kind::String:
      return value.string;
    case Value::Kind::Object: {
      if (value.object->kind == ObjectKind::Clip) {
        // A reference to a clip that is no longer anywhere is empty.
        const DisplayObject* clip = LiveClip(*static_cast<ClipObject*>(value.object));
        return clip == nullptr ? std::string() : TargetPath(*clip);
      }
      Object* object = value.object;
      if (object->kind == ObjectKind::Primitive) {
        const auto* wrapper = static_cast<PrimitiveObject*>(object);
        // A wrapped string gives its text directly, so a toString put on it by a script is not
        // called here.
        if (wrapper->primitive.IsString() && !wrapper->isDate) return wrapper->primitive.string;
      }
      // Only a toString that gives a string names the object; without one it is named by kind.
      const Value method = GetMember(object, "toString");
      if (method.IsObject() && method.object->kind == ObjectKind::Function) {
        Value text = Call(method, value, {});
        // The string is a member of a local, which a plain return would copy; the move avoids
        // that. A result that is not a string is dropped, so a toString giving 5 leads to the
        // fallback below.
        if (text.IsString()) return std::move(text.string);
      }
      return object->kind == ObjectKind::Function ? "[type Function]" : "[type Object]";
    }
  }
  return {};
}

bool Vm::ToBoolean(const Value& value) const {
  switch (value.kind) {
    case Value::Kind::Boolean:
      return value.boolean;
    case Value::Kind::Number:
      return !std::isnan(value.number) && value.number != 0;
    case Value::Kind::String:
      // The string "0" is true from version 7, as is any text that is not empty. Before that the
      // text's number decides, so "0" is false.
      if (version_ >= 7) return !value.string.empty();
      {
        const double number = StringNumber(value.string, version_);
        return !std::isnan(number) && number != 0;
      }
    case Value::Kind::Object:
      // No method is asked, so even a wrapper around false is true.
      return true;
    default:
      return false;
  }
}

Value Vm::ToPrimitive(const Value& value, bool preferString) {
  // Clips pass through as objects, so a caller has to handle them itself.
  if (!value.IsObject() || value.object->kind == ObjectKind::Clip) return value;
  Object* object = value.object;
  // Dates name themselves from version 6 on; everything else gives its valueOf.
  const bool date = object->kind == ObjectKind::Primitive && static_cast<PrimitiveObject*>(object)->isDate;
  if (preferString || (date && version_ > 5)) {
    const Value method = GetMember(object, "toString");
    // Without a callable toString the result is undefined; valueOf is not tried instead.
    if (!method.IsObject() || method.object->kind != ObjectKind::Function) return Value();
    const Value result = Call(method, value, {});
    // When the method gives an object, the original value comes back rather than that object, so
    // the result can still be an object.
    return result.IsObject() ? value : result;
  }
  const Value result = ValueOf(value);
  return result.IsObject() ? value : result;
}

Object* Vm::ToObject(const Value& value) {
  switch (value.kind) {
    case Value::Kind::Object:
      return value.object;
    case Value::Kind::String:
    case Value::Kind::Number:
    case Value::Kind::Boolean: {
      // Each call makes a new wrapper, so converting the same primitive twice gives two objects
      // that are not equal by identity, and members set on one do not show on the other.
      PrimitiveObject* wrapper = heap_.Make<PrimitiveObject>();
      wrapper->primitive = value;
      wrapper->proto = value.kind == Value::Kind::String   ? Builtin(BuiltinId::StringPrototype)
                       : value.kind == Value::Kind::Number ? Builtin(BuiltinId::NumberPrototype)
                                                           : Builtin(BuiltinId::BooleanPrototype);
      return wrapper;
    }
    default:
      // Undefined and null have no object form; callers must be ready for nullptr.
      return nullptr;
  }
}

std::string Vm::TypeOf(const Value& value) const {
  switch (value.kind) {
    case Value::Kind::Undefined:
      return "undefined";
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Boolean:
      return "boolean";
    case Value::Kind::Number:
      return "number";
    case Value::Kind::String:
      return "string";
    case Value::Kind::Object:
      // Wrapped primitives are plain objects here: 5 is "number", but ToObject(5) is "object".
      if (value.object->kind == ObjectKind::Function) return "function";
      if (value.object->kind == ObjectKind::Clip) {
        return IsReference(*static_cast<ClipObject*>(value.object)->clip) ? "movieclip" : "object";
      }
      return "object";
  }
  return "undefined";
}

bool Vm::StrictEquals(const Value& a, const Value& b) const {
  // Nothing is converted, so null and undefined differ here although LooseEquals makes them equal.
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Value::Kind::Undefined:
    case Value::Kind::Null:
      return true;
    case Value::Kind::Boolean:
      return a.boolean == b.boolean;
    case Value::Kind::Number:
      // NaN is not equal to itself here, unlike in AbstractEquals.
      return a.number == b.number;
    case Value::Kind::String:
      return a.string == b.string;
    case Value::Kind::Object:
      if (a.object->kind == ObjectKind::Clip && b.object->kind == ObjectKind::Clip) {
        // References are the same when they name the same place.
        const auto& x = *static_cast<ClipObject*>(a.object);
        const auto& y = *static_cast<ClipObject*>(b.object);
        // Paths count only once one of the clips has been removed. Two clips still in place are
        // compared by identity.
        return x.clip == y.clip || ((x.clip->removed || y.clip->removed) && x.path == y.path);
      }
      return a.object == b.object;
  }
  return false;
}

bool Vm::LooseEquals(const Value& a, const Value& b) { return AbstractEquals(a, b, 0); }

// The player's Equals2: from version 6 the right side is looked at first; version 5 turns both
// sides into their valueOf before anything else. Objects compare by their valueOf with what
// is not an object.
bool Vm::AbstractEquals(const Value& self, const Value& other, int depth) {
  // Each conversion below recurses with depth + 1. The limit ends a chain that does not settle and
  // makes it unequal.
  if (depth > 8) return false;
  const bool early = version_ <= 5;
  // Here a is the right operand and b the left, so in version 5 the right side's valueOf runs
  // first. Calling both in the other order would be visible to scripts.
  const Value a = early ? ValueOf(other) : other;
  const Value b = early ? ValueOf(self) : self;
  if (a.IsNullish() && b.IsNullish()) return true;
  auto isClip = [](const Value& v) { return v.IsObject() && v.object->kind == ObjectKind::Clip; };
  if (a.kind == b.kind) {
    switch (a.kind) {
      case Value::Kind::Boolean:
        return a.boolean == b.boolean;
      case Value::Kind::String:
        return a.string == b.string;
      case Value::Kind::Number:
        return a.number == b.number || (std::isnan(a.number) && std::isnan(b.number));
      case Value::Kind::Object:
        if (isClip(a) && isClip(b)) return ToString(a) == ToString(b);
        if (!isClip(a) && !isClip(b)) return a.object == b.object;
        // A clip against another object is not decided by identity; it goes on to the valueOf step
        // below.
        break;
      default:
        break;
    }
  }
  // A boolean becomes 1 or 0 and the comparison starts again: "1" == true turns into "1" == 1,
  // which holds as numbers.
  if (a.kind == Value::Kind::Boolean) return AbstractEquals(b, Value(a.boolean ? 1.0 : 0.0), depth + 1);
  if (b.kind == Value::Kind::Boolean) return AbstractEquals(a, Value(b.boolean ? 1.0 : 0.0), depth + 1);
  // Text that is no number gives NaN and so equals no number, NaN included.
  if (a.IsNumber() && b.IsString()) return a.number == StringNumber(b.string, version_);
  if (a.IsString() && b.IsNumber()) return StringNumber(a.string, version_) == b.number;
  const bool aObject = a.IsObject() && !isClip(a);
  const bool bObject = b.IsObject() && !isClip(b);
  if (aObject || bObject) {
    const Value& object = aObject ? a : b;
    const Value& value = aObject ? b : a;
    const Value primitive = ValueOf(object);
    // If valueOf gives an object again the two are unequal. Otherwise the primitive takes the
    // right side in the next round.
    return !primitive.IsObject() && AbstractEquals(value, primitive, depth + 1);
  }
  return false;
}

Value Vm::Less(const Value& a, const Value& b) {
  // An object whose valueOf gives an object is less than nothing and nothing is less than it.
  auto plainObject = [](const Value& v) { return v.IsObject() && v.object->kind != ObjectKind::Clip; };
  const Value x = ValueOf(a);
  // Returning here means b's valueOf is not called at all when a has already settled the answer.
  if (plainObject(x)) return Value(false);
  const Value y = ValueOf(b);
  if (plainObject(y)) return Value(false);
  // Two strings compare by their bytes, so "10" < "9" is true, while "10" < 9 compares numbers and
  // is false.
  if (x.IsString() && y.IsString()) return Value(x.string < y.string);
  const double m = ToNumber(x);
  const double n = ToNumber(y);
  // The answer is undefined rather than false, so callers can tell "not comparable" from "not
  // less". A clip against a number or string ends here, its number being NaN.
  if (std::isnan(m) || std::isnan(n)) return Value();
  return Value(m < n);
}

Value Vm::Add(const Value& a, const Value& b) {
  // Both sides become primitive, left first, before the choice between joining and adding, since a
  // valueOf may give a string. Dates give their text from version 6 on, so adding to one joins.
  const Value x = a.IsObject() && a.object->kind != ObjectKind::Clip ? ToPrimitive(a, false) : a;
  const Value y = b.IsObject() && b.object->kind != ObjectKind::Clip ? ToPrimitive(b, false) : b;
  // One string or clip is enough to join: "1" + 2 is "12", and a clip adds its path.
  if (x.IsString() || y.IsString() || (x.IsObject() && x.object->kind == ObjectKind::Clip) ||
      (y.IsObject() && y.object->kind == ObjectKind::Clip)) {
    return Value(Checked(ToString(x) + ToString(y)));
  }
  // All else is summed as numbers, so true + 1 is 2. An object that ToPrimitive left as it was has
  // its valueOf called a second time here.
  return Value(ToNumber(x) + ToNumber(y));
}

}  // namespace vela::avm1
