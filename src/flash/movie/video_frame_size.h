#pragma once
// The picture size that frames of embedded and streamed video declare in their own headers, as
// scripts read it from a video object (Video.width and Video.height).

#include <cstdint>
#include <optional>
#include <span>

#include "flash/movie/swf_movie.h"

namespace vela {

struct VideoPictureSize {
  int width = 0;
  int height = 0;
};

// The size one frame declares; none when it declares none (VP6 inter frames, H.264 pictures) or
// cannot be read. H.264 frames start with their packet type and composition time, and only the
// decoder configuration declares a size. VP6 sizes are whole macroblocks.
std::optional<VideoPictureSize> VideoFrameSize(std::uint8_t codec, std::span<const std::uint8_t> data);

// The size of the picture showing at `frame`: the last one declared at or before it.
std::optional<VideoPictureSize> VideoSizeAt(const VideoCharacter& video, std::uint16_t frame);

}  // namespace vela
