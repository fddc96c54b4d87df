#pragma once
// Decoded sound waiting for the sound output. The decoding thread pushes stamped chunks; the
// sound output pulls bytes on the user-interface thread, and each pull is lined up with the
// clock: sound that is already late is skipped and a gap before early sound is filled with
// silence, so the sound follows the picture.

#include <QByteArray>
#include <QIODevice>
#include <cstdint>
#include <deque>
#include <mutex>

#include "preview/playback_clock.h"

namespace vela {

// Interleaved samples as the sound output takes them.
struct AudioOutputFormat {
  int sampleRate = 0;
  int channels = 0;
  int bytesPerSample = 0;
  int sampleFormat = -1;  // FFmpeg's AVSampleFormat, interleaved
  char silence = 0;       // value of a silent byte (0x80 for unsigned 8-bit)
  int BytesPerFrame() const { return channels * bytesPerSample; }
};

class AudioFeed : public QIODevice {
 public:
  AudioFeed(const PlaybackClock& clock, const AudioOutputFormat& format);

  const AudioOutputFormat& Format() const { return format_; }

  // Decoding thread. Chunks of an older seek generation than the last Clear are dropped.
  void Push(MediaTime position, QByteArray samples, std::uint64_t generation);
  // Duration of the sound held.
  MediaTime Buffered() const;
  // Forgets sound that ends before `position` (nobody may be pulling any more).
  void DropBefore(MediaTime position);
  // Forgets everything and accepts only chunks of `generation` from now on.
  void Clear(std::uint64_t generation);

  // How long after a pull its sound is heard; pulls take the sound due at clock + latency.
  void SetLatency(MediaTime latency);

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  struct Chunk {
    MediaTime position;  // of the chunk's first unread frame
    QByteArray bytes;
    qsizetype read = 0;  // bytes already taken
  };

  MediaTime DurationOf(qint64 bytes) const;
  qint64 BytesFor(MediaTime duration) const;  // whole frames
  void DropFramesLocked(qint64 bytes);

  const PlaybackClock& clock_;
  const AudioOutputFormat format_;
  mutable std::mutex mutex_;
  std::deque<Chunk> chunks_;
  qint64 bufferedBytes_ = 0;
  std::uint64_t generation_ = 0;
  MediaTime latency_ = 0;
};

}  // namespace vela
