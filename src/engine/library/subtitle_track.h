#pragma once
// Text subtitles carried as a track of their own (mov_text in MP4): decoded from the source or
// a subtitle file, timed to the part converted and encoded again, on the muxing thread.

#include <cstdint>
#include <memory>
#include <optional>

#include "core/result.h"
#include "engine/ffmpeg_owners.h"

namespace vela::engine {

class SubtitleTrack {
 public:
  // For `source`, whose time `originUs` becomes output time 0; `limitUs` is the part's length.
  static Result<std::unique_ptr<SubtitleTrack>> Open(const AVStream* source, std::int64_t originUs,
                                                     std::optional<std::int64_t> limitUs);
  // Adds the output stream, in `codec`; before the output's header.
  Status AddStream(AVFormatContext* output, AVCodecID codec);
  // Decodes one packet of the source stream and writes what it shows within the part.
  Status Take(AVPacket* packet, AVFormatContext* output);

 private:
  SubtitleTrack() = default;
  CodecContextPtr decoder_;
  CodecContextPtr encoder_;
  AVStream* stream_ = nullptr;
  std::int64_t originUs_ = 0;
  std::optional<std::int64_t> limitUs_;
  AVRational sourceTimeBase_{1, 1000};
};

}  // namespace vela::engine
