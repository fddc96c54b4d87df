/*
 * Hands out references to one zeroed buffer, made once in Create, while position_ counts the
 * samples given out so far.
 */
#include "engine/library/silence_source.h"

#include <algorithm>

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace vela::engine {

Result<std::unique_ptr<SilenceSource>> SilenceSource::Create(int sampleRate, AVSampleFormat format,
                                                             const AVChannelLayout& layout, int frameSamples) {
  std::unique_ptr<SilenceSource> source(new SilenceSource());
  source->zeros_.reset(av_frame_alloc());
  AVFrame* zeros = source->zeros_.get();
  if (!zeros) return Status::Error("Out of memory");
  zeros->format = format;
  zeros->sample_rate = sampleRate;
  zeros->nb_samples = std::max(frameSamples, 1);
  if (av_channel_layout_copy(&zeros->ch_layout, &layout) < 0 || av_frame_get_buffer(zeros, 0) < 0) {
    return Status::Error("Out of memory");
  }
  av_samples_set_silence(zeros->extended_data, 0, zeros->nb_samples, layout.nb_channels, format);
  return source;
}

void SilenceSource::StartAt(std::int64_t sample) {
  // The first call to StartAt or Next fixes the start, so callers may repeat StartAt before each
  // batch.
  if (started_) return;
  started_ = true;
  position_ = sample;
}

Result<bool> SilenceSource::Next(AVFrame* frame, std::int64_t endSample) {
  started_ = true;
  if (position_ >= endSample) return false;
  if (av_frame_ref(frame, zeros_.get()) < 0) return Status::Error("Out of memory");
  // The last frame is cut to fit: with 1024 samples in the buffer, position 2048 and end 2500, it
  // gets 452 samples and the clock stops at 2500.
  frame->nb_samples = static_cast<int>(std::min<std::int64_t>(zeros_->nb_samples, endSample - position_));
  frame->pts = position_;
  position_ += frame->nb_samples;
  return true;
}

}  // namespace vela::engine
