// The global functions and the built-in classes: Object, Function, Array, String, Number,
// Boolean, Math, Date, and the timers.

#include <algorithm>
#include <cmath>
#include <ctime>

#include "flash/avm1/vm.h"

namespace vela::avm1 {

namespace {

// Dates start here (2000-01-01 00:00:00 UTC) and move with the frame clock.
constexpr double kStartDate = 946684800000.0;

// Makes the entries that the installers below put on objects, with the flags each sort needs. It
// lives only during InstallGlobals: the functions it makes are handed the machine at each call and
// keep no reference to the builder.
class Builder {
 public:
  explicit Builder(Vm& vm) : vm_(vm) {}

  // The entry is hidden from enumeration but can still be replaced or deleted by a script, unlike
  // one made by Constant.
  FunctionObject* Method(Object* on, const std::string& name, NativeFunction function) {
    FunctionObject* made = vm_.MakeNative(std::move(function));
    on->Define(vm_.Key(name), name, Value(made), kDontEnum);
    return made;
  }
  void Constant(Object* on, const std::string& name, Value value) {
    on->Define(vm_.Key(name), name, std::move(value), kDontEnum | kDontDelete | kReadOnly);
  }
  // A class: its constructor as a global, with `prototype`.
  FunctionObject* Class(const std::string& name, Object* prototype, NativeFunction call, NativeFunction construct) {
    // `call` runs for Name(x) and `construct` for new Name(x). They are kept apart because String,
    // Number, Boolean and Date give a plain value for the first and a wrapper object for the
    // second.
    FunctionObject* constructor = vm_.MakeNative(std::move(call));
    constructor->construct = std::move(construct);
    constructor->Define(vm_.Key("prototype"), "prototype", Value(prototype), kDontEnum | kDontDelete);
    // Closes the circle: the constructor names the prototype and the prototype names the
    // constructor, so instances can reach their class.
    prototype->Define(vm_.Key("constructor"), "constructor", Value(constructor), kDontEnum);
    vm_.Global()->Define(vm_.Key(name), name, Value(constructor), kDontEnum);
    return constructor;
  }

 private:
  Vm& vm_;
};

// The kind is tested before the cast, so other objects and plain values give null. Each caller
// decides what that means: push and pop return undefined, concat starts from an empty list.
ArrayObject* AsArray(const Value& self) {
  if (self.IsObject() && self.object->kind == ObjectKind::Array) return static_cast<ArrayObject*>(self.object);
  return nullptr;
}

// An undefined item adds nothing before version 7 and "undefined" from then on, while null adds
// "null" in every version. The text goes through Checked after each item, so its size is looked at
// while it grows and not just at the end.
std::string Join(Vm& vm, ArrayObject& array, const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < array.items.size(); ++i) {
    if (i > 0) text += separator;
    const Value& item = array.items[i];
    if (!item.IsNullish()) text += vm.ToString(item);
    if (item.IsUndefined() && vm.Version() >= 7) text += "undefined";
    if (item.kind == Value::Kind::Null) text += "null";
    vm.Checked(text);
  }
  return text;
}

// Reads an index or count. Undefined gives `otherwise`, NaN gives 0 and a fraction is cut towards
// zero, so -1.7 becomes -1. Infinity passes through, so callers must limit the result before they
// cast it to an integer type.
double Integer(Vm& vm, const Value& value, double otherwise) {
  if (value.IsUndefined()) return otherwise;
  const double number = vm.ToNumber(value);
  return std::isnan(number) ? 0 : std::trunc(number);
}

// Unwraps a String object, or another wrapper, to the value inside. The toString method is built
// on this, so it converts the inner value instead of asking the machine to convert the wrapper
// itself. Other values of `this` are simply turned into text.
std::string ThisString(Vm& vm, const Value& self) {
  if (self.IsObject() && self.object->kind == ObjectKind::Primitive) {
    return vm.ToString(static_cast<PrimitiveObject*>(self.object)->primitive);
  }
  return vm.ToString(self);
}

// The counterpart of ThisString for numbers: a wrapper gives its inner value and anything else is
// converted directly.
double ThisNumber(Vm& vm, const Value& self) {
  if (self.IsObject() && self.object->kind == ObjectKind::Primitive) {
    return vm.ToNumber(static_cast<PrimitiveObject*>(self.object)->primitive);
  }
  return vm.ToNumber(self);
}

// Lets ToObject make a number wrapper for 0 and then replaces its value, date mark and prototype.
// This is how new String, new Number, new Boolean and new Date get their objects, so the prototype
// passed in must be the one of that class.
Value Wrap(Vm& vm, Value primitive, Object* prototype, bool date = false) {
  auto* wrapper = static_cast<PrimitiveObject*>(vm.ToObject(Value(0.0)));
  wrapper->primitive = std::move(primitive);
  wrapper->isDate = date;
  wrapper->proto = prototype;
  return Value(static_cast<Object*>(wrapper));
}

void InstallObject(Vm& vm, Builder& b) {
  Object* proto = vm.ObjectPrototype();
  FunctionObject* object = b.Class(
      "Object", proto,
      [](Vm& vm, Value, std::vector<Value>& args) {
        // Object(x) and new Object(x) do the same: null and undefined give a fresh object, and
        // anything else goes through ToObject.
        const Value value = Arg(args, 0);
        return value.IsNullish() ? Value(vm.MakeObject()) : Value(vm.ToObject(value));
      },
      [](Vm& vm, Value, std::vector<Value>& args) {
        const Value value = Arg(args, 0);
        return value.IsNullish() ? Value(vm.MakeObject()) : Value(vm.ToObject(value));
      });
  b.Method(proto, "toString", [](Vm&, Value self, std::vector<Value>&) {
    if (self.IsObject() && self.object->kind == ObjectKind::Function) return Value("[type Function]");
    return Value("[object Object]");
  });
  b.Method(proto, "valueOf", [](Vm&, Value self, std::vector<Value>&) { return self; });
  b.Method(proto, "watch", [](Vm& vm, Value self, std::vector<Value>& args) {
    const Value callback = Arg(args, 1);
    // Without a name and a function there is nothing to run, so the answer is false and existing
    // watchers stay.
    if (!self.IsObject() || args.empty() || !callback.IsObject() || callback.object->kind != ObjectKind::Function) {
      return Value(false);
    }
    Object* object = self.object;
    // The map is made at the first watch, so an object that is never watched carries just an empty
    // pointer. A second watch of the same name replaces the first.
    if (!object->watchers) object->watchers = std::make_unique<std::map<std::string, Object::Watcher>>();
    (*object->watchers)[vm.Key(vm.ToString(args[0]))] = {callback.object, Arg(args, 2), false};
    return Value(true);
  });
  // True only if a watcher was there to remove. The name goes through Key as in watch, so both
  // arrive at the same entry.
  b.Method(proto, "unwatch", [](Vm& vm, Value self, std::vector<Value>& args) {
    if (!self.IsObject() || args.empty() || !self.object->watchers) return Value(false);
    return Value(self.object->watchers->erase(vm.Key(vm.ToString(args[0]))) > 0);
  });
  b.Method(proto, "hasOwnProperty", [](Vm& vm, Value self, std::vector<Value>& args) {
    if (!self.IsObject() || args.empty()) return Value(false);
    const std::string key = vm.Key(vm.ToString(args[0]));
    // Every object with a prototype holds __proto__ itself.
    if (key == vm.Key("__proto__")) return Value(self.object->proto != nullptr);
    return Value(self.object->Own(key) != nullptr);
  });
  // Looks at the object's own properties only; an inherited one gives false, as does one flagged
  // kDontEnum.
  b.Method(proto, "isPropertyEnumerable", [](Vm& vm, Value self, std::vector<Value>& args) {
    if (!self.IsObject()) return Value(false);
    Property* property = self.object->Own(vm.Key(vm.ToString(Arg(args, 0))));
    return Value(property != nullptr && !(property->flags & kDontEnum));
  });
  b.Method(proto, "isPrototypeOf", [](Vm&, Value self, std::vector<Value>& args) {
    const Value other = Arg(args, 0);
    if (!self.IsObject() || !other.IsObject()) return Value(false);
    int hops = 0;
    // Starts at the argument's prototype, so an object is not counted as its own prototype. The
    // limit of 256 hops ends the walk if the chain runs in a circle.
    for (Object* at = other.object->proto; at && hops < 256; at = at->proto, ++hops) {
      if (at == self.object) return Value(true);
    }
    return Value(false);
  });
  b.Method(proto, "addProperty", [](Vm& vm, Value self, std::vector<Value>& args) {
    const std::string name = vm.ToString(Arg(args, 0));
    const Value getter = Arg(args, 1);
    const Value setter = Arg(args, 2);
    // The getter is required and must be a function; a missing or unusable setter is accepted and
    // stored as null further down.
    if (!self.IsObject() || name.empty() || !getter.IsObject() || getter.object->kind != ObjectKind::Function) {
      return Value(false);
    }
    // Define makes the slot with an empty value first, and the accessor functions are then
    // attached to it.
    Property& property = self.object->Define(vm.Key(name), name, Value());
    property.getter = getter.object;
    property.setter = setter.IsObject() && setter.object->kind == ObjectKind::Function ? setter.object : nullptr;
    return Value(true);
  });
  // Object.registerClass(symbol, constructor): clips of the exported symbol become objects of
  // that class; anything but a function removes the class.
  b.Method(object, "registerClass", [](Vm& vm, Value, std::vector<Value>& args) {
    if (args.size() < 2) return Value(false);
    // An id of 0 means that no symbol is exported under this name, and the call answers false
    // without touching any class.
    const std::uint16_t id = vm.ExportedToScript(vm.ToString(args[0]));
    if (id == 0) return Value(false);
    const Value constructor = args[1];
    const bool isFunction = constructor.IsObject() && constructor.object->kind == ObjectKind::Function;
    vm.RegisterClass(id, isFunction ? constructor.object : nullptr);
    return Value(true);
  });

  // ASSetPropFlags(object, names, set, clear)
  FunctionObject* flags = vm.MakeNative([](Vm& vm, Value, std::vector<Value>& args) {
    const Value target = Arg(args, 0);
    if (!target.IsObject()) return Value();
    const Value names = Arg(args, 1);
    // Only the low 16 bits are kept, the width of a property's flags.
    const auto set = static_cast<std::uint16_t>(ToInt32(vm.ToNumber(Arg(args, 2))) & 0xFFFF);
    const auto clear = static_cast<std::uint16_t>(ToInt32(vm.ToNumber(Arg(args, 3))) & 0xFFFF);
    auto apply = [&](Property& property) {
      // Clears first and sets second, so a bit named in both ends up set. Flags 5 with clear 4 and
      // set 2 become 1 and then 3.
      property.flags = static_cast<std::uint16_t>((property.flags & ~clear) | set);
    };
    // Null instead of a list of names means all of the object's own properties.
    if (names.kind == Value::Kind::Null) {
      target.object->ForEachOwn(apply);
      return Value();
    }
    std::vector<std::string> list;
    if (ArrayObject* array = AsArray(names)) {
      for (const Value& item : array->items) list.push_back(vm.ToString(item));
    } else {
      const std::string text = vm.ToString(names);
      std::size_t start = 0;
      // Splits at commas without trimming, so "a, b" looks for "a" and " b". The test allows start
      // to equal the length, which gives "a," an empty last name; names the object does not own
      // are passed over below.
      while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        list.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
    for (const std::string& name : list) {
      if (Property* property = target.object->Own(vm.Key(name))) apply(*property);
    }
    return Value();
  });
  vm.Global()->Define(vm.Key("ASSetPropFlags"), "ASSetPropFlags", Value(flags), kDontEnum);
}

void InstallFunction(Vm& vm, Builder& b) {
  Object* proto = vm.FunctionPrototype();
  b.Class(
      "Function", proto, [](Vm&, Value self, std::vector<Value>&) { return self; },
      [](Vm& vm, Value, std::vector<Value>&) { return Value(vm.MakeObject()); });
  // The first argument becomes `this` and the rest move down by one. The size test keeps begin() +
  // 1 from passing the end when there are no arguments.
  b.Method(proto, "call", [](Vm& vm, Value self, std::vector<Value>& args) {
    const Value target = Arg(args, 0);
    std::vector<Value> rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
    return vm.Call(self, target, std::move(rest));
  });
  b.Method(proto, "apply", [](Vm& vm, Value self, std::vector<Value>& args) {
    std::vector<Value> list;
    // The items are copied, so the called function may change the array without disturbing its own
    // arguments. Anything but an array calls it with none.
    if (ArrayObject* array = AsArray(Arg(args, 1))) list = array->items;
    return vm.Call(self, Arg(args, 0), std::move(list));
  });
}

void InstallArray(Vm& vm, Builder& b) {
  Object* proto = vm.ArrayPrototype();
  auto make = [](Vm& vm, Value, std::vector<Value>& args) {
    // A single number is a length, not an item: Array(3) has three undefined items, while
    // Array("3") and Array(3, 4) hold what they were given.
    if (args.size() == 1 && args[0].IsNumber()) {
      const double length = args[0].number;
      // Compared as doubles before any cast, because a length such as 1e300 does not fit
      // std::size_t. CheckArray gets one more than the limit in its place.
      if (length > static_cast<double>(vm.Limits().arrayItems)) vm.CheckArray(vm.Limits().arrayItems + 1);
      // The test also catches NaN, so NaN and negative lengths give an empty array. A fraction is
      // cut: 2.7 gives 2 items.
      return Value(vm.MakeArray(std::vector<Value>(length >= 0 ? static_cast<std::size_t>(length) : 0)));
    }
    return Value(vm.MakeArray(args));
  };
  b.Class("Array", proto, make, make);
  b.Method(proto, "push", [](Vm& vm, Value self, std::vector<Value>& args) {
    ArrayObject* array = AsArray(self);
    if (!array) return Value();
    // Checked before the insert, with the size the array is about to have. The method returns the
    // new length.
    vm.CheckArray(array->items.size() + args.size());
    array->items.insert(array->items.end(), args.begin(), args.end());
    return Value(static_cast<double>(array->items.size()));
  });
  b.Method(proto, "pop", [](Vm&, Value self, std::vector<Value>&) {
    ArrayObject* array = AsArray(self);
    if (!array || array->items.empty()) return Value();
    Value last = array->items.back();
    array->items.pop_back();
    return last;
  });
  b.Method(proto, "shift", [](Vm&, Value self, std::vector<Value>&) {
    ArrayObject* array = AsArray(self);
    if (!array || array->items.empty()) return Value();
    Value first = array->items.front();
    // Moves all remaining items down by one, so emptying a long array this way costs time in the
    // square of its length.
    array->items.erase(array->items.begin());
    return first;
  });
  b.Method(proto, "unshift", [](Vm& vm, Value self, std::vector<Value>& args) {
    ArrayObject* array = AsArray(self);
    if (!array) return Value();
    vm.CheckArray(array->items.size() + args.size());
    // The arguments go in as one block and keep their order: unshift(1, 2) on [3] gives [1, 2, 3].
    array->items.insert(array->items.begin(), args.begin(), args.end());
    return Value(static_cast<double>(array->items.size()));
  });
  b.Method(proto, "join", [](Vm& vm, Value self, std::vector<Value>& args) {
    ArrayObject* array = AsArray(self);
    if (!array) return Value();
    const Value separator = Arg(args, 0);
    return Value(Join(vm, *array, separator.IsUndefined() ? "," : vm.ToString(separator)));
  });
  b.Method(proto, "toString", [](Vm& vm, Value self, std::vector<Value>&) {
    ArrayObject* array = AsArray(self);
    return array ? Value(Join(vm, *array, ",")) : Value("");
  });
  b.Method(proto, "reverse", [](Vm&, Value self, std::vector<Value>&) {
    // Works in place and hands back the same array, not a copy.
    if (ArrayObject* array = AsArray(self)) std::reverse(array->items.begin(), array->items.end());
    return self;
  });
  b.Method(proto, "concat", [](Vm& vm, Value self, std::vector<Value>& args) {
    ArrayObject* array = AsArray(self);
    std::vector<Value> items = array ? array->items : std::vector<Value>{};
    for (const Value& arg : args) {
      // Arrays are opened one level deep: [1].concat([2, [3]], 4) gives 1, 2, [3], 4. The original
      // array is left alone, since the work is done on a copy.
      if (ArrayObject* other = AsArray(arg)) {
        items.insert(items.end(), other->items.begin(), other->items.end());
      } else {
        items.push_back(arg);
      }
      vm.CheckArray(items.size());
    }
    return Value(vm.MakeArray(std::move(items)));
  });
  b.Method(proto, "slice", [](Vm& vm, Value self, std::vector<Value>& args) {
    ArrayObject* array = AsArray(self);
    if (!array) return Value();
    const double size = static_cast<double>(array->items.size());
    double start = Integer(vm, Arg(args, 0), 0);
    double end = Integer(vm, Arg(args, 1), size);
    // A negative position counts from the end and stops at 0. With 5 items slice(-2) has start 3
    // and end 5, giving the last two. Both ends are then held to the size, and an end at or before
    // the start gives an empty array.
    if (start < 0) start = std::max(0.0, size + start);
    if (end < 0) end = std::max(0.0, size + end);
    start = std::min(start, size);
    end = std::min(end, size);
    std::vector<Value> items;
    if (end > start)
      items.assign(array->items.begin() + static_cast<long>(start), array->items.begin() + static_cast<long>(end));
    return Value(vm.MakeArray(std::move(items)));
  });
  b.Method(proto, "splice", [](Vm& vm, Value self, std::vector<Value>& args) {
    ArrayObject* array = AsArray(self);
    if (!array || args.empty()) return Value();
    const double size = static_cast<double>(array->items.size());
    double start = Integer(vm, Arg(args, 0), 0);
    if (start < 0) start = std::max(0.0, size + start);
    start = std::min(start, size);
    // Left out, the count covers everything from start on. Given, it is clamped to what is there:
    // with 5 items splice(3, 10) removes 2.
    double count = args.size() > 1 ? Integer(vm, args[1], 0) : size - start;
    count = std::clamp(count, 0.0, size - start);
    // The iterators are taken after the arguments have been converted and are not used again after
    // the erase, which makes them invalid. The insert works out its position anew from start.
    const auto from = array->items.begin() + static_cast<long>(start);
    std::vector<Value> removed(from, from + static_cast<long>(count));
    array->items.erase(from, from + static_cast<long>(count));
    if (args.size() > 2) {
      vm.CheckArray(array->items.size() + args.size());
      // The new items begin at the third argument and go where the removed ones were: [1, 2,
      // 3].splice(1, 1, 8, 9) leaves [1, 8, 9, 3] and returns [2].
      array->items.insert(array->items.begin() + static_cast<long>(start), args.begin() + 2, args.end());
    }
    return Value(vm.MakeArray(std::move(removed)));
  });
  b.Method(proto, "sort", [](Vm& vm, Value self, std::vector<Value>& args) {
    ArrayObject* array = AsArray(self);
    if (!array) return Value();
    const Value compare = Arg(args, 0);
    // A number instead of a function holds option bits: 16 compares as numbers and 2 reverses the
    // order, so 18 does both. Without 16 the items are compared as text, which puts 10 before 9.
    const bool numeric = compare.IsNumber() && (ToInt32(compare.number) & 16);
    const bool descending = compare.IsNumber() && (ToInt32(compare.number) & 2);
    // Sorts a copy, because the comparisons can run script code that changes the array, and that
    // would break the iterators of a sort in place. The result replaces the items at the end.
    std::vector<Value> items = array->items;
    std::stable_sort(items.begin(), items.end(), [&](const Value& x, const Value& y) {
      // A script's function says that x goes before y with a negative result; 0 or a positive one
      // does not.
      if (compare.IsObject()) return vm.ToNumber(vm.Call(compare, Value(), {x, y})) < 0;
      const bool less = numeric ? vm.ToNumber(x) < vm.ToNumber(y) : vm.ToString(x) < vm.ToString(y);
      // Swaps the operands instead of negating `less`. With a negation two equal items would each
      // come before the other, an order std::stable_sort does not allow.
      if (descending) return numeric ? vm.ToNumber(y) < vm.ToNumber(x) : vm.ToString(y) < vm.ToString(x);
      return less;
    });
    array->items = std::move(items);
    return self;
  });
  for (const auto& [name, value] : std::initializer_list<std::pair<const char*, int>>{
           {"CASEINSENSITIVE", 1}, {"DESCENDING", 2}, {"UNIQUESORT", 4}, {"RETURNINDEXEDARRAY", 8}, {"NUMERIC", 16}}) {
    // Read back from the global object, so the Class call above has to come first.
    const Value constructor = vm.GetMember(vm.Global(), "Array");
    b.Constant(constructor.object, name, Value(value));
  }
}

void InstallString(Vm& vm, Builder& b) {
  Object* proto = vm.StringPrototype();
  FunctionObject* string = b.Class(
      "String", proto,
      [](Vm& vm, Value, std::vector<Value>& args) {
        return Value(args.empty() ? std::string() : vm.ToString(args[0]));
      },
      [](Vm& vm, Value, std::vector<Value>& args) {
        return Wrap(vm, Value(args.empty() ? std::string() : vm.ToString(args[0])), vm.StringPrototype());
      });
  b.Method(string, "fromCharCode", [](Vm& vm, Value, std::vector<Value>& args) {
    std::string text;
    for (const Value& arg : args) {
      // Codes wrap at 16 bits: 65601 is 65536 + 65 and gives "A".
      const auto code = static_cast<std::uint16_t>(ToInt32(vm.ToNumber(arg)));
      // Writes the unit as UTF-8, the form strings have here. 0xE9 takes two bytes, 0xC3 0xA9, and
      // 0x20AC takes three, 0xE2 0x82 0xAC.
      if (code < 0x80) {
        text.push_back(static_cast<char>(code));
      } else if (code < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (code >> 6)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
      } else {
        text.push_back(static_cast<char>(0xE0 | (code >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
      }
    }
    return Value(text);
  });
  b.Method(proto, "toString", [](Vm& vm, Value self, std::vector<Value>&) { return Value(ThisString(vm, self)); });
  b.Method(proto, "valueOf", [](Vm& vm, Value self, std::vector<Value>&) { return Value(ThisString(vm, self)); });
  // Positions and lengths count UTF-16 units, as the player's strings do.
  b.Method(proto, "charAt", [](Vm& vm, Value self, std::vector<Value>& args) {
    const std::u16string text = Utf16(ThisString(vm, self));
    const double index = Integer(vm, Arg(args, 0), 0);
    // The range is tested on the double, before the cast, so negative and infinite positions give
    // an empty string. charCodeAt makes the same test and answers NaN.
    if (index < 0 || index >= static_cast<double>(text.size())) return Value("");
    return Value(Utf8(text.substr(static_cast<std::size_t>(index), 1)));
  });
  b.Method(proto, "charCodeAt", [](Vm& vm, Value self, std::vector<Value>& args) {
    const std::u16string text = Utf16(ThisString(vm, self));
    const double index = Integer(vm, Arg(args, 0), 0);
    if (index < 0 || index >= static_cast<double>(text.size())) return Value(std::nan(""));
    return Value(static_cast<double>(text[static_cast<std::size_t>(index)]));
  });
  b.Method(proto, "indexOf", [](Vm& vm, Value self, std::vector<Value>& args) {
    const std::u16string text = Utf16(ThisString(vm, self));
    // A negative start searches from the beginning. The limit of 1e9 below keeps an infinite start
    // within what std::size_t can hold; a start past the end finds nothing.
    const double from = std::max(0.0, Integer(vm, Arg(args, 1), 0));
    const std::size_t found =
        text.find(Utf16(vm.ToString(Arg(args, 0))), static_cast<std::size_t>(std::min(from, 1e9)));
    return Value(found == std::u16string::npos ? -1.0 : static_cast<double>(found));
  });
  b.Method(proto, "lastIndexOf", [](Vm& vm, Value self, std::vector<Value>& args) {
    const std::u16string text = Utf16(ThisString(vm, self));
    // Left out, the start is 1e9, past the end of ordinary text, so the search covers all of it.
    // The start is the last position at which a match may begin, not where it must end.
    const double from = Integer(vm, Arg(args, 1), 1e9);
    if (from < 0) return Value(-1);
    const std::size_t found =
        text.rfind(Utf16(vm.ToString(Arg(args, 0))), static_cast<std::size_t>(std::min(from, 1e9)));
    return Value(found == std::u16string::npos ? -1.0 : static_cast<double>(found));
  });
  b.Method(proto, "substr", [](Vm& vm, Value self, std::vector<Value>& args) {
    const std::u16string text = Utf16(ThisString(vm, self));
    const double size = static_cast<double>(text.size());
    double start = Integer(vm, Arg(args, 0), 0);
    if (start < 0) start = std::max(0.0, size + start);
    start = std::min(start, size);
    double count = Integer(vm, Arg(args, 1), size);
    // A negative count leaves that many units off the end: "hello".substr(1, -1) has size 5 and
    // start 1, so the count is 5 - 1 - 1 = 3 and the result "ell".
    if (count < 0) count = std::max(0.0, size - start + count);
    count = std::min(count, size - start);
    return Value(Utf8(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count))));
  });
  b.Method(proto, "substring", [](Vm& vm, Value self, std::vector<Value>& args) {
    const std::u16string text = Utf16(ThisString(vm, self));
    const double size = static_cast<double>(text.size());
    // Unlike slice, negative positions become 0 instead of counting from the end, and ends in the
    // wrong order are swapped: "hello".substring(4, 1) reads from 1 to 4 and gives "ell".
    double start = std::clamp(Integer(vm, Arg(args, 0), 0), 0.0, size);
    double end = std::clamp(Integer(vm, Arg(args, 1), size), 0.0, size);
    if (end < start) std::swap(start, end);
    return Value(Utf8(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
  });
  b.Method(proto, "slice", [](Vm& vm, Value self, std::vector<Value>& args) {
    const std::u16string text = Utf16(ThisString(vm, self));
    const double size = static_cast<double>(text.size());
    double start = Integer(vm, Arg(args, 0), 0);
    double end = Integer(vm, Arg(args, 1), size);
    // Negative positions count from the end as in the array's slice: "hello".slice(-3, -1) becomes
    // 2 to 4, "ll". Ends in the wrong order give an empty string and are not swapped.
    if (start < 0) start = std::max(0.0, size + start);
    if (end < 0) end = std::max(0.0, size + end);
    start = std::min(start, size);
    end = std::min(end, size);
    if (end <= start) return Value("");
    return Value(Utf8(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
  });
  b.Method(proto, "split", [](Vm& vm, Value self, std::vector<Value>& args) {
    const std::string text = ThisString(vm, self);
    std::vector<Value> parts;
    const Value separator = Arg(args, 0);
    // Without a separator the result is an array with the whole text as its one item.
    if (separator.IsUndefined()) {
      parts.emplace_back(text);
    } else {
      const std::string by = vm.ToString(separator);
      // An empty separator would match at the same place forever in the loop below, so it is
      // handled apart and gives one item per UTF-16 unit.
      if (by.empty()) {
        for (const char16_t unit : Utf16(text)) parts.emplace_back(Utf8(std::u16string(1, unit)));
      } else {
        std::size_t start = 0;
        while (true) {
          const std::size_t found = text.find(by, start);
          // The text after the last match is added even when it is empty: "a,b," split at ","
          // gives "a", "b" and "". A text without a match comes back whole. Searching bytes works
          // here because both strings are UTF-8.
          parts.emplace_back(text.substr(start, found == std::string::npos ? std::string::npos : found - start));
          if (found == std::string::npos) break;
          start = found + by.size();
        }
      }
    }
    return Value(vm.MakeArray(std::move(parts)));
  });
  b.Method(proto, "toUpperCase", [](Vm& vm, Value self, std::vector<Value>&) {
    std::string text = ThisString(vm, self);
    // Goes byte by byte, so in the C locale only ASCII letters change and the bytes of longer
    // UTF-8 characters stay. The cast is needed because std::toupper is undefined for negative
    // values.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Value(text);
  });
  b.Method(proto, "toLowerCase", [](Vm& vm, Value self, std::vector<Value>&) {
    std::string text = ThisString(vm, self);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Value(text);
  });
  b.Method(proto, "concat", [](Vm& vm, Value self, std::vector<Value>& args) {
    std::string text = ThisString(vm, self);
    // Checked at each step, so a long list of arguments is measured as the text grows.
    for (const Value& arg : args) text = vm.Checked(text + vm.ToString(arg));
    return Value(text);
  });
}

void InstallNumberBoolean(Vm& vm, Builder& b) {
  Object* number = vm.NumberPrototype();
  FunctionObject* constructor = b.Class(
      "Number", number,
      [](Vm& vm, Value, std::vector<Value>& args) { return Value(args.empty() ? 0.0 : vm.ToNumber(args[0])); },
      [](Vm& vm, Value, std::vector<Value>& args) {
        return Wrap(vm, Value(args.empty() ? 0.0 : vm.ToNumber(args[0])), vm.NumberPrototype());
      });
  b.Constant(constructor, "MAX_VALUE", Value(1.7976931348623157e308));
  b.Constant(constructor, "MIN_VALUE", Value(4.9406564584124654e-324));
  b.Constant(constructor, "NaN", Value(std::nan("")));
  b.Constant(constructor, "POSITIVE_INFINITY", Value(HUGE_VAL));
  b.Constant(constructor, "NEGATIVE_INFINITY", Value(-HUGE_VAL));
  b.Method(number, "toString", [](Vm& vm, Value self, std::vector<Value>& args) {
    // An undefined radix counts as left out. One that is not finite falls back to 10 in the next
    // line, before ToInt32 sees it.
    const double radix = args.empty() || args[0].IsUndefined() ? 10 : vm.ToNumber(args[0]);
    return Value(NumberText(ThisNumber(vm, self), std::isfinite(radix) ? ToInt32(radix) : 10));
  });
  b.Method(number, "valueOf", [](Vm& vm, Value self, std::vector<Value>&) { return Value(ThisNumber(vm, self)); });

  Object* boolean = vm.BooleanPrototype();
  b.Class(
      "Boolean", boolean,
      [](Vm& vm, Value, std::vector<Value>& args) { return Value(!args.empty() && vm.ToBoolean(args[0])); },
      [](Vm& vm, Value, std::vector<Value>& args) {
        return Wrap(vm, Value(!args.empty() && vm.ToBoolean(args[0])), vm.BooleanPrototype());
      });
  // Looks inside a Boolean object first, so new Boolean(false).valueOf() gives false. Both methods
  // capture this helper by value because they outlive the installer.
  auto value = [](Vm& vm, const Value& self) {
    if (self.IsObject() && self.object->kind == ObjectKind::Primitive) {
      return vm.ToBoolean(static_cast<PrimitiveObject*>(self.object)->primitive);
    }
    return vm.ToBoolean(self);
  };
  b.Method(boolean, "toString",
           [value](Vm& vm, Value self, std::vector<Value>&) { return Value(value(vm, self) ? "true" : "false"); });
  b.Method(boolean, "valueOf", [value](Vm& vm, Value self, std::vector<Value>&) { return Value(value(vm, self)); });
}

void InstallMath(Vm& vm, Builder& b) {
  Object* math = vm.MakeObject();
  vm.Global()->Define(vm.Key("Math"), "Math", Value(math), kDontEnum);
  using Unary = double (*)(double);
  // round is floor(x + 0.5), so halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
  // std::round would give -3 for the second.
  const std::pair<const char*, Unary> unary[] = {
      {"abs", [](double x) { return std::fabs(x); }},    {"ceil", [](double x) { return std::ceil(x); }},
      {"floor", [](double x) { return std::floor(x); }}, {"round", [](double x) { return std::floor(x + 0.5); }},
      {"sqrt", [](double x) { return std::sqrt(x); }},   {"sin", [](double x) { return std::sin(x); }},
      {"cos", [](double x) { return std::cos(x); }},     {"tan", [](double x) { return std::tan(x); }},
      {"asin", [](double x) { return std::asin(x); }},   {"acos", [](double x) { return std::acos(x); }},
      {"atan", [](double x) { return std::atan(x); }},   {"exp", [](double x) { return std::exp(x); }},
      {"log", [](double x) { return std::log(x); }}};
  for (const auto& [name, function] : unary) {
    // The closure holds its own copy of the function pointer, as the table is gone by the time a
    // script calls the method. With no argument the result is NaN.
    const Unary f = function;
    b.Method(math, name, [f](Vm& vm, Value, std::vector<Value>& args) {
      return Value(args.empty() ? std::nan("") : f(vm.ToNumber(args[0])));
    });
  }
  b.Method(math, "atan2", [](Vm& vm, Value, std::vector<Value>& args) {
    return Value(std::atan2(vm.ToNumber(Arg(args, 0)), vm.ToNumber(Arg(args, 1))));
  });
  b.Method(math, "pow", [](Vm& vm, Value, std::vector<Value>& args) {
    return Value(std::pow(vm.ToNumber(Arg(args, 0)), vm.ToNumber(Arg(args, 1))));
  });
  b.Method(math, "min", [](Vm& vm, Value, std::vector<Value>& args) {
    if (args.empty()) return Value(HUGE_VAL);
    double result = vm.ToNumber(args[0]);
    // One number is compared with the missing second one.
    if (args.size() == 1) return Value(std::nan(""));
    for (std::size_t i = 1; i < args.size(); ++i) {
      const double x = vm.ToNumber(args[i]);
      // NaN sticks: once result is NaN, x < result is false for each later number. min(3, NaN, 1)
      // is NaN, not 1.
      if (std::isnan(x) || x < result) result = x;
    }
    return Value(result);
  });
  b.Method(math, "max", [](Vm& vm, Value, std::vector<Value>& args) {
    if (args.empty()) return Value(-HUGE_VAL);
    double result = vm.ToNumber(args[0]);
    // One number is compared with the missing second one.
    if (args.size() == 1) return Value(std::nan(""));
    for (std::size_t i = 1; i < args.size(); ++i) {
      const double x = vm.ToNumber(args[i]);
      // As in min, a NaN replaces the result and no later number can replace it, since comparisons
      // with NaN are false.
      if (std::isnan(x) || x > result) result = x;
    }
    return Value(result);
  });
  b.Method(math, "random", [](Vm& vm, Value, std::vector<Value>&) { return Value(vm.Random()); });
  const std::pair<const char*, double> constants[] = {
      {"PI", M_PI},       {"E", M_E},           {"LN2", M_LN2},     {"LN10", M_LN10},
      {"LOG2E", M_LOG2E}, {"LOG10E", M_LOG10E}, {"SQRT2", M_SQRT2}, {"SQRT1_2", M_SQRT1_2}};
  for (const auto& [name, value] : constants) b.Constant(math, name, Value(value));
}

// Gives the milliseconds since 1970 that a Date object wraps, or NaN for any `this` without a
// wrapped number. The getters test for that before they split the time into fields.
double DateValue(const Value& self) {
  if (self.IsObject() && self.object->kind == ObjectKind::Primitive) {
    const Value& primitive = static_cast<PrimitiveObject*>(self.object)->primitive;
    if (primitive.IsNumber()) return primitive.number;
  }
  return std::nan("");
}

void InstallDate(Vm& vm, Builder& b) {
  Object* proto = vm.DatePrototype();
  b.Class(
      "Date", proto,
      [](Vm& vm, Value, std::vector<Value>&) {
        // Date() without `new` ignores its arguments and gives the current time as text, in UTC.
        // The clock counts milliseconds and std::time_t here seconds, hence the division.
        const std::time_t seconds = static_cast<std::time_t>((kStartDate + vm.ClockMilliseconds()) / 1000);
        char text[64];
        std::tm parts{};
        gmtime_r(&seconds, &parts);
        std::strftime(text, sizeof text, "%a %b %e %H:%M:%S GMT+0000 %Y", &parts);
        return Value(text);
      },
      [](Vm& vm, Value, std::vector<Value>& args) {
        // The current time stands when there are no arguments. One argument is a time in
        // milliseconds, and two or more are year, month and so on.
        double time = kStartDate + std::floor(vm.ClockMilliseconds());
        if (args.size() == 1) {
          time = vm.ToNumber(args[0]);
        } else if (args.size() >= 2) {
          std::tm parts{};
          // std::tm counts years from 1900, so 2000 is stored as 100. Months start at 0 for both
          // the script and std::tm and need no shift; a day left out is 1.
          parts.tm_year = ToInt32(vm.ToNumber(args[0])) - 1900;
          parts.tm_mon = ToInt32(vm.ToNumber(args[1]));
          parts.tm_mday = args.size() > 2 ? ToInt32(vm.ToNumber(args[2])) : 1;
          parts.tm_hour = args.size() > 3 ? ToInt32(vm.ToNumber(args[3])) : 0;
          parts.tm_min = args.size() > 4 ? ToInt32(vm.ToNumber(args[4])) : 0;
          parts.tm_sec = args.size() > 5 ? ToInt32(vm.ToNumber(args[5])) : 0;
          // timegm reads the fields as UTC and carries those out of range over, so month 12 of
          // 2000 is January 2001. It gives seconds, so the milliseconds of the seventh argument
          // are added after the conversion.
          time = static_cast<double>(timegm(&parts)) * 1000 + (args.size() > 6 ? vm.ToNumber(args[6]) : 0);
        }
        return Wrap(vm, Value(time), vm.DatePrototype(), true);
      });
  b.Method(proto, "getTime", [](Vm&, Value self, std::vector<Value>&) { return Value(DateValue(self)); });
  b.Method(proto, "valueOf", [](Vm&, Value self, std::vector<Value>&) { return Value(DateValue(self)); });
  using Field = int (*)(const std::tm&);
  const std::pair<const char*, Field> fields[] = {{"getFullYear", [](const std::tm& t) { return t.tm_year + 1900; }},
                                                  {"getYear", [](const std::tm& t) { return t.tm_year; }},
                                                  {"getMonth", [](const std::tm& t) { return t.tm_mon; }},
                                                  {"getDate", [](const std::tm& t) { return t.tm_mday; }},
                                                  {"getDay", [](const std::tm& t) { return t.tm_wday; }},
                                                  {"getHours", [](const std::tm& t) { return t.tm_hour; }},
                                                  {"getMinutes", [](const std::tm& t) { return t.tm_min; }},
                                                  {"getSeconds", [](const std::tm& t) { return t.tm_sec; }}};
  for (const auto& [name, field] : fields) {
    const Field get = field;
    auto method = [get](Vm&, Value self, std::vector<Value>&) {
      const double time = DateValue(self);
      if (!std::isfinite(time)) return Value(std::nan(""));
      // Rounds down and not towards zero, which matters before 1970: -1 ms becomes second -1,
      // which is 23:59:59 on the last day of 1969, where cutting would give second 0.
      const std::time_t seconds = static_cast<std::time_t>(std::floor(time / 1000));
      std::tm parts{};
      gmtime_r(&seconds, &parts);
      return Value(get(parts));
    };
    b.Method(proto, name, method);
    // The UTC form shares the same function, since dates have no offset from UTC here. Inserting
    // after "get" turns getFullYear into getUTCFullYear.
    b.Method(proto, std::string(name).insert(3, "UTC"), method);
  }
  b.Method(proto, "getMilliseconds", [](Vm&, Value self, std::vector<Value>&) {
    const double time = DateValue(self);
    return Value(std::isfinite(time) ? std::fmod(time, 1000) : std::nan(""));
  });
  b.Method(proto, "getTimezoneOffset", [](Vm&, Value, std::vector<Value>&) { return Value(0); });
}

void InstallFunctions(Vm& vm, Builder& b) {
  Object* global = vm.Global();
  b.Method(global, "parseInt", [](Vm& vm, Value, std::vector<Value>& args) {
    if (args.empty()) return Value();
    std::string text = vm.ToString(Arg(args, 0));
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // Steps over a sign of either kind but remembers only the minus.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const bool radixGiven = args.size() > 1;
    // From here 0 means that no radix was given; a script that passes 0 itself gets NaN from the
    // next test.
    int radix = radixGiven ? ToInt32(vm.ToNumber(args[1])) : 0;
    if (radixGiven && (radix < 2 || radix > 36)) return Value(std::nan(""));
    // "0x1F" is read as 31 without a radix and with a radix of 16. With any other radix the "0" is
    // a digit and the "x" is judged like other letters.
    if ((radix == 0 || radix == 16) && i + 1 < text.size() && text[i] == '0' &&
        (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      radix = 16;
      i += 2;
    } else if (radix == 0 && i + 1 < text.size() && text[i] == '0') {
      // A leading zero with more text after it means octal: "010" gives 8, and "09" gives 0
      // because 9 ends the number. A lone "0" is too short for this and stays decimal.
      radix = 8;
    }
    if (radix == 0) radix = 10;
    if (radix < 2 || radix > 36) return Value(std::nan(""));
    double result = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
      // Letters count from 10 up. Anything else becomes 99, above the largest radix of 36, so it
      // ends the number: "12px" gives 12.
      const int digit = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'z' ? c - 'a' + 10 : 99);
      if (digit >= radix) break;
      result = result * radix + digit;
      any = true;
    }
    // Tells text without a single digit, which is NaN, from text whose value is 0.
    if (!any) return Value(std::nan(""));
    return Value(negative ? -result : result);
  });
  b.Method(global, "parseFloat", [](Vm& vm, Value, std::vector<Value>& args) {
    if (args.empty()) return Value();
    return Value(ParseFloat(vm.ToString(args[0])));
  });
  b.Method(global, "isNaN",
           [](Vm& vm, Value, std::vector<Value>& args) { return Value(std::isnan(vm.ToNumber(Arg(args, 0)))); });
  b.Method(global, "isFinite",
           [](Vm& vm, Value, std::vector<Value>& args) { return Value(std::isfinite(vm.ToNumber(Arg(args, 0)))); });
  b.Method(global, "escape", [](Vm& vm, Value, std::vector<Value>& args) {
    const std::string text = vm.ToString(Arg(args, 0));
    std::string result;
    for (const unsigned char c : text) {
      // Works on the bytes of the UTF-8 text, so a character of two bytes gives two escapes: "é"
      // becomes "%C3%A9" and a space "%20". In the C locale only ASCII letters and digits stay as
      // they are.
      if (std::isalnum(c)) {
        result.push_back(static_cast<char>(c));
      } else {
        static const char* const kHex = "0123456789ABCDEF";
        result += '%';
        result += kHex[c >> 4];
        result += kHex[c & 15];
      }
    }
    // Checked because the text can grow to three times its length.
    return Value(vm.Checked(result));
  });
  b.Method(global, "unescape", [](Vm& vm, Value, std::vector<Value>& args) {
    const std::string text = vm.ToString(Arg(args, 0));
    std::string result;
    // False past the end of the text, so the lookups at i + 1 and i + 2 need no test of their own
    // when "%" stands near the end.
    auto hex = [&](std::size_t at) { return at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])); };
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '%') {
        result.push_back(text[i] == '+' ? ' ' : text[i]);
      } else if (hex(i + 1) && hex(i + 2)) {
        result.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
        // The loop adds one more step for the "%" itself, so an escape such as "%41" moves on by
        // three characters and leaves "A".
        i += 2;
      } else {
        // A broken escape is dropped up to its first character that is not a hex digit.
        i += hex(i + 1) ? 2 : 1;
      }
    }
    return Value(result);
  });
  b.Method(global, "getTimer",
           [](Vm& vm, Value, std::vector<Value>&) { return Value(std::floor(vm.ClockMilliseconds())); });
  // setInterval and setTimeout: (function, delay, arguments...) or (object, "method", delay,
  // arguments...). A timeout runs once.
  auto timer = [](bool once) {
    return [once](Vm& vm, Value, std::vector<Value>& args) {
      Vm::Interval interval;
      interval.once = once;
      // The index of the first argument meant for the function: 2 in the function form, and 3 when
      // an object and a method name come first.
      std::size_t next = 2;
      if (Arg(args, 0).IsObject() && Arg(args, 0).object->kind == ObjectKind::Function) {
        interval.function = args[0];
        interval.period = vm.ToNumber(Arg(args, 1));
      } else {
        interval.self = Arg(args, 0);
        // The method is looked up by name now and its value kept in the interval, together with
        // the object as its `this`.
        interval.function = vm.Get(interval.self, vm.ToString(Arg(args, 1)));
        interval.period = vm.ToNumber(Arg(args, 2));
        next = 3;
      }
      // Both tests are needed: NaN < 10 is false, so the comparison alone would let NaN through.
      // The shortest period is 10 ms.
      if (!std::isfinite(interval.period) || interval.period < 10) interval.period = 10;
      for (std::size_t i = next; i < args.size(); ++i) interval.args.push_back(args[i]);
      interval.next = vm.ClockMilliseconds() + interval.period;
      // With 1000 timers waiting no other is added, and the script gets undefined instead of an
      // id. The test comes before NextIntervalId, so no id is used up.
      if (vm.Intervals().size() >= 1000) return Value();
      interval.id = vm.NextIntervalId();
      vm.Intervals().push_back(interval);
      return Value(interval.id);
    };
  };
  b.Method(global, "setInterval", timer(false));
  b.Method(global, "setTimeout", timer(true));
  for (const char* name : {"clearInterval", "clearTimeout"}) {
    // Both names do the same, so clearTimeout can also stop an interval. An id that is not in the
    // list removes nothing.
    b.Method(global, name, [](Vm& vm, Value, std::vector<Value>& args) {
      const int id = ToInt32(vm.ToNumber(Arg(args, 0)));
      std::erase_if(vm.Intervals(), [id](const Vm::Interval& interval) { return interval.id == id; });
      return Value();
    });
  }
  b.Method(global, "fscommand", [](Vm& vm, Value, std::vector<Value>&) {
    vm.Note("The movie sent a command to its host; it was ignored.");
    return Value();
  });
  for (const char* name : {"getURL", "loadVariables", "loadVariablesNum"}) {
    // The arguments are not looked at: the call leaves a note with the machine and returns
    // undefined, so the script carries on.
    b.Method(global, name, [](Vm& vm, Value, std::vector<Value>&) {
      vm.Note("The movie asked to open a web address or load a file; nothing was opened.");
      return Value();
    });
  }
  b.Constant(global, "NaN", Value(std::nan("")));
  b.Constant(global, "Infinity", Value(HUGE_VAL));
}

}  // namespace

// Error: a name and a message on its prototype, the message given to the constructor on the
// error itself; toString gives the message.
void InstallError(Vm& vm, Builder& b) {
  Object* proto = vm.MakeObject();
  FunctionObject* error = vm.MakeNative([](Vm& vm, Value self, std::vector<Value>& args) {
    // Without a message the error gets none of its own and the "Error" on the prototype shows
    // through.
    if (self.IsObject() && !Arg(args, 0).IsUndefined()) vm.SetMember(self.object, "message", args[0]);
    return Value();
  });
  error->Define(vm.Key("prototype"), "prototype", Value(proto), kDontEnum | kDontDelete);
  proto->Define(vm.Key("constructor"), "constructor", Value(error), kDontEnum);
  proto->Define(vm.Key("name"), "name", Value("Error"), kDontEnum);
  proto->Define(vm.Key("message"), "message", Value("Error"), kDontEnum);
  // Reads the message through the object, so an error made without one answers with the
  // prototype's.
  b.Method(proto, "toString", [](Vm& vm, Value self, std::vector<Value>&) {
    return self.IsObject() ? vm.GetMember(self.object, "message") : Value();
  });
  vm.Global()->Define(vm.Key("Error"), "Error", Value(error), kDontEnum);
}

// One builder serves all the installers. Each fills in a prototype the machine already has or
// makes its own object, and puts the names on the global object.
void InstallGlobals(Vm& vm) {
  Builder b(vm);
  InstallObject(vm, b);
  InstallFunction(vm, b);
  InstallArray(vm, b);
  InstallString(vm, b);
  InstallNumberBoolean(vm, b);
  InstallMath(vm, b);
  InstallDate(vm, b);
  InstallFunctions(vm, b);
  InstallError(vm, b);
}

}  // namespace vela::avm1
