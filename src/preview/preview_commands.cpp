/*
 * Converts between the slider's whole seconds, microseconds and 100 ns units, and stores a range
 * point in a source.
 */
#include "preview/preview_commands.h"

#include "model/file_item.h"
#include "preview/playback_clock.h"

namespace vela {

int SliderSeconds(std::int64_t microseconds) { return static_cast<int>(microseconds / 1'000'000); }

// Tfrm09_TimeRange::Seek multiplies this by 100, so 3 s becomes 300 000 and then 30 000 000 units
// of 100 ns.
std::int64_t SliderSeekValue(int sliderSeconds) { return static_cast<std::int64_t>(sliderSeconds) * 100'000; }

void SetRangePoint(TFileItem& source, RangePoint point, std::int64_t microseconds) {
  if (point == RangePoint::Begin) {
    source.FStartPoint = microseconds;
  } else {
    source.FEndPoint = microseconds;
  }
  source.StoreFields();
}

PlayTimerUpdate PlayTimerStep(std::int64_t picturePosition, PlaybackState previewState, bool dragging) {
  PlayTimerUpdate update;
  if (!dragging) update.position = picturePosition / 10;
  // Stopped, or left with nothing open after a failed open.
  update.stopTimer = !IsStarted(previewState);
  return update;
}

}  // namespace vela
