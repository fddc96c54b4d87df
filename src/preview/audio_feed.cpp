/*
 * Holds stamped sound between the decoding thread that pushes it and the output that pulls it,
 * with one mutex over the queue. Push accepts only chunks of the generation set by Clear. A pull
 * ends in readData, which works out when its bytes will be heard, then drops, delays or copies
 * chunks to match. Byte counts are kept to whole frames, so positions and bytes stay in step.
 */
#include "preview/audio_feed.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vela {
namespace {

// Sound this far off the clock is left as it is: resyncing costs an audible click.
constexpr MediaTime kTolerance = kMediaTimePerSecond / 25;
// How long after an output starts, and by how much at most, the clock waits for its sound.
constexpr MediaTime kSettling = kMediaTimePerSecond / 2;

}  // namespace

AudioFeed::AudioFeed(PlaybackClock& clock, const AudioOutputFormat& format) : clock_(clock), format_(format) {}

MediaTime AudioFeed::DurationOf(qint64 bytes) const {
  // Rounds down to whole frames: at 48000 Hz with 4 bytes a frame, 19200 bytes are 4800 frames, a
  // tenth of a second.
  const qint64 frames = bytes / format_.BytesPerFrame();
  return frames * kMediaTimePerSecond / format_.sampleRate;
}

qint64 AudioFeed::BytesFor(MediaTime duration) const {
  if (duration <= 0) return 0;
  return duration * format_.sampleRate / kMediaTimePerSecond * format_.BytesPerFrame();
}

void AudioFeed::Push(MediaTime position, QByteArray samples, std::uint64_t generation) {
  // An incomplete frame at the end is cut off, since stray bytes would shift the channels of the
  // sound behind it.
  const qsizetype whole = samples.size() - samples.size() % format_.BytesPerFrame();
  if (whole <= 0) return;
  samples.truncate(whole);
  std::lock_guard lock(mutex_);
  if (generation != generation_) return;
  bufferedBytes_ += samples.size();
  chunks_.push_back(Chunk{position, std::move(samples)});
}

MediaTime AudioFeed::Buffered() const {
  std::lock_guard lock(mutex_);
  return DurationOf(bufferedBytes_);
}

// The caller holds mutex_ and passes whole frames; the head's position moves on together with its
// read offset.
void AudioFeed::DropFramesLocked(qint64 bytes) {
  while (bytes > 0 && !chunks_.empty()) {
    Chunk& head = chunks_.front();
    const qint64 taken = std::min<qint64>(bytes, head.bytes.size() - head.read);
    head.read += taken;
    head.position += DurationOf(taken);
    bufferedBytes_ -= taken;
    bytes -= taken;
    if (head.read >= head.bytes.size()) chunks_.pop_front();
  }
}

void AudioFeed::DropBefore(MediaTime position) {
  std::lock_guard lock(mutex_);
  while (!chunks_.empty()) {
    const Chunk& head = chunks_.front();
    const qint64 left = head.bytes.size() - head.read;
    if (head.position + DurationOf(left) <= position) {
      DropFramesLocked(left);
      continue;
    }
    if (head.position < position) DropFramesLocked(std::min(left, BytesFor(position - head.position)));
    break;
  }
}

void AudioFeed::Clear(std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  chunks_.clear();
  bufferedBytes_ = 0;
  generation_ = generation;
}

void AudioFeed::StartOutput(std::function<MediaTime()> played) {
  // played_ and handedBytes_ must change together, as readData subtracts one from the other.
  std::lock_guard lock(mutex_);
  played_ = std::move(played);
  handedBytes_ = 0;
}

qint64 AudioFeed::bytesAvailable() const {
  std::lock_guard lock(mutex_);
  return bufferedBytes_ + QIODevice::bytesAvailable();
}

qint64 AudioFeed::readData(char* data, qint64 maxSize) {
  const qint64 size = maxSize - maxSize % format_.BytesPerFrame();
  if (size <= 0) return 0;
  // The output never runs dry: what has no sound yet is silence.
  std::memset(data, format_.silence, static_cast<std::size_t>(size));
  std::lock_guard lock(mutex_);
  handedBytes_ += size;
  // Sound handed over but not yet heard plays before this pull: with 200 ms handed, 50 ms played
  // and the clock at 10 s, this pull is due at 10.15 s. played_ runs under mutex_, so it must not
  // call a method that locks it.
  const MediaTime waiting = DurationOf(handedBytes_ - size) - (played_ ? played_() : 0);
  MediaTime due = clock_.Position() + std::max<MediaTime>(waiting, 0);
  // An output that has just started may begin playing later than it was handed its first sound:
  // the clock waits for that sound instead of skipping it.
  if (DurationOf(handedBytes_ - size) < kSettling && !chunks_.empty()) {
    const MediaTime late = due - chunks_.front().position;
    if (late > kTolerance && late <= kSettling) {
      clock_.SetPosition(clock_.Position() - late);
      due -= late;
    }
  }
  while (!chunks_.empty()) {
    const Chunk& head = chunks_.front();
    const qint64 left = head.bytes.size() - head.read;
    if (head.position + DurationOf(left) <= due - kTolerance) {
      DropFramesLocked(left);
      continue;
    }
    // A head 100 ms late loses the full 100 ms, up to the due moment itself; one 30 ms late is
    // within the tolerance and stays whole.
    if (head.position < due - kTolerance) DropFramesLocked(std::min(left, BytesFor(due - head.position)));
    break;
  }
  qint64 written = 0;
  if (!chunks_.empty() && chunks_.front().position > due + kTolerance) {
    written = std::min(size, BytesFor(chunks_.front().position - due));
  }
  // Later chunks follow on without a look at their positions; the next pull lines up anew.
  while (written < size && !chunks_.empty()) {
    const Chunk& head = chunks_.front();
    const qint64 taken = std::min<qint64>(size - written, head.bytes.size() - head.read);
    std::memcpy(data + written, head.bytes.constData() + head.read, static_cast<std::size_t>(taken));
    written += taken;
    DropFramesLocked(taken);
  }
  return size;
}

qint64 AudioFeed::writeData(const char* /*data*/, qint64 /*size*/) { return -1; }

}  // namespace vela
