/*
 * Turns the packets of one text subtitle stream into timed cues in the output. Open prepares the
 * decoder, AddStream then the encoder and output stream, using the header the opened decoder
 * holds, and Take carries each packet through decoding, shifting, clipping, encoding and writing.
 * Take reckons in microseconds and converts to the stream's time base only when it stamps the
 * packet.
 */
#include "engine/library/subtitle_track.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/library/ff_log.h"

namespace vela::engine {
namespace {

// avsubtitle_free releases what the struct points to but not the struct itself, so the pointer can
// own a cue that lives on the stack.
struct SubtitleFree {
  void operator()(AVSubtitle* subtitle) const { avsubtitle_free(subtitle); }
};
using SubtitlePtr = std::unique_ptr<AVSubtitle, SubtitleFree>;

// Ample for one encoded cue, as the ffmpeg program allows.
constexpr int kCueBytes = 1 << 20;

}  // namespace

Result<std::unique_ptr<SubtitleTrack>> SubtitleTrack::Open(const AVStream* source, std::int64_t originUs,
                                                           std::optional<std::int64_t> limitUs) {
  std::unique_ptr<SubtitleTrack> track(new SubtitleTrack());
  track->originUs_ = originUs;
  track->limitUs_ = limitUs;
  track->sourceTimeBase_ = source->time_base;
  const AVCodec* codec = avcodec_find_decoder(source->codecpar->codec_id);
  if (!codec) return Status::Error("No decoder for the subtitles");
  track->decoder_.reset(avcodec_alloc_context3(codec));
  if (!track->decoder_) return Status::Error("Out of memory");
  if (avcodec_parameters_to_context(track->decoder_.get(), source->codecpar) < 0) {
    return Status::Error("Cannot set up the subtitle decoder");
  }
  // The decoder needs the source's unit to turn a packet's pts into the cue's pts, which is in
  // microseconds.
  track->decoder_->pkt_timebase = source->time_base;
  if (const int error = avcodec_open2(track->decoder_.get(), codec, nullptr); error < 0) {
    return Failure("Cannot open the subtitle decoder", error);
  }
  return track;
}

Status SubtitleTrack::AddStream(AVFormatContext* output, AVCodecID id) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) return Status::Error("No encoder for the subtitles");
  encoder_.reset(avcodec_alloc_context3(codec));
  if (!encoder_) return Status::Error("Out of memory");
  encoder_->time_base = AVRational{1, 1000};
  // The styles of the cues, as the decoder describes them in ASS.
  if (decoder_->subtitle_header_size > 0) {
    // Comes from av_mallocz because the codec context frees it with libav's own allocator. The
    // extra byte leaves a terminating zero that the size does not count.
    encoder_->subtitle_header = static_cast<std::uint8_t*>(av_mallocz(decoder_->subtitle_header_size + 1));
    if (!encoder_->subtitle_header) return Status::Error("Out of memory");
    std::memcpy(encoder_->subtitle_header, decoder_->subtitle_header, decoder_->subtitle_header_size);
    encoder_->subtitle_header_size = decoder_->subtitle_header_size;
  }
  if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int error = avcodec_open2(encoder_.get(), codec, nullptr); error < 0) {
    return Failure(std::string("Cannot open the subtitle codec '") + codec->name + "'", error);
  }
  stream_ = avformat_new_stream(output, nullptr);
  if (!stream_) return Status::Error("Out of memory");
  if (avcodec_parameters_from_context(stream_->codecpar, encoder_.get()) < 0) return Status::Error("Out of memory");
  stream_->time_base = encoder_->time_base;
  return Status::Ok();
}

Status SubtitleTrack::Take(AVPacket* packet, AVFormatContext* output) {
  if (!stream_) return Status::Ok();
  AVSubtitle decoded{};
  int got = 0;
  if (avcodec_decode_subtitle2(decoder_.get(), &decoded, &got, packet) < 0) {
    ForgetLoggedError();  // a damaged cue is passed over
    return Status::Ok();
  }
  if (!got) return Status::Ok();
  SubtitlePtr cue(&decoded);
  if (decoded.num_rects == 0) return Status::Ok();
  std::int64_t at = decoded.pts;
  if (at == AV_NOPTS_VALUE && packet->pts != AV_NOPTS_VALUE) {
    at = av_rescale_q(packet->pts, sourceTimeBase_, AV_TIME_BASE_Q);
  }
  if (at == AV_NOPTS_VALUE) return Status::Ok();
  // Display times are milliseconds after the cue's pts. With pts 12,000,000, an end of 2500 and an
  // origin of 10,000,000, the cue ends at 4,500,000.
  std::int64_t start = at + std::int64_t{decoded.start_display_time} * 1000 - originUs_;
  std::int64_t end = at + std::int64_t{decoded.end_display_time} * 1000 - originUs_;
  // Neither 0 nor UINT32_MAX is a usable end, so such a cue gets five seconds.
  if (decoded.end_display_time == 0 || decoded.end_display_time == UINT32_MAX) end = start + 5 * AV_TIME_BASE;
  if (limitUs_) end = std::min(end, *limitUs_);
  // A cue from -1.5 s to 1 s shows from 0 to 1 s. One wholly before the part, or starting at or
  // after its limit, now ends no later than it starts and is dropped.
  start = std::max<std::int64_t>(start, 0);
  if (end <= start) return Status::Ok();
  decoded.pts = start;
  // avcodec_encode_subtitle refuses a nonzero start_display_time, so the whole start sits in pts.
  decoded.start_display_time = 0;
  decoded.end_display_time = static_cast<std::uint32_t>((end - start) / 1000);

  std::vector<std::uint8_t> buffer(kCueBytes);
  const int size = avcodec_encode_subtitle(encoder_.get(), buffer.data(), kCueBytes, &decoded);
  if (size < 0) return Failure("Cannot encode the subtitles", size);
  if (size == 0) return Status::Ok();
  PacketPtr encoded(av_packet_alloc());
  if (!encoded || av_new_packet(encoded.get(), size) < 0) return Status::Error("Out of memory");
  std::memcpy(encoded->data, buffer.data(), static_cast<std::size_t>(size));
  encoded->stream_index = stream_->index;
  // The muxer may change the stream's time base when it writes the header, so the current one is
  // used here.
  encoded->pts = encoded->dts = av_rescale_q(start, AV_TIME_BASE_Q, stream_->time_base);
  encoded->duration = av_rescale_q(end - start, AV_TIME_BASE_Q, stream_->time_base);
  encoded->flags |= AV_PKT_FLAG_KEY;
  if (const int error = av_interleaved_write_frame(output, encoded.get()); error < 0) {
    return Failure("Cannot write the subtitles", error);
  }
  return Status::Ok();
}

}  // namespace vela::engine
