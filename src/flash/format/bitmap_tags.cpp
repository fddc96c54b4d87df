/*
 * Reads, writes, describes and converts the lossless bitmap tags. The pixels stay zlib-compressed
 * in ZlibBitmapData while a tag is read or written, and are inflated only for Dump and ToBitmap.
 * ToBitmap chooses a converter by BitmapFormat, and each converter works out the exact number of
 * bytes it needs before InflateExactly supplies them, so the pixel loops can run without bounds
 * checks. FromBitmap goes the other way and produces the 24-bit format, with WritePixel deciding
 * how a single pixel is stored.
 */
#include "flash/format/bitmap_tags.h"

#include "flash/format/compression.h"
#include "flash/format/dump_text.h"
#include "flash/format/records.h"

namespace vela {

namespace {

// What a dump inflates at most, so that describing a tag stays cheap.
constexpr std::size_t kDumpInflateLimit = 64u << 20;

// Gives the next multiple at or above value: 5 with a multiple of 4 becomes 8, and 8 stays 8.
std::size_t RoundUp(std::size_t value, std::size_t multiple) { return (value + multiple - 1) / multiple * multiple; }

// Repeating the top bits in the low ones spreads 0 to 31 over the full 0 to 255: 31 becomes 255
// and 16 becomes 132.
std::uint8_t Scale5To8(std::uint8_t value) { return static_cast<std::uint8_t>((value << 3) | (value >> 2)); }

}  // namespace

bool TSWF_TAG_DefineBitsLossless::ReadBody(ByteReader& stream) {
  if (!stream.ReadU16(CharacterId) || !stream.ReadU8(BitmapFormat) || !stream.ReadU16(BitmapWidth) ||
      !stream.ReadU16(BitmapHeight)) {
    return false;
  }
  // Counts the bytes read so far, 2 + 1 + 2 + 2; the colour table size adds one more. The
  // compressed data takes up the rest of Length.
  std::int32_t header = 7;
  if (BitmapFormat == kColormapped) {
    if (!stream.ReadU8(BitmapColorTableSize)) return false;
    header = 8;
  }
  ZlibBitmapData.clear();
  const std::int32_t rest = Length - header;
  // A tag that ends right after its header is accepted with empty data; a Length too small for the
  // header is refused.
  if (rest <= 0) return rest == 0;
  if (static_cast<std::size_t>(rest) > stream.Remaining()) return false;
  stream.CopyExact(static_cast<std::size_t>(rest), ZlibBitmapData);
  return true;
}

bool TSWF_TAG_DefineBitsLossless::WriteBody(ByteWriter& stream) {
  stream.WriteU16(CharacterId);
  stream.WriteU8(BitmapFormat);
  stream.WriteU16(BitmapWidth);
  stream.WriteU16(BitmapHeight);
  // Must use the same condition as ReadBody, or the compressed data would start one byte off.
  if (BitmapFormat == kColormapped) stream.WriteU8(BitmapColorTableSize);
  stream.Write(ZlibBitmapData);
  return true;
}

void TSWF_TAG_DefineBitsLossless::Dump(std::string& result) {
  const std::string p = "        ";
  DumpLines lines;
  lines.Add(TagLine());
  lines.Add(p + Format("CharacterID  : %d", CharacterId));
  if (BitmapFormat == kColormapped) {
    lines.Add(p + Format("Bitmap Format  : %d 8-bit colormapped image", BitmapFormat));
  } else if (BitmapFormat == kRgb15) {
    lines.Add(p + Format("Bitmap Format  : %d 15-bit RGB image", BitmapFormat));
  } else if (BitmapFormat == kRgb24) {
    lines.Add(p + Format("Bitmap Format  : %d 24-bit RGB image", BitmapFormat));
  }
  lines.Add(p + Format("BitmapWidth   : %d", BitmapWidth));
  lines.Add(p + Format("BitmapHeight  : %d", BitmapHeight));
  if (BitmapFormat == kColormapped) {
    lines.Add(p + Format("BitmapColorTableSize   : %d", BitmapColorTableSize));
  }
  lines.Add(p + Format("Zlib Bitmap Data Compressed Size  : %d", static_cast<int>(ZlibBitmapData.size())));
  Result<Bytes> inflated = Inflate(ZlibBitmapData, kDumpInflateLimit);
  // Data that fails to inflate is shown with a size of 0 and without hex rows; the dump itself
  // still completes.
  const Bytes data = inflated.ok() ? std::move(inflated).value() : Bytes();
  lines.Add(p + Format("Zlib Bitmap Data Decompressed Size  : %d", static_cast<int>(data.size())));
  if (!data.empty()) {
    lines.Add(p + "Data:   -----------------------------");
    AppendHexRows(lines.Lines(), p, data);
  }
  result = lines.Text();
}

std::optional<Bytes> TSWF_TAG_DefineBitsLossless::InflateExactly(std::size_t needed) const {
  // A size that no zlib stream of this length can reach is refused before any allocation.
  if (needed > ZlibBitmapData.size() * kMaxDeflateRatio + 64) return std::nullopt;
  Result<Bytes> data = Inflate(ZlibBitmapData, needed);
  // A stream that inflates to less than needed is refused, which lets the converters index the
  // data up to that size.
  if (!data.ok() || data.value().size() < needed) return std::nullopt;
  return std::move(data).value();
}

std::optional<SwfPicture> TSWF_TAG_DefineBitsLossless::ColormappedToBitmap() const {
  // The stored byte is one less than the number of entries, so 255 stands for a table of 256
  // colours.
  const std::size_t entries = static_cast<std::size_t>(BitmapColorTableSize) + 1;
  const std::size_t entry_size = HasAlpha() ? 4 : 3;
  // Rows of indexes are padded to four bytes: a width of 5 takes 8 bytes per row.
  const std::size_t row_size = RoundUp(BitmapWidth, 4);
  const std::optional<Bytes> data = InflateExactly(entries * entry_size + row_size * BitmapHeight);
  if (!data) return std::nullopt;
  ByteReader in(*data);
  std::vector<std::uint32_t> table;
  for (std::size_t i = 0; i < entries; ++i) {
    TSWF_RGBA entry;
    if (HasAlpha()) {
      entry.Read(in);
    } else {
      // The qualified call reads only the base class's red, green and blue, as entries have no
      // alpha byte in this case.
      entry.TSWF_RGB::Read(in);
    }
    table.push_back(MakeColor(entry.Red, entry.Green, entry.Blue));
  }
  SwfPicture picture(BitmapWidth, BitmapHeight);
  for (int row = 0; row < BitmapHeight; ++row) {
    const std::uint8_t* indices = in.Current();
    for (int column = 0; column < BitmapWidth; ++column) {
      const std::uint8_t index = indices[column];
      // An index past the end of a short table draws colour 0 instead of reading outside it.
      picture.SetPixel(column, row, index < table.size() ? table[index] : 0);
    }
    in.Skip(row_size);
  }
  return picture;
}

std::optional<SwfPicture> TSWF_TAG_DefineBitsLossless::Pix15ToBitmap() const {
  // Pixels take two bytes and rows are padded to an even number of pixels, so a width of 3 takes 8
  // bytes.
  const std::size_t row_size = RoundUp(BitmapWidth, 2) * 2;
  const std::optional<Bytes> data = InflateExactly(row_size * BitmapHeight);
  if (!data) return std::nullopt;
  ByteReader in(*data);
  SwfPicture picture(BitmapWidth, BitmapHeight);
  for (int row = 0; row < BitmapHeight; ++row) {
    // The row gets a reader of its own; any padding is left unread there and passed over by the
    // Skip on the outer reader.
    ByteReader line = in.Slice(row_size);
    for (int column = 0; column < BitmapWidth; ++column) {
      TSWF_PIX15 pixel;
      pixel.Read(line);
      picture.SetPixel(column, row, MakeColor(Scale5To8(pixel.Red), Scale5To8(pixel.Green), Scale5To8(pixel.Blue)));
    }
    in.Skip(row_size);
  }
  return picture;
}

std::optional<SwfPicture> TSWF_TAG_DefineBitsLossless::Pix24ToBitmap() const {
  const std::size_t pixels = static_cast<std::size_t>(BitmapWidth) * BitmapHeight;
  // Four bytes per pixel keep each row a multiple of four, so no padding needs to be counted.
  const std::optional<Bytes> data = InflateExactly(pixels * 4);
  if (!data) return std::nullopt;
  SwfPicture picture(BitmapWidth, BitmapHeight);
  const std::uint8_t* p = data->data();
  // Both layouts keep red, green and blue in the last three bytes of each pixel; the first is
  // reserved (DefineBitsLossless) or alpha (DefineBitsLossless2), neither of which is drawn.
  for (int row = 0; row < BitmapHeight; ++row) {
    for (int column = 0; column < BitmapWidth; ++column, p += 4) {
      picture.SetPixel(column, row, MakeColor(p[1], p[2], p[3]));
    }
  }
  return picture;
}

std::optional<SwfPicture> TSWF_TAG_DefineBitsLossless::ToBitmap() const {
  switch (BitmapFormat) {
    case kColormapped:
      return ColormappedToBitmap();
    case kRgb15:
      return Pix15ToBitmap();
    case kRgb24:
      return Pix24ToBitmap();
    default:
      return std::nullopt;
  }
}

namespace {

// Width and height are stored in 16-bit fields, and a larger picture would be cut off by the casts
// in FromBitmap.
bool FitsBitmapTag(const SwfPicture& picture) { return picture.Width() <= 0xFFFF && picture.Height() <= 0xFFFF; }

}  // namespace

bool TSWF_TAG_DefineBitsLossless::FromBitmap(const SwfPicture& picture) {
  if (!FitsBitmapTag(picture)) return false;
  // The colour table size can stay as it is, because WriteBody omits it for this format.
  BitmapFormat = kRgb24;
  BitmapWidth = static_cast<std::uint16_t>(picture.Width());
  BitmapHeight = static_cast<std::uint16_t>(picture.Height());
  const std::uint32_t transparent = picture.TransparentColor & 0xFFFFFFu;
  ByteWriter pixels;
  for (int row = 0; row < picture.Height(); ++row) {
    for (int column = 0; column < picture.Width(); ++column) {
      WritePixel(pixels, picture.Pixel(column, row), transparent);
    }
  }
  ZlibBitmapData = Deflate(pixels.Data());
  return true;
}

void TSWF_TAG_DefineBitsLossless::WritePixel(ByteWriter& out, std::uint32_t colour, std::uint32_t) const {
  TSWF_PIX24 pixel;
  // Colours hold red in the lowest byte, then green, then blue: 0x0000FF is pure red.
  pixel.Red = colour & 0xFF;
  pixel.Green = (colour >> 8) & 0xFF;
  pixel.Blue = (colour >> 16) & 0xFF;
  pixel.Write(out);
}

void TSWF_TAG_DefineBitsLossless2::WritePixel(ByteWriter& out, std::uint32_t colour, std::uint32_t transparent) const {
  TSWF_ARGB pixel;  // the transparent colour becomes an invisible black pixel
  // A pixel equal to the transparent colour skips this block and keeps the values TSWF_ARGB starts
  // with; others become fully opaque.
  if (colour != transparent) {
    pixel.Alpha = 255;
    pixel.Red = colour & 0xFF;
    pixel.Green = (colour >> 8) & 0xFF;
    pixel.Blue = (colour >> 16) & 0xFF;
  }
  pixel.Write(out);
}

}  // namespace vela
