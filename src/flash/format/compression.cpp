/*
 * Expands and compresses zlib streams and the LZMA layout of Flash movies. Each decoder has a
 * tolerant form that grows its output step by step up to a limit and notes in `whole` whether it
 * stopped early, and a strict form that calls it and turns an incomplete result into an error. The
 * encoders take the whole input at once and return a complete stream. Small owner types release
 * the codec state on every return path.
 */
#include "flash/format/compression.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

namespace vela {

namespace {

// Smallest growth step of an output buffer, and also the slack allowed before a finished buffer is
// shrunk.
constexpr std::size_t kChunk = 64 * 1024;
constexpr const char* kDamaged = "Compressed data is damaged.";

// Output room for the next step: grows with the data, never past `limit`.
void Grow(Bytes& output, std::size_t produced, std::size_t limit) {
  // Does nothing while there is room left. Otherwise the size goes from 0 to 64 KiB, then 128, 256
  // and so on, cut off at the limit. Callers ensure that `produced` is below the limit, so at
  // least one byte of room results.
  if (produced < output.size()) return;
  const std::size_t grown = std::max<std::size_t>(kChunk, output.size());
  output.resize(std::min(limit, produced + grown));
}

// Owners of the codec states.
struct ZlibInflater {
  ZlibInflater() { started = inflateInit(&stream) == Z_OK; }
  ~ZlibInflater() {
    // inflateEnd belongs only to a state that inflateInit set up.
    if (started) inflateEnd(&stream);
  }
  // Copying is barred because two owners would release the same codec state.
  ZlibInflater(const ZlibInflater&) = delete;
  ZlibInflater& operator=(const ZlibInflater&) = delete;
  z_stream stream{};
  bool started = false;
};

struct LzmaCoder {
  LzmaCoder() = default;
  // lzma_end accepts a stream that was merely initialised, so no started flag is needed here.
  ~LzmaCoder() { lzma_end(&stream); }
  LzmaCoder(const LzmaCoder&) = delete;
  LzmaCoder& operator=(const LzmaCoder&) = delete;
  lzma_stream stream = LZMA_STREAM_INIT;
};

}  // namespace

Result<Bytes> Inflate(std::span<const std::uint8_t> compressed, std::size_t limit) {
  ExpandedBytes expanded = InflateAvailable(compressed, limit);
  // The strict form drops the partial output; callers that want it use InflateAvailable.
  if (!expanded.whole) return Result<Bytes>::Error(kDamaged);
  return std::move(expanded.data);
}

ExpandedBytes InflateAvailable(std::span<const std::uint8_t> compressed, std::size_t limit) {
  ExpandedBytes result;
  ZlibInflater inflater;
  if (!inflater.started) {
    result.whole = false;
    return result;
  }
  z_stream* stream = &inflater.stream;
  Bytes& output = result.data;
  // Never more room up front than the input could possibly produce.
  output.reserve(std::min(limit, compressed.size() * kMaxDeflateRatio + 1024));
  std::size_t produced = 0;
  std::size_t consumed = 0;
  // Reaching the limit ends the loop with `whole` still true, even if the stream has more to give.
  // A limit of 0 returns an empty, whole result.
  while (produced < limit) {
    Grow(output, produced, limit);
    // zlib counts in uInt, which can be narrower than size_t, so very large buffers are handed
    // over in pieces.
    const std::size_t in_now = std::min<std::size_t>(compressed.size() - consumed, std::numeric_limits<uInt>::max());
    const std::size_t out_now = std::min<std::size_t>(output.size() - produced, std::numeric_limits<uInt>::max());
    // The zlib field may be declared without const, but inflate does not write to its input.
    stream->next_in = const_cast<Bytef*>(compressed.data() + consumed);
    stream->avail_in = static_cast<uInt>(in_now);
    stream->next_out = output.data() + produced;
    stream->avail_out = static_cast<uInt>(out_now);
    const int status = inflate(stream, Z_NO_FLUSH);
    // avail_in and avail_out now hold what was left over, so the differences are what this step
    // used and made.
    consumed += in_now - stream->avail_in;
    produced += out_now - stream->avail_out;
    if (status == Z_STREAM_END) break;
    // Z_BUF_ERROR here means the input ran out: the output always has room.
    if (status != Z_OK) {
      result.whole = false;
      break;
    }
  }
  // Cuts off the zero bytes that Grow added beyond the real output.
  output.resize(produced);
  // Give back room only when much of what was set aside stayed unused.
  if (output.capacity() > 2 * produced + kChunk) output.shrink_to_fit();
  return result;
}

Bytes Deflate(std::span<const std::uint8_t> data) {
  // compressBound gives the largest size the result can have. `size` goes in as the room available
  // and comes back as the length written.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes output(size);
  compress2(output.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
  output.resize(size);
  return output;
}

Result<Bytes> DecodeSwfLzma(std::span<const std::uint8_t> properties_and_data, std::size_t limit) {
  ExpandedBytes expanded = DecodeSwfLzmaAvailable(properties_and_data, limit);
  if (!expanded.whole) return Result<Bytes>::Error(kDamaged);
  return std::move(expanded.data);
}

ExpandedBytes DecodeSwfLzmaAvailable(std::span<const std::uint8_t> properties_and_data, std::size_t limit) {
  constexpr std::size_t kPropertiesSize = 5;
  ExpandedBytes result;
  // Stays false through the setup, so each early return reports failure with no data.
  result.whole = false;
  if (properties_and_data.size() < kPropertiesSize) return result;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
  if (lzma_properties_decode(&filters[0], nullptr, properties_and_data.data(), kPropertiesSize) != LZMA_OK) {
    return result;
  }
  // liblzma allocated these options with malloc, as no allocator was passed, so they are released
  // with free.
  std::unique_ptr<lzma_options_lzma, decltype(&std::free)> options(static_cast<lzma_options_lzma*>(filters[0].options),
                                                                   &std::free);
  // No back-reference reaches further than the output we accept: a larger dictionary would
  // only be memory the file asks for.
  const std::size_t useful = std::max<std::size_t>(limit, LZMA_DICT_SIZE_MIN);
  // With a limit of 100 the dictionary is cut to LZMA_DICT_SIZE_MIN, not to 100. The cast loses
  // nothing, because the value is below the 32-bit size it replaces.
  if (options->dict_size > useful) options->dict_size = static_cast<std::uint32_t>(useful);

  LzmaCoder coder;
  lzma_stream* stream = &coder.stream;
  if (lzma_raw_decoder(stream, filters) != LZMA_OK) return result;
  const std::span<const std::uint8_t> data = properties_and_data.subspan(kPropertiesSize);
  Bytes& output = result.data;
  result.whole = true;
  output.reserve(std::min(limit, data.size() * kMaxDeflateRatio + 1024));
  std::size_t produced = 0;
  stream->next_in = data.data();
  // liblzma counts in size_t, so the whole input is set once, and LZMA_FINISH can be used from the
  // first call.
  stream->avail_in = data.size();
  while (produced < limit) {
    Grow(output, produced, limit);
    stream->next_out = output.data() + produced;
    stream->avail_out = output.size() - produced;
    const lzma_ret status = lzma_code(stream, LZMA_FINISH);
    produced = output.size() - stream->avail_out;
    if (status == LZMA_STREAM_END) break;
    // Input used up with output room to spare means the data stopped without an end marker. If the
    // output is full as well, the loop goes on, since the decoder may still hold bytes to deliver.
    if (status != LZMA_OK || (stream->avail_in == 0 && stream->avail_out > 0)) {
      result.whole = false;
      break;
    }
  }
  output.resize(produced);
  // Give back room only when much of what was set aside stayed unused.
  if (output.capacity() > 2 * produced + kChunk) output.shrink_to_fit();
  return result;
}

Result<Bytes> EncodeSwfLzma(std::span<const std::uint8_t> data) {
  lzma_options_lzma options{};
  if (lzma_lzma_preset(&options, 6) != 0) return Result<Bytes>::Error("LZMA cannot start.");
  // Replaces the preset's dictionary size with 1 MiB. It must be set before the properties are
  // encoded, as those bytes carry the size to the decoder.
  options.dict_size = 1u << 20;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  // Room for the 5 property bytes; the compressed data is appended after them.
  Bytes output(5);
  if (lzma_properties_encode(&filters[0], output.data()) != LZMA_OK) {
    return Result<Bytes>::Error("LZMA cannot start.");
  }
  LzmaCoder coder;
  lzma_stream* stream = &coder.stream;
  if (lzma_raw_encoder(stream, filters) != LZMA_OK) {
    return Result<Bytes>::Error("LZMA cannot start.");
  }
  stream->next_in = data.data();
  stream->avail_in = data.size();
  for (;;) {
    const std::size_t used = output.size();
    output.resize(used + kChunk);
    stream->next_out = output.data() + used;
    stream->avail_out = kChunk;
    const lzma_ret status = lzma_code(stream, LZMA_FINISH);
    // Trims the unfilled part of the chunk so the next round appends directly after the data. If
    // 1000 bytes come out first, the size goes from 5 to 65541 and back to 1005.
    output.resize(output.size() - stream->avail_out);
    if (status == LZMA_STREAM_END) break;
    if (status != LZMA_OK) return Result<Bytes>::Error("LZMA cannot compress.");
  }
  return output;
}

}  // namespace vela
