#pragma once
// Decodes the coded samples of a sound with FFmpeg's decoders and resamples them once to the
// mixer's rate, as interleaved stereo floats.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/result.h"
#include "flash/sound/sound_tags.h"

namespace vela {

struct FlvSound;

struct PcmSound {
  std::vector<float> samples;  // left, right, left, right, ...
  std::int64_t Frames() const { return static_cast<std::int64_t>(samples.size() / 2); }
};

class SoundDecoder {
 public:
  // `config`: what the codec needs before its first packet (AAC's configuration).
  static Result<std::unique_ptr<SoundDecoder>> Open(const SoundFormat& format, int outputRate,
                                                    std::span<const std::uint8_t> config = {});
  ~SoundDecoder();
  SoundDecoder(const SoundDecoder&) = delete;
  SoundDecoder& operator=(const SoundDecoder&) = delete;

  // A stream block or a whole sound. Damaged packets are skipped: they play as nothing.
  void Decode(std::span<const std::uint8_t> data);
  // Drains the decoder and the resampler.
  void Finish();
  // Frames decoded so far at the rate they were coded at, and that rate (0 before any frame).
  std::int64_t SourceFrames() const;
  int SourceRate() const;
  PcmSound& Output();

 private:
  struct State;
  explicit SoundDecoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// A DefineSound's samples at `outputRate`, without the MP3 encoder delay and cut to its sample
// count.
Result<PcmSound> DecodeSound(const SoundDefinition& sound, int outputRate);

// The sound of an FLV file at `outputRate`, from its first sound tag on.
Result<PcmSound> DecodeFlvSound(const FlvSound& sound, int outputRate);

}  // namespace vela
