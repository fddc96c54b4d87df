#pragma once
// The main window's preview commands that act on the preview window.

#include <cstdint>
#include <optional>

namespace vela {

class TFileItem;
class Tfrm09_TimeRange;

// "BtnPlay": when nothing plays, opens and plays `source` from `fromMicroseconds` (where the
// slider is; from the begin point when that is at the end) and returns the slider maximum to
// set (whole seconds of its duration); a source that cannot be played is left alone, as the
// preview state shows. When paused, resumes and returns nothing.
std::optional<int> PlayCommand(Tfrm09_TimeRange& preview, const TFileItem& source, std::int64_t fromMicroseconds);

// The slider moved to `sliderSeconds` while the user drags it: the preview moves there, and
// shows the picture there when nothing was open (`source` is the one the slider belongs to).
void SliderMoved(Tfrm09_TimeRange& preview, const TFileItem* source, int sliderSeconds, bool dragging);

}  // namespace vela
