#include "flash/format/tag_header.h"

namespace vela {

bool ReadTagHeader(ByteReader& stream, std::uint16_t& code, std::uint32_t& length) {
  std::uint16_t word = 0;
  if (!stream.ReadU16(word)) return false;
  code = static_cast<std::uint16_t>(word >> 6);
  length = word & 63u;
  return length != 63 || stream.ReadU32(length);
}

}  // namespace vela
