/*
 * Drives one output stream from source packets to encoded ones. Decode feeds the decoder,
 * ReceiveFrames gives each frame a running time and pushes it into the filters, Drain pulls the
 * results, and Encode hands them on towards the encoder, whose packets go to sink. End sends the
 * end of the stream down the same path, and finished, set by FlushEncoder, makes later calls
 * return at once. A silent chain is fed by FeedSilence instead of Decode, paced by the
 * encodedStart and encodedEnd of the chain it follows.
 */
#include "engine/library/stream_chain.h"

#include <algorithm>

#include "core/quoting.h"
#include "engine/library/ff_log.h"

namespace vela::engine {
namespace {

// A tenth of a second, in microseconds.
constexpr std::int64_t kSoundOverlapUs = AV_TIME_BASE / 10;

}  // namespace

Status StreamChain::ReceivePackets() {
  while (true) {
    const int error = avcodec_receive_packet(encoder.get(), encoded_.get());
    // The encoder either wants more frames or has been flushed and emptied; both are normal ends
    // of the loop.
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return Status::Ok();
    if (error < 0) return Failure(std::string("Cannot encode with '") + encoder->codec->name + "'", error);
    Status status = sink(encoded_.get());
    // Released before the status is looked at, so the reused packet is empty even when sink fails.
    av_packet_unref(encoded_.get());
    if (!status) return status;
  }
}

Status StreamChain::SendToEncoder(AVFrame* frame) {
  // A null frame starts the flush. The encoder answers EOF when a flush has already begun, which
  // is no failure for a null frame but is one for a real frame.
  if (const int error = avcodec_send_frame(encoder.get(), frame); error < 0 && (frame || error != AVERROR_EOF)) {
    return Failure(
        std::string(frame ? "Cannot encode with '" : "Cannot finish encoding with '") + encoder->codec->name + "'",
        error);
  }
  return ReceivePackets();
}

Status StreamChain::HandToEncoder(AVFrame* frame) {
  return encodeElsewhere ? encodeElsewhere(frame) : SendToEncoder(frame);
}

Status StreamChain::FlushEncoder() {
  if (finished) return Status::Ok();
  // Set before the null frame is handed on, so the flush is sent only once, even if it fails.
  finished = true;
  return HandToEncoder(nullptr);
}

Status StreamChain::Encode(AVFrame* frame) {
  frame->pts = av_rescale_q(frame->pts, filters->OutputTimeBase(), encoder->time_base);
  const bool video = IsVideo();
  // A picture can still carry the type it had in the source, which an encoder may take as an
  // order; clearing it leaves the choice to the encoder.
  if (video) frame->pict_type = AV_PICTURE_TYPE_NONE;
  const std::int64_t encoded = ++framesEncoded;
  if (encodedStart == AV_NOPTS_VALUE) encodedStart = frame->pts;
  // The end is exclusive: a picture takes one tick and sound one tick per sample, so 1024 samples
  // at 2048 end at 3072. It is updated before FlushEncoder can set finished, as FeedSilence relies
  // on that order.
  encodedEnd = std::max(encodedEnd.load(), frame->pts + (video ? 1 : frame->nb_samples));
  if (Status status = HandToEncoder(frame); !status) return status;
  // Reaching the limit ends the stream from within, and the loops in Drain and ReceiveFrames then
  // stop on finished.
  if (maxFrames && encoded >= *maxFrames) return FlushEncoder();
  return Status::Ok();
}

Status StreamChain::Drain() {
  while (!finished) {
    const int error = filters->Pull(filtered_.get());
    if (error == AVERROR(EAGAIN)) return Status::Ok();
    // The filters can end by themselves, so the flush may come from here as well as from End.
    if (error == AVERROR_EOF) return FlushEncoder();
    if (error < 0) return Failure("Cannot filter", error);
    Status status = Encode(filtered_.get());
    av_frame_unref(filtered_.get());
    if (!status) return status;
  }
  return Status::Ok();
}

AVRational StreamChain::SourceRate() const {
  return decoder->framerate.num > 0 && decoder->framerate.den > 0 ? decoder->framerate : frameRate;
}

Status StreamChain::ReceiveFrames() {
  const AVRational timeBase = inStream->time_base;
  while (!finished) {
    const int error = avcodec_receive_frame(decoder.get(), frame_.get());
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return Status::Ok();
    if (error == AVERROR_INVALIDDATA) {
      ForgetLoggedError();  // a damaged frame is skipped, as players do
      ++decodeErrors;
      continue;
    }
    if (error < 0) return Failure("Cannot decode input " + SingleQuoted(inputPath), error);
    AVFrame* frame = frame_.get();
    if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT)) ++decodeErrors;
    std::int64_t pts = frame->best_effort_timestamp;
    // A frame without a time follows the one before it, or starts at the origin when it is the
    // first.
    if (pts == AV_NOPTS_VALUE) pts = nextPts_ != AV_NOPTS_VALUE ? nextPts_ : origin;
    if (frame->nb_samples > 0 && nextPts_ != AV_NOPTS_VALUE && pts < nextPts_) {
      // Sound that starts a little before the last piece ended (where recordings were joined)
      // follows it instead; more than that is sound heard already, and let go.
      if (nextPts_ - pts > av_rescale_q(kSoundOverlapUs, AV_TIME_BASE_Q, timeBase)) {
        av_frame_unref(frame);
        continue;
      }
      pts = nextPts_;
    }
    const std::int64_t duration = frame->nb_samples > 0 && frame->sample_rate > 0
                                      ? av_rescale_q(frame->nb_samples, AVRational{1, frame->sample_rate}, timeBase)
                                      : av_rescale_q(1, av_inv_q(SourceRate()), timeBase);
    // At least one tick, so the expected time moves on even when a short duration rounds to zero.
    nextPts_ = pts + std::max<std::int64_t>(duration, 1);
    // From here on times count from the origin, while nextPts_ stays in source time.
    frame->pts = pts - origin;
    if (firstPts_ == AV_NOPTS_VALUE) firstPts_ = frame->pts;
    Status status = filters->Push(frame, timeBase);
    av_frame_unref(frame);
    if (!status) return status;
    if (Status drained = Drain(); !drained) return drained;
  }
  return Status::Ok();
}

Status StreamChain::Decode(const AVPacket* packet) {
  if (finished) return Status::Ok();
  const int error = avcodec_send_packet(decoder.get(), packet);
  // A damaged packet is counted and passed over, so it does not end the job.
  if (error == AVERROR_INVALIDDATA) {
    ForgetLoggedError();
    ++decodeErrors;
    return Status::Ok();
  }
  if (error < 0 && error != AVERROR(EAGAIN)) return Failure("Cannot decode input " + SingleQuoted(inputPath), error);
  return ReceiveFrames();
}

Status StreamChain::End(bool flushDecoder) {
  if (finished) return Status::Ok();
  if (flushDecoder && decoder) {
    // A null packet makes the decoder give out the frames it still holds; EOF only says that this
    // was already asked.
    if (const int error = avcodec_send_packet(decoder.get(), nullptr); error < 0 && error != AVERROR_EOF) {
      return Failure("Cannot decode input " + SingleQuoted(inputPath), error);
    }
    if (Status status = ReceiveFrames(); !status) return status;
  }
  std::int64_t endPts = nextPts_ == AV_NOPTS_VALUE ? 0 : nextPts_ - origin;
  // The frame-rate filter ends on the output frame nearest the end: pictures shorter than half
  // an output frame would give none. They get one, as the ffmpeg program gives them.
  if (IsVideo() && firstPts_ != AV_NOPTS_VALUE) {
    // Rounded up so that the span is never short of a full frame: at 30 frames a second and a time
    // base of 1/1000 it is 34, not 33.
    const std::int64_t oneFrame = av_rescale_q_rnd(1, av_inv_q(frameRate), inStream->time_base, AV_ROUND_UP);
    endPts = std::max(endPts, firstPts_ + oneFrame);
  }
  if (Status status = filters->End(endPts); !status) return status;
  if (Status status = Drain(); !status) return status;
  // Does nothing when Drain has already met the end of the filters and flushed.
  return FlushEncoder();
}

// Silence keeps level with the stream it follows, so the muxer interleaves them closely, and
// ends exactly where that stream ends.
Status StreamChain::FeedSilence() {
  if (finished) return Status::Ok();
  const StreamChain& video = *follows;
  // Read `finished` first: once it is set, the span read after it is the final one.
  const bool videoEnded = video.finished;
  const std::int64_t videoStart = video.encodedStart;
  SilenceSource& source = *silence;
  const AVRational clock = source.TimeBase();
  // Until the followed stream has encoded a frame there is no start to line up with, so no silence
  // is made.
  if (videoStart != AV_NOPTS_VALUE) {
    source.StartAt(av_rescale_q(videoStart, video.encoder->time_base, clock));
    // Both ends are converted to the sample clock: 50 pictures at 25 a second reach sample 96000
    // at 48000 Hz.
    const std::int64_t end = av_rescale_q(video.encodedEnd, video.encoder->time_base, clock);
    while (true) {
      auto next = source.Next(frame_.get(), end);
      if (!next) return next.status();
      if (!next.value()) break;
      Status status = filters->Push(frame_.get(), clock);
      av_frame_unref(frame_.get());
      if (!status) return status;
      if (Status drained = Drain(); !drained) return drained;
    }
  }
  nextPts_ = source.Position();
  // There is no decoder to flush here. While the followed stream runs on, the chain stays open for
  // the next call.
  return videoEnded ? End(false) : Status::Ok();
}

}  // namespace vela::engine
