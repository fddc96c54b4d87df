#pragma once
// Writes ActionScript 3 bytecode for tests: a constant pool that hands out each entry once,
// methods with bodies assembled instruction by instruction (branches to named labels), classes,
// scripts and their traits; and movies that carry it. No compiler is needed: a test writes the
// instructions a compiler would.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "flash/format/abc_file.h"
#include "flash/format/abc_opcode.h"
#include "flash/format/byte_stream.h"

namespace vela::test {

// The code of one method body.
class AbcCode {
 public:
  // An instruction; its operands are encoded as the instruction takes them (pushbyte a byte,
  // pushshort and the indices variable-length integers).
  AbcCode& Op(abc::Op op);
  AbcCode& Op(abc::Op op, std::uint32_t a);
  AbcCode& Op(abc::Op op, std::uint32_t a, std::uint32_t b);
  // A branch to a label placed with Label, before or after.
  AbcCode& Branch(abc::Op op, const std::string& label);
  AbcCode& Label(const std::string& label);
  AbcCode& LookupSwitch(const std::string& defaultLabel, const std::vector<std::string>& caseLabels);
  // Raw bytes, for code no assembler would write.
  AbcCode& Raw(const Bytes& bytes);

  // Where the next instruction goes, and a label's offset (for exception tables).
  std::uint32_t Position() const { return static_cast<std::uint32_t>(bytes_.size()); }
  std::uint32_t Offset(const std::string& label) const;
  Bytes Code() const;

 private:
  void U30(std::uint32_t value);
  void S24(std::int32_t value);
  Bytes bytes_;
  std::map<std::string, std::uint32_t> labels_;
  // Where the 24-bit offset goes, the position it counts from, and the label.
  std::vector<std::tuple<std::size_t, std::uint32_t, std::string>> branches_;
};

struct AbcTrait {
  std::uint32_t name = 0;  // a QName
  abc::TraitKind kind = abc::TraitKind::kSlot;
  std::uint32_t id = 0;  // slot or disp id; 0 lets the machine choose
  std::uint32_t type = 0;
  abc::ConstantValue value;
  std::uint32_t index = 0;  // method, class or function
  std::uint8_t attributes = 0;
  std::vector<std::uint32_t> metadata;
};

// What a method says of itself; set with the chained setters.
struct AbcMethodSpec {
  std::vector<std::uint32_t> params;  // types
  std::uint32_t returnType = 0;
  std::string name;
  std::uint8_t flags = 0;
  std::vector<abc::ConstantValue> optional;
  std::vector<std::string> paramNames;

  AbcMethodSpec& Params(std::vector<std::uint32_t> types) {
    params = std::move(types);
    return *this;
  }
  AbcMethodSpec& Returns(std::uint32_t type) {
    returnType = type;
    return *this;
  }
  AbcMethodSpec& Name(std::string text) {
    name = std::move(text);
    return *this;
  }
  AbcMethodSpec& Flags(std::uint8_t bits) {
    flags = bits;
    return *this;
  }
  AbcMethodSpec& Optional(std::vector<abc::ConstantValue> values) {
    optional = std::move(values);
    return *this;
  }
  AbcMethodSpec& ParamNames(std::vector<std::string> names) {
    paramNames = std::move(names);
    return *this;
  }
};

struct AbcException {
  std::string from, to, target;  // labels of the code
  std::uint32_t type = 0;
  std::uint32_t name = 0;
};

struct AbcBodySpec {
  std::uint32_t maxStack = 16;
  std::uint32_t localCount = 0;  // 0: the parameters, `this` and 8 more
  std::uint32_t initScopeDepth = 0;
  std::uint32_t maxScopeDepth = 16;
  std::vector<AbcException> exceptions;
  std::vector<AbcTrait> traits;  // of the activation

  AbcBodySpec& Catch(AbcException handler) {
    exceptions.push_back(std::move(handler));
    return *this;
  }
  AbcBodySpec& Traits(std::vector<AbcTrait> activation) {
    traits = std::move(activation);
    return *this;
  }
  AbcBodySpec& Stack(std::uint32_t most) {
    maxStack = most;
    return *this;
  }
  AbcBodySpec& Locals(std::uint32_t count) {
    localCount = count;
    return *this;
  }
  AbcBodySpec& Scopes(std::uint32_t initial, std::uint32_t most) {
    initScopeDepth = initial;
    maxScopeDepth = most;
    return *this;
  }
};

struct AbcClassSpec {
  std::uint32_t name = 0;
  std::uint32_t superName = 0;
  std::uint8_t flags = abc::kClassSealed;
  std::uint32_t protectedNs = 0;
  std::vector<std::uint32_t> interfaces;
  std::uint32_t iinit = 0;
  std::uint32_t cinit = 0;
  std::vector<AbcTrait> instanceTraits;
  std::vector<AbcTrait> classTraits;
};

class AbcWriter {
 public:
  AbcWriter();

  // Pool entries, each written once.
  std::uint32_t String(std::string_view text);
  std::uint32_t Int(std::int32_t value);
  std::uint32_t UInt(std::uint32_t value);
  std::uint32_t Double(double value);
  std::uint32_t Namespace(abc::NamespaceKind kind, std::string_view uri);
  std::uint32_t PackageNs(std::string_view uri = "") { return Namespace(abc::NamespaceKind::kPackage, uri); }
  // A private namespace of its own, never shared.
  std::uint32_t PrivateNs(std::string_view name = "");
  std::uint32_t NsSet(const std::vector<std::uint32_t>& namespaces);
  std::uint32_t QName(std::uint32_t ns, std::string_view name);
  // A name in a package ("" is the public namespace).
  std::uint32_t PublicName(std::string_view name, std::string_view package = "") {
    return QName(PackageNs(package), name);
  }
  std::uint32_t Multiname(std::string_view name, std::uint32_t nsSet);
  std::uint32_t MultinameL(std::uint32_t nsSet);
  std::uint32_t RTQName(std::string_view name);
  std::uint32_t RTQNameL();
  std::uint32_t TypeName(std::uint32_t base, const std::vector<std::uint32_t>& parameters);
  // The same name with the attribute flag ("@x").
  std::uint32_t Attribute(std::uint32_t multiname);
  // Any multiname as the file holds it.
  std::uint32_t AddMultiname(const abc::MultinameInfo& name);

  std::uint32_t Method(const AbcMethodSpec& spec);
  void Body(std::uint32_t method, const AbcCode& code, AbcBodySpec spec = {});
  // A method with its body in one go.
  std::uint32_t Function(const AbcCode& code, AbcMethodSpec spec = {}, AbcBodySpec body = {});
  std::uint32_t Metadata(std::string_view name, const std::vector<std::pair<std::string, std::string>>& items);
  std::uint32_t Class(const AbcClassSpec& spec);
  void Script(std::uint32_t init, const std::vector<AbcTrait>& traits);

  // Slot, method and class traits.
  static AbcTrait Slot(std::uint32_t name, std::uint32_t type = 0, abc::ConstantValue value = {}, std::uint32_t id = 0);
  static AbcTrait Const(std::uint32_t name, std::uint32_t type = 0, abc::ConstantValue value = {});
  static AbcTrait MethodTrait(std::uint32_t name, std::uint32_t method, abc::TraitKind kind = abc::TraitKind::kMethod);
  static AbcTrait ClassTrait(std::uint32_t name, std::uint32_t classIndex, std::uint32_t slot = 0);

  const abc::AbcFile& File() const { return file_; }
  Bytes Build() const;

 private:
  std::uint32_t Intern(std::map<std::string, std::uint32_t>& table, const std::string& key, auto&& add);
  abc::AbcFile file_;
  std::map<std::string, std::uint32_t> strings_, ints_, uints_, doubles_, namespaces_, sets_, multinames_;
};

// A movie for ActionScript 3 (FileAttributes with the flag, DoABC2, SymbolClass linking
// `documentClass` to the main timeline when given, one frame each for `frames`).
Bytes As3Movie(const Bytes& abc, const std::string& documentClass = "", int frames = 1, std::uint8_t version = 10);
// The bodies of its tags.
Bytes FileAttributesBody(bool actionScript3);
Bytes DoAbc2Body(const Bytes& abc, std::uint32_t flags, const std::string& name);
Bytes SymbolClassBody(const std::vector<std::pair<std::uint16_t, std::string>>& symbols);

}  // namespace vela::test
