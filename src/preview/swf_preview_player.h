#pragma once
// The preview's Flash player: our own SWF player behind the preview's player interface.

#include <memory>

#include "flash/player/swf_player.h"
#include "preview/flash_preview_player.h"

namespace vela {

class SwfPreviewPlayer : public FlashPreviewPlayer {
 public:
  Status LoadMovie(const std::string& path) override;
  int FrameCount() const override { return player_.TotalFrames(); }
  double FrameRate() const override { return player_.FrameRate(); }
  void GotoFrame(int frame) override { player_.GotoFrame(frame); }
  int CurrentFrame() const override { return player_.CurrentFrame(); }
  // Scaled to show the whole movie, the background colour around it.
  QImage RenderFrame(QSize size) override { return player_.Render(size); }
  void Play() override { player_.Play(); }
  void Pause() override { player_.StopPlay(); }
  void Stop() override { player_.Stop(); }
  bool IsPlaying() const override { return player_.IsPlaying(); }

 private:
  TSwfPlayer player_;
};

// Makes the preview's Flash player.
inline std::unique_ptr<FlashPreviewPlayer> MakeSwfPreviewPlayer() { return std::make_unique<SwfPreviewPlayer>(); }

}  // namespace vela
