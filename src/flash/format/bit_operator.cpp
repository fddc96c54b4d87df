/*
 * Buffers bits in a byte vector between two running bit indexes: appending moves tail_, reading
 * moves head_, and Compact reclaims the consumed part after reads. LoadBits fills the buffer from
 * a stream before fields are read, and Flush empties it into one after fields are written.
 */
#include "flash/format/bit_operator.h"

#include "flash/format/swf_error.h"

namespace vela {

void TBitOperator::Clear() {
  bits_.clear();
  head_ = 0;
  tail_ = 0;
}

void TBitOperator::Compact() {
  if (head_ == tail_) {
    Clear();
  } else if (head_ >= 4096) {
    const std::size_t drop = head_ >> 3;
    // Only whole bytes are dropped, so both indexes keep their position within a byte: a head_ of
    // 4099 drops 512 bytes and becomes 3.
    bits_.erase(bits_.begin(), bits_.begin() + static_cast<std::ptrdiff_t>(drop));
    head_ -= drop * 8;
    tail_ -= drop * 8;
  }
}

void TBitOperator::AppendByte(std::uint8_t value) {
  if ((tail_ & 7) == 0) {
    bits_.push_back(value);
    tail_ += 8;
    return;
  }
  // Off a byte boundary the value straddles two stored bytes, so it goes in bit by bit.
  for (int bit = 7; bit >= 0; --bit) AppendBit((value >> bit) & 1);
}

void TBitOperator::AppendBit(bool bit) {
  if ((tail_ >> 3) >= bits_.size()) bits_.push_back(0);
  if (bit) bits_[tail_ >> 3] |= static_cast<std::uint8_t>(0x80u >> (tail_ & 7));
  ++tail_;
}

std::uint8_t TBitOperator::ReadBit() {
  if (head_ == tail_) return 255;
  const bool bit = BitAt(head_++);
  Compact();
  return bit ? 1 : 0;
}

std::int32_t TBitOperator::ReadUB(int count) {
  if (count <= 0) return 0;
  if (count > BitCount()) throw SwfError("Not enough bits.");
  std::uint32_t result = 0;
  for (int i = 0; i < count; ++i) result = (result << 1) | (BitAt(head_++) ? 1u : 0u);
  Compact();
  return static_cast<std::int32_t>(result);
}

std::int32_t TBitOperator::ReadSB(int count) {
  if (count <= 0) return 0;
  if (count > BitCount()) throw SwfError("Not enough bits.");
  // Starting from all ones extends the sign: the bits 101 read as -3.
  std::uint32_t result = BitAt(head_) ? 0xFFFFFFFFu : 0u;
  for (int i = 0; i < count; ++i) result = (result << 1) | (BitAt(head_++) ? 1u : 0u);
  Compact();
  return static_cast<std::int32_t>(result);
}

void TBitOperator::WriteUB(std::uint32_t value, int count) {
  // Shifting a 32-bit value by 32 or more is undefined, so higher positions are written as zero.
  for (int i = count - 1; i >= 0; --i) AppendBit(i < 32 && ((value >> i) & 1));
}

void TBitOperator::WriteSB(std::int32_t value, int count) {
  if (count <= 0) return;
  const bool negative = value < 0;
  AppendBit(negative);
  const auto raw = static_cast<std::uint32_t>(value);
  for (int i = count - 2; i >= 0; --i) AppendBit(i < 32 ? ((raw >> i) & 1) : negative);
}

bool TBitOperator::Flush(ByteWriter& stream) {
  while (BitCount() % 8 != 0) AppendBit(false);
  while (BitCount() > 0) stream.WriteU8(static_cast<std::uint8_t>(ReadUB(8)));
  return true;
}

std::int32_t LoadBits(TBitOperator* bits, ByteReader* stream, int count) {
  if (bits == nullptr || stream == nullptr) return -1;
  std::int32_t loaded = 0;
  // Bits left over count too: with 3 buffered and 10 wanted, one byte is loaded.
  while (bits->BitCount() < count) {
    std::uint8_t value = 0;
    if (!stream->ReadU8(value)) return -1;
    bits->AppendByte(value);
    ++loaded;
  }
  return loaded;
}

}  // namespace vela
