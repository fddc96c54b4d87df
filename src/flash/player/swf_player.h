#pragma once
// The movie player: what a Flash player control offers its callers, over our own renderer.
//
//   LoadMovie(path)      loads the movie at once (FWS, CWS, ZWS), stopped at frame 0
//   TotalFrames()        frames of the loaded movie (0 without one)
//   FrameRate()          the header's frames per second; PlaybackRate() is what Play uses
//                        (the header's rate, or 12 when the header says 0)
//   GotoFrame(n)         frame n, counted from 0 and clamped to the movie, as the movie shows it
//                        after playing from its start; CurrentFrame() says which frame is shown
//   GotoTick(n)          the picture after n + 1 ticks from the start, however many frames the
//                        root has: the movie plays on as a player shows it; CurrentTick() says
//                        which tick is shown
//   Play()               plays from the current frame at the movie's rate, looping at the end
//   StopPlay()           pauses where it is
//   Stop()               pauses and goes back to frame 0
//   IsPlaying()
//   AdvanceFrame()       one step of playing: the next frame, or the first after the last
//   ScaleMode()          0 shows the whole movie scaled to the player (background colour around
//   SetScaleMode(mode)   it), 3 shows it unscaled and centred; other values are taken as 0
//   SetSize(size)        the size the player renders at
//   SetHighQuality(on)   anti-aliased pictures (the default), or aliased ones like a player's
//                        low quality
//   Render()/Render(s)   the current frame as an image of the player's size (or of `s`)
//   RenderInto(image)    paints the current frame over the whole of `image`
//   SetOnFrameChanged(f) called with the new frame whenever the shown frame changes
//   LeftOutContent()     what of the movie could not be drawn, for the conversion log
//   MovieDamage()        where a damaged movie is cut and which tags could not be read
//
// The movie's scripts run as it plays; frame n is the picture after n + 1 ticks from the start.
//   SetOnScriptNote(f)   called once per kind of note about the scripts (a limit reached, a
//                        link not opened), for the conversion log
// Used from the thread that owns it (the user-interface thread).

#include <QImage>
#include <QSize>
#include <QTimer>

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "core/result.h"
#include "flash/movie/display_list.h"
#include "flash/movie/script_limits.h"
#include "flash/player/qpainter_backend.h"

namespace vela {

class ScriptRuntime;

class TSwfPlayer {
 public:
  static constexpr int kShowAll = 0;
  static constexpr int kNoScale = 3;

  TSwfPlayer();
  ~TSwfPlayer();
  TSwfPlayer(const TSwfPlayer&) = delete;
  TSwfPlayer& operator=(const TSwfPlayer&) = delete;

  // The previous movie is released first, also when the new one cannot be loaded.
  // `origin`: the movie `path` is a copy of, beside which the files its scripts load are.
  Status LoadMovie(const std::string& path, const std::string& origin = {});
  Status LoadMovieFromMemory(std::span<const std::uint8_t> data);
  void UnloadMovie();
  bool HasMovie() const { return stage_ != nullptr; }
  const std::string& MoviePath() const { return path_; }

  int TotalFrames() const;
  double FrameRate() const;
  double PlaybackRate() const;
  // In pixels; empty without a movie.
  QSize MovieSize() const;
  QColor BackgroundColor() const;

  void GotoFrame(int frame);
  int CurrentFrame() const;
  void GotoTick(int tick);
  int CurrentTick() const { return stage_ ? stage_->Tick() : 0; }
  void Play();
  void StopPlay();
  void Stop();
  bool IsPlaying() const { return timer_.isActive(); }
  void AdvanceFrame();

  int ScaleMode() const { return scaleMode_; }
  void SetScaleMode(int mode) { scaleMode_ = mode == kNoScale ? kNoScale : kShowAll; }

  bool HighQuality() const { return highQuality_; }
  void SetHighQuality(bool on) { highQuality_ = on; }

  QSize Size() const { return size_; }
  void SetSize(QSize size) { size_ = size.expandedTo(QSize(1, 1)); }

  QImage Render() const { return Render(size_); }
  QImage Render(QSize size) const;
  void RenderInto(QImage& target) const;

  void SetOnFrameChanged(std::function<void(int)> callback) { onFrameChanged_ = std::move(callback); }
  void SetOnScriptNote(std::function<void(const std::string&)> callback) { onScriptNote_ = std::move(callback); }
  // Limits for the scripts of movies loaded from now on.
  void SetScriptLimits(const ScriptLimits& limits) { scriptLimits_ = limits; }

  // Content of the movie that cannot be drawn, one line per kind: what the movie holds that no
  // part of the player draws, and what the pictures so far met and could not draw.
  std::vector<std::string> LeftOutContent() const;
  // What of a damaged movie is left out: where it is cut, the tags that could not be read.
  std::vector<std::string> MovieDamage() const { return movie_ ? movie_->Damage() : std::vector<std::string>(); }

 private:
  Status Adopt(std::unique_ptr<SwfMovie> movie, Status loaded, const std::string& path, const std::string& origin);
  void FrameChanged();

  std::unique_ptr<SwfMovie> movie_;
  std::unique_ptr<ScriptRuntime> scripts_;
  SwfStage* stage_ = nullptr;
  std::string path_;
  int scaleMode_ = kShowAll;
  bool highQuality_ = true;
  QSize size_{696, 480};
  QTimer timer_;
  mutable PaintCache cache_;
  std::function<void(int)> onFrameChanged_;
  std::function<void(const std::string&)> onScriptNote_;
  ScriptLimits scriptLimits_;
};

}  // namespace vela
