#pragma once
// The main window's preview commands that act on the preview window.

#include <optional>

namespace vela {

class TFileItem;
class Tfrm09_TimeRange;

// "BtnPlay": when nothing plays, opens and plays `source` and returns the slider maximum to
// set (whole seconds of its duration); a source that cannot be played is left alone, as the
// preview state shows. When paused, resumes and returns nothing.
std::optional<int> PlayCommand(Tfrm09_TimeRange& preview, const TFileItem& source);

// The slider moved to `sliderSeconds`: while the user drags it and the preview can seek, the
// preview moves there.
void SliderMoved(Tfrm09_TimeRange& preview, int sliderSeconds, bool dragging);

}  // namespace vela
