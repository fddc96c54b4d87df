#pragma once
// Strings of the machine: immutable UTF-16 text in a heap cell, with its hash kept once made.

#include <cstddef>
#include <string>
#include <string_view>

#include "flash/avm2/heap.h"

namespace vela::avm2 {

class String final : public Cell {
 public:
  explicit String(std::u16string text) : text_(std::move(text)) {}

  const std::u16string& text() const { return text_; }
  std::u16string_view view() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  std::size_t Hash() const {
    if (!hashed_) {
      hash_ = std::hash<std::u16string_view>()(text_);
      hashed_ = true;
    }
    return hash_;
  }
  bool Equals(const String* other) const { return other == this || (other && other->text_ == text_); }
  std::size_t ExtraBytes() const override { return text_.capacity() * sizeof(char16_t); }

 private:
  std::u16string text_;
  mutable std::size_t hash_ = 0;
  mutable bool hashed_ = false;
};

}  // namespace vela::avm2
