/*
 * Keeps a file's timestamps running on across breaks with one offset in microseconds that all its
 * streams share. Each packet first gets the offset found so far; an audio or video packet is then
 * checked against its own stream's clock, and a break there corrects both the packet and the
 * offset.
 */
#include "engine/library/timestamp_joins.h"

#include <cstdlib>

namespace vela::engine {
namespace {

// The ffmpeg program's defaults for these formats.
constexpr std::int64_t kJumpUs = 10 * AV_TIME_BASE;
constexpr std::int64_t kBackUs = AV_TIME_BASE / 10;

// Length of one packet in microseconds, when the stream tells.
std::int64_t PacketLengthUs(const AVStream* stream, const AVPacket& packet) {
  // The packet's own duration comes first, then the codec's figures: 1024 samples at 48000 Hz give
  // 21,333, and 25 pictures a second give 40,000.
  if (packet.duration > 0) return av_rescale_q(packet.duration, stream->time_base, AV_TIME_BASE_Q);
  const AVCodecParameters* codec = stream->codecpar;
  if (codec->codec_type == AVMEDIA_TYPE_AUDIO && codec->frame_size > 0 && codec->sample_rate > 0) {
    return av_rescale(codec->frame_size, AV_TIME_BASE, codec->sample_rate);
  }
  if (codec->codec_type == AVMEDIA_TYPE_VIDEO && stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
    return av_rescale_q(1, av_inv_q(stream->avg_frame_rate), AV_TIME_BASE_Q);
  }
  return 0;
}

}  // namespace

TimestampJoins::TimestampJoins(const AVFormatContext* context)
    : context_(context), active_(context->iformat && (context->iformat->flags & AVFMT_TS_DISCONT)) {}

void TimestampJoins::Mend(AVPacket* packet) {
  if (!active_ || packet->stream_index < 0 || static_cast<unsigned>(packet->stream_index) >= context_->nb_streams) {
    return;
  }
  const AVStream* stream = context_->streams[packet->stream_index];
  const AVRational timeBase = stream->time_base;
  // Done before the type check below, so subtitle and data packets move along with sound and
  // picture.
  if (offsetUs_ != 0) {
    const std::int64_t shift = av_rescale_q(offsetUs_, AV_TIME_BASE_Q, timeBase);
    if (packet->dts != AV_NOPTS_VALUE) packet->dts += shift;
    if (packet->pts != AV_NOPTS_VALUE) packet->pts += shift;
  }
  if (packet->dts == AV_NOPTS_VALUE) return;
  const AVMediaType type = stream->codecpar->codec_type;
  if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) return;

  // Streams can turn up while the file is being read. A new clock expects nothing, so a stream's
  // first packet is never taken for a break.
  if (clocks_.size() < context_->nb_streams) clocks_.resize(context_->nb_streams);
  StreamClock& clock = clocks_[static_cast<std::size_t>(packet->stream_index)];
  std::int64_t dtsUs = av_rescale_q(packet->dts, timeBase, AV_TIME_BASE_Q);
  if (clock.nextUs != AV_NOPTS_VALUE) {
    const std::int64_t delta = dtsUs - clock.nextUs;
    if (std::llabs(delta) > kJumpUs || dtsUs + kBackUs < clock.lastUs) {
      // The time already includes the old offset, so the gap adds to it. Expected at 60 s but
      // found at 1 s, delta is -59 s: the offset grows by 59 s and this packet lands on 60 s.
      offsetUs_ -= delta;
      const std::int64_t shift = av_rescale_q(delta, AV_TIME_BASE_Q, timeBase);
      packet->dts -= shift;
      if (packet->pts != AV_NOPTS_VALUE) packet->pts -= shift;
      dtsUs -= delta;
      ++count_;
    }
  }
  clock.lastUs = dtsUs;
  clock.nextUs = dtsUs + PacketLengthUs(stream, *packet);
}

}  // namespace vela::engine
