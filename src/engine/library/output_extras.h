#pragma once
// What a file tells about itself, carried from the source to the output: its tags (title,
// artist, date ...), the chapters within the part converted, and its cover picture.

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "engine/ffmpeg_owners.h"

namespace vela::engine {

// The source's descriptive tags; a `title` that is not empty replaces the source's.
void CopyTags(const AVFormatContext& source, const std::string& title, AVFormatContext* output);

// The source's chapters that fall within the part converted, timed from its start
// (`originUs`, source time) and cut at its length.
Status CopyChapters(const AVFormatContext& source, std::int64_t originUs, std::optional<std::int64_t> limitUs,
                    AVFormatContext* output);

// The source's cover picture (JPEG or PNG) as an attached picture of the output, or none.
class CoverPicture {
 public:
  // Before the output's header: adds the stream when the source has a cover.
  Status Add(const AVFormatContext& source, AVFormatContext* output);
  // After the header: writes the picture.
  Status Write(AVFormatContext* output);
  bool Present() const { return stream_ != nullptr; }

 private:
  AVStream* stream_ = nullptr;
  PacketPtr picture_;
};

}  // namespace vela::engine
