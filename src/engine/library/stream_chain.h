#pragma once
// One output stream and everything that feeds it: decoder, filters and encoder. Packets go in,
// encoded packets come out through the sink. A chain is driven by one thread at a time; the
// counters it publishes may be read by others.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/result.h"
#include "engine/ffmpeg_owners.h"
#include "engine/library/filter_chain.h"
#include "engine/library/silence_source.h"

namespace vela::engine {

inline constexpr std::size_t kNoInput = SIZE_MAX;

struct StreamChain {
  // Takes an encoded packet (encoder time base); the packet is the sink's to keep or unref.
  using Sink = std::function<Status(AVPacket*)>;

  std::size_t input = 0;  // kNoInput for silence
  std::string inputPath;  // for error texts
  int streamIndex = -1;
  AVStream* inStream = nullptr;
  CodecContextPtr decoder;
  CodecContextPtr encoder;
  AVStream* outStream = nullptr;
  std::unique_ptr<FilterChain> filters;
  AVRational frameRate{25, 1};  // of the output
  std::int64_t origin = 0;      // input stream time that becomes output time 0
  std::optional<std::int64_t> maxFrames;
  // Zeroed frames instead of an input, lasting as long as the `follows` stream.
  std::unique_ptr<SilenceSource> silence;
  const StreamChain* follows = nullptr;
  bool wrotePacket = false;  // kept by the muxing side
  Sink sink;
  // Set when the encoder runs on a thread of its own: takes each frame meant for the encoder
  // (its data moves), and null for the end. Unset, the chain encodes as it goes.
  std::function<Status(AVFrame*)> encodeElsewhere;

  // Published for the muxing side and for silence that follows this stream.
  std::atomic<std::int64_t> framesEncoded{0};
  // Frames the decoder refused or concealed.
  std::atomic<std::int64_t> decodeErrors{0};
  // Span of the frames sent to the encoder, encoder time base; the end is set before `finished`.
  std::atomic<std::int64_t> encodedStart{AV_NOPTS_VALUE};
  std::atomic<std::int64_t> encodedEnd{0};
  std::atomic<bool> finished{false};  // encoder flushed; nothing more goes out

  bool IsVideo() const { return encoder && encoder->codec_type == AVMEDIA_TYPE_VIDEO; }
  // False when the working frames could not be allocated.
  bool Allocated() const { return frame_ && filtered_ && encoded_; }

  // Decodes one demuxed packet and passes on what comes out of the filters.
  Status Decode(const AVPacket* packet);
  // No more input: with flushDecoder the frames inside the decoder are kept, else let go; then
  // the filters and the encoder are emptied.
  Status End(bool flushDecoder);
  // Silence up to where the followed stream has got, and its end once that stream has ended.
  Status FeedSilence();
  // The encoder's side: sends a frame, or null to flush, and passes on the packets that come out.
  Status SendToEncoder(AVFrame* frame);

 private:
  Status ReceiveFrames();
  // Rate of the decoded pictures.
  AVRational SourceRate() const;
  Status Drain();
  Status Encode(AVFrame* frame);
  Status HandToEncoder(AVFrame* frame);
  Status ReceivePackets();
  Status FlushEncoder();

  std::int64_t nextPts_ = AV_NOPTS_VALUE;
  std::int64_t firstPts_ = AV_NOPTS_VALUE;  // of the first frame given to the filters, in output time
  FramePtr frame_{av_frame_alloc()};
  FramePtr filtered_{av_frame_alloc()};
  PacketPtr encoded_{av_packet_alloc()};
};

}  // namespace vela::engine
