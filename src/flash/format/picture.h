/*
 * Holds pixels row by row in one vector, where callers read and set them by column and row.
 */
#pragma once
// A plain 24-bit picture for the bitmap tags. Colours are 0x00BBGGRR (red in the low byte).

#include <cstdint>
#include <vector>

namespace vela {

class SwfPicture {
 public:
  SwfPicture() = default;
  // A negative size counts as 0. The product relies on width_ and height_ being declared before
  // pixels_.
  SwfPicture(int width, int height)
      : width_(width > 0 ? width : 0),
        height_(height > 0 ? height : 0),
        pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t Pixel(int column, int row) const { return pixels_[Index(column, row)]; }
  void SetPixel(int column, int row, std::uint32_t colour) { pixels_[Index(column, row)] = colour & 0xFFFFFFu; }

  std::uint32_t TransparentColor = 0;

 private:
  // Nothing is checked here: column must be in 0..Width()-1 and row in 0..Height()-1.
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(column);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// MakeColor(1, 2, 3) gives 0x00030201.
inline std::uint32_t MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return red | (green << 8) | (static_cast<std::uint32_t>(blue) << 16);
}

}  // namespace vela
