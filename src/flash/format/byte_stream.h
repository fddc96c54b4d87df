#pragma once
// Byte streams of the Flash library: a read-only view with a position (a whole movie, or one
// tag body so that a bad tag cannot run into the next) and a growing output buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vela {

using Bytes = std::vector<std::uint8_t>;

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit ByteReader(std::span<const std::uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

  std::size_t Size() const { return size_; }
  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return size_ - position_; }
  bool AtEnd() const { return position_ >= size_; }
  // Positions past the end are clamped to the end.
  void Seek(std::size_t position) { position_ = position < size_ ? position : size_; }
  void Skip(std::size_t count) { Seek(position_ + (count < Remaining() ? count : Remaining())); }
  const std::uint8_t* Current() const { return data_ + position_; }

  // Reads up to `count` bytes; returns how many were read.
  std::size_t Read(void* target, std::size_t count);
  bool ReadU8(std::uint8_t& value);
  bool ReadU16(std::uint16_t& value);
  bool ReadS16(std::int16_t& value);
  bool ReadU32(std::uint32_t& value);
  bool ReadS32(std::int32_t& value);

  // Replaces `target` with exactly `count` bytes; raises kStreamReadError when fewer remain
  // (checked before anything is allocated).
  void CopyExact(std::size_t count, Bytes& target);
  // The next `count` bytes as a bounded reader of their own (clamped to what remains).
  ByteReader Slice(std::size_t count) const;

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
};

class ByteWriter {
 public:
  std::size_t Position() const { return data_.size(); }
  const Bytes& Data() const { return data_; }
  Bytes Take() { return std::move(data_); }

  void Write(const void* source, std::size_t count);
  void Write(std::span<const std::uint8_t> bytes) { Write(bytes.data(), bytes.size()); }
  void WriteU8(std::uint8_t value) { data_.push_back(value); }
  void WriteU16(std::uint16_t value);
  void WriteU32(std::uint32_t value);

 private:
  Bytes data_;
};

}  // namespace vela
