/*
 * Turns the bitmap definitions of a movie into premultiplied 0xAARRGGBB pixels. JPEG data goes
 * through CleanJpegStream, then DecodeJpeg, then ApplyAlphaPlane when there is an alpha plane; the
 * alpha step comes last because it scales colours that are still unmultiplied. DecodeLossless
 * picks a decoder by tag and format. Zlib data is unpacked through InflateAtLeast, whose promise
 * of a minimum length lets the loops after it index without further checks. A failed decode gives
 * no bitmap, while a failed alpha plane leaves the bitmap as it was.
 */
#include "flash/movie/bitmap_decode.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "flash/format/compression.h"

namespace vela {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;

// The product is taken in 64 bits, so two large int sides cannot overflow before the comparison.
// 4096 x 4095 is 16773120 and passes; 4096 x 4096 is 16777216, one over the limit, and is refused.
bool SizeAccepted(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width * height <= kMaxBitmapPixels;
}

// With a = 0x80 and r = 0xFF, red is stored as 0x80; an alpha of 0xFF changes no colour.
std::uint32_t Premultiplied(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  // Stored colours may exceed their alpha in damaged data; a premultiplied pixel cannot.
  r = std::min(r, a);
  g = std::min(g, a);
  b = std::min(b, a);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Copies the marker segments of `data` up to the scan, dropping every start and end of image
// before it. Returns true when the scan (and everything after it) was copied.
bool CopySegments(std::span<const std::uint8_t> data, Bytes& out) {
  std::size_t pos = 0;
  while (pos + 1 < data.size()) {
    if (data[pos] != kMarker) return false;
    const std::uint8_t marker = data[pos + 1];
    if (marker == kMarker) {
      ++pos;  // fill byte
      continue;
    }
    if (marker == kStartOfImage || marker == kEndOfImage) {
      pos += 2;
      continue;
    }
    if (marker == kStartOfScan) {
      // Scan data has no length field to step over, so the rest is taken as it is, its end marker
      // included.
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos), data.end());
      return true;
    }
    if (pos + 4 > data.size()) return false;
    // The big-endian length counts its own two bytes but not the marker: a length of 67 makes a
    // segment of 69 bytes. Less than 2 is impossible and would leave the walk inside the header.
    const std::size_t length = (static_cast<std::size_t>(data[pos + 2]) << 8) | data[pos + 3];
    if (length < 2) return false;
    // A segment cut short by the end of the data is copied as far as it goes, and the walk then
    // ends without a scan.
    const std::size_t end = std::min(pos + 2 + length, data.size());
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
               data.begin() + static_cast<std::ptrdiff_t>(end));
    pos = end;
  }
  return false;
}

struct TurboJpegFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};

std::optional<Bytes> InflateAtLeast(std::span<const std::uint8_t> compressed, std::size_t needed) {
  // No zlib stream of this length can reach the size: refused before anything is allocated.
  if (needed == 0 || needed > compressed.size() * kMaxDeflateRatio + 64) return std::nullopt;
  Result<Bytes> data = Inflate(compressed, needed);
  // Longer output is accepted and its tail ignored; shorter output is refused, because callers
  // read `needed` bytes unchecked.
  if (!data.ok() || data.value().size() < needed) return std::nullopt;
  return std::move(data).value();
}

std::optional<DecodedBitmap> FromPicture(const SwfPicture& picture) {
  DecodedBitmap bitmap{picture.Width(), picture.Height(), {}};
  bitmap.pixels.reserve(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
  for (int row = 0; row < bitmap.height; ++row) {
    for (int column = 0; column < bitmap.width; ++column) {
      const std::uint32_t bgr = picture.Pixel(column, row);  // 0x00BBGGRR
      // Red and blue change places and green stays: 0x00112233 becomes 0xFF332211.
      bitmap.pixels.push_back(0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
    }
  }
  return bitmap;
}

// Colour-mapped bitmaps of both lossless tags: an RGB table (opaque) or a premultiplied RGBA
// table. An index past the table gives a transparent black pixel.
std::optional<DecodedBitmap> DecodeColormapped(const TSWF_TAG_DefineBitsLossless& tag, bool withAlpha) {
  const std::size_t width = tag.BitmapWidth;
  const std::size_t height = tag.BitmapHeight;
  // The tag stores the number of colours less one, so 255 stands for a full table of 256.
  const std::size_t entries = static_cast<std::size_t>(tag.BitmapColorTableSize) + 1;
  const std::size_t entrySize = withAlpha ? 4 : 3;
  // Rows of indices are padded to four bytes: a width of 5 takes 8 bytes, a width of 8 takes 8.
  const std::size_t rowSize = (width + 3) / 4 * 4;
  const auto data = InflateAtLeast(tag.ZlibBitmapData, entries * entrySize + rowSize * height);
  if (!data) return std::nullopt;
  // All 256 slots exist whatever the tag declares, so a one-byte index cannot leave the table.
  std::vector<std::uint32_t> table(256, 0);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* p = data->data() + i * entrySize;
    table[i] = Premultiplied(withAlpha ? p[3] : 0xFF, p[0], p[1], p[2]);
  }
  DecodedBitmap bitmap{static_cast<int>(width), static_cast<int>(height), {}};
  bitmap.pixels.reserve(width * height);
  for (std::size_t row = 0; row < height; ++row) {
    const std::uint8_t* indices = data->data() + entries * entrySize + row * rowSize;
    for (std::size_t column = 0; column < width; ++column) bitmap.pixels.push_back(table[indices[column]]);
  }
  return bitmap;
}

// DefineBitsLossless2's 32-bit pixels: premultiplied ARGB.
std::optional<DecodedBitmap> DecodeArgb(const TSWF_TAG_DefineBitsLossless& tag) {
  const std::size_t width = tag.BitmapWidth;
  const std::size_t height = tag.BitmapHeight;
  const auto data = InflateAtLeast(tag.ZlibBitmapData, width * height * 4);
  if (!data) return std::nullopt;
  DecodedBitmap bitmap{static_cast<int>(width), static_cast<int>(height), {}};
  bitmap.pixels.reserve(width * height);
  for (std::size_t i = 0; i < width * height; ++i) {
    const std::uint8_t* p = data->data() + i * 4;
    // Alpha comes first here, unlike the colour table, where it is the fourth byte. Four-byte
    // pixels need no row padding.
    bitmap.pixels.push_back(Premultiplied(p[0], p[1], p[2], p[3]));
  }
  return bitmap;
}

}  // namespace

EmbeddedImageKind KindOfImageData(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (data.size() >= sizeof kPng && std::memcmp(data.data(), kPng, sizeof kPng) == 0) return EmbeddedImageKind::Png;
  if (data.size() >= 6 && std::memcmp(data.data(), "GIF8", 4) == 0) return EmbeddedImageKind::Gif;
  // Whatever has neither signature, empty data included, is left for the JPEG decoder to accept or
  // refuse.
  return EmbeddedImageKind::Jpeg;
}

Bytes CleanJpegStream(std::span<const std::uint8_t> tables, std::span<const std::uint8_t> image) {
  Bytes out{kMarker, kStartOfImage};
  // JPEGTables normally end without a scan, so the image's segments follow them. Tables that
  // already hold a scan are a whole picture, and the image is then not read.
  if (!CopySegments(tables, out)) CopySegments(image, out);
  return out;
}

std::optional<DecodedBitmap> DecodeJpeg(std::span<const std::uint8_t> jpeg) {
  std::unique_ptr<void, TurboJpegFree> decoder(tjInitDecompress());
  if (!decoder || jpeg.empty()) return std::nullopt;
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colourspace = 0;
  auto* data = const_cast<unsigned char*>(jpeg.data());
  const auto size = static_cast<unsigned long>(jpeg.size());
  // The header is read first so that the size can be checked before memory for the pixels is
  // allocated.
  if (tjDecompressHeader3(decoder.get(), data, size, &width, &height, &subsampling, &colourspace) != 0) {
    return std::nullopt;
  }
  if (!SizeAccepted(width, height)) return std::nullopt;
  DecodedBitmap bitmap{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  // BGRA bytes are 0xAARRGGBB words on the little-endian machines this runs on.
  if (tjDecompress2(decoder.get(), data, size, reinterpret_cast<unsigned char*>(bitmap.pixels.data()), width, 0, height,
                    TJPF_BGRA, 0) != 0 &&
      tjGetErrorCode(decoder.get()) != TJERR_WARNING) {
    // A warning from libjpeg-turbo is not a failure: what could be decoded of a damaged picture is
    // kept.
    return std::nullopt;
  }
  return bitmap;
}

void ApplyAlphaPlane(DecodedBitmap& bitmap, std::span<const std::uint8_t> compressedAlpha) {
  const std::size_t count = bitmap.pixels.size();
  const auto alpha = InflateAtLeast(compressedAlpha, count);
  if (!alpha) return;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t a = (*alpha)[i];
    const std::uint32_t p = bitmap.pixels[i];
    // Adding 127 rounds to the nearest value: channel 200 at alpha 128 gives 25727 / 255 = 100.
    // Alpha 255 leaves a channel unchanged and alpha 0 clears it. Applying a plane twice would
    // darken the colours twice.
    auto scale = [a](std::uint32_t channel) { return (channel * a + 127) / 255; };
    bitmap.pixels[i] = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
  }
}

std::optional<DecodedBitmap> DecodeLossless(const TSWF_TAG_DefineBitsLossless& tag) {
  if (!SizeAccepted(tag.BitmapWidth, tag.BitmapHeight)) return std::nullopt;
  const bool withAlpha = tag.TagCode == CodeOf(SwfTag::DefineBitsLossless2);
  if (tag.BitmapFormat == TSWF_TAG_DefineBitsLossless::kColormapped) return DecodeColormapped(tag, withAlpha);
  // In the second tag the kRgb24 format carries 32-bit ARGB pixels; its other formats without a
  // colour table are refused.
  if (withAlpha) return tag.BitmapFormat == TSWF_TAG_DefineBitsLossless::kRgb24 ? DecodeArgb(tag) : std::nullopt;
  const std::optional<SwfPicture> picture = tag.ToBitmap();
  if (!picture) return std::nullopt;
  return FromPicture(*picture);
}

}  // namespace vela
