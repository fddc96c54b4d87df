/*
 * Parses an ABC block into an AbcFile and refuses malformed input with an error text. ReadAbc runs
 * an AbcReader once over the bytes; Read takes the sections in file order, as each may refer only
 * to tables already filled, apart from a few forward references that are checked later. The small
 * readers return false on failure after recording a message in error_, so callers just pass false
 * up until Read turns it into a Result. Indices are checked here so that users of the tables, such
 * as the dump, can look them up directly.
 */
#include "flash/format/abc_file.h"

#include <bit>
#include <cstring>

#include "flash/format/dump_text.h"

namespace vela::abc {

// True for the kinds that name an XML attribute, which NameText marks with "@". A kTypeName entry
// counts as no attribute.
bool MultinameInfo::Attribute() const {
  switch (kind) {
    case MultinameKind::kQNameA:
    case MultinameKind::kRTQNameA:
    case MultinameKind::kRTQNameLA:
    case MultinameKind::kMultinameA:
    case MultinameKind::kMultinameLA:
      return true;
    default:
      return false;
  }
}

// The kinds whose pool entry holds no namespace; NameText writes <ns> in its place.
bool MultinameInfo::RuntimeNamespace() const {
  return kind == MultinameKind::kRTQName || kind == MultinameKind::kRTQNameA || kind == MultinameKind::kRTQNameL ||
         kind == MultinameKind::kRTQNameLA;
}

// The kinds whose pool entry holds no name. kRTQNameL and kRTQNameLA also lack the namespace, so
// for them Multiname reads nothing beyond the kind byte.
bool MultinameInfo::RuntimeName() const {
  return kind == MultinameKind::kRTQNameL || kind == MultinameKind::kRTQNameLA || kind == MultinameKind::kMultinameL ||
         kind == MultinameKind::kMultinameLA;
}

// Seven bits per byte, lowest first, with the top bit saying that another byte follows: 0x96 0x01
// gives 0x16 | (1 << 7) = 150. False means the input ended inside the number, and value may then
// hold a part of it.
bool ReadU30(ByteReader& reader, std::uint32_t& value) {
  value = 0;
  // A fifth byte ends the number whatever its top bit says. It is shifted by 28, so only its low
  // four bits fit into the result; values above 30 bits are therefore possible and callers must
  // check ranges themselves.
  for (int i = 0; i < 5; ++i) {
    std::uint8_t byte = 0;
    if (!reader.ReadU8(byte)) return false;
    value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) break;
  }
  return true;
}

bool ReadS32(ByteReader& reader, std::int32_t& value) {
  // The bits of the value as a u30 would carry them: no sign extension, so negative numbers
  // always take five bytes, as the player reads them.
  std::uint32_t raw = 0;
  if (!ReadU30(reader, raw)) return false;
  value = static_cast<std::int32_t>(raw);
  return true;
}

// Three bytes, lowest first, as a signed number.
bool ReadS24(ByteReader& reader, std::int32_t& value) {
  std::uint8_t b0 = 0, b1 = 0, b2 = 0;
  if (!reader.ReadU8(b0) || !reader.ReadU8(b1) || !reader.ReadU8(b2)) return false;
  std::uint32_t raw = b0 | (b1 << 8) | (static_cast<std::uint32_t>(b2) << 16);
  // Copies the sign bit, bit 23, into the top byte: FE FF FF is read as 0xFFFFFE and becomes
  // 0xFFFFFFFE, which is -2.
  if (raw & 0x800000u) raw |= 0xFF000000u;
  value = static_cast<std::int32_t>(raw);
  return true;
}

namespace {

// Why a file is refused; the first failure wins and everything after it reads nothing.
class AbcReader {
 public:
  explicit AbcReader(std::span<const std::uint8_t> data) : in_(data) {}

  Result<AbcFile> Read();

 private:
  // Always returns false, so that a check can report and leave in one statement. Later messages
  // are dropped, which keeps the one nearest the cause.
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }
  bool OutOfBounds() { return Fail("Error #1107: The ABC data is corrupt, attempt to read out of bounds."); }
  bool U30(std::uint32_t& value) { return ReadU30(in_, value) || OutOfBounds(); }
  bool U8(std::uint8_t& value) { return in_.ReadU8(value) || OutOfBounds(); }
  // A count of entries that take at least `least` bytes each: more than the bytes left can hold
  // is refused before anything is allocated for them.
  bool Count(std::uint32_t& count, std::size_t least = 1) {
    if (!U30(count)) return false;
    // The product is formed in 64 bits because a large count times least could wrap in 32. With 9
    // bytes left, a count of 5 entries of 2 bytes needs 10 and is refused.
    if (static_cast<std::uint64_t>(count) * least > in_.Remaining()) return OutOfBounds();
    return true;
  }
  // An index into a table of `size` entries.
  bool Index(std::uint32_t& value, std::size_t size) {
    if (!U30(value)) return false;
    if (value >= size) return Fail(Format("Error #1032: Cpool index %u is out of range %zu.", value, size));
    return true;
  }
  bool StringIndex(std::uint32_t& value) { return Index(value, file_.strings.size()); }
  bool MultinameIndex(std::uint32_t& value) { return Index(value, file_.multinames.size()); }
  // Usable only once Read has sized the method table, which it does before it reads anything that
  // refers to methods.
  bool MethodIndex(std::uint32_t& value) {
    if (!U30(value)) return false;
    if (value >= file_.methods.size()) {
      return Fail(Format("Error #1027: Method_info %u exceeds method_count=%zu.", value, file_.methods.size()));
    }
    return true;
  }

  bool ConstantPool();
  bool Namespace(NamespaceInfo& ns);
  bool Multiname(MultinameInfo& name);
  bool Method(MethodInfo& method);
  bool Constant(ConstantValue& value);
  bool CheckConstant(const ConstantValue& value);
  bool Metadata(MetadataInfo& metadata);
  bool Traits(std::vector<TraitInfo>& traits);
  bool Trait(TraitInfo& trait);
  bool Instance(InstanceInfo& instance);
  bool Body(MethodBodyInfo& body);
  bool CheckTraitIndices(const std::vector<TraitInfo>& traits);

  // The single read position shared by all the methods below; each one must consume exactly its
  // own record or everything after it is misread.
  ByteReader in_;
  AbcFile file_;
  // Empty as long as nothing has failed; Read returns it through refuse.
  std::string error_;
};

// Used for the kind byte of a namespace and also for constants, where one of these kinds means
// that the index refers to the namespace table.
bool IsNamespaceKind(std::uint8_t kind) {
  switch (kind) {
    case 0x05:
    case 0x08:
    case 0x16:
    case 0x17:
    case 0x18:
    case 0x19:
    case 0x1A:
      return true;
    default:
      return false;
  }
}

// Reads the seven tables in their fixed order. The order matters: namespaces refer to strings,
// sets to namespaces, and multinames to all three.
bool AbcReader::ConstantPool() {
  std::uint32_t count = 0;
  // Each table's count includes the implicit entry 0.
  auto entries = [&](std::size_t least) {
    if (!Count(count, least)) return false;
    if (count > 0) --count;
    return true;
  };
  if (!entries(1)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t value = 0;
    if (!ReadS32(in_, value)) return OutOfBounds();
    file_.ints.push_back(value);
  }
  if (!entries(1)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t value = 0;
    if (!U30(value)) return false;
    file_.uints.push_back(value);
  }
  if (!entries(8)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t raw[8];
    if (in_.Read(raw, 8) != 8) return OutOfBounds();
    std::uint64_t bits = 0;
    // The bytes are stored lowest first, so the loop starts from raw[7]: 00 00 00 00 00 00 F0 3F
    // becomes 0x3FF0000000000000, which is 1.0. Assembling by shifts makes the result independent
    // of the machine's byte order.
    for (int b = 7; b >= 0; --b) bits = (bits << 8) | raw[b];
    file_.doubles.push_back(std::bit_cast<double>(bits));
  }
  if (!entries(1)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t length = 0;
    if (!U30(length)) return false;
    // Checked before the string is built, since Current gives a bare pointer and the copy would
    // otherwise run past the input. Skip is then needed because that copy does not move the
    // reader.
    if (length > in_.Remaining()) return OutOfBounds();
    file_.strings.emplace_back(reinterpret_cast<const char*>(in_.Current()), length);
    in_.Skip(length);
  }
  if (!entries(2)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    NamespaceInfo ns;
    if (!Namespace(ns)) return false;
    file_.namespaces.push_back(ns);
  }
  if (!entries(1)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    // Count also limits the reserve below: each index takes at least one byte, so a set cannot
    // claim more entries than there are bytes left.
    if (!Count(size)) return false;
    std::vector<std::uint32_t> set;
    set.reserve(size);
    for (std::uint32_t n = 0; n < size; ++n) {
      std::uint32_t ns = 0;
      if (!Index(ns, file_.namespaces.size())) return false;
      // A set never holds the "none" namespace.
      if (ns == 0) return Fail("Error #1033: Cpool entry 0 is wrong type.");
      set.push_back(ns);
    }
    file_.nsSets.push_back(std::move(set));
  }
  if (!entries(1)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    MultinameInfo name;
    if (!Multiname(name)) return false;
    file_.multinames.push_back(std::move(name));
  }
  // Type names may refer to multinames that come after them.
  for (const MultinameInfo& name : file_.multinames) {
    if (name.kind != MultinameKind::kTypeName) continue;
    auto bad = [&](std::uint32_t index) {
      // A base must lie in the table and must not be a type name itself, which keeps NameText from
      // nesting through bases.
      return index >= file_.multinames.size() || file_.multinames[index].kind == MultinameKind::kTypeName;
    };
    if (bad(name.base))
      return Fail(Format("Error #1032: Cpool index %u is out of range %zu.", name.base, file_.multinames.size()));
    for (std::uint32_t parameter : name.parameters) {
      if (parameter >= file_.multinames.size()) {
        return Fail(Format("Error #1032: Cpool index %u is out of range %zu.", parameter, file_.multinames.size()));
      }
    }
  }
  return true;
}

bool AbcReader::Namespace(NamespaceInfo& ns) {
  std::uint8_t kind = 0;
  if (!U8(kind)) return false;
  // The raw byte is tested before the cast, so ns.kind always ends up with a listed kind.
  if (!IsNamespaceKind(kind)) return Fail(Format("Error #1033: Cpool entry %u is wrong type.", kind));
  ns.kind = static_cast<NamespaceKind>(kind);
  return StringIndex(ns.name);
}

bool AbcReader::Multiname(MultinameInfo& name) {
  std::uint8_t kind = 0;
  if (!U8(kind)) return false;
  // The cast comes before any check; a byte that matches no case below falls out of the switch and
  // is refused at the end.
  name.kind = static_cast<MultinameKind>(kind);
  auto nsSet = [&](std::uint32_t& value) {
    if (!Index(value, file_.nsSets.size())) return false;
    // Index 0 is no set at all.
    if (value == 0) return Fail("Error #1032: Cpool index 0 is out of range 0.");
    return true;
  };
  switch (name.kind) {
    case MultinameKind::kQName:
    case MultinameKind::kQNameA:
      // The order differs between kinds: a qualified name stores its namespace before its name,
      // while a multiname stores the name before the set.
      return Index(name.ns, file_.namespaces.size()) && StringIndex(name.name);
    case MultinameKind::kRTQName:
    case MultinameKind::kRTQNameA:
      return StringIndex(name.name);
    case MultinameKind::kRTQNameL:
    case MultinameKind::kRTQNameLA:
      return true;
    case MultinameKind::kMultiname:
    case MultinameKind::kMultinameA:
      return StringIndex(name.name) && nsSet(name.nsSet);
    case MultinameKind::kMultinameL:
    case MultinameKind::kMultinameLA:
      return nsSet(name.nsSet);
    case MultinameKind::kTypeName: {
      std::uint32_t count = 0;
      // Base and parameters are read without a range check because the multiname table is still
      // growing; ConstantPool checks them once it is complete.
      if (!U30(name.base) || !Count(count)) return false;
      for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t parameter = 0;
        if (!U30(parameter)) return false;
        name.parameters.push_back(parameter);
      }
      return true;
    }
  }
  return Fail(Format("Error #1033: Cpool entry %u is wrong type.", kind));
}

// The index comes before the kind, so it can be checked only after both have been read.
bool AbcReader::Constant(ConstantValue& value) { return U30(value.index) && U8(value.kind) && CheckConstant(value); }

bool AbcReader::CheckConstant(const ConstantValue& value) {
  auto within = [&](std::size_t size) {
    if (value.index >= size) return Fail(Format("Error #1032: Cpool index %u is out of range %zu.", value.index, size));
    return true;
  };
  switch (value.kind) {
    // These kinds are complete without a table, so their index may hold anything.
    case kConstUndefined:
    case kConstFalse:
    case kConstTrue:
    case kConstNull:
      return true;
    case kConstUtf8:
      return within(file_.strings.size());
    case kConstInt:
      return within(file_.ints.size());
    case kConstUInt:
      return within(file_.uints.size());
    case kConstDouble:
      return within(file_.doubles.size());
    default:
      if (IsNamespaceKind(value.kind)) return within(file_.namespaces.size());
      return Fail(Format("Error #1033: Cpool entry %u is wrong type.", value.index));
  }
}

// Reads one signature. The flags byte decides whether default values and parameter names follow,
// in that order.
bool AbcReader::Method(MethodInfo& method) {
  std::uint32_t params = 0;
  if (!Count(params) || !MultinameIndex(method.returnType)) return false;
  method.paramTypes.resize(params);
  for (std::uint32_t& type : method.paramTypes) {
    if (!MultinameIndex(type)) return false;
  }
  if (!StringIndex(method.name) || !U8(method.flags)) return false;
  if (method.flags & kHasOptional) {
    std::uint32_t count = 0;
    if (!Count(count, 2)) return false;
    // MethodSignature subtracts the number of defaults from the number of parameters, so more
    // defaults than parameters must not get through.
    if (count > params) return Fail("Error #1107: The ABC data is corrupt, attempt to read out of bounds.");
    method.optional.resize(count);
    for (ConstantValue& value : method.optional) {
      if (!Constant(value)) return false;
    }
  }
  if (method.flags & kHasParamNames) {
    // The file stores no count for names: there is one per parameter. paramNames is thus either
    // empty or as long as paramTypes.
    method.paramNames.resize(params);
    for (std::uint32_t& name : method.paramNames) {
      // Compilers have written indices past the pool here; the player ignores names.
      if (!U30(name)) return false;
      if (name >= file_.strings.size()) name = 0;
    }
  }
  return true;
}

bool AbcReader::Metadata(MetadataInfo& metadata) {
  std::uint32_t count = 0;
  if (!StringIndex(metadata.name) || !Count(count, 2)) return false;
  metadata.items.resize(count);
  // All the keys come first, then all the values.
  for (auto& item : metadata.items) {
    if (!StringIndex(item.first)) return false;
  }
  for (auto& item : metadata.items) {
    if (!StringIndex(item.second)) return false;
  }
  return true;
}

bool AbcReader::Trait(TraitInfo& trait) {
  std::uint8_t kind = 0;
  if (!MultinameIndex(trait.name) || !U8(kind)) return false;
  // A trait name has to be a plain qualified name, with one namespace and one name. Index 0 is
  // tested first, as it names nothing.
  if (trait.name == 0 || file_.multinames[trait.name].kind != MultinameKind::kQName) {
    return Fail(Format("Error #1033: Cpool entry %u is wrong type.", trait.name));
  }
  // One byte carries two fields, the attributes in the high four bits and the kind in the low
  // four: 0x61 gives attributes 6 and kind 1.
  trait.attributes = kind >> 4;
  const std::uint8_t base = kind & 0x0F;
  if (base > 6) return Fail(Format("Error #1045: Unsupported traits kind=%u.", base));
  trait.kind = static_cast<TraitKind>(base);
  switch (trait.kind) {
    case TraitKind::kSlot:
    case TraitKind::kConst: {
      if (!U30(trait.id) || !MultinameIndex(trait.typeName) || !U30(trait.value.index)) return false;
      // Index 0 is no value, and then no kind follows.
      if (trait.value.index == 0) return true;
      return U8(trait.value.kind) && CheckConstant(trait.value);
    }
    case TraitKind::kClass:
      return U30(trait.id) && U30(trait.index);  // checked once the classes are known
    case TraitKind::kFunction:
    case TraitKind::kMethod:
    case TraitKind::kGetter:
    case TraitKind::kSetter:
      // Methods are read before any traits, so this index can be checked at once, unlike a class
      // index.
      return U30(trait.id) && MethodIndex(trait.index);
  }
  return false;
}

bool AbcReader::Traits(std::vector<TraitInfo>& traits) {
  std::uint32_t count = 0;
  if (!Count(count, 3)) return false;
  traits.resize(count);
  for (TraitInfo& trait : traits) {
    if (!Trait(trait)) return false;
    // The metadata list follows the trait's own data and is present only with this attribute. Its
    // indices can be checked here because Read fills the metadata table first.
    if (trait.attributes & kTraitMetadata) {
      std::uint32_t entries = 0;
      if (!Count(entries)) return false;
      trait.metadata.resize(entries);
      for (std::uint32_t& entry : trait.metadata) {
        if (!Index(entry, file_.metadata.size())) return false;
      }
    }
  }
  return true;
}

// Reads the instance side of a class; the static side comes later, in the class records.
bool AbcReader::Instance(InstanceInfo& instance) {
  if (!MultinameIndex(instance.name) || !MultinameIndex(instance.superName) || !U8(instance.flags)) return false;
  if (instance.name == 0) return Fail("Error #1033: Cpool entry 0 is wrong type.");
  // The namespace index is in the file only when the flag is set. Reading it regardless would take
  // the interface count for an index.
  if ((instance.flags & kClassProtectedNs) && !Index(instance.protectedNs, file_.namespaces.size())) return false;
  std::uint32_t count = 0;
  if (!Count(count)) return false;
  instance.interfaces.resize(count);
  for (std::uint32_t& name : instance.interfaces) {
    if (!MultinameIndex(name)) return false;
  }
  return MethodIndex(instance.iinit) && Traits(instance.traits);
}

// Reads one method body. The link from the method back to the body is set by Read, which knows the
// body's position in the table.
bool AbcReader::Body(MethodBodyInfo& body) {
  if (!MethodIndex(body.method) || !U30(body.maxStack) || !U30(body.localCount) || !U30(body.initScopeDepth) ||
      !U30(body.maxScopeDepth)) {
    return false;
  }
  std::uint32_t length = 0;
  if (!U30(length)) return false;
  // Empty code is refused as well as code longer than the input. The bytes themselves are copied
  // without being decoded, so nothing here vouches for their opcodes or operands.
  if (length == 0 || length > in_.Remaining()) return Fail(Format("Error #1043: Invalid code_length=%u.", length));
  body.code.assign(in_.Current(), in_.Current() + length);
  in_.Skip(length);
  std::uint32_t count = 0;
  if (!Count(count, 5)) return false;
  body.exceptions.resize(count);
  for (ExceptionInfo& exception : body.exceptions) {
    if (!U30(exception.from) || !U30(exception.to) || !U30(exception.target) || !MultinameIndex(exception.type) ||
        !MultinameIndex(exception.name)) {
      return false;
    }
    // The end of the range may equal the code length, as it lies just past the last covered byte,
    // but the target has to be a byte inside the code. With length 10, to may be 10 while target
    // may be at most 9.
    if (exception.from > exception.to || exception.to > length || exception.target >= length) {
      return Fail("Error #1054: Illegal range or target offsets in exception handler.");
    }
  }
  if (!Traits(body.traits)) return false;
  MethodInfo& method = file_.methods[body.method];
  // Read sets method.body after each body it accepts, so a second body for the same method finds
  // an index of 0 or more here and is refused.
  if (method.body >= 0) {
    return Fail(Format("Error #1121: Method %s has a duplicate method body.", file_.strings[method.name].c_str()));
  }
  return true;
}

// Makes up the check that Trait has to put off for class traits: instance traits are read before
// the class table has its size.
bool AbcReader::CheckTraitIndices(const std::vector<TraitInfo>& traits) {
  for (const TraitInfo& trait : traits) {
    if (trait.kind == TraitKind::kClass && trait.index >= file_.classes.size()) {
      return Fail(Format("Error #1060: ClassInfo %u exceeds class_count=%zu.", trait.index, file_.classes.size()));
    }
  }
  return true;
}

// Reads the whole file, section by section, then does the delayed checks. It can be called only
// once per reader, because it consumes the input and moves file_ into the result.
Result<AbcFile> AbcReader::Read() {
  // Reads error_ at the time of the call, so it may be used only after a step has failed and left
  // its message there.
  auto refuse = [&]() { return Result<AbcFile>::Error(error_); };
  if (!in_.ReadU16(file_.minorVersion) || !in_.ReadU16(file_.majorVersion)) {
    return Result<AbcFile>::Error("Error #1107: The ABC data is corrupt, attempt to read out of bounds.");
  }
  if (file_.majorVersion != 46) {
    return Result<AbcFile>::Error(Format("Error #1042: Not an ABC file.  major_version=%u minor_version=%u.",
                                         file_.majorVersion, file_.minorVersion));
  }
  if (!ConstantPool()) return refuse();

  std::uint32_t count = 0;
  if (!Count(count, 4)) return refuse();
  // The table gets its full size up front, so references into it stay valid while the entries are
  // filled in.
  file_.methods.resize(count);
  for (MethodInfo& method : file_.methods) {
    if (!Method(method)) return refuse();
  }
  if (!Count(count, 2)) return refuse();
  file_.metadata.resize(count);
  for (MetadataInfo& metadata : file_.metadata) {
    if (!Metadata(metadata)) return refuse();
  }
  if (!Count(count, 6)) return refuse();
  file_.instances.resize(count);
  for (InstanceInfo& instance : file_.instances) {
    if (!Instance(instance)) return refuse();
  }
  // Class records have no count of their own: there is one for each instance, in the same order.
  // The count is still the one read for the instances, so it must not be reused in between.
  file_.classes.resize(count);
  for (ClassInfo& info : file_.classes) {
    if (!MethodIndex(info.cinit) || !Traits(info.traits)) return refuse();
  }
  if (!Count(count, 2)) return refuse();
  file_.scripts.resize(count);
  for (ScriptInfo& script : file_.scripts) {
    if (!MethodIndex(script.init) || !Traits(script.traits)) return refuse();
  }
  if (!Count(count, 7)) return refuse();
  file_.bodies.resize(count);
  for (std::size_t i = 0; i < file_.bodies.size(); ++i) {
    if (!Body(file_.bodies[i])) return refuse();
    // Done only after Body has succeeded, as the method index was checked there. Setting it inside
    // the loop is what lets the next call detect a duplicate.
    file_.methods[file_.bodies[i].method].body = static_cast<std::int32_t>(i);
  }
  // Every place that can hold traits is visited: instances, classes, scripts and bodies. A new
  // holder of traits needs a loop here too, or its class indices stay unchecked.
  for (const InstanceInfo& instance : file_.instances) {
    if (!CheckTraitIndices(instance.traits)) return refuse();
  }
  for (const ClassInfo& info : file_.classes) {
    if (!CheckTraitIndices(info.traits)) return refuse();
  }
  for (const ScriptInfo& script : file_.scripts) {
    if (!CheckTraitIndices(script.traits)) return refuse();
  }
  for (const MethodBodyInfo& body : file_.bodies) {
    if (!CheckTraitIndices(body.traits)) return refuse();
  }
  // Bytes left over after the last body are ignored.
  return Result<AbcFile>(std::move(file_));
}

}  // namespace

// The reader lives only for this call. Strings and code are copied out of data while reading, so
// the result does not depend on them remaining in place.
Result<AbcFile> ReadAbc(std::span<const std::uint8_t> data) { return AbcReader(data).Read(); }

}  // namespace vela::abc
