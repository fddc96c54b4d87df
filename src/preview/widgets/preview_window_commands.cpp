#include "preview/widgets/preview_window_commands.h"

#include "model/file_item.h"
#include "preview/preview_commands.h"
#include "preview/widgets/preview_window.h"

namespace vela {
namespace {

// A play that would start within this much of the end starts at the begin point instead.
constexpr std::int64_t kNearTheEnd = 100'000;

}  // namespace

std::optional<int> PlayCommand(Tfrm09_TimeRange& preview, const TFileItem& source, std::int64_t fromMicroseconds) {
  if (!IsStarted(preview.State())) {
    const int maximum = SliderSeconds(source.FFileDuration);
    std::int64_t from = fromMicroseconds;
    if (source.FFileDuration > 0 && from >= source.FFileDuration - kNearTheEnd) from = source.FStartPoint;
    // The preview keeps why a source cannot play (LastError).
    (void)preview.OpenAndPlay(source, from * 10);
    return maximum;
  }
  if (preview.State() == PlaybackState::Paused) preview.Resume();
  return std::nullopt;
}

void SliderMoved(Tfrm09_TimeRange& preview, const TFileItem* source, int sliderSeconds, bool dragging) {
  if (!dragging) return;
  if (preview.CanSeek()) {
    preview.Seek(SliderSeekValue(sliderSeconds));
  } else if (source != nullptr) {
    (void)preview.OpenPaused(*source, SliderSeekValue(sliderSeconds) * 100);
  }
}

}  // namespace vela
