#pragma once
// Tag headers: the code and body length that start every tag.

#include <cstdint>

#include "flash/format/byte_stream.h"

namespace vela {

// A tag's code and body length; false when the data ends within the header.
bool ReadTagHeader(ByteReader& stream, std::uint16_t& code, std::uint32_t& length);

}  // namespace vela
