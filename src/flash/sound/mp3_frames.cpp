#include "flash/sound/mp3_frames.h"

#include <algorithm>

namespace vela {

namespace {

constexpr int kHeaderSize = 4;

// Kilobits per second by bitrate index, for MPEG-1 and for MPEG-2 and 2.5, by layer (I, II, III).
constexpr int kBitrates[2][3][16] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
                                      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
                                      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
                                     {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
                                      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
                                      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

struct Header {
  int length = 0;
  int samples = 0;
  int sampleRate = 0;
};

// 0 length when the four bytes are no frame header we can size (free format included).
Header ReadHeader(const std::uint8_t* b) {
  Header header;
  if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return header;
  const int version = (b[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
  const int layer = 4 - ((b[1] >> 1) & 3);
  const int bitrateIndex = b[2] >> 4;
  const int rateIndex = (b[2] >> 2) & 3;
  const int padding = (b[2] >> 1) & 1;
  if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return header;
  const bool mpeg1 = version == 3;
  const int bitrate = kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
  header.sampleRate = kSampleRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  if (layer == 1) {
    header.samples = 384;
    header.length = (12 * bitrate / header.sampleRate + padding) * 4;
  } else if (layer == 2 || mpeg1) {
    header.samples = 1152;
    header.length = 144 * bitrate / header.sampleRate + padding;
  } else {
    header.samples = 576;
    header.length = 72 * bitrate / header.sampleRate + padding;
  }
  return header;
}

}  // namespace

std::vector<Mp3Frame> SplitMp3Frames(std::span<const std::uint8_t> data) {
  std::vector<Mp3Frame> frames;
  std::size_t at = 0;
  while (at + kHeaderSize <= data.size()) {
    const Header header = ReadHeader(data.data() + at);
    if (header.length < kHeaderSize) {
      ++at;
      continue;
    }
    // A last frame cut short is still handed on: the decoder makes what it can of it.
    const std::size_t length = std::min<std::size_t>(header.length, data.size() - at);
    frames.push_back({data.subspan(at, length), header.samples, header.sampleRate});
    at += length;
  }
  return frames;
}

}  // namespace vela
