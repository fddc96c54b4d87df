#pragma once
// Demuxing and decoding of one media file on a thread of its own. Pictures are scaled to the
// preview size and kept in a short queue; sound goes to the audio feed. A seek starts a new
// generation: everything queued is dropped and work restarts at the key frame before the
// target, skipping what lies before it.

#include <QImage>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/result.h"
#include "engine/ffmpeg_owners.h"
#include "preview/playback_clock.h"

namespace vela {

class AudioFeed;

struct VideoFrame {
  MediaTime position = 0;
  MediaTime end = 0;
  QImage picture;  // null when no picture size is set
};

class MediaDecoder {
  struct Key {};

 public:
  // Frames queued ahead of the clock, normally; more (up to a memory budget) only while the
  // sound runs short, as files may carry their sound well after the pictures.
  static constexpr int kQueuedFrames = 4;
  static constexpr int kMaxQueuedFrames = 64;
  static constexpr std::size_t kQueueBudgetBytes = 32u << 20;

  // Opens the file and its decoders; nothing is decoded before Start.
  static Result<std::unique_ptr<MediaDecoder>> Open(const std::string& path);
  explicit MediaDecoder(Key) {}
  ~MediaDecoder();
  MediaDecoder(const MediaDecoder&) = delete;
  MediaDecoder& operator=(const MediaDecoder&) = delete;

  MediaTime Duration() const { return duration_; }
  bool HasVideo() const { return video_.context != nullptr; }
  bool HasAudio() const { return audio_.context != nullptr; }

  // Pictures of later frames fit into `size` with their aspect kept; an empty size makes none.
  void SetPictureSize(QSize size);
  // Starts decoding from the beginning; sound goes to `feed` (none: the sound is skipped).
  void Start(const PlaybackClock& clock, AudioFeed* feed);
  // Drops what is queued and continues at `position`.
  void Seek(MediaTime position);

  // Takes the frames due at `now` and returns the last of them; with `first`, the first frame
  // queued whether due or not. Nothing when no frame is due.
  std::optional<VideoFrame> TakeDue(MediaTime now, bool first);
  // Enough is decoded to start playing at the position: its first picture and the beginning of
  // its sound, or all there is, or as much as may be held.
  bool Primed() const;
  // Everything of the file has been decoded and taken.
  bool Drained() const;
  // Drained and the clock has passed the end of the last frame or sound.
  bool Finished(MediaTime now) const;
  int QueuedFrames() const;

 private:
  struct Stream {
    int index = -1;
    AVStream* stream = nullptr;
    CodecContextPtr context;
  };

  static Status OpenStream(AVFormatContext* format, AVMediaType type, Stream& stream);
  MediaTime ToMediaTime(std::int64_t timestamp, AVRational timeBase) const;

  void Run();
  bool WantsMoreLocked() const;
  int FrameLimitLocked() const;
  // Waits a short while for room, forgetting sound that the clock has left behind.
  void WaitLocked(std::unique_lock<std::mutex>& lock);
  void SeekFile(MediaTime position);
  void DecodePacket(Stream& stream, const AVPacket* packet);
  void HandleVideo(const AVFrame* frame);
  void HandleAudio(AVFrame* frame);
  QImage Picture(const AVFrame* frame);
  bool CurrentLocked() const;  // no newer seek, no quit
  static int Interrupted(void* decoder);

  InputContextPtr format_;
  Stream video_;
  Stream audio_;
  MediaTime duration_ = 0;
  MediaTime startOffset_ = 0;
  MediaTime videoFrameDuration_ = kMediaTimePerSecond / 25;

  const PlaybackClock* clock_ = nullptr;
  AudioFeed* feed_ = nullptr;
  std::thread thread_;
  std::atomic<bool> quit_{false};

  // Shared with the user-interface thread.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<VideoFrame> queue_;
  std::uint64_t generation_ = 0;
  std::optional<MediaTime> pendingSeek_;
  bool drained_ = false;
  bool idle_ = false;  // nothing to decode: the end is the duration
  MediaTime end_ = 0;
  QSize pictureSize_;

  // Decoding thread only.
  std::uint64_t working_ = 0;  // generation being decoded
  MediaTime skipUntil_ = 0;
  MediaTime nextAudio_ = 0;
  MediaTime nextVideo_ = 0;
  FramePtr frame_;
  ScalerPtr scaler_;
  ResamplerPtr resampler_;
  AVChannelLayout resamplerInput_{};
  int resamplerRate_ = 0;
  int resamplerFormat_ = -1;
};

}  // namespace vela
