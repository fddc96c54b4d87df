#pragma once
// Progress reports to the caller's callback, and the caller's answer whether to stop.

#include <chrono>
#include <cstdint>

#include "engine/engine_api.h"

namespace vela::engine {

struct OutputStats {
  std::int32_t frames = 0;  // video frames encoded
  std::int64_t bytes = 0;   // bytes written
  double seconds = 0;       // output time written
  bool anyPacket = false;
  bool everyStreamStarted = false;  // each output stream has written a packet
};

class ProgressReporter {
 public:
  ProgressReporter(VelaProgressCallback callback, void* user) : callback_(callback), user_(user) {}

  // Reports once every output stream has written a packet (so that a stop at the first report
  // still leaves a playable file with all its streams), then every quarter second, well within
  // the half second the callers rely on. True when the caller asked to stop.
  bool Tick(const OutputStats& stats);
  // The values at the end of the job; the answer no longer matters.
  void Final(const OutputStats& stats);
  // For a job of two passes: the seconds reported are `factor` times those of the pass, plus
  // `offset`, so that the whole job goes once from the start to the end.
  void SetTimeScale(double factor, double offset) {
    timeFactor_ = factor;
    timeOffset_ = offset;
  }

 private:
  bool Call(const OutputStats& stats);

  VelaProgressCallback callback_;
  void* user_;
  bool reported_ = false;
  double timeFactor_ = 1;
  double timeOffset_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace vela::engine
