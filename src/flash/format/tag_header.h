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

// How a run of tags ended: at its End tag, with the data (between two tags), or at a header or
// body that does not fit in the data (the run is cut).
enum class TagRunEnd { EndTag, DataEnd, Cut };

struct TagRun {
  std::vector<RawTag> tags;
  TagRunEnd end = TagRunEnd::EndTag;
};

// The tags of a timeline (a movie's or a sprite's), up to its End tag or to a header or body that
// does not fit in `data`; the End tag is not among them.
TagRun SplitTagRun(std::span<const std::uint8_t> data);
inline std::vector<RawTag> SplitTags(std::span<const std::uint8_t> data) { return SplitTagRun(data).tags; }

}  // namespace vela
