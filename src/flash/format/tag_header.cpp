/*
 * Decodes tag headers and cuts tag data into views of the caller's bytes, which must outlive the
 * returned run.
 */
#include "flash/format/tag_header.h"

namespace vela {

bool ReadTagHeader(ByteReader& stream, std::uint16_t& code, std::uint32_t& length) {
  std::uint16_t word = 0;
  if (!stream.ReadU16(word)) return false;
  code = static_cast<std::uint16_t>(word >> 6);
  length = word & 63u;
  // A length field of 63 means that the real length follows in 32 bits; 0x0243 is code 9 with
  // length 3.
  return length != 63 || stream.ReadU32(length);
}

TagRun SplitTagRun(std::span<const std::uint8_t> data) {
  TagRun run;
  ByteReader in(data);
  std::uint16_t code = 0;
  std::uint32_t length = 0;
  while (!in.AtEnd()) {
    if (!ReadTagHeader(in, code, length) || length > in.Remaining()) {
      run.end = TagRunEnd::Cut;
      return run;
    }
    if (code == CodeOf(SwfTag::End)) return run;
    run.tags.push_back({static_cast<SwfTag>(code), data.subspan(in.Position(), length)});
    in.Skip(length);
  }
  run.end = TagRunEnd::DataEnd;
  return run;
}

}  // namespace vela
