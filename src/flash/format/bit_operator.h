#pragma once
// First-in-first-out bit buffer through which every bit-packed field passes. Bytes enter and
// leave most significant bit first. A buffer may be shared by consecutive records when their
// bits run on without byte alignment (clip event flags, and later shape records).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "flash/format/byte_stream.h"

namespace vela {

class TBitOperator {
 public:
  TBitOperator() { Clear(); }

  void Clear();
  int BitCount() const { return static_cast<int>(tail_ - head_); }
  void AppendByte(std::uint8_t value);

  // 1 or 0; 255 when the buffer is empty.
  std::uint8_t ReadBit();
  // Raise "Not enough bits." when fewer than `count` bits are buffered; 0 bits read as 0.
  std::int32_t ReadUB(int count);
  std::int32_t ReadSB(int count);

  void WriteUB(std::uint32_t value, int count);
  void WriteSB(std::int32_t value, int count);
  // Pads with zero bits to a whole byte and writes every buffered byte.
  bool Flush(ByteWriter& stream);

 private:
  bool BitAt(std::size_t index) const { return (bits_[index >> 3] >> (7 - (index & 7))) & 1; }
  void AppendBit(bool bit);
  void Compact();

  std::vector<std::uint8_t> bits_;
  std::size_t head_ = 0;  // index of the next bit to read
  std::size_t tail_ = 0;  // index one past the last buffered bit
};

// Reads whole bytes from `stream` until `bits` holds at least `count` bits. Returns the number of
// bytes read, or -1 when a buffer is absent or the stream ends first.
std::int32_t LoadBits(TBitOperator* bits, ByteReader* stream, int count);

}  // namespace vela
