#pragma once
// Application domains: which script defines each qualified name. A domain looks in its parent
// first (the system domain holds the built-in library), as the player's domains do; the first
// definition of a name is the one that stays.

#include <unordered_map>
#include <vector>

#include "flash/avm2/abc_unit.h"

namespace vela::avm2 {

class Domain {
 public:
  explicit Domain(Domain* parent = nullptr) : parent_(parent) {}

  Domain* Parent() const { return parent_; }
  // The script defining a name the multiname would find; none when no domain up the chain has it.
  Script* Find(const Multiname& name) const;
  Script* Find(const String* name, const Namespace* ns) const;
  // The definition in `ns` with `name`, where the name may be given as text.
  Script* FindText(std::u16string_view name, const Namespace* ns) const;
  void Define(const QName& name, Script* script);

  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const auto& [key, entries] : names_) {
      for (const Entry& entry : entries) visit(entry.name, entry.script);
    }
  }

 private:
  struct Entry {
    QName name;
    Script* script;
  };
  Domain* parent_;
  std::unordered_map<NameKey, std::vector<Entry>, NameKeyHash> names_;
};

}  // namespace vela::avm2
