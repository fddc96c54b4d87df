#pragma once
// Decoded sound waiting for the sound output. The decoding thread pushes stamped chunks; the
// sound output pulls bytes on the user-interface thread, and each pull is lined up with the
// clock: sound that is already late is skipped and a gap before early sound is filled with
// silence, so the sound follows the picture. What a pull takes is heard once the output has
// played what it was handed before: the sound due then. An output that has just started and
// begins playing late holds the clock back instead, so that its first sound is not lost.

#include <QByteArray>
#include <QIODevice>
#include <cstdint>
#include <deque>
#include <functional>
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
  AudioFeed(PlaybackClock& clock, const AudioOutputFormat& format);

  const AudioOutputFormat& Format() const { return format_; }

  // Decoding thread. Chunks of an older seek generation than the last Clear are dropped.
  void Push(MediaTime position, QByteArray samples, std::uint64_t generation);
  // Duration of the sound held.
  MediaTime Buffered() const;
  // Forgets sound that ends before `position` (nobody may be pulling any more).
  void DropBefore(MediaTime position);
  // Forgets everything and accepts only chunks of `generation` from now on.
  void Clear(std::uint64_t generation);

  // The output starts anew, empty: `played` tells how much of what it was handed since it
  // has been heard. A pull takes the sound due at the clock plus what is handed and not heard.
  void StartOutput(std::function<MediaTime()> played);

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

  PlaybackClock& clock_;  // held back while a new output settles
  const AudioOutputFormat format_;
  mutable std::mutex mutex_;
  std::deque<Chunk> chunks_;
  qint64 bufferedBytes_ = 0;
  std::uint64_t generation_ = 0;
  std::function<MediaTime()> played_;
  qint64 handedBytes_ = 0;  // to the output since it started
};

}  // namespace vela
