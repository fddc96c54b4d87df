#pragma once
// Pixels of the bitmap definitions: JPEG (DefineBits with the movie's JPEGTables, DefineBitsJPEG2,
// and DefineBitsJPEG3/4 with their alpha plane) through libjpeg-turbo, and the lossless bitmaps.
// PNG and GIF data inside the JPEG tags are handed back for the platform's image decoder.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "flash/format/bitmap_tags.h"
#include "flash/format/byte_stream.h"

namespace vela {

// Larger bitmaps are not decoded (players refuse them too).
inline constexpr std::int64_t kMaxBitmapPixels = 16777215;

// Premultiplied 0xAARRGGBB pixels, row after row.
struct DecodedBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

enum class EmbeddedImageKind { Jpeg, Png, Gif };

EmbeddedImageKind KindOfImageData(std::span<const std::uint8_t> data);

// The JPEG stream of a DefineBits tag (tables from JPEGTables) or of the later JPEG tags, cleaned
// of the stray end-of-image and start-of-image markers that movies often carry.
Bytes CleanJpegStream(std::span<const std::uint8_t> tables, std::span<const std::uint8_t> image);

std::optional<DecodedBitmap> DecodeJpeg(std::span<const std::uint8_t> jpeg);

// Multiplies the colours by a zlib-compressed plane of one alpha byte per pixel. A missing or
// short plane leaves the picture opaque.
void ApplyAlphaPlane(DecodedBitmap& bitmap, std::span<const std::uint8_t> compressedAlpha);

std::optional<DecodedBitmap> DecodeLossless(const TSWF_TAG_DefineBitsLossless& tag);

}  // namespace vela
