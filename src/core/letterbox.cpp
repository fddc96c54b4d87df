#include "core/letterbox.h"

#include <algorithm>

namespace vela {
namespace {

// Narrower than this, a picture cannot be encoded.
constexpr std::int64_t kSmallestPicture = 2;

// Half of what is left over, made even; the picture keeps a few pixels however far the source's
// shape is from the frame's.
std::int32_t EvenBar(std::int64_t available, std::int64_t used) {
  std::int64_t bar = (available - std::max(used, kSmallestPicture)) / 2;
  if (bar % 2 != 0) bar -= 1;
  return static_cast<std::int32_t>(bar);
}

}  // namespace

Letterbox FitLetterbox(std::int32_t frameWidth, std::int32_t frameHeight, std::int64_t pictureWidth,
                       std::int64_t pictureHeight, PixelShape pixel) {
  Letterbox bars;
  if (frameWidth <= 0 || frameHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0 || pixel.num <= 0 ||
      pixel.den <= 0) {
    return bars;
  }
  // 64-bit products: the same result as 32-bit for every real size, without overflow for odd ones.
  const std::int64_t scaledHeight = frameWidth * pixel.num * pictureHeight / (pixel.den * pictureWidth);
  if (scaledHeight < frameHeight) {
    bars.padTop = EvenBar(frameHeight, scaledHeight);
    return bars;
  }
  const std::int64_t scaledWidth = frameHeight * pixel.den * pictureWidth / (pixel.num * pictureHeight);
  if (scaledWidth < frameWidth) bars.padSide = EvenBar(frameWidth, scaledWidth);
  return bars;
}

}  // namespace vela
