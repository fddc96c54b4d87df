#include "flash/avm1/vm.h"

#include <algorithm>
#include <cmath>

#include "flash/avm1/bitmap_data_object.h"
#include "flash/avm1/filter_objects.h"
#include "flash/avm1/frame.h"
#include "flash/movie/display_geometry.h"

namespace vela::avm1 {

Vm::Vm(SwfStage& stage, ScriptHost host, ScriptLimits limits)
    : stage_(stage), host_(std::move(host)), limits_(limits), version_(stage.Movie().Version()) {
  objectPrototype_ = heap_.Make<Object>();
  functionPrototype_ = heap_.Make<Object>();
  functionPrototype_->proto = objectPrototype_;
  // _global has no prototype: nothing of Object.prototype is a global.
  global_ = heap_.Make<Object>();
  auto prototype = [&] {
    Object* made = heap_.Make<Object>();
    made->proto = objectPrototype_;
    return made;
  };
  arrayPrototype_ = prototype();
  clipPrototype_ = prototype();
  stringPrototype_ = prototype();
  numberPrototype_ = prototype();
  booleanPrototype_ = prototype();
  datePrototype_ = prototype();
  textFieldPrototype_ = prototype();
  videoPrototype_ = prototype();
  avm1::InstallGlobals(*this);
  avm1::InstallClipMethods(*this);
  avm1::InstallDrawingMethods(*this);
  avm1::InstallSound(*this);
  avm1::InstallTextField(*this);
  avm1::InstallTextFormat(*this);
  avm1::InstallColor(*this);
  avm1::InstallGeom(*this);
  avm1::InstallBitmapData(*this, builtins_["flash"]);
  avm1::InstallFilters(*this, builtins_["flash"]);
  avm1::InstallBroadcaster(*this);
  avm1::InstallPlayerObjects(*this);
  avm1::InstallMovieLoader(*this);
  avm1::InstallNetStream(*this);
}

Vm::~Vm() {
  // Clips outlive the machine; they must not point at its objects.
  heap_.Clear();
}

void Vm::Note(const std::string& text) {
  if (std::find(noted_.begin(), noted_.end(), text) != noted_.end()) return;
  noted_.push_back(text);
  if (host_.note) host_.note(text);
}

std::string Vm::Key(const std::string& name) const {
  if (version_ >= 7) return name;
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

std::string Vm::Checked(std::string text) {
  if (text.size() > limits_.stringBytes) throw ScriptAbort{"a script built a string larger than the limit"};
  return text;
}

namespace {

// Pixels counted against the limit until the bitmap holding them is gone.
struct ChargedBitmap {
  std::shared_ptr<std::size_t> count;
  std::size_t pixels = 0;
  ScriptBitmap bitmap;
  ChargedBitmap(std::shared_ptr<std::size_t> count, std::size_t pixels) : count(std::move(count)), pixels(pixels) {}
  ~ChargedBitmap() { *count -= pixels; }
  ChargedBitmap(const ChargedBitmap&) = delete;
  ChargedBitmap& operator=(const ChargedBitmap&) = delete;
};

}  // namespace

std::shared_ptr<ScriptBitmap> Vm::MakeBitmap(int width, int height) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (*bitmapPixels_ + pixels > limits_.bitmapPixels) throw ScriptAbort{"a script made bitmaps larger than the limit"};
  *bitmapPixels_ += pixels;
  auto charged = std::make_shared<ChargedBitmap>(bitmapPixels_, pixels);
  charged->bitmap.width = width;
  charged->bitmap.height = height;
  charged->bitmap.pixels.resize(pixels);
  return std::shared_ptr<ScriptBitmap>(charged, &charged->bitmap);
}

void Vm::CheckArray(std::size_t items) {
  if (items > limits_.arrayItems) throw ScriptAbort{"a script built an array larger than the limit"};
}

double Vm::Random() {
  // xorshift64*: the same numbers on every run of a movie.
  seed_ ^= seed_ >> 12;
  seed_ ^= seed_ << 25;
  seed_ ^= seed_ >> 27;
  return static_cast<double>((seed_ * 2685821657736338717ull) >> 11) / 9007199254740992.0;
}

Object* Vm::MakeObject() {
  if (heap_.Count() > limits_.objects) throw ScriptAbort{"a script made more objects than the limit"};
  Object* object = heap_.Make<Object>();
  object->proto = objectPrototype_;
  return object;
}

ArrayObject* Vm::MakeArray(std::vector<Value> items) {
  CheckArray(items.size());
  if (heap_.Count() > limits_.objects) throw ScriptAbort{"a script made more objects than the limit"};
  ArrayObject* array = heap_.Make<ArrayObject>();
  array->proto = arrayPrototype_;
  array->items = std::move(items);
  return array;
}

FunctionObject* Vm::MakeNative(NativeFunction function, int length) {
  FunctionObject* made = heap_.Make<FunctionObject>();
  made->proto = functionPrototype_;
  made->native = std::move(function);
  (void)length;
  return made;
}

ClipObject* Vm::ClipOf(DisplayObject& clip) {
  if (ClipObject* made = ScriptObjectOf(clip)) return made;
  ClipObject* object = heap_.Make<ClipObject>();
  object->proto = clip.textField ? textFieldPrototype_ : clip.IsVideo() ? videoPrototype_ : clipPrototype_;
  if (Object* constructor = ClassOf(clip)) {
    const Value prototype = GetMember(constructor, "prototype");
    if (prototype.IsObject()) object->proto = prototype.object;
  }
  object->clip = clip.shared_from_this();
  clip.scriptObject = object;
  return object;
}

void Vm::Collect(const std::vector<Object*>& extraRoots) {
  std::vector<Object*> roots = extraRoots;
  for (const auto& [name, object] : builtins_) roots.push_back(object);
  for (const auto& [id, constructor] : classes_) roots.push_back(constructor);
  roots.insert(roots.end(),
               {global_, objectPrototype_, functionPrototype_, arrayPrototype_, clipPrototype_, stringPrototype_,
                numberPrototype_, booleanPrototype_, datePrototype_, textFieldPrototype_, videoPrototype_});
  roots.insert(roots.end(), streams_.begin(), streams_.end());
  std::vector<DisplayObject*> clips;
  auto addClip = [&](DisplayObject& clip) {
    if (ClipObject* object = ScriptObjectOf(clip)) roots.push_back(object);
    clips.push_back(&clip);
  };
  addClip(stage_.RootClip());
  SwfStage::ForEach(stage_.RootClip(), addClip);
  for (const auto& [number, level] : stage_.Levels()) {
    addClip(*level);
    SwfStage::ForEach(*level, addClip);
  }
  for (const Interval& interval : intervals_) {
    TraceValue(interval.function, roots);
    TraceValue(interval.self, roots);
    for (const Value& arg : interval.args) TraceValue(arg, roots);
  }
  for (const Load& load : loads_) TraceValue(load.loader, roots);
  for (Frame* frame : frames_) frame->Trace(roots);
  // Removed clips keep their objects while scripts still reach them; the others forget theirs.
  heap_.Collect(roots);
}

// ---------------------------------------------------------------------------------------------
// Conversions

double Vm::ToNumber(const Value& value) {
  switch (value.kind) {
    case Value::Kind::Undefined:
    case Value::Kind::Null:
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
      if (primitive.IsObject()) return version_ < 5 ? 0 : std::nan("");
      return ToNumber(primitive);
    }
  }
  return std::nan("");
}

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
        const auto& clip = static_cast<ClipObject*>(value.object)->clip;
        return clip->removed ? std::string() : TargetPath(*clip);
      }
      Object* object = value.object;
      if (object->kind == ObjectKind::Primitive) {
        const auto* wrapper = static_cast<PrimitiveObject*>(object);
        if (wrapper->primitive.IsString() && !wrapper->isDate) return wrapper->primitive.string;
      }
      // Only a toString that gives a string names the object; without one it is named by kind.
      const Value method = GetMember(object, "toString");
      if (method.IsObject() && method.object->kind == ObjectKind::Function) {
        Value text = Call(method, value, {});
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
      if (version_ >= 7) return !value.string.empty();
      {
        const double number = StringNumber(value.string, version_);
        return !std::isnan(number) && number != 0;
      }
    case Value::Kind::Object:
      return true;
    default:
      return false;
  }
}

Value Vm::ToPrimitive(const Value& value, bool preferString) {
  if (!value.IsObject() || value.object->kind == ObjectKind::Clip) return value;
  Object* object = value.object;
  // Dates name themselves from version 6 on; everything else gives its valueOf.
  const bool date = object->kind == ObjectKind::Primitive && static_cast<PrimitiveObject*>(object)->isDate;
  if (preferString || (date && version_ > 5)) {
    const Value method = GetMember(object, "toString");
    if (!method.IsObject() || method.object->kind != ObjectKind::Function) return Value();
    const Value result = Call(method, value, {});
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
      PrimitiveObject* wrapper = heap_.Make<PrimitiveObject>();
      wrapper->primitive = value;
      wrapper->proto = value.kind == Value::Kind::String   ? stringPrototype_
                       : value.kind == Value::Kind::Number ? numberPrototype_
                                                           : booleanPrototype_;
      return wrapper;
    }
    default:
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
      if (value.object->kind == ObjectKind::Function) return "function";
      if (value.object->kind == ObjectKind::Clip) {
        return static_cast<ClipObject*>(value.object)->clip->textField ? "object" : "movieclip";
      }
      return "object";
  }
  return "undefined";
}

bool Vm::StrictEquals(const Value& a, const Value& b) const {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Value::Kind::Undefined:
    case Value::Kind::Null:
      return true;
    case Value::Kind::Boolean:
      return a.boolean == b.boolean;
    case Value::Kind::Number:
      return a.number == b.number;
    case Value::Kind::String:
      return a.string == b.string;
    case Value::Kind::Object:
      if (a.object->kind == ObjectKind::Clip && b.object->kind == ObjectKind::Clip) {
        return static_cast<ClipObject*>(a.object)->clip == static_cast<ClipObject*>(b.object)->clip;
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
  if (depth > 8) return false;
  const bool early = version_ <= 5;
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
        break;
      default:
        break;
    }
  }
  if (a.kind == Value::Kind::Boolean) return AbstractEquals(b, Value(a.boolean ? 1.0 : 0.0), depth + 1);
  if (b.kind == Value::Kind::Boolean) return AbstractEquals(a, Value(b.boolean ? 1.0 : 0.0), depth + 1);
  if (a.IsNumber() && b.IsString()) return a.number == StringNumber(b.string, version_);
  if (a.IsString() && b.IsNumber()) return StringNumber(a.string, version_) == b.number;
  const bool aObject = a.IsObject() && !isClip(a);
  const bool bObject = b.IsObject() && !isClip(b);
  if (aObject || bObject) {
    const Value& object = aObject ? a : b;
    const Value& value = aObject ? b : a;
    const Value primitive = ValueOf(object);
    return !primitive.IsObject() && AbstractEquals(value, primitive, depth + 1);
  }
  return false;
}

Value Vm::Less(const Value& a, const Value& b) {
  // An object whose valueOf gives an object is less than nothing and nothing is less than it.
  auto plainObject = [](const Value& v) { return v.IsObject() && v.object->kind != ObjectKind::Clip; };
  const Value x = ValueOf(a);
  if (plainObject(x)) return Value(false);
  const Value y = ValueOf(b);
  if (plainObject(y)) return Value(false);
  if (x.IsString() && y.IsString()) return Value(x.string < y.string);
  const double m = ToNumber(x);
  const double n = ToNumber(y);
  if (std::isnan(m) || std::isnan(n)) return Value();
  return Value(m < n);
}

Value Vm::Add(const Value& a, const Value& b) {
  const Value x = a.IsObject() && a.object->kind != ObjectKind::Clip ? ToPrimitive(a, false) : a;
  const Value y = b.IsObject() && b.object->kind != ObjectKind::Clip ? ToPrimitive(b, false) : b;
  if (x.IsString() || y.IsString() || (x.IsObject() && x.object->kind == ObjectKind::Clip) ||
      (y.IsObject() && y.object->kind == ObjectKind::Clip)) {
    return Value(Checked(ToString(x) + ToString(y)));
  }
  return Value(ToNumber(x) + ToNumber(y));
}

// ---------------------------------------------------------------------------------------------
// Members

Value Vm::Get(const Value& target, const std::string& name) {
  if (target.IsObject()) return GetMember(target.object, name);
  if (target.IsString()) {
    if (name == "length") return Value(static_cast<double>(Utf16(target.string).size()));
    return GetMember(stringPrototype_, name);
  }
  if (target.IsNumber()) return GetMember(numberPrototype_, name);
  if (target.kind == Value::Kind::Boolean) return GetMember(booleanPrototype_, name);
  return Value();
}

namespace {

bool ArrayIndex(const std::string& name, std::size_t& index) {
  if (name.empty() || name.size() > 9) return false;
  std::size_t value = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  if (name.size() > 1 && name[0] == '0') return false;
  index = value;
  return true;
}

}  // namespace

Value Vm::GetMember(Object* object, const std::string& name) {
  if (object == nullptr) return Value();
  if (object->kind == ObjectKind::Array) {
    auto* array = static_cast<ArrayObject*>(object);
    std::size_t index = 0;
    if (name == "length") return Value(static_cast<double>(array->items.size()));
    if (ArrayIndex(name, index)) return index < array->items.size() ? array->items[index] : Value();
  } else if (object->kind == ObjectKind::Clip) {
    DisplayObject& clip = *static_cast<ClipObject*>(object)->clip;
    if (!name.empty() && name[0] == '_') {
      const int index = ClipPropertyIndex(name);
      if (index >= 0) return ClipProperty(clip, index);
      const std::string key = Key(name);
      if (key == Key("_parent")) return clip.parent ? Value(ClipOf(*clip.parent)) : Value();
      if (key == Key("_root")) return Value(ClipOf(RootOf(&clip)));
      if (const std::optional<int> level = LevelNumber(key)) {
        DisplayObject* found = stage_.Level(*level);
        return found ? Value(ClipOf(*found)) : Value();
      }
      if (key == Key("_global")) return Value(global_);
    }
    if (Value field; clip.textField && FieldMember(clip, Key(name), field)) return field;
  } else if (object->kind == ObjectKind::Primitive && name == "length") {
    const Value& primitive = static_cast<PrimitiveObject*>(object)->primitive;
    if (primitive.IsString()) return Value(static_cast<double>(Utf16(primitive.string).size()));
  }
  const std::string key = Key(name);
  if (key == Key("__proto__")) return object->proto ? Value(object->proto) : Value();
  int hops = 0;
  for (Object* at = object; at != nullptr && hops < 256; at = at->proto, ++hops) {
    if (Property* property = at->Own(key)) {
      if (HiddenFrom(*property, version_)) return Value();
      if (property->getter) return Call(Value(property->getter), Value(object), {});
      return property->value;
    }
    if (at == object && object->kind == ObjectKind::Clip) {
      DisplayObject& clip = *static_cast<ClipObject*>(object)->clip;
      if (clip.children) {
        for (auto& [depth, child] : clip.children->objects) {
          if (Key(child->name) == key && (child->IsSprite() || child->textField || child->IsVideo())) {
            return Value(ClipOf(*child));
          }
        }
      }
    }
  }
  return Value();
}

Object* Vm::Holder(Object* object, const std::string& name) {
  const std::string key = Key(name);
  int hops = 0;
  for (Object* at = object; at != nullptr && hops < 256; at = at->proto, ++hops) {
    if (at->Own(key)) return at;
  }
  return nullptr;
}

bool Vm::HasProperty(Object* object, const std::string& name) {
  const std::string key = Key(name);
  int hops = 0;
  for (Object* at = object; at != nullptr && hops < 256; at = at->proto, ++hops) {
    if (at->Own(key)) return true;
  }
  if (object && object->kind == ObjectKind::Clip) {
    DisplayObject& clip = *static_cast<ClipObject*>(object)->clip;
    if (ClipPropertyIndex(name) >= 0) return true;
    if (clip.children) {
      for (auto& [depth, child] : clip.children->objects) {
        if (Key(child->name) == key) return true;
      }
    }
  }
  return false;
}

void Vm::SetMember(Object* object, const std::string& name, Value value) {
  if (object == nullptr) return;
  if (value.IsString()) Checked(value.string);
  if (object->kind == ObjectKind::Array) {
    auto* array = static_cast<ArrayObject*>(object);
    std::size_t index = 0;
    if (name == "length") {
      const double length = ToNumber(value);
      if (length >= 0 && std::isfinite(length)) {
        if (length > static_cast<double>(limits_.arrayItems)) CheckArray(limits_.arrayItems + 1);
        array->items.resize(static_cast<std::size_t>(length));
      }
      return;
    }
    if (ArrayIndex(name, index)) {
      CheckArray(index + 1);
      if (index >= array->items.size()) array->items.resize(index + 1);
      array->items[index] = std::move(value);
      return;
    }
  } else if (object->kind == ObjectKind::Clip && static_cast<ClipObject*>(object)->clip->textField &&
             SetFieldMember(*static_cast<ClipObject*>(object)->clip, Key(name), value)) {
    return;
  } else if (object->kind == ObjectKind::Clip && !name.empty() && name[0] == '_') {
    const int index = ClipPropertyIndex(name);
    if (index >= 0) {
      SetClipProperty(*static_cast<ClipObject*>(object)->clip, index, value);
      return;
    }
  }
  const std::string key = Key(name);
  if (object->watchers) {
    if (auto found = object->watchers->find(key); found != object->watchers->end() && !found->second.running) {
      const Value old = GetMember(object, name);
      Object* callback = found->second.callback;
      const Value userData = found->second.userData;
      found->second.running = true;
      // The watcher may unwatch, or throw: the flag is found again by key.
      struct Done {
        Object* object;
        const std::string& key;
        ~Done() {
          if (!object->watchers) return;
          if (auto again = object->watchers->find(key); again != object->watchers->end()) again->second.running = false;
        }
      } done{object, key};
      try {
        value = Call(Value(callback), Value(object), {Value(name), old, value, userData});
      } catch (const ScriptThrow&) {
        // A watcher that throws leaves the property undefined.
        if (Property* own = object->Own(key); own && !own->getter && !(own->flags & kReadOnly)) own->value = Value();
        throw;
      }
    }
  }
  if (key == Key("__proto__")) {
    object->proto = value.IsObject() ? value.object : nullptr;
    return;
  }
  // A setter anywhere up the chain takes the value.
  int hops = 0;
  for (Object* at = object; at != nullptr && hops < 256; at = at->proto, ++hops) {
    if (Property* property = at->Own(key)) {
      if (HiddenFrom(*property, version_)) {
        // A hidden property of the object shows again with what is written to it; one up the
        // chain is passed by.
        if (at != object) break;
        if (!(property->flags & kReadOnly)) {
          property->value = std::move(value);
          property->flags &= 7;
        }
        return;
      }
      if (property->setter) {
        Call(Value(property->setter), Value(object), {value});
        return;
      }
      if (property->getter) return;  // read-only accessor
      if (at == object) {
        if (!(property->flags & kReadOnly)) property->value = std::move(value);
        return;
      }
      break;
    }
  }
  object->Define(key, name, std::move(value));
}

// ---------------------------------------------------------------------------------------------
// Calls

Value Vm::Call(const Value& function, const Value& self, std::vector<Value> args) {
  if (!function.IsObject() || function.object->kind != ObjectKind::Function) return Value();
  auto& callee = *static_cast<FunctionObject*>(function.object);
  if (depth_ >= limits_.callDepth) throw ScriptAbort{"a script went deeper than 256 calls"};
  ++depth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{depth_};
  if (callee.script) return CallScript(callee, self, args);
  home_ = nullptr;
  if (callee.native) return callee.native(*this, self, args);
  return Value();
}

Value Vm::CallMethodNamed(const Value& self, const std::string& name, std::vector<Value> args) {
  const Value method = Get(self, name);
  return Call(method, self, std::move(args));
}

Value Vm::Construct(const Value& constructor, std::vector<Value> args) {
  if (!constructor.IsObject() || constructor.object->kind != ObjectKind::Function) return Value();
  auto& function = *static_cast<FunctionObject*>(constructor.object);
  if (function.construct) {
    if (depth_ >= limits_.callDepth) throw ScriptAbort{"a script went deeper than 256 calls"};
    ++depth_;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    return function.construct(*this, Value(), args);
  }
  Object* made = MakeObject();
  const Value prototype = GetMember(constructor.object, "prototype");
  made->proto = prototype.IsObject() ? prototype.object : objectPrototype_;
  made->Define(Key("__constructor__"), "__constructor__", constructor, kDontEnum);
  if (version_ < 7) made->Define(Key("constructor"), "constructor", constructor, kDontEnum);
  const Value result = Call(constructor, Value(made), std::move(args));
  if (function.native && result.IsObject()) return result;
  return Value(made);
}

bool Vm::InstanceOf(const Value& value, Object* constructor) {
  if (!value.IsObject() || constructor == nullptr) return false;
  const Value prototype = GetMember(constructor, "prototype");
  if (!prototype.IsObject()) return false;
  int hops = 0;
  for (Object* at = value.object->proto; at != nullptr && hops < 256; at = at->proto, ++hops) {
    if (at == prototype.object) return true;
    // Interfaces an AS2 class implements.
    if (Property* interfaces = at->Own(Key("__implements__"));
        interfaces && interfaces->value.IsObject() && interfaces->value.object->kind == ObjectKind::Array) {
      for (const Value& item : static_cast<ArrayObject*>(interfaces->value.object)->items) {
        if (item.IsObject() && item.object == constructor) return true;
      }
    }
  }
  return false;
}

void Vm::Uncaught(const Value& value) {
  // The player's trace log names what a script threw and nothing caught.
  std::string text;
  try {
    text = ToString(value);
  } catch (const ScriptThrow&) {
  } catch (const ScriptAbort&) {
  }
  if (host_.trace) host_.trace("Warning: Uncaught exception, " + text);
}

void Vm::RunMethod(DisplayObject& clip, const std::string& name, bool leaving) {
  Object* object = ScriptObjectOf(clip);
  if ((clip.removed && !leaving) || object == nullptr) return;
  const Value method = GetMember(object, name);
  if (!method.IsObject() || method.object->kind != ObjectKind::Function) return;
  RunCallback(method, Value(object), {});
}

void DefineMethod(Vm& vm, Object* on, const std::string& name, NativeFunction function, std::uint16_t flags) {
  on->Define(vm.Key(name), name, Value(vm.MakeNative(std::move(function))), flags);
}

void DefineAccessor(Vm& vm, Object* on, const std::string& name, NativeFunction getter, NativeFunction setter,
                    std::uint16_t flags) {
  FunctionObject* get = vm.MakeNative(std::move(getter));
  FunctionObject* set = setter ? vm.MakeNative(std::move(setter)) : nullptr;
  Property& property = on->Define(vm.Key(name), name, Value(), flags);
  property.getter = get;
  property.setter = set;
}

void Vm::RegisterClass(std::uint16_t characterId, Object* constructor) {
  if (constructor) {
    classes_[characterId] = constructor;
  } else {
    classes_.erase(characterId);
  }
}

Object* Vm::ClassOf(const DisplayObject& clip) const {
  if (clip.characterId == 0 || clip.textField) return nullptr;
  const auto found = classes_.find(clip.characterId);
  return found == classes_.end() ? nullptr : found->second;
}

void Vm::ConstructClip(DisplayObject& clip) {
  Object* constructor = ClassOf(clip);
  if (constructor == nullptr || clip.removed) return;
  ClipObject* object = ClipOf(clip);
  if (object->constructed) return;
  object->constructed = true;
  Call(Value(constructor), Value(static_cast<Object*>(object)), {});
}

void Vm::RunConstructor(DisplayObject& clip) {
  RunStarted([&] { ConstructClip(clip); });
}

void Vm::RunCallback(Value function, Value self, std::vector<Value> args) {
  RunStarted([&] { Call(function, self, std::move(args)); });
}

void Vm::RunTop(std::span<const std::uint8_t> code, DisplayObject& clip) {
  Frame frame;
  frame.code = code;
  ClipObject* self = ClipOf(clip);
  frame.scope = {global_, self};
  frame.locals = self;
  frame.self = Value(self);
  frame.base = clip.shared_from_this();
  frame.target = frame.base;
  frame.registers.resize(4);
  RunStarted([&] { Run(frame); });
}

// ---------------------------------------------------------------------------------------------
// Clips

std::optional<int> LevelNumber(const std::string& name) {
  constexpr std::string_view kLevel = "_level";
  if (name.size() <= kLevel.size() || name.size() > kLevel.size() + 9 || name.compare(0, kLevel.size(), kLevel) != 0) {
    return std::nullopt;
  }
  int number = 0;
  for (std::size_t i = kLevel.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

std::string Vm::TargetPath(const DisplayObject& clip) const {
  std::string path;
  const DisplayObject* top = &clip;
  for (; top->parent != nullptr; top = top->parent) path = path.empty() ? top->name : top->name + "." + path;
  const std::string level = "_level" + std::to_string(stage_.LevelOf(*top).value_or(0));
  return path.empty() ? level : level + "." + path;
}

const Timeline* Vm::MovieRootOf(const DisplayObject& clip) const {
  for (const DisplayObject* at = &clip; at != nullptr; at = at->parent) {
    if (at->children && stage_.Movie().IsLoadedRoot(at->children->timeline)) return at->children->timeline;
  }
  return nullptr;
}

std::uint16_t Vm::ExportedToScript(const std::string& name) const {
  const Frame* running = frames_.empty() ? nullptr : frames_.back();
  const Timeline* root = running != nullptr && running->base ? MovieRootOf(*running->base) : nullptr;
  return stage_.Movie().Exported(name, root);
}

DisplayObject& Vm::RootOf(DisplayObject* clip) {
  if (clip == nullptr) return stage_.RootClip();
  for (DisplayObject* at = clip; at->parent != nullptr; at = at->parent) {
    if (at->lockRoot) return *at;
  }
  const std::optional<int> level = stage_.LevelOf(*clip);
  return level ? *stage_.Level(*level) : stage_.RootClip();
}

DisplayObject* Vm::ResolveTarget(DisplayObject* base, const std::string& path) {
  DisplayObject* at = base;
  if (at == nullptr) return nullptr;
  std::size_t i = 0;
  if (path.empty()) return at;
  if (path[0] == '/') {
    at = &RootOf(base);
    i = 1;
  }
  while (i < path.size()) {
    std::size_t end = path.find_first_of("/.", i);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(i, end - i);
    // ".." in slash paths is the parent.
    if (part.empty() && end < path.size() && path[end] == '.' && end + 1 < path.size() && path[end + 1] == '.') {
      at = at->parent;
      if (at == nullptr) return nullptr;
      i = end + 2;
      if (i < path.size() && path[i] == '/') ++i;
      continue;
    }
    i = end + 1;
    if (part.empty()) continue;
    const std::string key = Key(part);
    if (key == Key("_root")) {
      at = &RootOf(at);
    } else if (key == Key("_parent")) {
      at = at->parent;
    } else if (key == "this") {
    } else if (key.rfind("_level", 0) == 0) {
      const std::optional<int> level = LevelNumber(key);
      at = level ? stage_.Level(*level) : nullptr;
    } else {
      DisplayObject* found = nullptr;
      if (at->children) {
        for (auto& [depth, child] : at->children->objects) {
          if (Key(child->name) == key) {
            found = child.get();
            break;
          }
        }
      }
      if (found == nullptr && ScriptObjectOf(*at) != nullptr) {
        // A variable of the timeline that holds a clip.
        Property* property = ScriptObjectOf(*at)->Own(key);
        if (property && property->value.IsObject() && property->value.object->kind == ObjectKind::Clip) {
          found = static_cast<ClipObject*>(property->value.object)->clip.get();
        }
      }
      at = found;
    }
    if (at == nullptr || at->removed) return nullptr;
  }
  return at;
}

bool Vm::ResolveFrame(DisplayObject*& clip, const Value& frame, int& result) {
  if (clip == nullptr) return false;
  std::optional<int> number;
  if (frame.IsString()) {
    std::string text = frame.string;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
      clip = ResolveTarget(clip, text.substr(0, colon));
      text = text.substr(colon + 1);
      if (clip == nullptr) return false;
    }
    const double parsed = StringNumber(text, 7);
    if (!std::isnan(parsed)) {
      number = ToInt32(parsed) - 1;
    } else {
      number = stage_.LabelFrame(*clip, text, true);
    }
  } else {
    // Numbers wrap as 32-bit integers; frames before the first are no frame.
    const double parsed = ToNumber(frame);
    if (std::isfinite(parsed)) number = ToInt32(parsed) - 1;
  }
  if (!number || *number < 0 || !clip->IsSprite()) return false;
  result = *number;
  return true;
}

int Vm::ClipPropertyIndex(const std::string& name) {
  static const char* const kNames[] = {
      "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
      "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
      "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
      "_ymouse"};
  for (int i = 0; i < 22; ++i) {
    const char* candidate = kNames[i];
    if (name.size() != std::char_traits<char>::length(candidate)) continue;
    bool same = true;
    for (std::size_t j = 0; j < name.size() && same; ++j) {
      same = std::tolower(static_cast<unsigned char>(name[j])) == candidate[j];
    }
    if (same) return i;
  }
  return -1;
}

namespace {

double Scale(double x, double y) { return std::sqrt(x * x + y * y) * 100; }

double Rotation(const SwfMatrix& m) { return std::atan2(m.b, m.a) * 180 / M_PI; }

double YScale(const SwfMatrix& m) {
  const double scale = Scale(m.c, m.d);
  return (m.a * m.d - m.b * m.c) < 0 ? -scale : scale;
}

// The clip's scales and rotation: as a script set them while the matrix is still the one they
// made, else read from the matrix.
DisplayObject::ScriptScales ScalesOf(const DisplayObject& clip) {
  const SwfMatrix& m = clip.matrix;
  if (const auto& kept = clip.scriptScales;
      kept && kept->a == m.a && kept->b == m.b && kept->c == m.c && kept->d == m.d) {
    return *kept;
  }
  DisplayObject::ScriptScales read;
  read.xscale = Scale(m.a, m.b);
  read.yscale = YScale(m);
  read.rotation = Rotation(m);
  return read;
}

void SetTransform(DisplayObject& clip, double xscale, double yscale, double rotationDegrees) {
  const double angle = rotationDegrees * M_PI / 180;
  const double sx = xscale / 100;
  const double sy = yscale / 100;
  clip.matrix.a = sx * std::cos(angle);
  clip.matrix.b = sx * std::sin(angle);
  clip.matrix.c = -sy * std::sin(angle);
  clip.matrix.d = sy * std::cos(angle);
  clip.scriptScales = DisplayObject::ScriptScales{clip.matrix.a, clip.matrix.b, clip.matrix.c,  clip.matrix.d,
                                                  xscale,        yscale,        rotationDegrees};
}

}  // namespace

Value Vm::ClipProperty(DisplayObject& clip, int index) {
  const SwfMatrix& m = clip.matrix;
  const bool sprite = clip.IsSprite();
  switch (index) {
    case 0:
      return Value(m.tx / kTwipsPerPixel);
    case 1:
      return Value(m.ty / kTwipsPerPixel);
    case 2:
      return Value(ScalesOf(clip).xscale);
    case 3:
      return Value(ScalesOf(clip).yscale);
    case 4:
      return Value(sprite ? clip.children->frame + 1 : 1);
    case 5:
    case 12:
      return Value(sprite ? clip.children->timeline->FrameCount() : 1);
    case 6:
      return Value(clip.colourTransform.mult[3] * 100);
    case 7:
      return Value(clip.visible);
    case 8:
    case 9: {
      const auto bounds = LocalBounds(stage_, clip, m);
      if (!bounds || bounds->empty) return Value(0);
      return Value((index == 8 ? bounds->xMax - bounds->xMin : bounds->yMax - bounds->yMin) / kTwipsPerPixel);
    }
    case 10:
      return Value(ScalesOf(clip).rotation);
    case 11: {
      std::string path;
      const DisplayObject* top = &clip;
      for (; top->parent != nullptr; top = top->parent) path = "/" + top->name + path;
      // Levels above the root name themselves first.
      const int level = stage_.LevelOf(*top).value_or(0);
      if (level > 0) return Value("_level" + std::to_string(level) + path);
      return Value(path.empty() ? "/" : path);
    }
    case 13:
      return Value(clip.name);
    case 14:
      return Value("");
    case 15:
      return Value("");
    case 16:
      return Value(1);
    case 17:
      return Value(true);
    case 18:
      return Value(5);
    case 19:
      return Value("HIGH");
    default:
      return Value(0);
  }
}

void Vm::SetClipProperty(DisplayObject& clip, int index, const Value& value) {
  const double number = ToNumber(value);
  SwfMatrix& m = clip.matrix;
  const DisplayObject::ScriptScales scales = ScalesOf(clip);
  auto finite = [&] { return std::isfinite(number); };
  switch (index) {
    case 0:
      if (finite()) m.tx = std::trunc(number * kTwipsPerPixel);
      clip.scriptMoved = true;
      break;
    case 1:
      if (finite()) m.ty = std::trunc(number * kTwipsPerPixel);
      clip.scriptMoved = true;
      break;
    case 2:
      if (finite()) SetTransform(clip, number, scales.yscale, scales.rotation);
      clip.scriptMoved = true;
      break;
    case 3:
      if (finite()) SetTransform(clip, scales.xscale, number, scales.rotation);
      clip.scriptMoved = true;
      break;
    case 6:
      if (finite()) clip.colourTransform.mult[3] = number / 100;
      clip.scriptMoved = true;
      break;
    case 7:
      clip.visible = ToBoolean(value);
      clip.scriptMoved = true;
      break;
    case 8:
    case 9: {
      const auto bounds = LocalBounds(stage_, clip, SwfMatrix());
      if (!finite() || !bounds || bounds->empty) break;
      const double size = (index == 8 ? bounds->xMax - bounds->xMin : bounds->yMax - bounds->yMin) / kTwipsPerPixel;
      if (size <= 0) break;
      if (index == 8) {
        SetTransform(clip, number / size * 100, scales.yscale, scales.rotation);
      } else {
        SetTransform(clip, scales.xscale, number / size * 100, scales.rotation);
      }
      clip.scriptMoved = true;
      break;
    }
    case 10:
      if (finite()) {
        double degrees = std::fmod(number, 360);
        if (degrees > 180) degrees -= 360;
        if (degrees < -180) degrees += 360;
        SetTransform(clip, scales.xscale, scales.yscale, degrees);
      }
      clip.scriptMoved = true;
      break;
    case 13:
      clip.name = ToString(value);
      break;
    default:
      break;
  }
}

}  // namespace vela::avm1
