#pragma once
// The preview's master clock: media time in 100 ns units that runs with the wall clock while
// playing and holds still while paused. The decoding thread and the sound output read it.

#include <chrono>
#include <cstdint>
#include <mutex>

namespace vela {

using MediaTime = std::int64_t;  // 100 ns units
inline constexpr MediaTime kMediaTimePerSecond = 10'000'000;

class PlaybackClock {
 public:
  MediaTime Position() const;
  bool Running() const;
  void Start();
  void Pause();
  // Moves the clock to `position`; it keeps running or holding as it was.
  void SetPosition(MediaTime position);

 private:
  using Steady = std::chrono::steady_clock;
  MediaTime PositionLocked() const;

  mutable std::mutex mutex_;
  MediaTime base_ = 0;
  Steady::time_point startedAt_;
  bool running_ = false;
};

}  // namespace vela
