#pragma once
// Lossless bitmap definitions: zlib-compressed pixels, colour-mapped, 15-bit or 24-bit.

#include <optional>

#include "flash/format/picture.h"
#include "flash/format/tag.h"

namespace vela {

class TSWF_TAG_DefineBitsLossless : public TSWF_TAG_Def {
 public:
  static constexpr std::uint8_t kColormapped = 3;
  static constexpr std::uint8_t kRgb15 = 4;
  static constexpr std::uint8_t kRgb24 = 5;

  std::uint8_t BitmapFormat = 0;
  std::uint16_t BitmapWidth = 0;
  std::uint16_t BitmapHeight = 0;
  std::uint8_t BitmapColorTableSize = 0;
  Bytes ZlibBitmapData;

  TSWF_TAG_DefineBitsLossless() { SetTagCode(CodeOf(SwfTag::DefineBitsLossless)); }
  bool ReadBody(ByteReader& stream) override;
  bool WriteBody(ByteWriter& stream) override;
  void Dump(std::string& result) override;

  // Decoders: a picture, or none when the data is damaged or too short.
  virtual std::optional<SwfPicture> ColormappedToBitmap() const;
  virtual std::optional<SwfPicture> Pix15ToBitmap() const;
  virtual std::optional<SwfPicture> Pix24ToBitmap() const;
  virtual std::optional<SwfPicture> ToBitmap() const;
  // Fills the tag with the picture's pixels as 24-bit data.
  virtual bool FromBitmap(const SwfPicture& picture);

 protected:
  // Alpha-carrying pixels and colour table entries.
  virtual bool HasAlpha() const { return false; }
  // One pixel of `FromBitmap`: reserved byte, red, green, blue.
  virtual void WritePixel(ByteWriter& out, std::uint32_t colour, std::uint32_t transparent) const;
  // The pixel data, inflated up to `needed` bytes; none when shorter or damaged.
  std::optional<Bytes> InflateExactly(std::size_t needed) const;
};

class TSWF_TAG_DefineBitsLossless2 : public TSWF_TAG_DefineBitsLossless {
 public:
  TSWF_TAG_DefineBitsLossless2() { SetTagCode(CodeOf(SwfTag::DefineBitsLossless2)); }
  std::optional<SwfPicture> Pix15ToBitmap() const override { return std::nullopt; }

 protected:
  bool HasAlpha() const override { return true; }
  // Alpha, red, green, blue; the picture's transparent colour gets alpha 0.
  void WritePixel(ByteWriter& out, std::uint32_t colour, std::uint32_t transparent) const override;
};

}  // namespace vela
