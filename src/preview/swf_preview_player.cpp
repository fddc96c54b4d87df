#include "preview/swf_preview_player.h"

namespace vela {

SwfPreviewPlayer::SwfPreviewPlayer() {
  player_.SetOnFrameChanged([this](int frame) { FrameShown(frame); });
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
  seeking_ = true;
  player_.GotoFrame(frame);
  seeking_ = false;
  lastFrame_ = player_.CurrentFrame();
  if (IsPlaying()) sound_.PlayFrom(player_.CurrentFrame(), player_.PlaybackRate());
}

void SwfPreviewPlayer::Play() {
  player_.Play();
  sound_.PlayFrom(player_.CurrentFrame(), player_.PlaybackRate());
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
  // Looping back to the first frame starts the sound again; a long movie gets its next minute.
  const bool looped = frame < lastFrame_;
  lastFrame_ = frame;
  if (seeking_ || !IsPlaying()) return;
  if (looped || (sound_.EndFrame() >= 0 && frame >= sound_.EndFrame())) {
    sound_.PlayFrom(frame, player_.PlaybackRate());
  }
}

}  // namespace vela
