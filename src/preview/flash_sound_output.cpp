/*
 * Mixes a stretch of a movie's sound into memory and lets an audio sink read it from a buffer.
 * Load keeps a source only when the movie has sound; PlayFrom mixes from the given frame and
 * starts the sink, and EndFrame tells where the next stretch begins. Both stop the running output
 * first.
 */
#include "preview/flash_sound_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>

#include "flash/player/movie_files.h"
#include "flash/player/movie_services.h"
#include "flash/sound/movie_sound_track.h"

namespace vela {

namespace {

// Mixing a minute of sound takes a fraction of a second, so playing starts at once.
constexpr double kSecondsAtATime = 60;
constexpr int kFallbackRate = 44100;

}  // namespace

FlashSoundOutput::FlashSoundOutput() = default;

// buffer_ is declared after sink_ and so is destroyed before it; stopping here ends the sink while
// its buffer still exists.
FlashSoundOutput::~FlashSoundOutput() { Stop(); }

void FlashSoundOutput::Load(const std::string& path) {
  Stop();
  source_.reset();
  auto source = MovieSoundSource::Load(
      path, [path](const std::string& url) { return LoadFileBesideMovie(path, url); }, MovieLayoutServer());
  if (source && !source.value()->Silent()) source_ = std::move(source).value();
}

void FlashSoundOutput::PlayFrom(int frame, double frameRate) {
  Stop();
  if (!source_ || frameRate <= 0 || frame < 0) return;

  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  const int preferred = device.isNull() ? 0 : device.preferredFormat().sampleRate();
  sampleRate_ = preferred > 0 ? preferred : kFallbackRate;
  const int frames = std::max(1, static_cast<int>(std::lround(kSecondsAtATime * frameRate)));
  // The movie plays on past its main timeline's last frame, as its pictures do.
  const std::int64_t last = static_cast<std::int64_t>(frame) + frames - 1;
  auto mixed = source_->Mix(frame, last, frameRate, sampleRate_, 2);
  if (!mixed) return;
  // From frame 30 at 12 frames a second, 720 frames are mixed, 30 to 749, and this becomes 750. It
  // is set even without a sound device.
  endFrame_ = static_cast<int>(last + 1);
  queued_ = QByteArray(reinterpret_cast<const char*>(mixed.value().data()),
                       static_cast<qsizetype>(mixed.value().size() * sizeof(std::int16_t)));
  if (device.isNull()) return;

  QAudioFormat format;
  format.setSampleRate(sampleRate_);
  format.setChannelCount(2);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format)) return;
  buffer_.setData(queued_);
  buffer_.open(QIODevice::ReadOnly);
  sink_ = std::make_unique<QAudioSink>(device, format);
  sink_->start(&buffer_);
}

void FlashSoundOutput::Stop() {
  // The sink goes before the buffer it reads from, and the buffer must be closed for the next
  // setData to work.
  if (sink_) sink_->stop();
  sink_.reset();
  buffer_.close();
  endFrame_ = -1;
}

}  // namespace vela
