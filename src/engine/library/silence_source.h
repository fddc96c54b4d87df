#pragma once
// Zeroed sound frames on a sample clock: the sound of a file whose format needs a sound stream
// when no input has one.

#include <cstdint>
#include <memory>

#include "core/result.h"
#include "engine/ffmpeg_owners.h"

namespace vela::engine {

class SilenceSource {
 public:
  // Frames of at most frameSamples samples in the given sound format.
  static Result<std::unique_ptr<SilenceSource>> Create(int sampleRate, AVSampleFormat format,
                                                       const AVChannelLayout& layout, int frameSamples);

  // The clock starts at `sample` (time base 1/sampleRate); only before the first frame.
  void StartAt(std::int64_t sample);
  // The next frame, ending no later than endSample; false when the clock has reached it. The
  // frame shares one read-only buffer of zeros.
  Result<bool> Next(AVFrame* frame, std::int64_t endSample);
  std::int64_t Position() const { return position_; }
  AVRational TimeBase() const { return AVRational{1, zeros_->sample_rate}; }

 private:
  SilenceSource() = default;

  FramePtr zeros_;
  std::int64_t position_ = 0;
  bool started_ = false;
};

}  // namespace vela::engine
