/*
 * Chooses a player by file extension: .swf files go to flash_, shown by flashView_, other files to
 * video_. Opening copies the source, lets PrepareFor set the mode and load a movie, and for videos
 * runs OpenVideo before the seek and the play or pause. UpdateState then derives state_ and the
 * 200 ms timer from the players, while Stop and the end of a video set state_ themselves.
 * Positions are in 100 ns units, and one step of a slider value is 100 of them.
 */
#include "preview/widgets/preview_window.h"

#include <QLabel>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "core/file_utils.h"
#include "model/file_item.h"
#include "preview/widgets/flash_view.h"

namespace vela {

Tfrm09_TimeRange::Tfrm09_TimeRange(Tfrm89_TransBg* owner)
    : Tfrm89_SubRoot(owner), caption_(new QLabel(QString::fromUtf8(kCaption), ctlBg)), flashView_(new FlashView(this)) {
  playTimer = new QTimer(this);
  setObjectName("frm09_TimeRange");
  FadeStep = 0;  // shown at once, not faded in
  ctlBg->SetColor(Qt::black);
  caption_->setObjectName("labCaption");
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setStyleSheet("color: silver; background: transparent;");
  caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
  flashView_->hide();
  playTimer->setObjectName("playTimer");
  // Often enough that the end of a video is found before its last picture has gone stale.
  playTimer->setInterval(200);
  connect(playTimer, &QTimer::timeout, this, [this] { PlayTimerTick(); });
  resize(227, 127);
}

Tfrm09_TimeRange::~Tfrm09_TimeRange() {
  playTimer->stop();
  // flash_ is destroyed before the child widgets are, so the view must let go of the player here.
  flashView_->SetPlayer(nullptr);
}

bool Tfrm09_TimeRange::CreateFlashPlayer(const FlashPlayerFactory& factory, UserDialogs& dialogs) {
  // A movie shown by an earlier player goes with it.
  flashView_->SetPlayer(nullptr);
  flashView_->hide();
  movieLoaded_ = false;
  flash_ = factory ? factory() : nullptr;
  UpdateState();
  if (!flash_) {
    dialogs.ShowInformation(kNoFlashPlayer);
    return false;
  }
  return true;
}

void Tfrm09_TimeRange::resizeEvent(QResizeEvent* event) {
  Tfrm89_SubRoot::resizeEvent(event);
  caption_->setGeometry(rect());
  flashView_->setGeometry(rect());
}

void Tfrm09_TimeRange::PrepareFor() {
  flashMode_ = EqualsIgnoringCase(ExtensionOf(source_.name), ".swf");
  movieLoaded_ = false;
  if (flashMode_ && flash_) {
    movieFrameRate_ = source_.frameRate;
    const Status loaded = flash_->LoadMovie(source_.location);
    if (loaded) {
      // Written so that NaN is caught as well as zero and negative rates; the movie's own rate
      // then takes over.
      if (!(movieFrameRate_ > 0)) movieFrameRate_ = flash_->FrameRate();
      flash_->Play();
      movieLoaded_ = true;
      flashView_->SetFrameRate(movieFrameRate_);
      flashView_->SetPlayer(flash_.get());
    } else {
      lastError_ = loaded.message();
    }
  } else if (flash_ && flash_->IsPlaying()) {
    flash_->Stop();
  }
  flashView_->setVisible(MovieShown());
  if (MovieShown()) flashView_->raise();
  UpdateState();
}

void Tfrm09_TimeRange::UpdateState() {
  state_ = MovieShown() ? (flash_->IsPlaying() ? PlaybackState::Playing : PlaybackState::Paused) : video_.State();
  // The timer follows the video player, not state_: it only looks for the end of a video, and a
  // shown movie needs no tick.
  if (video_.State() == PlaybackState::Playing) {
    if (!playTimer->isActive()) playTimer->start();
  } else {
    playTimer->stop();
  }
}

bool Tfrm09_TimeRange::OpenVideo() {
  video_.Stop();
  video_.SetOwner(this);
  video_.SetHeight(height());
  video_.SetWidth(width());
  const Status opened = video_.Open(source_.location);
  if (!opened) {
    lastError_ = opened.message();
    if (QWidget* video = video_.VideoWidget()) video->hide();
    UpdateState();
    return false;
  }
  video_.AttachVideo();
  // Open keeps the player's earlier state, so this makes it Stopped, at position 0, whatever was
  // playing before.
  video_.Stop();
  return true;
}

bool Tfrm09_TimeRange::OpenAndPlay(const TFileItem& source, std::int64_t start) {
  source_ = Source{source.FFileName, source.FFileLocation, source.FVideoFrameRate};
  lastError_.clear();
  keepsPicture_ = false;
  PrepareFor();
  if (flashMode_) {
    // Flash movies never go to the video player: it stops and makes room for the movie.
    video_.Stop();
    if (QWidget* video = video_.VideoWidget()) video->hide();
    // Seek multiplies by 100 again and also plays: a start of 30 000 000 goes in as 300 000.
    if (movieLoaded_ && start > 0) Seek(start / 100);
    UpdateState();
    if (!flash_) lastError_ = kNoFlashPlayer;
    return movieLoaded_;
  }
  if (!OpenVideo()) return false;
  if (start > 0) video_.Seek(start);
  video_.Play();
  UpdateState();
  return true;
}

bool Tfrm09_TimeRange::OpenPaused(const TFileItem& source, std::int64_t position) {
  // Refused before anything is changed, so the current preview stays as it is.
  if (EqualsIgnoringCase(ExtensionOf(source.FFileName), ".swf")) return false;
  source_ = Source{source.FFileName, source.FFileLocation, source.FVideoFrameRate};
  lastError_.clear();
  keepsPicture_ = false;
  PrepareFor();
  if (!OpenVideo()) return false;
  video_.Seek(position);
  // The player is stopped at this point, so Pause just sets the state to Paused; the first picture
  // awaited since the seek is still shown.
  video_.Pause();
  UpdateState();
  return true;
}

void Tfrm09_TimeRange::Pause() {
  if (MovieShown()) {
    flash_->Pause();
  } else if (!flashMode_) {
    video_.Pause();
  }
  UpdateState();
}

void Tfrm09_TimeRange::Resume() {
  if (MovieShown()) {
    flash_->Play();
  } else if (!flashMode_) {
    video_.Play();
  }
  UpdateState();
}

void Tfrm09_TimeRange::Stop() {
  if (MovieShown()) {
    flash_->Stop();
  } else {
    video_.Stop();
  }
  // Set directly, as UpdateState would report a stopped movie as Paused.
  state_ = PlaybackState::Stopped;
  keepsPicture_ = false;
  playTimer->stop();
}

void Tfrm09_TimeRange::Seek(std::int64_t sliderValue) {
  const std::int64_t position = sliderValue * 100;
  if (!flashMode_) {
    video_.Seek(position);
    return;
  }
  if (!MovieShown()) return;
  // At 24 frames a second, slider value 300 000 is position 30 000 000 and so frame 72. Results of
  // 0 or less go to frame 0, and large ones are capped to fit an int.
  const double frame = std::trunc(static_cast<double>(position) * movieFrameRate_ / kMediaTimePerSecond);
  flash_->GotoFrame(frame > 0 ? static_cast<int>(std::min(frame, 2147483647.0)) : 0);
  flash_->Play();
  flashView_->update();
  UpdateState();
}

std::int64_t Tfrm09_TimeRange::PicturePosition() {
  if (!flashMode_ && video_.ShownFramePosition() >= 0) return video_.ShownFramePosition();
  return Position();
}

std::int64_t Tfrm09_TimeRange::Position() {
  if (!flashMode_) return video_.Position();
  if (!MovieShown() || !(movieFrameRate_ > 0)) return 0;
  return static_cast<std::int64_t>(std::trunc(flash_->CurrentFrame() / movieFrameRate_ * kMediaTimePerSecond));
}

bool Tfrm09_TimeRange::CanSeek() const {
  if (flashMode_) return movieLoaded_;
  // After a video has played to its end, video_ is Paused though state_ is Stopped, so the slider
  // can still move it.
  return IsStarted(video_.State());
}

void Tfrm09_TimeRange::PlayTimerTick() {
  if (flashMode_ || !video_.Completed()) return;
  // The last picture stays, and with it the position: a cut can end there.
  video_.Pause();
  // video_ is now Paused, which UpdateState would copy, so the state is set here. Calling
  // video_.Stop instead would rewind and replace the last picture with the first.
  state_ = PlaybackState::Stopped;
  keepsPicture_ = true;
  playTimer->stop();
}

}  // namespace vela
