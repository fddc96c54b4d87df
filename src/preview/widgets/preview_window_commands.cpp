/*
 * Turns the play button and slider movements into calls on the preview window, which holds all the
 * state.
 */
#include "preview/widgets/preview_window_commands.h"

#include "model/file_item.h"
#include "preview/preview_commands.h"
#include "preview/widgets/preview_window.h"

namespace vela {

std::optional<int> PlayCommand(Tfrm09_TimeRange& preview, const TFileItem& source) {
  if (preview.State() < 2) {
    const int maximum = SliderSeconds(source.FFileDuration);
    (void)preview.OpenAndPlay(source);  // the preview keeps why a source cannot play (LastError)
    // Returned even if opening failed, since it comes from the source record and not from the
    // player.
    return maximum;
  }
  if (preview.State() == 3) preview.Resume();
  return std::nullopt;
}

void SliderMoved(Tfrm09_TimeRange& preview, int sliderSeconds, bool dragging) {
  // Without the dragging test, slider positions set by the timer step would seek the preview back
  // to whole seconds.
  if (dragging && preview.CanSeek()) preview.Seek(SliderSeekValue(sliderSeconds));
}

}  // namespace vela
