#include "flash/movie/flv_file.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace vela {

namespace {

constexpr std::uint8_t kSoundTag = 8;
constexpr std::uint8_t kVideoTag = 9;
constexpr std::uint8_t kDataTag = 18;
constexpr std::uint8_t kAacFormat = 10;

std::uint32_t BigEndian(std::span<const std::uint8_t> data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | data[at + static_cast<std::size_t>(i)];
  return value;
}

// The onMetaData name as AMF0 writes a string: a type byte, a 16-bit length, the characters.
bool IsMetadata(std::span<const std::uint8_t> body) {
  constexpr std::string_view kName = "onMetaData";
  if (body.size() < 3 + kName.size() || body[0] != 2 || BigEndian(body, 1, 2) != kName.size()) return false;
  return std::string_view(reinterpret_cast<const char*>(body.data() + 3), kName.size()) == kName;
}

// A sound tag: a byte with the format, then the coded samples; AAC tags say next whether they hold
// the decoder's configuration (0) or samples (1). Tags of another format than the first are left
// out, as one decoder plays the whole sound.
void AddSound(FlvSound& sound, std::uint32_t time, std::span<const std::uint8_t> body) {
  if (body.size() < 2) return;
  const std::uint8_t format = body[0];
  if (!sound.blocks.empty() || !sound.config.empty()) {
    if (format != sound.format) return;
  } else {
    sound.format = format;
    sound.start = time;
  }
  if ((format >> 4) != kAacFormat) {
    sound.blocks.emplace_back(body.begin() + 1, body.end());
  } else if (body[1] == 0 && sound.config.empty()) {
    sound.config.assign(body.begin() + 2, body.end());
  } else if (body[1] == 1 && body.size() > 2) {
    if (sound.blocks.empty()) sound.start = time;
    sound.blocks.emplace_back(body.begin() + 2, body.end());
  }
}

}  // namespace

std::optional<FlvVideo> ReadFlv(std::span<const std::uint8_t> data) {
  if (data.size() < 9 || data[0] != 'F' || data[1] != 'L' || data[2] != 'V') return std::nullopt;
  FlvVideo flv;
  FlvSound sound;
  // The header's own size, then each tag after the size of the one before it.
  std::size_t at = static_cast<std::size_t>(BigEndian(data, 5, 4)) + 4;
  while (at <= data.size() && data.size() - at >= 11) {
    const std::uint8_t type = data[at] & 0x1F;
    const std::size_t size = BigEndian(data, at + 1, 3);
    const std::uint32_t time = BigEndian(data, at + 4, 3) | static_cast<std::uint32_t>(data[at + 7]) << 24;
    if (data.size() - at - 11 < size) break;
    const std::span<const std::uint8_t> body = data.subspan(at + 11, size);
    at += 11 + size + 4;
    flv.lastTime = std::max(flv.lastTime, time);
    if (type == kSoundTag) {
      AddSound(sound, time, body);
    } else if (type == kDataTag && flv.metadata.empty() && IsMetadata(body)) {
      flv.metadata.assign(body.begin() + 13, body.end());
    } else if (type == kVideoTag && !body.empty()) {
      const std::uint8_t codec = body[0] & 0x0F;
      // Video info frames (type 5) carry no picture.
      if ((body[0] >> 4) == 5) continue;
      if (flv.video.frames.empty()) flv.video.codec = codec;
      if (codec != flv.video.codec || flv.video.frames.size() >= std::numeric_limits<std::uint16_t>::max()) continue;
      // VP6 frames start with a byte of size adjustments that the movie's own frames leave out.
      const std::size_t skip = codec == kVideoVp6 || codec == kVideoVp6Alpha ? 2 : 1;
      if (body.size() < skip) continue;
      const auto number = static_cast<std::uint16_t>(flv.times.size());
      flv.video.frames.emplace(number, Bytes(body.begin() + static_cast<std::ptrdiff_t>(skip), body.end()));
      flv.times.push_back(time);
    }
  }
  flv.video.frameCount = static_cast<std::uint16_t>(flv.video.frames.size());
  if (!sound.blocks.empty()) flv.sound = std::make_shared<const FlvSound>(std::move(sound));
  return flv;
}

}  // namespace vela
