#pragma once
// One opened input: its demuxer, the part of it to read, and its decoders.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "core/result.h"
#include "engine/ffmpeg_owners.h"
#include "engine/library/job.h"
#include "engine/library/timestamp_joins.h"

namespace vela::engine {

class InputFile {
 public:
  // Opens a local file (or an image-sequence pattern with "-f image2") and reads its stream
  // information. extraSeekUs and extraLimitUs come from output "-ss" and "-t".
  static Result<std::unique_ptr<InputFile>> Open(const InputOptions& options, std::int64_t extraSeekUs,
                                                 std::optional<std::int64_t> extraLimitUs);

  AVFormatContext* Context() const { return context_.get(); }
  const std::string& Path() const { return path_; }

  // The next packet, its timestamps joined across breaks (TimestampJoins); those read while
  // finding the start come first. 0, AVERROR_EOF or another error, as av_read_frame.
  int Read(AVPacket* packet);
  // Breaks in the timestamps joined so far.
  int JoinedBreaks() const { return joins_ ? joins_->Count() : 0; }

  // The stream to convert of that kind (attached cover pictures are no video), or -1.
  int BestStream(AVMediaType type) const;
  // The sound stream whose language is `language` (as tagged, letter case ignored), else the
  // best one; -1 without sound.
  int AudioStream(const std::string& language) const;

  // Frame rate the video stream is read at: the forced input rate, else the stream's own.
  AVRational VideoFrameRate(int streamIndex) const;

  // Stream time (stream time base) that becomes time 0 of the output.
  std::int64_t OriginIn(AVRational timeBase) const;
  std::optional<std::int64_t> LimitUs() const { return limitUs_; }

  // A decoder for the stream, with the codec's own threads.
  Result<CodecContextPtr> OpenDecoder(int streamIndex) const;

 private:
  InputFile() = default;
  Status OpenContext(const AVInputFormat* format);
  Status SeekToStart(const AVInputFormat* format);
  enum class Landing { KeyBeforeStart, KeyAfterStart, NoKey };
  // After a seek: reads on to the first key frame of the video stream, keeping what was read
  // from it on (and all the rest) for Read, and tells where that key frame lies.
  Landing ReadToKeyFrame(int videoStream);

  InputContextPtr context_;
  std::string path_;
  std::optional<AVRational> rateOption_;  // "framerate" of demuxers that take one
  std::optional<AVRational> forcedRate_;
  std::int64_t originUs_ = 0;  // stream start + seek, in microseconds
  std::int64_t seekUs_ = 0;
  std::optional<std::int64_t> limitUs_;
  std::deque<PacketPtr> pending_;
  std::unique_ptr<TimestampJoins> joins_;
};

// True for "-f image2" inputs whose name holds a frame-number pattern such as "%6d".
bool IsImageSequencePattern(const std::string& format, const std::string& path);

}  // namespace vela::engine
