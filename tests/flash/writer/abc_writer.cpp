/*
 * Collects the parts of an ABC file in memory, serialises them, and wraps the result in a movie.
 * AbcCode gathers instruction bytes and leaves gaps for branch offsets, which are filled once the
 * labels are known. AbcWriter appends pool entries, methods, bodies, classes and scripts to one
 * shared AbcFile and returns their indices, so a part must be added before another can refer to
 * it. Build then walks that file in the format's fixed order through the byte sink Out, and
 * As3Movie puts the bytes into tags.
 */
#include "abc_writer.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "movie_writer.h"

namespace vela::test {

namespace {

// The byte sink behind Build: fixed-size values go out low byte first, and the rest as
// variable-length integers or counted runs.
class Out {
 public:
  void U8(std::uint8_t value) { bytes.push_back(value); }
  void U16(std::uint16_t value) {
    U8(static_cast<std::uint8_t>(value));
    U8(static_cast<std::uint8_t>(value >> 8));
  }
  // Writes seven bits at a time, lowest first, with the top bit set while more follow: 300 becomes
  // AC 02. The loop tests at the end so that 0 still yields one byte.
  void U30(std::uint32_t value) {
    do {
      std::uint8_t byte = value & 0x7F;
      value >>= 7;
      if (value) byte |= 0x80;
      U8(byte);
    } while (value);
  }
  // Negative values go out as their unsigned 32-bit pattern and so take five bytes: -1 becomes FF
  // FF FF FF 0F.
  void S32(std::int32_t value) { U30(static_cast<std::uint32_t>(value)); }
  // Shifting the bit pattern, rather than copying memory, gives the same byte order on any host.
  void Double(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  // The length counts bytes, not characters, and no terminator follows.
  void Text(const std::string& text) {
    U30(static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  void Traits(const std::vector<abc::TraitInfo>& traits) {
    U30(static_cast<std::uint32_t>(traits.size()));
    for (const abc::TraitInfo& trait : traits) {
      U30(trait.name);
      // A trait with metadata must carry this flag, because it tells a reader that the list
      // written at the end of the trait is there.
      const std::uint8_t attributes = trait.attributes | (trait.metadata.empty() ? 0 : abc::kTraitMetadata);
      // Kind fills the low four bits and attributes the high four: kind 1 with attributes 2 gives
      // 0x21.
      U8(static_cast<std::uint8_t>(trait.kind) | (attributes << 4));
      switch (trait.kind) {
        case abc::TraitKind::kSlot:
        case abc::TraitKind::kConst:
          U30(trait.id);
          U30(trait.typeName);
          U30(trait.value.index);
          // The kind byte exists only for a nonzero value index; writing it after a 0 would shift
          // everything behind it.
          if (trait.value.index != 0) U8(trait.value.kind);
          break;
        // Methods, getters, setters, classes and functions share one layout: an id, then an index
        // into the matching table.
        default:
          U30(trait.id);
          U30(trait.index);
          break;
      }
      if (!trait.metadata.empty()) {
        U30(static_cast<std::uint32_t>(trait.metadata.size()));
        for (std::uint32_t entry : trait.metadata) U30(entry);
      }
    }
  }

  Bytes bytes;
};

abc::TraitInfo ToInfo(const AbcTrait& trait) {
  abc::TraitInfo info;
  info.name = trait.name;
  info.kind = trait.kind;
  info.id = trait.id;
  info.typeName = trait.type;
  info.value = trait.value;
  info.index = trait.index;
  info.attributes = trait.attributes;
  info.metadata = trait.metadata;
  return info;
}

// Keeps the order given, which is also the order in which Build writes the traits.
std::vector<abc::TraitInfo> ToInfos(const std::vector<AbcTrait>& traits) {
  std::vector<abc::TraitInfo> infos;
  for (const AbcTrait& trait : traits) infos.push_back(ToInfo(trait));
  return infos;
}

}  // namespace

// ---- AbcCode

void AbcCode::U30(std::uint32_t value) {
  // Same encoding as Out::U30. The operand's length depends on its value, so offsets in the code
  // can't be worked out by counting operands.
  do {
    std::uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value) byte |= 0x80;
    bytes_.push_back(byte);
  } while (value);
}

// Keeps the low three bytes in two's complement, low byte first. Branch and LookupSwitch use it to
// reserve room with a 0 that Code overwrites.
void AbcCode::S24(std::int32_t value) {
  const auto raw = static_cast<std::uint32_t>(value);
  bytes_.push_back(static_cast<std::uint8_t>(raw));
  bytes_.push_back(static_cast<std::uint8_t>(raw >> 8));
  bytes_.push_back(static_cast<std::uint8_t>(raw >> 16));
}

AbcCode& AbcCode::Op(abc::Op op) {
  bytes_.push_back(static_cast<std::uint8_t>(op));
  return *this;
}

// The opcode table decides how the operand is encoded, so callers pass a plain number whatever the
// instruction.
AbcCode& AbcCode::Op(abc::Op op, std::uint32_t a) {
  Op(op);
  const abc::OpInfo& info = abc::InfoOf(static_cast<std::uint8_t>(op));
  if (info.first == abc::Operand::kByte || info.first == abc::Operand::kScopeByte) {
    bytes_.push_back(static_cast<std::uint8_t>(a));
  } else if (info.first == abc::Operand::kShort) {
    // Masking drops the sign extension of a negative short: -1 passed as 0xFFFFFFFF is written as
    // 65535, in three bytes rather than five.
    U30(a & 0xFFFF);
  } else {
    U30(a);
  }
  return *this;
}

// The table governs just the first operand; the second is a variable-length integer for any
// instruction.
AbcCode& AbcCode::Op(abc::Op op, std::uint32_t a, std::uint32_t b) {
  Op(op, a);
  U30(b);
  return *this;
}

// The offset counts from the end of the instruction, hence the 3 for its own bytes. A branch at 10
// has its offset at 11 and counts from 14, so a label at 4 gives -10. The entry must be recorded
// before S24 moves the end of the code.
AbcCode& AbcCode::Branch(abc::Op op, const std::string& label) {
  Op(op);
  branches_.emplace_back(bytes_.size(), Position() + 3, label);
  S24(0);
  return *this;
}

// Branches are resolved in Code, so placing a label again moves it for the branches already
// written too.
AbcCode& AbcCode::Label(const std::string& label) {
  labels_[label] = Position();
  return *this;
}

AbcCode& AbcCode::LookupSwitch(const std::string& defaultLabel, const std::vector<std::string>& caseLabels) {
  // Unlike Branch, a switch counts its offsets from its own opcode, so the position is taken
  // before Op.
  const std::uint32_t base = Position();
  Op(abc::Op::kLookupSwitch);
  branches_.emplace_back(bytes_.size(), base, defaultLabel);
  S24(0);
  // The format stores the number of cases less one: three labels write 2, then three offsets. At
  // least one case label is therefore required.
  U30(static_cast<std::uint32_t>(caseLabels.size() - 1));
  for (const std::string& label : caseLabels) {
    branches_.emplace_back(bytes_.size(), base, label);
    S24(0);
  }
  return *this;
}

// The bytes aren't scanned, so branches inside them must already hold their final offsets. Labels
// placed afterwards take the added length into account.
AbcCode& AbcCode::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

// Throws std::logic_error for a label that was never placed, whether a branch or an exception
// range asks for it.
std::uint32_t AbcCode::Offset(const std::string& label) const {
  const auto found = labels_.find(label);
  if (found == labels_.end()) throw std::logic_error("no label " + label);
  return found->second;
}

// Patches a copy, so the code can still grow and be read again later. Each gap gets the label's
// offset less the recorded base; the subtraction is signed because labels may lie behind the
// branch.
Bytes AbcCode::Code() const {
  vela::Bytes out = bytes_;
  for (const auto& [at, from, label] : branches_) {
    const auto raw =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(Offset(label)) - static_cast<std::int32_t>(from));
    out[at] = static_cast<std::uint8_t>(raw);
    out[at + 1] = static_cast<std::uint8_t>(raw >> 8);
    out[at + 2] = static_cast<std::uint8_t>(raw >> 16);
  }
  return out;
}

// ---- AbcWriter

AbcWriter::AbcWriter() = default;

// The add callback runs only when the key is new, and must append the entry and return its index.
// Equal keys share an index, so a key has to spell out whatever tells two entries apart.
std::uint32_t AbcWriter::Intern(std::map<std::string, std::uint32_t>& table, const std::string& key, auto&& add) {
  const auto found = table.find(key);
  if (found != table.end()) return found->second;
  const std::uint32_t index = add();
  table.emplace(key, index);
  return index;
}

std::uint32_t AbcWriter::String(std::string_view text) {
  return Intern(strings_, std::string(text), [&] {
    file_.strings.emplace_back(text);
    return static_cast<std::uint32_t>(file_.strings.size() - 1);
  });
}

std::uint32_t AbcWriter::Int(std::int32_t value) {
  return Intern(ints_, std::to_string(value), [&] {
    file_.ints.push_back(value);
    return static_cast<std::uint32_t>(file_.ints.size() - 1);
  });
}

std::uint32_t AbcWriter::UInt(std::uint32_t value) {
  return Intern(uints_, std::to_string(value), [&] {
    file_.uints.push_back(value);
    return static_cast<std::uint32_t>(file_.uints.size() - 1);
  });
}

// The key is the raw bytes of the value, so 0.0 and -0.0 get separate entries and a NaN finds its
// own bit pattern again, which comparing with == would not do.
std::uint32_t AbcWriter::Double(double value) {
  std::string key(sizeof value, '\0');
  std::memcpy(key.data(), &value, sizeof value);
  return Intern(doubles_, key, [&] {
    file_.doubles.push_back(value);
    return static_cast<std::uint32_t>(file_.doubles.size() - 1);
  });
}

// The kind is part of the key, so one URI used as both a package and a protected namespace makes
// two entries.
std::uint32_t AbcWriter::Namespace(abc::NamespaceKind kind, std::string_view uri) {
  const std::uint32_t name = String(uri);
  return Intern(namespaces_, std::to_string(static_cast<int>(kind)) + ":" + std::to_string(name), [&] {
    file_.namespaces.push_back({kind, name});
    return static_cast<std::uint32_t>(file_.namespaces.size() - 1);
  });
}

// Skips Intern on purpose: two calls with the same name yield two namespaces, and Namespace won't
// find either of them.
std::uint32_t AbcWriter::PrivateNs(std::string_view name) {
  file_.namespaces.push_back({abc::NamespaceKind::kPrivate, String(name)});
  return static_cast<std::uint32_t>(file_.namespaces.size() - 1);
}

// Order counts, so {1,2} and {2,1} are different sets. The commas keep {1,12} and {11,2} apart,
// which would both read 112 without them.
std::uint32_t AbcWriter::NsSet(const std::vector<std::uint32_t>& namespaces) {
  std::string key;
  for (std::uint32_t ns : namespaces) key += std::to_string(ns) + ",";
  return Intern(sets_, key, [&] {
    file_.nsSets.push_back(namespaces);
    return static_cast<std::uint32_t>(file_.nsSets.size() - 1);
  });
}

// The name builders all end here. The key covers every field, used or not, so names of different
// kinds never merge.
std::uint32_t AbcWriter::AddMultiname(const abc::MultinameInfo& name) {
  std::string key;
  for (std::uint32_t part : {static_cast<std::uint32_t>(name.kind), name.ns, name.name, name.nsSet, name.base}) {
    key.append(std::to_string(part)).push_back(':');
  }
  for (std::uint32_t parameter : name.parameters) key.append(std::to_string(parameter)).push_back(',');
  return Intern(multinames_, key, [&] {
    file_.multinames.push_back(name);
    return static_cast<std::uint32_t>(file_.multinames.size() - 1);
  });
}

std::uint32_t AbcWriter::QName(std::uint32_t ns, std::string_view name) {
  abc::MultinameInfo info;
  info.kind = abc::MultinameKind::kQName;
  info.ns = ns;
  info.name = String(name);
  return AddMultiname(info);
}

std::uint32_t AbcWriter::Multiname(std::string_view name, std::uint32_t nsSet) {
  abc::MultinameInfo info;
  info.kind = abc::MultinameKind::kMultiname;
  info.name = String(name);
  info.nsSet = nsSet;
  return AddMultiname(info);
}

// Holds no name, since the instruction takes it from the operand stack at run time, as for an
// index in brackets.
std::uint32_t AbcWriter::MultinameL(std::uint32_t nsSet) {
  abc::MultinameInfo info;
  info.kind = abc::MultinameKind::kMultinameL;
  info.nsSet = nsSet;
  return AddMultiname(info);
}

// The namespace comes from the operand stack at run time; RTQNameL takes the name from there as
// well.
std::uint32_t AbcWriter::RTQName(std::string_view name) {
  abc::MultinameInfo info;
  info.kind = abc::MultinameKind::kRTQName;
  info.name = String(name);
  return AddMultiname(info);
}

std::uint32_t AbcWriter::RTQNameL() {
  abc::MultinameInfo info;
  info.kind = abc::MultinameKind::kRTQNameL;
  return AddMultiname(info);
}

// A generic type applied to its parameters, such as Vector.<int>; base and parameters are
// multiname indices already in the pool.
std::uint32_t AbcWriter::TypeName(std::uint32_t base, const std::vector<std::uint32_t>& parameters) {
  abc::MultinameInfo info;
  info.kind = abc::MultinameKind::kTypeName;
  info.base = base;
  info.parameters = parameters;
  return AddMultiname(info);
}

std::uint32_t AbcWriter::Attribute(std::uint32_t multiname) {
  // Works on a copy, so the plain name stays in the pool beside its attribute form. An index
  // outside the pool throws std::out_of_range.
  abc::MultinameInfo info = file_.multinames.at(multiname);
  switch (info.kind) {
    case abc::MultinameKind::kQName:
      info.kind = abc::MultinameKind::kQNameA;
      break;
    case abc::MultinameKind::kMultiname:
      info.kind = abc::MultinameKind::kMultinameA;
      break;
    case abc::MultinameKind::kMultinameL:
      info.kind = abc::MultinameKind::kMultinameLA;
      break;
    case abc::MultinameKind::kRTQName:
      info.kind = abc::MultinameKind::kRTQNameA;
      break;
    case abc::MultinameKind::kRTQNameL:
      info.kind = abc::MultinameKind::kRTQNameLA;
      break;
    // Names that are attributes already, and applied types, keep their kind.
    default:
      break;
  }
  return AddMultiname(info);
}

std::uint32_t AbcWriter::Method(const AbcMethodSpec& spec) {
  abc::MethodInfo info;
  info.paramTypes = spec.params;
  info.returnType = spec.returnType;
  info.name = spec.name.empty() ? 0 : String(spec.name);
  info.flags = spec.flags;
  info.optional = spec.optional;
  // Build looks at the flags alone to decide whether to write the optional values and parameter
  // names, so filled lists set their flags here.
  if (!spec.optional.empty()) info.flags |= abc::kHasOptional;
  if (!spec.paramNames.empty()) {
    info.flags |= abc::kHasParamNames;
    // One name per parameter is expected, because Build writes these names without a count.
    for (const std::string& name : spec.paramNames) info.paramNames.push_back(String(name));
  }
  file_.methods.push_back(std::move(info));
  return static_cast<std::uint32_t>(file_.methods.size() - 1);
}

// The method must exist already, and the exception labels must be placed in this same code, since
// their offsets are looked up in it.
void AbcWriter::Body(std::uint32_t method, const AbcCode& code, AbcBodySpec spec) {
  abc::MethodBodyInfo body;
  body.method = method;
  body.maxStack = spec.maxStack;
  // With two parameters the default is 11 registers: `this` in 0, the parameters in 1 and 2, and
  // eight spare.
  body.localCount =
      spec.localCount ? spec.localCount : static_cast<std::uint32_t>(file_.methods.at(method).paramTypes.size()) + 9;
  body.initScopeDepth = spec.initScopeDepth;
  body.maxScopeDepth = spec.maxScopeDepth;
  body.code = code.Code();
  for (const AbcException& exception : spec.exceptions) {
    body.exceptions.push_back({code.Offset(exception.from), code.Offset(exception.to), code.Offset(exception.target),
                               exception.type, exception.name});
  }
  body.traits = ToInfos(spec.traits);
  // Taken before the push, the size is the index the new body is about to get.
  file_.methods[method].body = static_cast<std::int32_t>(file_.bodies.size());
  file_.bodies.push_back(std::move(body));
}

std::uint32_t AbcWriter::Function(const AbcCode& code, AbcMethodSpec spec, AbcBodySpec body) {
  const std::uint32_t method = Method(spec);
  Body(method, code, std::move(body));
  return method;
}

std::uint32_t AbcWriter::Metadata(std::string_view name,
                                  const std::vector<std::pair<std::string, std::string>>& items) {
  abc::MetadataInfo info;
  info.name = String(name);
  // An item without a key stores index 0 in its place, so bare values can be written.
  for (const auto& [key, value] : items) info.items.emplace_back(key.empty() ? 0 : String(key), String(value));
  file_.metadata.push_back(std::move(info));
  return static_cast<std::uint32_t>(file_.metadata.size() - 1);
}

std::uint32_t AbcWriter::Class(const AbcClassSpec& spec) {
  abc::InstanceInfo instance;
  instance.name = spec.name;
  instance.superName = spec.superName;
  instance.flags = spec.flags;
  // A nonzero namespace sets the flag too, without which Build would leave the namespace out.
  if (spec.protectedNs) {
    instance.flags |= abc::kClassProtectedNs;
    instance.protectedNs = spec.protectedNs;
  }
  instance.interfaces = spec.interfaces;
  instance.iinit = spec.iinit;
  instance.traits = ToInfos(spec.instanceTraits);
  // Instances and classes grow together, so one index names both halves of a class. Build relies
  // on this and writes a single count for the two tables.
  file_.instances.push_back(std::move(instance));
  file_.classes.push_back({spec.cinit, ToInfos(spec.classTraits)});
  return static_cast<std::uint32_t>(file_.instances.size() - 1);
}

// The format takes the last script as the entry point, so the order of calls matters when there
// are several.
void AbcWriter::Script(std::uint32_t init, const std::vector<AbcTrait>& traits) {
  file_.scripts.push_back({init, ToInfos(traits)});
}

AbcTrait AbcWriter::Slot(std::uint32_t name, std::uint32_t type, abc::ConstantValue value, std::uint32_t id) {
  AbcTrait trait;
  trait.name = name;
  trait.kind = abc::TraitKind::kSlot;
  trait.type = type;
  trait.value = value;
  trait.id = id;
  return trait;
}

AbcTrait AbcWriter::Const(std::uint32_t name, std::uint32_t type, abc::ConstantValue value) {
  AbcTrait trait = Slot(name, type, value);
  trait.kind = abc::TraitKind::kConst;
  return trait;
}

// Getters and setters use this as well, through the kind argument.
AbcTrait AbcWriter::MethodTrait(std::uint32_t name, std::uint32_t method, abc::TraitKind kind) {
  AbcTrait trait;
  trait.name = name;
  trait.kind = kind;
  trait.index = method;
  return trait;
}

// The class index is the one Class returned, and a slot of 0 leaves the numbering to the machine.
AbcTrait AbcWriter::ClassTrait(std::uint32_t name, std::uint32_t classIndex, std::uint32_t slot) {
  AbcTrait trait;
  trait.name = name;
  trait.kind = abc::TraitKind::kClass;
  trait.index = classIndex;
  trait.id = slot;
  return trait;
}

// Sections carry no tags or offsets, so a reader finds them by order alone; moving one breaks
// whatever follows. Nothing in the writer changes, so it can be called again after more parts are
// added.
Bytes AbcWriter::Build() const {
  Out out;
  out.U16(file_.minorVersion);
  out.U16(file_.majorVersion);
  // Pool entry 0 is implied and not written, yet it is counted: a vector of three writes 3 and
  // then two entries. A pool with nothing beyond entry 0 writes 0.
  auto count = [&](std::size_t size) { out.U30(size <= 1 ? 0 : static_cast<std::uint32_t>(size)); };
  count(file_.ints.size());
  for (std::size_t i = 1; i < file_.ints.size(); ++i) out.S32(file_.ints[i]);
  count(file_.uints.size());
  for (std::size_t i = 1; i < file_.uints.size(); ++i) out.U30(file_.uints[i]);
  count(file_.doubles.size());
  for (std::size_t i = 1; i < file_.doubles.size(); ++i) out.Double(file_.doubles[i]);
  count(file_.strings.size());
  for (std::size_t i = 1; i < file_.strings.size(); ++i) out.Text(file_.strings[i]);
  count(file_.namespaces.size());
  for (std::size_t i = 1; i < file_.namespaces.size(); ++i) {
    out.U8(static_cast<std::uint8_t>(file_.namespaces[i].kind));
    out.U30(file_.namespaces[i].name);
  }
  count(file_.nsSets.size());
  for (std::size_t i = 1; i < file_.nsSets.size(); ++i) {
    out.U30(static_cast<std::uint32_t>(file_.nsSets[i].size()));
    for (std::uint32_t ns : file_.nsSets[i]) out.U30(ns);
  }
  count(file_.multinames.size());
  for (std::size_t i = 1; i < file_.multinames.size(); ++i) {
    const abc::MultinameInfo& name = file_.multinames[i];
    out.U8(static_cast<std::uint8_t>(name.kind));
    // The kind fixes which fields follow, and no length is stored, so each case must match its
    // kind exactly.
    switch (name.kind) {
      case abc::MultinameKind::kQName:
      case abc::MultinameKind::kQNameA:
        out.U30(name.ns);
        out.U30(name.name);
        break;
      case abc::MultinameKind::kRTQName:
      case abc::MultinameKind::kRTQNameA:
        out.U30(name.name);
        break;
      case abc::MultinameKind::kRTQNameL:
      case abc::MultinameKind::kRTQNameLA:
        break;
      case abc::MultinameKind::kMultiname:
      case abc::MultinameKind::kMultinameA:
        out.U30(name.name);
        out.U30(name.nsSet);
        break;
      case abc::MultinameKind::kMultinameL:
      case abc::MultinameKind::kMultinameLA:
        out.U30(name.nsSet);
        break;
      case abc::MultinameKind::kTypeName:
        out.U30(name.base);
        out.U30(static_cast<std::uint32_t>(name.parameters.size()));
        for (std::uint32_t parameter : name.parameters) out.U30(parameter);
        break;
    }
  }
  // From here on the tables have no implied entry: counts are plain sizes and the loops start at
  // 0.
  out.U30(static_cast<std::uint32_t>(file_.methods.size()));
  for (const abc::MethodInfo& method : file_.methods) {
    out.U30(static_cast<std::uint32_t>(method.paramTypes.size()));
    out.U30(method.returnType);
    for (std::uint32_t type : method.paramTypes) out.U30(type);
    out.U30(method.name);
    out.U8(method.flags);
    if (method.flags & abc::kHasOptional) {
      out.U30(static_cast<std::uint32_t>(method.optional.size()));
      for (const abc::ConstantValue& value : method.optional) {
        out.U30(value.index);
        out.U8(value.kind);
      }
    }
    if (method.flags & abc::kHasParamNames) {
      for (std::uint32_t name : method.paramNames) out.U30(name);
    }
  }
  out.U30(static_cast<std::uint32_t>(file_.metadata.size()));
  for (const abc::MetadataInfo& metadata : file_.metadata) {
    out.U30(metadata.name);
    out.U30(static_cast<std::uint32_t>(metadata.items.size()));
    // The keys go first as a block, then the values, not pair by pair.
    for (const auto& item : metadata.items) out.U30(item.first);
    for (const auto& item : metadata.items) out.U30(item.second);
  }
  out.U30(static_cast<std::uint32_t>(file_.instances.size()));
  for (const abc::InstanceInfo& instance : file_.instances) {
    out.U30(instance.name);
    out.U30(instance.superName);
    out.U8(instance.flags);
    if (instance.flags & abc::kClassProtectedNs) out.U30(instance.protectedNs);
    out.U30(static_cast<std::uint32_t>(instance.interfaces.size()));
    for (std::uint32_t name : instance.interfaces) out.U30(name);
    out.U30(instance.iinit);
    out.Traits(instance.traits);
  }
  // No count here: a reader expects as many classes as instances.
  for (const abc::ClassInfo& info : file_.classes) {
    out.U30(info.cinit);
    out.Traits(info.traits);
  }
  out.U30(static_cast<std::uint32_t>(file_.scripts.size()));
  for (const abc::ScriptInfo& script : file_.scripts) {
    out.U30(script.init);
    out.Traits(script.traits);
  }
  out.U30(static_cast<std::uint32_t>(file_.bodies.size()));
  for (const abc::MethodBodyInfo& body : file_.bodies) {
    out.U30(body.method);
    out.U30(body.maxStack);
    out.U30(body.localCount);
    out.U30(body.initScopeDepth);
    out.U30(body.maxScopeDepth);
    // The length is in bytes, not instructions.
    out.U30(static_cast<std::uint32_t>(body.code.size()));
    out.bytes.insert(out.bytes.end(), body.code.begin(), body.code.end());
    out.U30(static_cast<std::uint32_t>(body.exceptions.size()));
    for (const abc::ExceptionInfo& exception : body.exceptions) {
      out.U30(exception.from);
      out.U30(exception.to);
      out.U30(exception.target);
      out.U30(exception.type);
      out.U30(exception.name);
    }
    out.Traits(body.traits);
  }
  return out.bytes;
}

// ---- movies

Bytes FileAttributesBody(bool actionScript3) {
  // Bit 0x08 marks the movie as ActionScript 3; the tag body is four bytes long.
  return {static_cast<std::uint8_t>(actionScript3 ? 0x08 : 0x00), 0, 0, 0};
}

// The name ends with a zero byte. The ABC data needs no length because it runs to the end of the
// tag.
Bytes DoAbc2Body(const Bytes& abc, std::uint32_t flags, const std::string& name) {
  ByteWriter body;
  body.WriteU32(flags);
  body.Write(name.data(), name.size());
  body.WriteU8(0);
  body.Write(abc);
  return body.Take();
}

// The count has 16 bits, so at most 65535 symbols fit.
Bytes SymbolClassBody(const std::vector<std::pair<std::uint16_t, std::string>>& symbols) {
  ByteWriter body;
  body.WriteU16(static_cast<std::uint16_t>(symbols.size()));
  for (const auto& [id, name] : symbols) {
    body.WriteU16(id);
    body.Write(name.data(), name.size());
    body.WriteU8(0);
  }
  return body.Take();
}

Bytes As3Movie(const Bytes& abc, const std::string& documentClass, int frames, std::uint8_t version) {
  MovieWriter movie(5500, 4000, 24, version);
  movie.Tag(SwfTag::FileAttributes, FileAttributesBody(true));
  movie.Tag(SwfTag::DoABC2, DoAbc2Body(abc, 1, "frame1"));
  // Character id 0 stands for the main timeline. The tag follows the code that defines the class
  // and comes before the first frame is shown.
  if (!documentClass.empty()) movie.Tag(SwfTag::SymbolClass, SymbolClassBody({{0, documentClass}}));
  for (int i = 0; i < frames; ++i) movie.ShowFrame();
  return movie.Build();
}

}  // namespace vela::test
