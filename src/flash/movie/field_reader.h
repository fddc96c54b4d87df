#pragma once
// Reads the fields of one tag body for the renderer's character loaders: bytes, bit-packed fields
// and the basic records. Running out of data raises SwfError, which the loader of the character
// catches, so a damaged definition is skipped and never read past its tag.

#include <cstdint>

#include "flash/format/bit_operator.h"
#include "flash/format/byte_stream.h"
#include "flash/movie/render_types.h"

namespace vela {

class FieldReader {
 public:
  FieldReader(ByteReader& in, std::uint8_t swfVersion) : in_(in), swfVersion_(swfVersion) {}

  std::uint8_t SwfVersion() const { return swfVersion_; }
  ByteReader& Bytes() {
    Align();
    return in_;
  }

  // Whole-byte fields start at the next byte boundary.
  std::uint8_t U8();
  std::uint16_t U16();
  std::int16_t S16();
  std::uint32_t U32();
  SwfRgba Rgb();
  SwfRgba Rgba();
  SwfMatrix Matrix();
  ColorTransform Cxform(bool withAlpha);
  TSWF_RECT Rect();
  // A count of entries that each take at least `minimumBytes`, checked against what remains.
  std::size_t Count(std::size_t count, std::size_t minimumBytes);

  std::uint32_t UB(int count);
  std::int32_t SB(int count);
  // Drops what is left of the current byte.
  void Align() { bits_.Clear(); }

 private:
  void Load(int count);

  ByteReader& in_;
  TBitOperator bits_;
  std::uint8_t swfVersion_;
};

}  // namespace vela
