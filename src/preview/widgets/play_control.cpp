/*
 * Opens a file in a MediaDecoder, which fills a picture queue and an AudioFeed on its own thread,
 * while a 5 ms timer here shows the pictures due on clock_. Playing from a new place goes through
 * Starting: Decoding until the decoder is primed, Sounding until the output has consumed sound,
 * then No with the clock running; time limits cut both waits short. Stop, Seek and AttachVideo
 * share one order: the decoder seeks, Moved empties the output and holds the clock, and Preroll
 * gets the first picture shown. The timer turns itself off once nothing is awaited.
 */
#include "preview/widgets/play_control.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>
#include <optional>
#include <utility>

extern "C" {
#include <libavutil/samplefmt.h>
}

#include "preview/audio_feed.h"
#include "preview/media_decoder.h"
#include "preview/widgets/video_surface.h"

namespace vela {
namespace {

// Playing starts without waiting longer for the decoder, and then for the sound output to begin:
// a file slow to decode, or an output that never tells, plays rather than waits.
constexpr int kLongestStartMs = 1000;
constexpr int kLongestSoundStartMs = 2000;
// Little sound is kept in the output, so that it follows the picture closely and a file that
// feeds it slowly cannot fill it with silence ahead of its sound.
constexpr MediaTime kOutputBuffer = kMediaTimePerSecond / 5;

// How the sound output's samples look to the resampler; nothing for formats it cannot write.
std::optional<AudioOutputFormat> OutputFormatOf(const QAudioFormat& format) {
  AudioOutputFormat out;
  out.sampleRate = format.sampleRate();
  out.channels = format.channelCount();
  out.bytesPerSample = format.bytesPerSample();
  switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
      out.sampleFormat = AV_SAMPLE_FMT_U8;
      // Unsigned 8-bit samples rest at the middle of their range, so zero bytes would not be
      // silent.
      out.silence = static_cast<char>(0x80);
      break;
    case QAudioFormat::Int16:
      out.sampleFormat = AV_SAMPLE_FMT_S16;
      break;
    case QAudioFormat::Int32:
      out.sampleFormat = AV_SAMPLE_FMT_S32;
      break;
    case QAudioFormat::Float:
      out.sampleFormat = AV_SAMPLE_FMT_FLT;
      break;
    default:
      return std::nullopt;
  }
  if (out.sampleRate <= 0 || out.channels <= 0 || out.bytesPerSample <= 0) return std::nullopt;
  return out;
}

}  // namespace

TPlayControl1::TPlayControl1() {
  presentTimer_.setInterval(5);
  presentTimer_.setTimerType(Qt::PreciseTimer);
  connect(&presentTimer_, &QTimer::timeout, this, [this] { Present(); });
}

TPlayControl1::~TPlayControl1() {
  Release();
  // The surface is a child of the owner widget; if the owner was destroyed first, the QPointer is
  // already null.
  if (surface_) {
    surface_->hide();
    surface_->deleteLater();
  }
}

void TPlayControl1::Release() {
  presentTimer_.stop();
  // The decoder goes first, then the sink, then the feed: the decoding thread hands sound to the
  // feed and the sink reads from it, so neither may outlive it.
  decoder_.reset();  // joins the decoding thread
  if (sink_) sink_->stop();
  sink_.reset();
  feed_.reset();
  starting_ = Starting::No;
  resumable_ = false;
  prerollPending_ = false;
  shownFrame_ = -1;
  clock_.Pause();
  clock_.SetPosition(0);
  if (surface_) surface_->SetPicture(QImage());
}

Status TPlayControl1::Open(const std::string& path) {
  Release();
  position_ = 0;
  auto opened = MediaDecoder::Open(path);
  if (!opened) {
    state_ = PlaybackState::Idle;
    duration_ = 0;
    return opened.status();
  }
  decoder_ = std::move(opened.value());
  duration_ = decoder_->Duration();
  if (decoder_->HasAudio()) CreateSoundOutput();
  // Without a surface no picture size is set, and frames carry null pictures until AttachVideo.
  if (surface_) decoder_->SetPictureSize(QSize(width_, height_));
  decoder_->Start(clock_, feed_.get());
  Preroll();
  return Status::Ok();
}

void TPlayControl1::CreateSoundOutput() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return;
  QAudioFormat format = device.preferredFormat();
  if (format.channelCount() > 2) {
    QAudioFormat stereo = format;
    stereo.setChannelCount(2);
    if (device.isFormatSupported(stereo)) format = stereo;
  }
  QAudioFormat int16 = format;
  int16.setSampleFormat(QAudioFormat::Int16);
  if (device.isFormatSupported(int16)) format = int16;
  const auto out = OutputFormatOf(format);
  if (!format.isValid() || !out) return;
  feed_ = std::make_unique<AudioFeed>(clock_, *out);
  feed_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  sink_ = std::make_unique<QAudioSink>(device, format);
  // At 48 000 Hz, 2 000 000 * 48 000 / 10 000 000 gives 9 600 frames, a fifth of a second; with 4
  // bytes a frame that is 38 400 bytes.
  sink_->setBufferSize(static_cast<qsizetype>(kOutputBuffer * out->sampleRate / kMediaTimePerSecond) *
                       out->BytesPerFrame());
}

void TPlayControl1::Moved() {
  resumable_ = false;
  if (sink_) sink_->stop();  // drops the sound it holds
  // A start under way or a running clock means playing was wanted, so the start begins again with
  // its full time limit; a paused or stopped control stays still.
  if (starting_ != Starting::No || clock_.Running()) {
    clock_.Pause();
    starting_ = Starting::Decoding;
    startingFor_.start();
  }
}

void TPlayControl1::GoOnStarting() {
  if (starting_ == Starting::Decoding) {
    if (!decoder_->Primed() && startingFor_.elapsed() < kLongestStartMs) return;
    if (sink_) {
      QAudioSink* sink = sink_.get();
      feed_->StartOutput([sink] { return static_cast<MediaTime>(sink->processedUSecs()) * 10; });
      sink_->start(feed_.get());
      // An output that failed to start is already stopped here; the clock then starts at once,
      // without sound.
      if (sink_->state() != QAudio::StoppedState) {
        starting_ = Starting::Sounding;
        startingFor_.start();
        return;
      }
    }
  } else if (starting_ == Starting::Sounding) {
    // The output is handed the sound from the clock on, and heard once it has begun playing.
    if (sink_->processedUSecs() <= 0 && sink_->state() != QAudio::StoppedState &&
        startingFor_.elapsed() < kLongestSoundStartMs) {
      return;
    }
  }
  starting_ = Starting::No;
  clock_.Start();
}

void TPlayControl1::AttachVideo() {
  if (!decoder_ || !owner_) return;
  if (surface_ && surface_->parentWidget() != owner_) {
    surface_->hide();
    surface_->deleteLater();
  }
  // deleteLater leaves surface_ set until the event loop runs, so the parent is compared again to
  // replace the surface of an earlier owner.
  if (!surface_ || surface_->parentWidget() != owner_) surface_ = new VideoSurface(owner_);
  surface_->setGeometry(0, 0, width_, height_);
  surface_->show();
  surface_->raise();
  decoder_->SetPictureSize(QSize(width_, height_));
  // What was decoded before has no picture of this size: decode it again.
  decoder_->Seek(clock_.Position());
  Moved();
  Preroll();
}

void TPlayControl1::Play() {
  if (!decoder_ || starting_ != Starting::No || clock_.Running()) return;
  state_ = PlaybackState::Playing;
  presentTimer_.start();
  // The output was only suspended and still holds the sound that follows the clock, so both go on
  // without a new start.
  if (resumable_) {
    resumable_ = false;
    clock_.Start();
    if (sink_) sink_->resume();
    return;
  }
  if (sink_) sink_->stop();
  starting_ = Starting::Decoding;
  startingFor_.start();
  GoOnStarting();
}

void TPlayControl1::Pause() {
  if (!decoder_) return;
  if (clock_.Running()) {
    clock_.Pause();
    if (sink_) sink_->suspend();
    resumable_ = true;
  } else if (starting_ == Starting::Sounding) {
    // The clock had not started yet, so resumable_ stays false and the next Play starts afresh.
    sink_->stop();
  }
  starting_ = Starting::No;
  state_ = PlaybackState::Paused;
}

void TPlayControl1::Stop() {
  if (!decoder_) return;
  // With the clock held and starting_ cleared first, Moved finds nothing to start again.
  clock_.Pause();
  starting_ = Starting::No;
  state_ = PlaybackState::Stopped;
  clock_.SetPosition(0);
  position_ = 0;
  decoder_->Seek(0);
  Moved();
  Preroll();
}

void TPlayControl1::Seek(std::int64_t position) {
  if (!decoder_) return;
  if (duration_ <= 0 || position < 0 || position > duration_) return;
  position_ = position;
  clock_.SetPosition(position);
  decoder_->Seek(position);
  Moved();
  Preroll();
}

std::int64_t TPlayControl1::Position() {
  if (decoder_) {
    position_ = std::max<std::int64_t>(clock_.Position(), 0);
    if (duration_ > 0) position_ = std::min(position_, duration_);
  }
  return position_;
}

bool TPlayControl1::Completed() { return decoder_ && decoder_->Finished(clock_.Position()); }

QWidget* TPlayControl1::VideoWidget() const { return surface_.data(); }

int TPlayControl1::QueuedFrames() const { return decoder_ ? decoder_->QueuedFrames() : 0; }

void TPlayControl1::Preroll() {
  prerollPending_ = true;
  presentTimer_.start();
}

void TPlayControl1::Present() {
  if (!decoder_) {
    presentTimer_.stop();
    return;
  }
  if (starting_ != Starting::No) GoOnStarting();
  // While the first picture is pending it is taken whether due or not, as the held clock may stand
  // before its time.
  auto frame = decoder_->TakeDue(clock_.Position(), prerollPending_);
  if (frame) {
    prerollPending_ = false;
    shownFrame_ = frame->position;
    if (surface_ && !frame->picture.isNull()) surface_->SetPicture(std::move(frame->picture));
  } else if (prerollPending_ && decoder_->Drained()) {
    // No picture is left to come, as in a file with sound alone; waiting on would keep the timer
    // running.
    prerollPending_ = false;
  }
  if (!clock_.Running() && !prerollPending_ && starting_ == Starting::No) presentTimer_.stop();
}

}  // namespace vela
