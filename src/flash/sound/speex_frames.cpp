/*
 * Cuts a run of Speex data into byte-aligned frames by reading just the mode bits. The loop sizes
 * the narrowband part from its mode, adds a wideband layer if one follows, and rounds up to a
 * whole byte to find the next frame. Empty data gives no frames. The returned spans point into the
 * caller's data, which must outlive them.
 */
#include "flash/sound/speex_frames.h"

namespace vela {

namespace {

// Bits of a narrowband frame by its mode, header included, and of the wideband layer by its mode.
constexpr int kNarrowbandBits[9] = {5, 43, 119, 160, 220, 300, 364, 492, 79};
constexpr int kWidebandBits[5] = {4, 36, 112, 192, 352};
constexpr int kTerminator = 15;

class Bits {
 public:
  explicit Bits(std::span<const std::uint8_t> data) : data_(data) {}
  std::size_t Size() const { return data_.size() * 8; }
  // Reads bits from the highest of each byte down. It checks no bounds, so callers compare against
  // Size() first.
  std::uint32_t At(std::size_t position, int count) const {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      const std::size_t bit = position + static_cast<std::size_t>(i);
      value = (value << 1) | ((data_[bit / 8] >> (7 - bit % 8)) & 1u);
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> data_;
};

std::size_t ToByte(std::size_t bits) { return (bits + 7) / 8 * 8; }

}  // namespace

std::vector<std::span<const std::uint8_t>> SplitSpeexFrames(std::span<const std::uint8_t> data) {
  std::vector<std::span<const std::uint8_t>> frames;
  const Bits bits(data);
  std::size_t at = 0;
  while (at + 5 <= bits.Size()) {
    const std::uint32_t mode = bits.At(at + 1, 4);
    if (bits.At(at, 1) == 0 && mode == kTerminator) {
      at = ToByte(at + 5);
      continue;
    }
    // A mode outside the table borrows entry 0 only to keep the index valid; `sized` then turns
    // false.
    std::size_t end = at + static_cast<std::size_t>(kNarrowbandBits[mode < 9 ? mode : 0]);
    bool sized = bits.At(at, 1) == 0 && mode < 9 && end <= bits.Size();
    // A 1 bit right after the narrowband part marks a wideband layer, while a new frame starts
    // with 0. Narrowband mode 3 with wideband mode 1 takes 160 + 36 = 196 bits, rounded up to 200,
    // or 25 bytes.
    if (sized && end + 4 <= bits.Size() && bits.At(end, 1) == 1) {
      const std::uint32_t wideMode = bits.At(end + 1, 3);
      sized = wideMode < 5;
      if (sized) end += static_cast<std::size_t>(kWidebandBits[wideMode]);
    }
    if (!sized || end > bits.Size()) {
      frames.push_back(data.subspan(at / 8));
      break;
    }
    end = ToByte(end);
    frames.push_back(data.subspan(at / 8, (end - at) / 8));
    at = end;
  }
  return frames;
}

}  // namespace vela
