/*
 * Keeps a movie's sound in step with its pictures by starting the sound output from the current
 * tick on play, on a jump while playing, and when the shown frames fall back or reach the output's
 * end frame.
 */
#include "preview/swf_preview_player.h"

namespace vela {

SwfPreviewPlayer::SwfPreviewPlayer() {
  player_.SetOnFrameChanged([this](int) { FrameShown(player_.CurrentTick()); });
}

Status SwfPreviewPlayer::LoadMovie(const std::string& path) {
  Stop();
  Status loaded = player_.LoadMovie(path);
  if (loaded) player_.SetScaleMode(TSwfPlayer::kShowAll);
  sound_.Load(loaded ? path : std::string());
  lastFrame_ = 0;
  return loaded;
}

void SwfPreviewPlayer::GotoFrame(int frame) {
  // Frames reported during the jump must not restart the sound; it is started once below, from the
  // tick reached.
  seeking_ = true;
  player_.GotoTick(frame);
  seeking_ = false;
  lastFrame_ = player_.CurrentTick();
  if (IsPlaying()) sound_.PlayFrom(player_.CurrentTick(), player_.PlaybackRate());
}

void SwfPreviewPlayer::Play() {
  player_.Play();
  sound_.PlayFrom(player_.CurrentTick(), player_.PlaybackRate());
}

void SwfPreviewPlayer::Pause() {
  player_.StopPlay();
  sound_.Stop();
}

void SwfPreviewPlayer::Stop() {
  player_.Stop();
  sound_.Stop();
}

void SwfPreviewPlayer::FrameShown(int frame) {
  // Going back to the first tick starts the sound again; a long movie gets its next minute.
  const bool restarted = frame < lastFrame_;
  lastFrame_ = frame;
  if (seeking_ || !IsPlaying()) return;
  if (restarted || (sound_.EndFrame() >= 0 && frame >= sound_.EndFrame())) {
    sound_.PlayFrom(frame, player_.PlaybackRate());
  }
}

}  // namespace vela
