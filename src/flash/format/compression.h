#pragma once
// zlib and LZMA streams of the Flash format, always with a bound on what they produce.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/result.h"
#include "flash/format/byte_stream.h"

namespace vela {

// deflate's best ratio: no zlib stream inflates to more than this many bytes per input byte.
inline constexpr std::size_t kMaxDeflateRatio = 1032;

// What a stream gives up to where it is cut or damaged, as a player takes a movie that did not
// arrive whole; `whole` is false when it stopped there, below its limit.
struct ExpandedBytes {
  Bytes data;
  bool whole = true;
};

// Inflates one zlib stream, stopping after `limit` bytes. The stream must be intact up to where
// the output stops: damaged data is an error, and so is a stream that ends before it is
// complete while the output is still below `limit`.
Result<Bytes> Inflate(std::span<const std::uint8_t> compressed, std::size_t limit);
// The same, keeping what inflates before a cut or damage.
ExpandedBytes InflateAvailable(std::span<const std::uint8_t> compressed, std::size_t limit);

// Compresses into one zlib stream at the default level.
Bytes Deflate(std::span<const std::uint8_t> data);

// The body of an LZMA movie: 5 property bytes, then raw LZMA data. Stops after `limit` bytes;
// the output may end early only where the data ends cleanly.
Result<Bytes> DecodeSwfLzma(std::span<const std::uint8_t> properties_and_data, std::size_t limit);
ExpandedBytes DecodeSwfLzmaAvailable(std::span<const std::uint8_t> properties_and_data, std::size_t limit);

// The same layout as `DecodeSwfLzma` reads: 5 property bytes and the raw LZMA data.
Result<Bytes> EncodeSwfLzma(std::span<const std::uint8_t> data);

}  // namespace vela
