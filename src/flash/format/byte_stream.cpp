/*
 * Little-endian reads from borrowed memory and the matching appends to an owned buffer. The
 * reader's methods share one position that never passes the end, so Remaining() cannot underflow.
 * A multi-byte read that finds too few bytes moves the position to the end and leaves the caller's
 * variable as it was, so later reads fail as well.
 */
#include "flash/format/byte_stream.h"

#include <cstring>

#include "flash/format/swf_error.h"

namespace vela {

std::size_t ByteReader::Read(void* target, std::size_t count) {
  const std::size_t n = count < Remaining() ? count : Remaining();
  if (n > 0) std::memcpy(target, data_ + position_, n);
  position_ += n;
  return n;
}

bool ByteReader::ReadU8(std::uint8_t& value) {
  if (Remaining() < 1) return false;
  value = data_[position_++];
  return true;
}

bool ByteReader::ReadU16(std::uint16_t& value) {
  if (Remaining() < 2) {
    position_ = size_;
    return false;
  }
  // The low byte comes first: 0x34 0x12 in the data gives 0x1234.
  value = static_cast<std::uint16_t>(data_[position_] | (data_[position_ + 1] << 8));
  position_ += 2;
  return true;
}

bool ByteReader::ReadS16(std::int16_t& value) {
  std::uint16_t raw = 0;
  if (!ReadU16(raw)) return false;
  value = static_cast<std::int16_t>(raw);
  return true;
}

bool ByteReader::ReadU32(std::uint32_t& value) {
  if (Remaining() < 4) {
    position_ = size_;
    return false;
  }
  // Bytes are widened to 32 unsigned bits before shifting, because a byte of 0x80 or more shifted
  // by 24 would not fit a signed int.
  const std::uint8_t* p = data_ + position_;
  value = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
          (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  position_ += 4;
  return true;
}

bool ByteReader::ReadS32(std::int32_t& value) {
  std::uint32_t raw = 0;
  if (!ReadU32(raw)) return false;
  value = static_cast<std::int32_t>(raw);
  return true;
}

void ByteReader::CopyExact(std::size_t count, Bytes& target) {
  if (count > Remaining()) {
    position_ = size_;
    throw SwfError(kStreamReadError);
  }
  target.assign(data_ + position_, data_ + position_ + count);
  position_ += count;
}

// This reader does not move, so the caller has to skip the slice itself. The slice points into the
// same memory, which must outlive it.
ByteReader ByteReader::Slice(std::size_t count) const {
  return ByteReader(data_ + position_, count < Remaining() ? count : Remaining());
}

void ByteWriter::Write(const void* source, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(source);
  data_.insert(data_.end(), bytes, bytes + count);
}

void ByteWriter::WriteU16(std::uint16_t value) {
  data_.push_back(static_cast<std::uint8_t>(value));
  data_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::WriteU32(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) data_.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace vela
