#pragma once
// The engine's media report (its lines are listed in engine/library/media_report_writer.h), read
// into file-level values and one record per stream.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace vela {

struct TStreamInfo {
  int Kind = 0;  // 0 video, 1 audio, 2 subtitles (kept apart: Subtitle)
  std::string Codec;
  std::int32_t SampleRate = 0;
  std::int32_t Channels = 0;
  std::int32_t AudioBitRate = 0;
  std::string SubFormat;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::string FrameRate;  // as written in the report ("29.97")
  std::int32_t VideoBitRate = 0;
  // From the lines after the description, where the report has them. Width and Height are the
  // picture as shown (turned upright, square pixels); these tell how it is stored.
  std::string Language;  // "eng"; empty when untagged
  std::int32_t CodedWidth = 0;
  std::int32_t CodedHeight = 0;
  std::int32_t Rotation = 0;  // clockwise turn that shows it upright
  std::string PixelAspect;    // "64:45"
  std::string FieldOrder;     // "progressive", "tt", "bb", "tb", "bt" or "unknown"
};

class TFileInfo {
 public:
  std::int64_t Duration = 0;  // microseconds
  std::int32_t BitRate = 0;
  std::int32_t StartTime = 0;  // low 32 bits of the reported value
  std::string Title;
  std::int32_t Chapters = 0;
  bool Cover = false;

  // Adds what the report holds. False when the report ends with a "[stream:" line; an error
  // when a header value that must be a number is not one (what was read so far remains).
  Result<bool> Parse(const std::string& report);

  int StreamCount() const { return static_cast<int>(streams_.size()); }
  TStreamInfo Stream(int index) const { return streams_.at(static_cast<std::size_t>(index)); }
  // Subtitle streams ("subtitle:" sections), apart from the streams above.
  int SubtitleCount() const { return static_cast<int>(subtitles_.size()); }
  TStreamInfo Subtitle(int index) const { return subtitles_.at(static_cast<std::size_t>(index)); }
  void Clear();

 private:
  std::vector<TStreamInfo> streams_;
  std::vector<TStreamInfo> subtitles_;
};

struct SplitText {
  std::string before;
  std::string after;
  bool found = false;
};

// Text before and after the first `separator`; without one, all of it is before.
SplitText SplitFirst(const std::string& separator, const std::string& text);

}  // namespace vela
