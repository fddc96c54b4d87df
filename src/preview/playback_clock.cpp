/*
 * Position is a stored base plus the steady-clock time since the last start, so nothing has to
 * tick; one mutex guards all three fields.
 */
#include "preview/playback_clock.h"

namespace vela {

MediaTime PlaybackClock::PositionLocked() const {
  if (!running_) return base_;
  // 1.5 s of running is 1,500,000,000 ns, which / 100 adds 15,000,000 units to the base.
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now() - startedAt_);
  return base_ + elapsed.count() / 100;
}

MediaTime PlaybackClock::Position() const {
  std::lock_guard lock(mutex_);
  return PositionLocked();
}

bool PlaybackClock::Running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void PlaybackClock::Start() {
  std::lock_guard lock(mutex_);
  if (running_) return;
  startedAt_ = Steady::now();
  running_ = true;
}

void PlaybackClock::Pause() {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  // Must come before running_ is cleared, since PositionLocked then returns the old base_.
  base_ = PositionLocked();
  running_ = false;
}

void PlaybackClock::SetPosition(MediaTime position) {
  std::lock_guard lock(mutex_);
  base_ = position;
  // Without a fresh start time, time already run would be added to the new position.
  startedAt_ = Steady::now();
}

}  // namespace vela
