#pragma once
// Files beside a movie that its scripts load, as the program that plays the movie reads them.

#include <functional>
#include <optional>
#include <string>

#include "flash/format/byte_stream.h"
#include "flash/movie/bitmap_decode.h"

namespace vela {

// A file beside the movie that a script loads into a clip.
struct LoadedFile {
  std::size_t bytes = 0;
  std::optional<DecodedBitmap> picture;  // an image's pixels, premultiplied; none for other files
  Bytes data;                            // other files as read; empty for images
};

// Reads a file beside the movie that its scripts name; none when there is none or the name points
// elsewhere.
using FileLoader = std::function<std::optional<LoadedFile>(const std::string& url)>;

}  // namespace vela
