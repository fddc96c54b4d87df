#pragma once
// What the main window's preview commands compute: the slider's whole seconds, the begin and
// end points they set in a source, and the step of its preview timer.

#include <cstdint>
#include <optional>

#include "preview/playback_state.h"

namespace vela {

class TFileItem;

// Whole seconds of a time in microseconds (the remainder dropped), as the slider counts.
int SliderSeconds(std::int64_t microseconds);

// The value the main window hands to the preview's seek for a slider position.
std::int64_t SliderSeekValue(int sliderSeconds);

enum class RangePoint { Begin, End };

// "BtnSetBegin" / "BtnSetEnd": `microseconds`, the position the picture shows, becomes the
// begin or end point of `source`, and the record is stored (the points swapped when the end
// would come before the begin). Pass the list's cursor to change the list.
void SetRangePoint(TFileItem& source, RangePoint point, std::int64_t microseconds);

// One tick of the main window's preview timer.
struct PlayTimerUpdate {
  // The position the picture shows, in microseconds, for the slider and "Current"; none while
  // the user drags the slider.
  std::optional<std::int64_t> position;
  bool stopTimer = false;  // the preview has stopped: timer off, buttons refreshed
};
// `picturePosition` in 100 ns units.
PlayTimerUpdate PlayTimerStep(std::int64_t picturePosition, PlaybackState previewState, bool dragging);

}  // namespace vela
