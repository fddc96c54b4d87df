#pragma once
// A worker that hands explicit audio settings to the engine's "ConvertAudioFile".

#include <cstdint>
#include <string>

#include "engine/convert_worker.h"

namespace vela {

class TAudioConvertThread final : public TConvertWorker {
 public:
  // bitRate in bit/s, sampleRate in Hz, start and duration in microseconds.
  TAudioConvertThread(std::string appFolder, std::string source, std::string target, std::int32_t bitRate,
                      std::int32_t sampleRate, std::int32_t channels, std::int64_t start, std::int64_t duration,
                      std::string codec)
      : TConvertWorker(std::move(appFolder)),
        Source(std::move(source)),
        Target(std::move(target)),
        BitRate(bitRate),
        SampleRate(sampleRate),
        Channels(channels),
        Start(start),
        Duration(duration),
        Codec(std::move(codec)) {}
  ~TAudioConvertThread() override { StopAndJoin(); }

  Status Run() override;

  const std::string Source;
  const std::string Target;
  const std::int32_t BitRate;
  const std::int32_t SampleRate;
  const std::int32_t Channels;
  const std::int64_t Start;
  const std::int64_t Duration;
  const std::string Codec;
};

}  // namespace vela
