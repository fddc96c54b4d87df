#pragma once
// The preview's Flash player: our own SWF player behind the preview's player interface. Its frames
// are the frames of the movie's video: frame n is the picture after n + 1 ticks, however many
// frames the main timeline has, so the movie plays on as a player plays it.

#include <memory>

#include "flash/player/swf_player.h"
#include "preview/flash_preview_player.h"
#include "preview/flash_sound_output.h"

namespace vela {

// Plays the movie's sound with its pictures.
class SwfPreviewPlayer : public FlashPreviewPlayer {
 public:
  SwfPreviewPlayer();
  Status LoadMovie(const std::string& path) override;
  int FrameCount() const override { return player_.TotalFrames(); }
  double FrameRate() const override { return player_.FrameRate(); }
  void GotoFrame(int frame) override;
  int CurrentFrame() const override { return player_.CurrentTick(); }
  // Scaled to show the whole movie, the background colour around it.
  QImage RenderFrame(QSize size) override { return player_.Render(size); }
  void Play() override;
  void Pause() override;
  void Stop() override;
  bool IsPlaying() const override { return player_.IsPlaying(); }

  const FlashSoundOutput& Sound() const { return sound_; }

 private:
  void FrameShown(int frame);

  TSwfPlayer player_;
  FlashSoundOutput sound_;
  int lastFrame_ = 0;
  bool seeking_ = false;
};

// Makes the preview's Flash player.
inline std::unique_ptr<FlashPreviewPlayer> MakeSwfPreviewPlayer() { return std::make_unique<SwfPreviewPlayer>(); }

}  // namespace vela
