// Functions and constants of the top level (trace, parseInt, escape, encodeURI...) and of
// flash.utils (getQualifiedClassName, getTimer, getDefinitionByName).

#include "flash/avm2/lib/natives.h"
#include "flash/format/utf16_text.h"

namespace vela::avm2 {

namespace {

// The arguments are joined with single spaces and sent as one line. With no arguments the line is
// empty, but it is still traced.
Value Trace(Vm& vm, const Value&, Args args) {
  std::u16string line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += u' ';
    line += vm.ToText(args[i]);
  }
  vm.TraceLine(line);
  return Value();
}

// A missing argument counts as NaN, so isNaN() is true and isFinite() is false.
Value IsNaN(Vm& vm, const Value&, Args args) { return Value::Bool(std::isnan(NumberArg(vm, args, 0, std::nan("")))); }

Value IsFinite(Vm& vm, const Value&, Args args) {
  return Value::Bool(std::isfinite(NumberArg(vm, args, 0, std::nan(""))));
}

Value ParseIntFn(Vm& vm, const Value&, Args args) {
  return Value::Number(ParseInt(StringParam(vm, args, 0, u"NaN"), IntArg(vm, args, 1, 0)));
}

Value ParseFloatFn(Vm& vm, const Value&, Args args) {
  // The SWF version goes along with the text, so the way a number is read can depend on the movie.
  return Value::Number(ParseFloat(StringParam(vm, args, 0, u"NaN"), vm.SwfVersion()));
}

// Shared by escape and the URI encoders, which is why both write capital digits. An index must be
// from 0 to 15, so callers shift or mask down to four bits first.
constexpr char kHex[] = "0123456789ABCDEF";

// ASCII letters and digits pass whatever the set is. The test against 0x80 must come before the
// cast to char: U+0140 would otherwise be cut to 0x40 and taken for "@".
bool Within(char16_t c, std::string_view set) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
         (c < 0x80 && set.find(static_cast<char>(c)) != std::string_view::npos);
}

// There are three forms: a character in the set stays, U+00E9 becomes "%E9" and U+20AC becomes
// "%u20AC". It goes by code unit, so a surrogate pair is written as two %u escapes and a lone
// surrogate raises no error.
Value Escape(Vm& vm, const Value&, Args args) {
  const std::u16string text = StringParam(vm, args, 0, u"undefined");
  std::u16string out;
  for (char16_t c : text) {
    if (Within(c, "@-_.*+/")) {
      out += c;
    } else if (c < 0x100) {
      out += u'%';
      out += static_cast<char16_t>(kHex[c >> 4]);
      out += static_cast<char16_t>(kHex[c & 15]);
    } else {
      out += u"%u";
      for (int shift = 12; shift >= 0; shift -= 4) out += static_cast<char16_t>(kHex[(c >> shift) & 15]);
    }
  }
  return Value(vm.NewString(std::move(out)));
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// `count` hexadecimal digits at `at`; -1 when they are not there.
int HexAt(const std::u16string& text, std::size_t at, int count) {
  // Checked before any character is read, so callers may pass a position near or past the end of
  // the text.
  if (at + count > text.size()) return -1;
  int value = 0;
  for (int i = 0; i < count; ++i) {
    const int digit = HexDigit(text[at + i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// Bad escapes do not throw here, unlike in DecodeWith: the % is copied and the characters after it
// are read as usual.
Value Unescape(Vm& vm, const Value&, Args args) {
  const std::u16string text = StringParam(vm, args, 0, u"undefined");
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%') {
      if (i + 1 < text.size() && text[i + 1] == u'u') {
        const int code = HexAt(text, i + 2, 4);
        if (code >= 0) {
          out += static_cast<char16_t>(code);
          // Five here and one from the loop step over the six characters of "%uXXXX". If the four
          // digits are not there, the two-digit form below fails as well, since "u" is no
          // hexadecimal digit.
          i += 5;
          continue;
        }
      }
      const int code = HexAt(text, i + 1, 2);
      if (code >= 0) {
        out += static_cast<char16_t>(code);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return Value(vm.NewString(std::move(out)));
}

// Characters in the unreserved set are copied, and the others are written as the escaped bytes of
// their UTF-8 form. The function name is only used in the error.
Value EncodeWith(Vm& vm, Args args, std::string_view unreserved, std::u16string_view function) {
  const std::u16string text = StringParam(vm, args, 0, u"undefined");
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (Within(c, unreserved)) {
      out += c;
      continue;
    }
    char32_t code = c;
    // A low surrogate met here has no high one before it, because the pair branch below steps over
    // the low half of a good pair.
    if (c >= 0xDC00 && c < 0xE000) vm.Throw(ErrorType::kURIError, 1052, {function});
    if (c >= 0xD800 && c < 0xDC00) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] >= 0xE000) {
        vm.Throw(ErrorType::kURIError, 1052, {function});
      }
      // ++i takes the low half together with the high one. For D83D DE00 this is 0x10000 + 0xF400
      // + 0x200 = 0x1F600, which comes out as "%F0%9F%98%80".
      code = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    const std::string bytes =
        Utf8(code < 0x10000 ? std::u16string(1, static_cast<char16_t>(code))
                            : std::u16string{static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)),
                                             static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF))});
    // The byte must be unsigned: a signed one of 0x80 or more would be negative, and the shift
    // below would index before the table.
    for (unsigned char byte : bytes) {
      out += u'%';
      out += static_cast<char16_t>(kHex[byte >> 4]);
      out += static_cast<char16_t>(kHex[byte & 15]);
    }
  }
  return Value(vm.NewString(std::move(out)));
}

// Undoes EncodeWith, but an escape that stands for a reserved character stays escaped. A % without
// two hexadecimal digits after it throws.
Value DecodeWith(Vm& vm, Args args, std::string_view reserved, std::u16string_view function) {
  const std::u16string text = StringParam(vm, args, 0, u"undefined");
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') {
      out += text[i];
      continue;
    }
    const int first = HexAt(text, i + 1, 2);
    if (first < 0) vm.Throw(ErrorType::kURIError, 1052, {function});
    if (first < 0x80) {
      if (reserved.find(static_cast<char>(first)) != std::string_view::npos) {
        // Copies the escape as it was written, digit case included. "%2F" thus stays as it is in
        // decodeURI, while decodeURIComponent, whose set is empty, gives "/".
        out += text.substr(i, 3);
      } else {
        out += static_cast<char16_t>(first);
      }
      i += 2;
      continue;
    }
    // A UTF-8 sequence of escapes.
    const int extra = (first & 0xE0) == 0xC0 ? 1 : (first & 0xF0) == 0xE0 ? 2 : (first & 0xF8) == 0xF0 ? 3 : -1;
    // A continuation byte (0x80 to 0xBF) or a value from 0xF8 up cannot start a sequence.
    if (extra < 0) vm.Throw(ErrorType::kURIError, 1052, {function});
    // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 more bytes. For
    // "%E2%82%AC" the code goes 0x2, 0x82, 0x20AC.
    char32_t code = static_cast<char32_t>(first & (0x3F >> extra));
    std::size_t at = i + 3;
    for (int k = 0; k < extra; ++k, at += 3) {
      // Each further byte needs its own % escape and must have the form 10xxxxxx. The position is
      // tested first, so a sequence cut off by the end of the text throws.
      const int next = at < text.size() && text[at] == u'%' ? HexAt(text, at + 1, 2) : -1;
      if (next < 0 || (next & 0xC0) != 0x80) vm.Throw(ErrorType::kURIError, 1052, {function});
      code = (code << 6) | static_cast<char32_t>(next & 0x3F);
    }
    // Surrogates written as UTF-8 come out as themselves.
    if (code > 0x10FFFF) vm.Throw(ErrorType::kURIError, 1052, {function});
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    // at is just past the last escape, and the loop adds one, so reading goes on exactly there.
    i = at - 1;
  }
  return Value(vm.NewString(std::move(out)));
}

Value EncodeUri(Vm& vm, const Value&, Args args) { return EncodeWith(vm, args, ";/?:@&=+$,-_.!~*'()#", u"encodeURI"); }
Value EncodeUriComponent(Vm& vm, const Value&, Args args) {
  return EncodeWith(vm, args, "-_.!~*'()", u"encodeURIComponent");
}
// These are the reserved characters that encodeURI leaves alone. Keeping their escapes lets a
// "%2F" in an address stay distinct from a real "/".
Value DecodeUri(Vm& vm, const Value&, Args args) { return DecodeWith(vm, args, ";/?:@&=+$,#", u"decodeURI"); }
Value DecodeUriComponent(Vm& vm, const Value&, Args args) { return DecodeWith(vm, args, "", u"decodeURIComponent"); }

Value QualifiedClassName(Vm& vm, const Value&, Args args) {
  return Value(vm.NewString(vm.QualifiedClassName(Arg(args, 0))));
}

Value QualifiedSuperclassName(Vm& vm, const Value&, Args args) {
  const Value& value = Arg(args, 0);
  // A class given as the argument is used itself, and any other value goes by its class. The
  // result is null when there is no class or it has no base.
  const ClassObject* klass = value.IsObject() && value.AsObject()->Kind() == ObjectKind::kClass
                                 ? static_cast<const ClassObject*>(value.AsObject())
                                 : vm.ClassOf(value);
  if (klass == nullptr || klass->base == nullptr) return Value::Null();
  return Value(vm.NewString(klass->base->QualifiedName()));
}

Value GetTimer(Vm& vm, const Value&, Args) { return Value::Int(static_cast<std::int32_t>(vm.Clock())); }

Value GetDefinitionByName(Vm& vm, const Value&, Args args) {
  const std::u16string name = TextArg(vm, args, 0, u"null");
  Value found;
  // A failed lookup throws with the name that was asked for, so the script does not get undefined
  // back.
  if (!vm.FindDefinition(name, found)) vm.Throw(ErrorType::kReferenceError, 1065, {name});
  return found;
}

}  // namespace

void DeclareToplevelFunctions(GlobalBuilder& g) {
  g.Function("trace", Trace)
      .Function("isNaN", IsNaN, 0, 1)
      .Function("isFinite", IsFinite, 0, 1)
      .Function("parseInt", ParseIntFn, 0, 2)
      .Function("parseFloat", ParseFloatFn, 0, 1)
      .Function("escape", Escape, 0, 1)
      .Function("unescape", Unescape, 0, 1)
      .Function("encodeURI", EncodeUri, 0, 1)
      .Function("encodeURIComponent", EncodeUriComponent, 0, 1)
      .Function("decodeURI", DecodeUri, 0, 1)
      .Function("decodeURIComponent", DecodeUriComponent, 0, 1)
      .Constant("NaN", Value::Number(std::nan("")))
      .Constant("Infinity", Value::Number(HUGE_VAL))
      .Constant("undefined", Value());
}

// The two class name functions are bound under flash.utils and avmplus to the same natives, so
// both names give the same answers.
void DeclareFlashUtilsFunctions(GlobalBuilder& g) {
  g.Function("flash.utils.getQualifiedClassName", QualifiedClassName, 1, 1)
      .Function("flash.utils.getQualifiedSuperclassName", QualifiedSuperclassName, 1, 1)
      .Function("flash.utils.getTimer", GetTimer, 0, 0)
      .Function("flash.utils.getDefinitionByName", GetDefinitionByName, 1, 1)
      .Function("avmplus.getQualifiedClassName", QualifiedClassName, 1, 1)
      .Function("avmplus.getQualifiedSuperclassName", QualifiedSuperclassName, 1, 1);
}

}  // namespace vela::avm2
