/*
 * Stateless conversions between the slider's whole seconds and the microseconds of a source
 * record, the preview's seek value and its 100 ns positions.
 */
#include "preview/preview_commands.h"

#include "core/time_text.h"
#include "model/file_item.h"
#include "preview/playback_clock.h"

namespace vela {

int SliderSeconds(std::int64_t microseconds) { return static_cast<int>(microseconds / 1'000'000); }

// Second 5 gives 500,000, which Tfrm09_TimeRange::Seek multiplies by 100 to get 50,000,000 units
// of 100 ns.
std::int64_t SliderSeekValue(int sliderSeconds) { return static_cast<std::int64_t>(sliderSeconds) * 100'000; }

void SetRangePoint(TFileItem& source, RangePoint point, int sliderSeconds) {
  const std::int64_t microseconds = static_cast<std::int64_t>(sliderSeconds) * 1'000'000;
  if (point == RangePoint::Begin) {
    source.FStartPoint = microseconds;
  } else {
    source.FEndPoint = microseconds;
  }
  source.StoreFields();
}

PlayTimerUpdate PlayTimerStep(std::int64_t previewPosition, PlaybackState previewState, bool dragging) {
  PlayTimerUpdate update;
  // During a drag both fields stay empty, so a tick does not pull the slider away from the user;
  // otherwise position 35,000,000 gives second 3.
  if (!dragging) {
    const auto seconds = static_cast<int>(previewPosition / kMediaTimePerSecond);
    update.sliderPosition = seconds;
    update.currentTime = FormatSeconds("00:00:00", seconds);
  }
  // Stopped, or left with nothing open after a failed open.
  update.stopTimer = !IsStarted(previewState);
  return update;
}

}  // namespace vela
