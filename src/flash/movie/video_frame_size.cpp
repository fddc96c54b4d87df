/*
 * Finds a video's picture size from the headers of its frames, without decoding a picture.
 * VideoSizeAt walks back from the frame showing until VideoFrameSize, which picks a parser by
 * codec, gets a size from one. Most parsers read through Bits, whose failure sticks, so they can
 * read on and test it late. Sizes leave through Checked, which refuses failed reads and sides out
 * of range. H.264 takes the longest way: AvcConfigSize cuts out the parameter set and SequenceSize
 * reads it.
 */
#include "flash/movie/video_frame_size.h"

#include <vector>

namespace vela {
namespace {

// Frames looked at back from the one showing; key frames come far more often than this.
constexpr int kMostFramesBack = 1000;
// Larger sizes are damage: no player shows them.
constexpr int kMostSide = 16384;

// Most significant bit first; reads past the end fail and stay failed.
class Bits {
 public:
  explicit Bits(std::span<const std::uint8_t> data) : data_(data) {}
  // Takes up to 32 bits. A failed read gives 0, which can pass for a real value, so callers have
  // to ask Failed before they trust a result.
  std::uint32_t Read(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      if (at_ >= data_.size() * 8) {
        failed_ = true;
        return 0;
      }
      // Bit 10, for example, is in byte 1, shifted down by 5.
      value = value << 1 | ((data_[at_ >> 3] >> (7 - (at_ & 7))) & 1U);
      ++at_;
    }
    return value;
  }
  // Exp-Golomb codes of H.264.
  std::uint32_t Unsigned() {
    // Counts the zeros before the first 1, then reads as many bits again: 00110 has two zeros and
    // the rest 10, so 3 + 2 = 5. More than 31 zeros fail, which keeps the shift within 32 bits.
    int zeros = 0;
    while (!failed_ && Read(1) == 0) {
      if (++zeros > 31) failed_ = true;
    }
    if (failed_) return 0;
    return (1U << zeros) - 1 + Read(zeros);
  }
  // Odd codes are positive and even ones negative or zero: 1, 2, 3, 4 give 1, -1, 2, -2.
  std::int32_t Signed() {
    const std::uint32_t code = Unsigned();
    return code & 1 ? static_cast<std::int32_t>((code + 1) / 2) : -static_cast<std::int32_t>(code / 2);
  }
  bool Failed() const { return failed_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

std::optional<VideoPictureSize> Checked(int width, int height, bool failed) {
  if (failed || width <= 0 || height <= 0 || width > kMostSide || height > kMostSide) return std::nullopt;
  return VideoPictureSize{width, height};
}

// The 17-bit start code has the value 1. The kind then says where the size is: 0 and 1 write it
// out in 8 or 16 bits a side, and 2 to 6 pick a row of the table.
std::optional<VideoPictureSize> SorensonSize(std::span<const std::uint8_t> data) {
  Bits bits(data);
  if (bits.Read(17) != 1) return std::nullopt;
  bits.Read(5 + 8);  // version, temporal reference
  static constexpr int kSizes[][2] = {{352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};
  const std::uint32_t kind = bits.Read(3);
  if (kind == 0 || kind == 1) {
    const int bitsEach = kind == 0 ? 8 : 16;
    const int width = static_cast<int>(bits.Read(bitsEach));
    const int height = static_cast<int>(bits.Read(bitsEach));
    return Checked(width, height, bits.Failed());
  }
  // The table has five rows, for kinds 2 to 6, so 7 must not reach the lookup.
  if (kind == 7) return std::nullopt;
  return Checked(kSizes[kind - 2][0], kSizes[kind - 2][1], bits.Failed());
}

// Four bits that are skipped come before each 12-bit side: 12 80 11 E0 in hex gives 0x280 by
// 0x1E0, or 640 by 480.
std::optional<VideoPictureSize> ScreenSize(std::span<const std::uint8_t> data) {
  Bits bits(data);
  bits.Read(4);
  const int width = static_cast<int>(bits.Read(12));
  bits.Read(4);
  const int height = static_cast<int>(bits.Read(12));
  return Checked(width, height, bits.Failed());
}

// Only key frames (the first bit clear) carry the size, in macroblocks.
std::optional<VideoPictureSize> Vp6Size(std::span<const std::uint8_t> data) {
  if (data.size() < 2 || (data[0] & 0x80) != 0 || (data[1] & 1) != 0) return std::nullopt;
  const bool separatedCoefficients = (data[0] & 1) != 0;
  const bool filterHeader = (data[1] & 0x06) != 0;
  // A two-byte offset comes before the size if the coefficients are separated or there is no
  // filter header, which moves the size from byte 2 to byte 4.
  const std::size_t at = separatedCoefficients || !filterHeader ? 4 : 2;
  if (data.size() < at + 2) return std::nullopt;
  // The height comes first: bytes 15 and 20 mean 320 by 240.
  return Checked(data[at + 1] * 16, data[at] * 16, false);
}

// The values are of no use here, but the list has to be read to find where the next field starts.
// Once next becomes 0, as with a first delta of -8, the remaining entries have no bits of their
// own.
void SkipScalingList(Bits& bits, int size) {
  int last = 8;
  int next = 8;
  for (int i = 0; i < size && !bits.Failed(); ++i) {
    if (next != 0) next = (last + bits.Signed() + 256) % 256;
    if (next != 0) last = next;
  }
}

// A sequence parameter set without its NAL header byte, emulation prevention bytes removed.
std::optional<VideoPictureSize> SequenceSize(std::span<const std::uint8_t> sps) {
  // The fields vary in length, so each one ahead of the size has to be read in order, even where
  // its value is dropped.
  Bits bits(sps);
  const std::uint32_t profile = bits.Read(8);
  bits.Read(16);  // constraint flags, level
  bits.Unsigned();
  std::uint32_t chromaFormat = 1;
  bool separatePlanes = false;
  // Only these profiles carry the chroma format, bit depths and scaling lists; for the others the
  // chroma format stays 1.
  if (profile == 100 || profile == 110 || profile == 122 || profile == 244 || profile == 44 || profile == 83 ||
      profile == 86 || profile == 118 || profile == 128 || profile == 138 || profile == 139 || profile == 134 ||
      profile == 135) {
    chromaFormat = bits.Unsigned();
    if (chromaFormat == 3) separatePlanes = bits.Read(1) != 0;
    bits.Unsigned();  // bit depths
    bits.Unsigned();
    bits.Read(1);
    if (bits.Read(1) != 0) {
      // The first six lists have 16 entries and the others 64; chroma format 3 has four lists
      // more.
      for (int i = 0; i < (chromaFormat != 3 ? 8 : 12) && !bits.Failed(); ++i) {
        if (bits.Read(1) != 0) SkipScalingList(bits, i < 6 ? 16 : 64);
      }
    }
  }
  if (chromaFormat > 3) return std::nullopt;
  bits.Unsigned();  // frame number bits
  const std::uint32_t orderType = bits.Unsigned();
  if (orderType == 0) {
    bits.Unsigned();
  } else if (orderType == 1) {
    bits.Read(1);
    bits.Signed();
    bits.Signed();
    const std::uint32_t cycle = bits.Unsigned();
    // The limit also bounds the loop below, whatever count damaged data gives.
    if (cycle > 255) return std::nullopt;
    for (std::uint32_t i = 0; i < cycle; ++i) bits.Signed();
  }
  bits.Unsigned();  // reference frames
  bits.Read(1);
  // Both counts are stored less one. A unit of height is 16 rows, or 32 if the stream is not made
  // of frames only.
  const std::uint32_t widthInBlocks = bits.Unsigned() + 1;
  const std::uint32_t heightInUnits = bits.Unsigned() + 1;
  const bool framesOnly = bits.Read(1) != 0;
  if (!framesOnly) bits.Read(1);
  bits.Read(1);
  // Checked before the casts and products, so that these stay small enough for an int.
  if (bits.Failed() || widthInBlocks > kMostSide / 16 || heightInUnits > kMostSide / 16) return std::nullopt;
  int width = static_cast<int>(widthInBlocks) * 16;
  int height = static_cast<int>(heightInUnits) * 16 * (framesOnly ? 1 : 2);
  // Cropping cuts the whole blocks down to the real picture. For 1080 rows, 68 units give 1088,
  // and a bottom crop of 4 in steps of 2 rows takes off 8.
  if (bits.Read(1) != 0) {
    const std::uint32_t chroma = separatePlanes ? 0 : chromaFormat;
    const int unitX = chroma == 1 || chroma == 2 ? 2 : 1;
    const int unitY = (chroma == 1 ? 2 : 1) * (framesOnly ? 1 : 2);
    const std::uint32_t left = bits.Unsigned();
    const std::uint32_t right = bits.Unsigned();
    const std::uint32_t top = bits.Unsigned();
    const std::uint32_t bottom = bits.Unsigned();
    const std::uint32_t most = kMostSide;
    // Bounding each value keeps the sums and products below in range; a crop larger than the
    // picture leaves a side of zero or less, which Checked refuses.
    if (left > most || right > most || top > most || bottom > most) return std::nullopt;
    width -= static_cast<int>(left + right) * unitX;
    height -= static_cast<int>(top + bottom) * unitY;
  }
  return Checked(width, height, bits.Failed());
}

// The decoder configuration record: the first sequence parameter set's size.
std::optional<VideoPictureSize> AvcConfigSize(std::span<const std::uint8_t> config) {
  // The low five bits of byte 5 count the parameter sets; bytes 6 and 7 hold the first one's
  // length, high byte first. At least 8 bytes are needed here, or the subtraction below would
  // wrap.
  if (config.size() < 8 || (config[5] & 0x1F) == 0) return std::nullopt;
  const std::size_t length = static_cast<std::size_t>(config[6]) << 8 | config[7];
  if (length < 2 || config.size() - 8 < length) return std::nullopt;
  std::vector<std::uint8_t> sps;
  sps.reserve(length);
  int zeros = 0;
  // Starts at 9 to leave out the NAL header at byte 8, which the length includes.
  for (const std::uint8_t byte : config.subspan(9, length - 1)) {
    // A 3 after two zeros is padding: 00 00 03 01 becomes 00 00 01. Left in, it would shift the
    // fields after it by eight bits.
    if (zeros >= 2 && byte == 3) {
      zeros = 0;
      continue;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    sps.push_back(byte);
  }
  return SequenceSize(sps);
}

}  // namespace

std::optional<VideoPictureSize> VideoFrameSize(std::uint8_t codec, std::span<const std::uint8_t> data) {
  switch (codec) {
    case kVideoH263:
      return SorensonSize(data);
    case kVideoScreen:
    case kVideoScreen2:
      return ScreenSize(data);
    case kVideoVp6:
      return Vp6Size(data);
    case kVideoVp6Alpha:
      // The frame proper starts after three bytes that come first in the alpha variant.
      return data.size() > 3 ? Vp6Size(data.subspan(3)) : std::nullopt;
    case kVideoH264:
      // Only a packet of type 0 holds the configuration record, after three more bytes; ordinary
      // pictures give no size.
      return data.size() > 4 && data[0] == 0 ? AvcConfigSize(data.subspan(4)) : std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<VideoPictureSize> VideoSizeAt(const VideoCharacter& video, std::uint16_t frame) {
  // The first frame past the one asked for, so the walk starts at that frame or the nearest before
  // it. With frames 0, 5 and 10, asking for 7 tries 5 and then 0.
  auto next = video.frames.upper_bound(frame);
  for (int looked = 0; next != video.frames.begin() && looked < kMostFramesBack; ++looked) {
    --next;
    if (auto size = VideoFrameSize(video.codec, next->second)) return size;
  }
  return std::nullopt;
}

}  // namespace vela
