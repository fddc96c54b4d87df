#pragma once
// The stored fields of an object written once: a table of attribute names and members, which
// StoreFields writes and LoadFields reads in table order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "core/node_obj.h"

namespace vela {

template <typename Object>
struct StoredField {
  using Member = std::variant<std::string Object::*, bool Object::*, std::uint8_t Object::*, std::int32_t Object::*,
                              std::int64_t Object::*, double Object::*>;
  const char* name;
  Member member;
  // Read when the attribute is missing or no value of the member's type; without one the member
  // keeps the value it has.
  std::optional<std::int64_t> fallback = std::nullopt;
};

template <typename Object, std::size_t N>
void StoreFieldTable(Object& object, const StoredField<Object> (&fields)[N]) {
  for (const StoredField<Object>& field : fields) {
    std::visit(
        [&](auto member) {
          const auto& value = object.*member;
          using Value = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, std::string>) object.WriteText(field.name, value);
          else if constexpr (std::is_same_v<Value, bool>) object.WriteBool(field.name, value);
          else if constexpr (std::is_same_v<Value, std::int64_t>) object.WriteInt64(field.name, value);
          else if constexpr (std::is_same_v<Value, double>) object.WriteFloat(field.name, value);
          else object.WriteInteger(field.name, value);
        },
        field.member);
  }
}

template <typename Object, std::size_t N>
void LoadFieldTable(Object& object, const StoredField<Object> (&fields)[N]) {
  for (const StoredField<Object>& field : fields) {
    std::visit(
        [&](auto member) {
          auto& value = object.*member;
          using Value = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            value = object.ReadText(field.name, value);
          } else {
            const Value fallback = field.fallback ? static_cast<Value>(*field.fallback) : value;
            if constexpr (std::is_same_v<Value, bool>) value = object.ReadBool(field.name, fallback);
            else if constexpr (std::is_same_v<Value, std::int64_t>) value = object.ReadInt64(field.name, fallback);
            else if constexpr (std::is_same_v<Value, double>) value = object.ReadFloat(field.name, fallback);
            else value = static_cast<Value>(object.ReadInteger(field.name, fallback));
          }
        },
        field.member);
  }
}

}  // namespace vela
