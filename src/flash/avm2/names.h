#pragma once
// Names of properties: namespaces (public and package namespaces are one kind, compared by
// their URI; every private namespace is a namespace of its own), qualified names, and the
// multinames of instructions with their sets of namespaces to search.

#include <cstdint>
#include <string>
#include <vector>

#include "flash/avm2/value.h"

namespace vela::avm2 {

class String;

struct Namespace {
  enum class Kind : std::uint8_t { kPublic, kPackageInternal, kProtected, kExplicit, kStaticProtected, kPrivate };
  Kind kind = Kind::kPublic;
  std::u16string uri;
  String* uriString = nullptr;  // the URI as a string of the machine, kept alive by it

  bool IsPublic() const { return kind == Kind::kPublic && uri.empty(); }
};

using NamespaceSet = std::vector<const Namespace*>;

// A name with one namespace: what a trait or a definition is called.
struct QName {
  const Namespace* ns = nullptr;
  String* name = nullptr;
};

// A name as an instruction looks it up: one namespace or a set of them, or any (null) name.
struct Multiname {
  String* name = nullptr;  // null: any name ("*")
  const Namespace* ns = nullptr;
  const NamespaceSet* set = nullptr;
  bool attribute = false;
  // A name given at run time as a value other than a string or QName (an index, a key of a
  // Dictionary); undefined otherwise.
  Value key;
  // Type parameters of a generic type name (Vector.<int>): the base and its parameters, as the
  // pool's multiname indices of the unit that owns them; 0 when none.
  std::uint32_t typeName = 0;

  bool AnyName() const { return name == nullptr; }
  bool AnyNamespace() const { return ns == nullptr && set == nullptr; }
  // Whether a name in `candidate` would be found by this multiname.
  bool Matches(const Namespace* candidate) const {
    if (ns != nullptr) return ns == candidate;
    if (set != nullptr) {
      for (const Namespace* n : *set) {
        if (n == candidate) return true;
      }
      return false;
    }
    return true;
  }
  // Whether the public namespace is among those searched (dynamic properties live there).
  bool HasPublic() const;
};

}  // namespace vela::avm2
