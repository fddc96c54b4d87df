#pragma once
// What the main window's preview commands compute: the slider's whole seconds, the begin and
// end points they set in a source, and the step of its 1000 ms preview timer.

#include <cstdint>
#include <optional>
#include <string>

#include "preview/playback_state.h"

namespace vela {

class TFileItem;

// Whole seconds of a time in microseconds (the remainder dropped), as the slider counts.
int SliderSeconds(std::int64_t microseconds);

// The value the main window hands to the preview's seek for a slider position.
std::int64_t SliderSeekValue(int sliderSeconds);

enum class RangePoint { Begin, End };

// "BtnSetBegin" / "BtnSetEnd": the slider's whole seconds become the begin or end point of
// `source` in microseconds, and the record is stored (the points swapped when the end would
// come before the begin). Pass the list's cursor to change the list.
void SetRangePoint(TFileItem& source, RangePoint point, int sliderSeconds);

// One tick of the main window's preview timer.
struct PlayTimerUpdate {
  std::optional<int> sliderPosition;       // for trkProgress; none while the user drags it
  std::optional<std::string> currentTime;  // for labCurrent ("00:00:00"); none while dragging
  bool stopTimer = false;                  // the preview has stopped: timer off, buttons refreshed
};
PlayTimerUpdate PlayTimerStep(std::int64_t previewPosition, PlaybackState previewState, bool dragging);

}  // namespace vela
