#pragma once
// The preview window: a small black window that the main window keeps over its preview panel.
// It plays the chosen source (videos through TPlayControl1, Flash movies through a Flash
// preview player handed to it), reports a preview state and the position, takes seeks from
// the position slider, and stops itself once a video has played to its end.

#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "core/user_dialogs.h"
#include "preview/flash_preview_player.h"
#include "preview/widgets/play_control.h"
#include "skin/widgets/sub_root.h"

class QLabel;

namespace vela {

class FlashView;
class TFileItem;
class Tfrm89_TransBg;

class Tfrm09_TimeRange : public Tfrm89_SubRoot {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Click Play to Preview";
  static constexpr const char* kNoFlashPlayer = "Can not Create Flash Play Control, you can not preview swf files!";

  // Created hidden over `owner`, which places, shows and hides it.
  explicit Tfrm09_TimeRange(Tfrm89_TransBg* owner);
  ~Tfrm09_TimeRange() override;

  // Makes the Flash preview player with `factory`. Without a factory, or when it makes no
  // player, the user is told through `dialogs` that Flash movies cannot be previewed; they
  // then show only the caption. True when a player was made.
  bool CreateFlashPlayer(const FlashPlayerFactory& factory, UserDialogs& dialogs);
  bool FlashPlayerPresent() const { return flash_ != nullptr; }

  // Plays `source` from `start` (100 ns units; a copy of the source is kept: the list's cursor
  // may move on). False when it cannot be played; LastError says why.
  bool OpenAndPlay(const TFileItem& source, std::int64_t start = 0);
  // Opens `source` paused at `position` (100 ns units), its picture shown: the slider moved
  // while nothing was open. Flash movies are not opened so.
  bool OpenPaused(const TFileItem& source, std::int64_t position);
  void Pause();
  void Resume();
  // Stops; the state becomes Stopped and the picture goes.
  void Stop();
  // A video that played to its end stops there: Stopped, with its last picture and position.
  bool KeepsPicture() const { return keepsPicture_; }
  // Moves to a slider value: whole seconds × 100 000, as the main window passes it.
  void Seek(std::int64_t sliderValue);
  // Position in 100 ns units.
  std::int64_t Position();
  // Position of the picture on screen, in 100 ns units: where a cut made now begins or ends.
  std::int64_t PicturePosition();
  PlaybackState State() const { return state_; }
  // Whether the slider may move the preview: a video playing or paused, or a Flash movie shown.
  bool CanSeek() const;

  bool FlashMode() const { return flashMode_; }
  double MovieFrameRate() const { return movieFrameRate_; }
  const std::string& LastError() const { return lastError_; }
  TPlayControl1& VideoPlayer() { return video_; }
  FlashPreviewPlayer* FlashPlayer() { return flash_.get(); }

  // Every 200 ms while the video player plays: stops the preview at the end of the media.
  QTimer* playTimer = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Source {
    std::string name;
    std::string location;
    double frameRate = 0;
  };

  void PrepareFor();
  // Opens the video source in the video player, its picture attached and rewound.
  bool OpenVideo();
  void UpdateState();
  void PlayTimerTick();
  bool MovieShown() const { return flashMode_ && movieLoaded_; }

  QLabel* caption_;
  FlashView* flashView_;
  TPlayControl1 video_;
  std::unique_ptr<FlashPreviewPlayer> flash_;
  Source source_;
  bool flashMode_ = false;
  bool movieLoaded_ = false;
  double movieFrameRate_ = 0;
  PlaybackState state_ = PlaybackState::Idle;
  bool keepsPicture_ = false;
  std::string lastError_;
};

}  // namespace vela
