#pragma once
// Plays one media file inside a widget it does not own: open, attach the video, play, pause,
// stop, seek, position and end-of-media, with positions in 100 ns units. Demuxing and
// decoding run on a thread of their own a few frames ahead; the pictures are shown on time
// by a timer of the user-interface thread, and the sound goes to the default sound output
// when there is one (without one, playback goes on silently). Playing from a new place waits
// until its first picture and sound are decoded (a second at most), then the clock and a sound
// output emptied of any other place's sound start together; a resume after a pause goes on
// with the sound the output holds.
//
// Play, pause and stop before a file is open do nothing; opening keeps the state. All calls belong to the
// user-interface thread.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "core/result.h"
#include "preview/playback_clock.h"
#include "preview/playback_state.h"

class QAudioSink;
class QWidget;

namespace vela {

class AudioFeed;
class MediaDecoder;
class VideoSurface;

class TPlayControl1 : public QObject {
  Q_OBJECT

 public:
  TPlayControl1();
  ~TPlayControl1() override;

  // Stored for the next AttachVideo.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  void SetWidth(int width) { width_ = width; }
  void SetHeight(int height) { height_ = height; }

  // Replaces the open file with `path` and reads its duration; the state stays. A file that
  // cannot be played leaves nothing open and the state Idle, and says why.
  Status Open(const std::string& path);
  // Shows the video in the owner widget, at 0, 0 with the stored size.
  void AttachVideo();
  void Play();
  void Pause();
  // Stops and rewinds to the start.
  void Stop();
  // Moves to `position` when it lies within 0..duration, both included; otherwise nothing.
  void Seek(std::int64_t position);
  std::int64_t Position();
  // The media has played to its end.
  bool Completed();
  PlaybackState State() const { return state_; }
  std::int64_t Duration() const { return duration_; }

  bool IsOpen() const { return decoder_ != nullptr; }
  // Whether sound goes to a sound output.
  bool HasSound() const { return sink_ != nullptr; }
  // The widget showing the video, once attached.
  QWidget* VideoWidget() const;
  // Position of the picture on screen; -1 before the first.
  std::int64_t ShownFramePosition() const { return shownFrame_; }
  // Pictures decoded and waiting to be shown.
  int QueuedFrames() const;

 private:
  void Release();
  void CreateSoundOutput();
  // The decoder moved: what the sound output holds belongs to another place.
  void Moved();
  // Starts the sound output once the decoder is primed, and the clock once the output plays
  // (or each has had long enough).
  void GoOnStarting();
  // After a seek the first picture is shown at once, even while paused.
  void Preroll();
  void Present();

  QPointer<QWidget> owner_;
  int width_ = 0;
  int height_ = 0;
  PlaybackState state_ = PlaybackState::Idle;
  std::int64_t duration_ = 0;
  std::int64_t position_ = 0;

  PlaybackClock clock_;
  // Destroyed in this order: the decoder feeds the sound, the sink reads it.
  std::unique_ptr<AudioFeed> feed_;
  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<MediaDecoder> decoder_;
  // Playing, with the clock held: until the decoder is primed, then until the output plays.
  enum class Starting : std::uint8_t { No, Decoding, Sounding };
  Starting starting_ = Starting::No;
  QElapsedTimer startingFor_;
  bool resumable_ = false;  // paused while playing: the sound output holds what follows

  QPointer<VideoSurface> surface_;
  QTimer presentTimer_;
  bool prerollPending_ = false;
  std::int64_t shownFrame_ = -1;
};

}  // namespace vela
