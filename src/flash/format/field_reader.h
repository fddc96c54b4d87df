#pragma once
// Reads the fields of one tag body: bytes, bit-packed fields, strings and the basic records.
// Running out of data raises SwfError, which the reader of the tag catches, so a damaged tag is
// read as far as it goes (or left out) and never read past its body.

#include <cstdint>
#include <span>
#include <string>

#include "flash/format/bit_operator.h"
#include "flash/format/byte_stream.h"
#include "flash/format/records.h"
#include "flash/format/rgba.h"

namespace vela {

class FieldReader {
 public:
  FieldReader(ByteReader& in, std::uint8_t swfVersion) : in_(in), swfVersion_(swfVersion) {}

  std::uint8_t SwfVersion() const { return swfVersion_; }
  ByteReader& Bytes() {
    Align();
    return in_;
  }
  bool AtEnd() { return Bytes().AtEnd(); }

  // Whole-byte fields start at the next byte boundary.
  std::uint8_t U8();
  std::uint16_t U16();
  std::int16_t S16();
  std::uint32_t U32();
  SwfRgba Rgb();
  SwfRgba Rgba();
  TSWF_MATRIX Matrix();
  TSWF_CXFORM Cxform();
  TSWF_CXFORMWITHALPHA CxformWithAlpha();
  TSWF_RECT Rect();
  // A zero-ended string, without its end.
  std::string String();
  // The next `count` bytes, and all that remain; they stay in the body being read.
  std::span<const std::uint8_t> Take(std::size_t count);
  std::span<const std::uint8_t> Rest();
  // A count of entries that each take at least `minimumBytes`, checked against what remains.
  std::size_t Count(std::size_t count, std::size_t minimumBytes);

  std::uint32_t UB(int count);
  std::int32_t SB(int count);
  // Drops what is left of the current byte.
  void Align() { bits_.Clear(); }

 private:
  void Load(int count);
  // A record of the format, read at the next byte boundary.
  template <typename Record>
  Record Read();

  ByteReader& in_;
  TBitOperator bits_;
  std::uint8_t swfVersion_;
};

}  // namespace vela
