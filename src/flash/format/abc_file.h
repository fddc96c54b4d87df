#pragma once
// ActionScript 3 bytecode files (ABC), as DoABC tags carry them: the constant pool, methods and
// their bodies, metadata, classes and scripts with their traits. Indices stay as the file gives
// them; the reader checks every one against the table it points into, so users of an AbcFile may
// index without checking again. Index 0 of every pool is the "none" entry (the any name "*", no
// namespace, no type) and is present in the tables.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "flash/format/byte_stream.h"

namespace vela::abc {

enum class NamespaceKind : std::uint8_t {
  kPrivate = 0x05,
  kNamespace = 0x08,
  kPackage = 0x16,
  kPackageInternal = 0x17,
  kProtected = 0x18,
  kExplicit = 0x19,
  kStaticProtected = 0x1A,
};

struct NamespaceInfo {
  NamespaceKind kind = NamespaceKind::kPackage;
  std::uint32_t name = 0;  // string index
};

enum class MultinameKind : std::uint8_t {
  kQName = 0x07,
  kQNameA = 0x0D,
  kRTQName = 0x0F,
  kRTQNameA = 0x10,
  kRTQNameL = 0x11,
  kRTQNameLA = 0x12,
  kMultiname = 0x09,
  kMultinameA = 0x0E,
  kMultinameL = 0x1B,
  kMultinameLA = 0x1C,
  kTypeName = 0x1D,
};

struct MultinameInfo {
  MultinameKind kind = MultinameKind::kQName;
  std::uint32_t ns = 0;     // QName
  std::uint32_t name = 0;   // string index; 0 is any name
  std::uint32_t nsSet = 0;  // Multiname, MultinameL
  // TypeName: the generic type (a multiname index) and its parameters.
  std::uint32_t base = 0;
  std::vector<std::uint32_t> parameters;

  bool Attribute() const;
  // How many values a use of the name takes from the operand stack: a namespace, a name, both.
  bool RuntimeNamespace() const;
  bool RuntimeName() const;
};

// A constant of a default value or a slot: its pool kind and index (CONSTANT_* of the file).
struct ConstantValue {
  std::uint8_t kind = 0;  // 0: undefined (no value given)
  std::uint32_t index = 0;
};

enum ConstantKind : std::uint8_t {
  kConstUndefined = 0x00,
  kConstUtf8 = 0x01,
  kConstInt = 0x03,
  kConstUInt = 0x04,
  kConstPrivateNs = 0x05,
  kConstDouble = 0x06,
  kConstNamespace = 0x08,
  kConstFalse = 0x0A,
  kConstTrue = 0x0B,
  kConstNull = 0x0C,
  kConstPackageNs = 0x16,
  kConstPackageInternalNs = 0x17,
  kConstProtectedNs = 0x18,
  kConstExplicitNs = 0x19,
  kConstStaticProtectedNs = 0x1A,
};

enum MethodFlags : std::uint8_t {
  kNeedArguments = 0x01,
  kNeedActivation = 0x02,
  kNeedRest = 0x04,
  kHasOptional = 0x08,
  kIgnoreRest = 0x10,
  kNative = 0x20,
  kSetDxns = 0x40,
  kHasParamNames = 0x80,
};

struct MethodInfo {
  std::vector<std::uint32_t> paramTypes;  // multiname indices, 0 for any type
  std::uint32_t returnType = 0;
  std::uint32_t name = 0;
  std::uint8_t flags = 0;
  std::vector<ConstantValue> optional;  // defaults of the last parameters
  std::vector<std::uint32_t> paramNames;
  std::int32_t body = -1;  // index into bodies; -1 for a method without a body
};

struct MetadataInfo {
  std::uint32_t name = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> items;  // key (0 for none), value
};

enum class TraitKind : std::uint8_t {
  kSlot = 0,
  kMethod = 1,
  kGetter = 2,
  kSetter = 3,
  kClass = 4,
  kFunction = 5,
  kConst = 6,
};

enum TraitAttributes : std::uint8_t { kTraitFinal = 0x1, kTraitOverride = 0x2, kTraitMetadata = 0x4 };

struct TraitInfo {
  std::uint32_t name = 0;  // a QName multiname index
  TraitKind kind = TraitKind::kSlot;
  std::uint8_t attributes = 0;
  std::uint32_t id = 0;        // slot_id or disp_id
  std::uint32_t typeName = 0;  // slots and constants
  ConstantValue value;         // slots and constants
  std::uint32_t index = 0;     // the class, method or function
  std::vector<std::uint32_t> metadata;
};

enum InstanceFlags : std::uint8_t {
  kClassSealed = 0x01,
  kClassFinal = 0x02,
  kClassInterface = 0x04,
  kClassProtectedNs = 0x08,
};

struct InstanceInfo {
  std::uint32_t name = 0;
  std::uint32_t superName = 0;
  std::uint8_t flags = 0;
  std::uint32_t protectedNs = 0;
  std::vector<std::uint32_t> interfaces;
  std::uint32_t iinit = 0;
  std::vector<TraitInfo> traits;
};

struct ClassInfo {
  std::uint32_t cinit = 0;
  std::vector<TraitInfo> traits;
};

struct ScriptInfo {
  std::uint32_t init = 0;
  std::vector<TraitInfo> traits;
};

struct ExceptionInfo {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::uint32_t target = 0;
  std::uint32_t type = 0;  // multiname; 0 catches anything
  std::uint32_t name = 0;  // multiname of the catch variable
};

struct MethodBodyInfo {
  std::uint32_t method = 0;
  std::uint32_t maxStack = 0;
  std::uint32_t localCount = 0;
  std::uint32_t initScopeDepth = 0;
  std::uint32_t maxScopeDepth = 0;
  Bytes code;
  std::vector<ExceptionInfo> exceptions;
  std::vector<TraitInfo> traits;
};

struct AbcFile {
  std::uint16_t minorVersion = 16;
  std::uint16_t majorVersion = 46;
  std::vector<std::int32_t> ints{0};
  std::vector<std::uint32_t> uints{0};
  std::vector<double> doubles{0};
  std::vector<std::string> strings{""};  // as the file holds them (UTF-8)
  std::vector<NamespaceInfo> namespaces{NamespaceInfo{}};
  std::vector<std::vector<std::uint32_t>> nsSets{{}};
  std::vector<MultinameInfo> multinames{MultinameInfo{}};
  std::vector<MethodInfo> methods;
  std::vector<MetadataInfo> metadata;
  std::vector<InstanceInfo> instances;
  std::vector<ClassInfo> classes;  // one per instance, same index
  std::vector<ScriptInfo> scripts;
  std::vector<MethodBodyInfo> bodies;
};

// Reads a whole ABC file. A refusal says why in the words of the player's verifier
// ("Error #1032: Cpool index 9 is out of range 4.").
Result<AbcFile> ReadAbc(std::span<const std::uint8_t> data);

// The variable-length integers of ABC files: up to five bytes, seven bits each, low bits first.
// False when the data ends inside one.
bool ReadU30(ByteReader& reader, std::uint32_t& value);
bool ReadS32(ByteReader& reader, std::int32_t& value);
bool ReadS24(ByteReader& reader, std::int32_t& value);

}  // namespace vela::abc
