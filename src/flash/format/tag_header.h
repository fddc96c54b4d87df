#pragma once
// Tag headers, and a run of tags split by them into code and body without reading the bodies.
// The tag factory and the player's readers both start from here.

#include <cstdint>
#include <span>
#include <vector>

#include "flash/format/byte_stream.h"
#include "flash/format/tag_code.h"

namespace vela {

// A tag's code and body length; false when the data ends within the header.
bool ReadTagHeader(ByteReader& stream, std::uint16_t& code, std::uint32_t& length);

// A tag as code and body, whatever reader the body is for.
struct RawTag {
  SwfTag code = SwfTag::End;
  std::span<const std::uint8_t> body;
};

// The tags of a timeline (a movie's or a sprite's), up to its End tag or to a header or body that
// does not fit in `data`; the End tag is not among them.
std::vector<RawTag> SplitTags(std::span<const std::uint8_t> data);

}  // namespace vela
