/*
 * Turns a parsed AbcFile into lines of text. DumpAbcFile walks classes, scripts, methods and
 * metadata in that order and appends to one shared vector, handing traits to DumpTraits and method
 * bodies to DumpBody, which decodes the code one instruction at a time. Names, namespaces and
 * constants go through NameText, NamespaceText and ConstantText, so they read alike wherever they
 * appear. Those helpers index the tables directly and rely on the checks made by ReadAbc. Indices
 * inside bytecode have had no such check, so the general operand path of InstructionText tests the
 * range before it looks anything up.
 */
#include "flash/format/abc_dump.h"

#include <cmath>
#include <cstdio>

#include "flash/format/dump_text.h"

namespace vela::abc {

namespace {

// Keeps a string on one output line and its end recognisable: quotes and backslashes are escaped,
// and control characters become escapes, so byte 0x07 is written as \x07.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
        // there, pass the test for control characters and be escaped. With it, bytes from 0x80 up
        // go out unchanged.
        if (static_cast<unsigned char>(c) < 0x20) {
          out += Format("\\x%02X", static_cast<unsigned char>(c));
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

const char* NamespaceKindText(NamespaceKind kind) {
  switch (kind) {
    case NamespaceKind::kPrivate:
      return "private";
    case NamespaceKind::kNamespace:
      return "namespace";
    case NamespaceKind::kPackage:
      return "package";
    case NamespaceKind::kPackageInternal:
      return "internal";
    case NamespaceKind::kProtected:
      return "protected";
    case NamespaceKind::kExplicit:
      return "explicit";
    case NamespaceKind::kStaticProtected:
      return "staticprotected";
  }
  // Reached only by a value outside the enumerators; there is no default, so a compiler can still
  // warn about an enumerator that has no case.
  return "?";
}

std::string DoubleText(double value) {
  // NaN and the infinities are handled first because the C library has its own spelling for them,
  // which differs from ActionScript's.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[40];
  // 17 significant digits are enough to read the same double back, at the price of forms like
  // 0.10000000000000001 for 0.1. The longest result, with sign, point and three-digit exponent, is
  // 24 characters, so 40 leaves room.
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// The kind selects the table that the index refers to. For undefined, true, false and null the
// index is ignored.
std::string ConstantText(const AbcFile& file, const ConstantValue& value) {
  switch (value.kind) {
    case kConstUndefined:
      return "undefined";
    case kConstUtf8:
      return Quoted(file.strings[value.index]);
    case kConstInt:
      return std::to_string(file.ints[value.index]);
    case kConstUInt:
      return std::to_string(file.uints[value.index]);
    case kConstDouble:
      return DoubleText(file.doubles[value.index]);
    case kConstFalse:
      return "false";
    case kConstTrue:
      return "true";
    case kConstNull:
      return "null";
    default:
      // CheckConstant lets through only the kinds listed above and the namespace kinds, so what
      // arrives here is an index into the namespaces.
      return NamespaceText(file, value.index);
  }
}

// Expects the index of a real set; AbcReader::Multiname refuses index 0, so names that have a set
// can be passed on without a test.
std::string SetText(const AbcFile& file, std::uint32_t set) {
  std::string out = "[";
  for (std::size_t i = 0; i < file.nsSets[set].size(); ++i) {
    if (i) out += ",";
    out += NamespaceText(file, file.nsSets[set][i]);
  }
  return out + "]";
}

// String index 0 in a name means any name, not a string to look up.
std::string NameString(const AbcFile& file, std::uint32_t name) { return name == 0 ? "*" : file.strings[name]; }

// Builds the signature from left to right, in the form: method 7 f(a:int, b:int = 3):void
// [native]. The name is left out when its index is 0.
std::string MethodSignature(const AbcFile& file, std::uint32_t index) {
  const MethodInfo& method = file.methods[index];
  std::string out = Format("method %u", index);
  if (method.name != 0) out.append(" ").append(file.strings[method.name]);
  out += "(";
  // Default values belong to the last parameters. With three parameters and one default,
  // firstOptional is 2, and parameter 2 takes optional[0]. The subtraction cannot wrap, because
  // AbcReader::Method refuses more defaults than parameters.
  const std::size_t firstOptional = method.paramTypes.size() - method.optional.size();
  for (std::size_t i = 0; i < method.paramTypes.size(); ++i) {
    if (i) out += ", ";
    // paramNames is empty when the method carries no names, hence the size test. An unnamed
    // parameter shows only its colon and type.
    if (i < method.paramNames.size() && method.paramNames[i] != 0) out += file.strings[method.paramNames[i]];
    out.append(":").append(NameText(file, method.paramTypes[i]));
    if (i >= firstOptional) out.append(" = ").append(ConstantText(file, method.optional[i - firstOptional]));
  }
  // The rest parameter is not among paramTypes, so it needs its own comma, and only when something
  // stands before it.
  if (method.flags & kNeedRest) out += method.paramTypes.empty() ? "...rest" : ", ...rest";
  out.append("):").append(NameText(file, method.returnType));
  std::string flags;
  if (method.flags & kNeedArguments) flags += " arguments";
  if (method.flags & kNeedActivation) flags += " activation";
  if (method.flags & kSetDxns) flags += " dxns";
  if (method.flags & kNative) flags += " native";
  // Each flag was added with a leading space; substr(1) drops the first one, giving for example
  // [arguments native].
  if (!flags.empty()) out += " [" + flags.substr(1) + "]";
  return out;
}

const char* TraitKindText(TraitKind kind) {
  switch (kind) {
    case TraitKind::kSlot:
      return "var";
    case TraitKind::kConst:
      return "const";
    case TraitKind::kMethod:
      return "method";
    case TraitKind::kGetter:
      return "getter";
    case TraitKind::kSetter:
      return "setter";
    case TraitKind::kClass:
      return "class";
    case TraitKind::kFunction:
      return "function";
  }
  return "?";
}

// Appends one line per trait: kind, name, the details of that kind, then attributes and metadata.
// DumpAbcFile uses it for instances, classes and scripts, DumpBody for activation traits.
void DumpTraits(const AbcFile& file, const std::vector<TraitInfo>& traits, std::vector<std::string>& lines,
                const std::string& indent) {
  for (const TraitInfo& trait : traits) {
    std::string line = indent + TraitKindText(trait.kind) + " " + NameText(file, trait.name);
    switch (trait.kind) {
      case TraitKind::kSlot:
      case TraitKind::kConst:
        line.append(":").append(NameText(file, trait.typeName));
        // Index 0 means the slot has no initial value; in that case no kind was read either, so
        // ConstantText must not be called.
        if (trait.value.index != 0) line.append(" = ").append(ConstantText(file, trait.value));
        line += Format(" (slot %u)", trait.id);
        break;
      case TraitKind::kClass:
        line += Format(" (slot %u, class %u)", trait.id, trait.index);
        break;
      case TraitKind::kFunction:
        line += Format(" (slot %u, method %u)", trait.id, trait.index);
        break;
      // Methods, getters and setters share this form; for them the id is printed as a disp number
      // instead of a slot.
      default:
        line += Format(" (disp %u, method %u)", trait.id, trait.index);
        break;
    }
    if (trait.attributes & kTraitFinal) line += " final";
    if (trait.attributes & kTraitOverride) line += " override";
    // Only the name of each metadata entry is shown here; its keys and values are listed once, at
    // the end of DumpAbcFile.
    for (std::uint32_t entry : trait.metadata) line += " [" + NameString(file, file.metadata[entry].name) + "]";
    lines.push_back(std::move(line));
  }
}

void DumpBody(const AbcFile& file, const MethodBodyInfo& body, std::vector<std::string>& lines,
              const std::string& indent) {
  lines.push_back(indent + Format("max stack %u, locals %u, scope depth %u to %u, %zu bytes of code", body.maxStack,
                                  body.localCount, body.initScopeDepth, body.maxScopeDepth, body.code.size()));
  ByteReader code(body.code);
  while (!code.AtEnd()) {
    Instruction instruction;
    // Taken before decoding, so a failure can be reported at the start of the instruction. The
    // loop condition ensures that at is still inside the code when its byte is printed.
    const std::size_t at = code.Position();
    if (!DecodeInstruction(code, instruction)) {
      lines.push_back(indent + Format("%05zu  <cannot be decoded: 0x%02X>", at, body.code[at]));
      // The length of an undecodable instruction is unknown, so there is no telling where the next
      // one starts. The exception table and traits are still written.
      break;
    }
    lines.push_back(indent + Format("%05u  ", instruction.offset) + InstructionText(file, instruction));
  }
  for (const ExceptionInfo& exception : body.exceptions) {
    lines.push_back(indent + Format("catch from %u to %u at %u: ", exception.from, exception.to, exception.target) +
                    NameText(file, exception.type) +
                    (exception.name ? " as " + NameText(file, exception.name) : std::string()));
  }
  if (!body.traits.empty()) {
    lines.push_back(indent + "activation traits:");
    DumpTraits(file, body.traits, lines, indent + "  ");
  }
}

}  // namespace

std::string NamespaceText(const AbcFile& file, std::uint32_t ns) {
  if (ns == 0) return "*";
  const NamespaceInfo& info = file.namespaces[ns];
  const std::string& uri = file.strings[info.name];
  // These two kinds are shown by their URI alone, or as "public" when it is empty. The other kinds
  // put their keyword first, as in "private x".
  if (info.kind == NamespaceKind::kPackage || info.kind == NamespaceKind::kNamespace) {
    return uri.empty() ? "public" : uri;
  }
  return std::string(NamespaceKindText(info.kind)) + (uri.empty() ? "" : " " + uri);
}

std::string NameText(const AbcFile& file, std::uint32_t multiname) {
  if (multiname == 0) return "*";
  const MultinameInfo& name = file.multinames[multiname];
  const std::string attribute = name.Attribute() ? "@" : "";
  switch (name.kind) {
    case MultinameKind::kQName:
    case MultinameKind::kQNameA: {
      const std::string ns = NamespaceText(file, name.ns);
      if (ns == "public") return attribute + NameString(file, name.name);
      return attribute + ns + ":" + NameString(file, name.name);
    }
    case MultinameKind::kRTQName:
    case MultinameKind::kRTQNameA:
      // The placeholders <ns> and <name> stand for parts that are supplied when the code runs and
      // so are not in the pool.
      return attribute + "<ns>::" + NameString(file, name.name);
    case MultinameKind::kRTQNameL:
    case MultinameKind::kRTQNameLA:
      return attribute + "<ns>::<name>";
    case MultinameKind::kMultiname:
    case MultinameKind::kMultinameA:
      return attribute + SetText(file, name.nsSet) + "::" + NameString(file, name.name);
    case MultinameKind::kMultinameL:
    case MultinameKind::kMultinameLA:
      return attribute + SetText(file, name.nsSet) + "::<name>";
    case MultinameKind::kTypeName: {
      // Writes the base and then its parameters, as in Vector.<int>. The base is never itself a
      // type name, since ConstantPool refuses that.
      std::string out = NameText(file, name.base) + ".<";
      for (std::size_t i = 0; i < name.parameters.size(); ++i) {
        if (i) out += ",";
        out += NameText(file, name.parameters[i]);
      }
      return out + ">";
    }
  }
  return "?";
}

std::string InstructionText(const AbcFile& file, const Instruction& instruction) {
  const OpInfo& info = InfoOf(static_cast<std::uint8_t>(instruction.op));
  std::string out = info.name;
  if (instruction.op == Op::kLookupSwitch) {
    // Offsets of a lookupswitch count from the start of the instruction itself: at 10, an offset
    // of 6 means 16. The sum is made in 64 bits, as a 32-bit unsigned offset plus a negative
    // number would wrap.
    const auto target = [&](std::int32_t offset) { return std::to_string(std::int64_t{instruction.offset} + offset); };
    out += " default " + target(instruction.branch) + ", cases";
    for (std::int32_t offset : instruction.cases) out.append(" ").append(target(offset));
    return out;
  }
  // This instruction has four operands, while the general path below writes at most two.
  if (instruction.op == Op::kDebug) {
    return out + Format(" %u, %s, %u, %u", instruction.a, Quoted(NameString(file, instruction.b)).c_str(),
                        instruction.c, instruction.d);
  }
  auto operand = [&](Operand kind, std::uint32_t value) -> std::string {
    // The text is passed as a callable so that the table is read only after the index has passed
    // the range test; a bad index becomes a visible marker.
    auto pool = [&](std::size_t size, auto&& text) -> std::string {
      if (value >= size) return Format("<%u out of range>", value);
      return text();
    };
    switch (kind) {
      case Operand::kNone:
        return "";
      case Operand::kByte:
      case Operand::kShort:
        // The cast back to signed shows an operand stored as 0xFFFFFFFF as -1.
        return std::to_string(static_cast<std::int32_t>(value));
      case Operand::kInt:
        return pool(file.ints.size(), [&] { return std::to_string(file.ints[value]); });
      case Operand::kUInt:
        return pool(file.uints.size(), [&] { return std::to_string(file.uints[value]); });
      case Operand::kDouble:
        return pool(file.doubles.size(), [&] { return DoubleText(file.doubles[value]); });
      case Operand::kString:
        return pool(file.strings.size(), [&] { return Quoted(file.strings[value]); });
      case Operand::kNamespace:
        return pool(file.namespaces.size(), [&] { return NamespaceText(file, value); });
      case Operand::kMultiname:
        return pool(file.multinames.size(), [&] { return NameText(file, value); });
      case Operand::kMethod:
        return Format("method %u", value);
      case Operand::kClass:
        return pool(file.instances.size(), [&] { return NameText(file, file.instances[value].name); });
      case Operand::kCount:
        return Format("%u", value);
      case Operand::kBranch:
        return "";
      default:
        return std::to_string(value);
    }
  };
  if (info.first == Operand::kBranch) {
    // Unlike lookupswitch, a branch counts from the end of the instruction: offset 10, length 4
    // and branch 6 give 20.
    return out + " " + std::to_string(std::int64_t{instruction.offset} + instruction.length + instruction.branch);
  }
  if (info.first != Operand::kNone) out.append(" ").append(operand(info.first, instruction.a));
  if (info.second != Operand::kNone) out.append(", ").append(operand(info.second, instruction.b));
  return out;
}

void DumpAbcFile(const AbcFile& file, std::vector<std::string>& lines, std::string_view indent) {
  const std::string in(indent);
  lines.push_back(in + Format("ABC %u.%u: %zu scripts, %zu classes, %zu methods, %zu bodies", file.majorVersion,
                              file.minorVersion, file.scripts.size(), file.instances.size(), file.methods.size(),
                              file.bodies.size()));
  for (std::size_t i = 0; i < file.instances.size(); ++i) {
    const InstanceInfo& instance = file.instances[i];
    std::string line = in + Format("class %zu ", i) + NameText(file, instance.name);
    if (instance.superName != 0) line.append(" extends ").append(NameText(file, instance.superName));
    for (std::size_t n = 0; n < instance.interfaces.size(); ++n) {
      line += (n == 0 ? " implements " : ", ") + NameText(file, instance.interfaces[n]);
    }
    if (instance.flags & kClassInterface) line += " interface";
    if (instance.flags & kClassFinal) line += " final";
    // The flag marks sealed classes, so it is its absence that is written out.
    if (!(instance.flags & kClassSealed)) line += " dynamic";
    lines.push_back(line);
    if (instance.flags & kClassProtectedNs) {
      lines.push_back(in + "  protected namespace " + NamespaceText(file, instance.protectedNs));
    }
    // classes[i] is the static half of instances[i]; AbcReader::Read gives both tables the same
    // size, so one index serves for both.
    lines.push_back(in + Format("  instance initialiser: method %u; class initialiser: method %u", instance.iinit,
                                file.classes[i].cinit));
    DumpTraits(file, instance.traits, lines, in + "  ");
    if (!file.classes[i].traits.empty()) {
      lines.push_back(in + "  static:");
      DumpTraits(file, file.classes[i].traits, lines, in + "    ");
    }
  }
  for (std::size_t i = 0; i < file.scripts.size(); ++i) {
    lines.push_back(in + Format("script %zu: initialiser method %u", i, file.scripts[i].init));
    DumpTraits(file, file.scripts[i].traits, lines, in + "  ");
  }
  for (std::size_t i = 0; i < file.methods.size(); ++i) {
    lines.push_back(in + MethodSignature(file, static_cast<std::uint32_t>(i)));
    const MethodInfo& method = file.methods[i];
    // A negative body index marks a method without code, for which the signature is all there is.
    if (method.body >= 0) DumpBody(file, file.bodies[method.body], lines, in + "  ");
  }
  for (std::size_t i = 0; i < file.metadata.size(); ++i) {
    std::string line = in + Format("metadata %zu ", i) + NameString(file, file.metadata[i].name) + "(";
    for (std::size_t n = 0; n < file.metadata[i].items.size(); ++n) {
      const auto& [key, value] = file.metadata[i].items[n];
      if (n) line += ", ";
      // Key 0 marks a value given without a key, so the item is written as the quoted value alone.
      if (key != 0) line += file.strings[key] + "=";
      line += Quoted(file.strings[value]);
    }
    lines.push_back(line + ")");
  }
}

}  // namespace vela::abc
