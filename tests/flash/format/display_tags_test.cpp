/*
 * Checks that display and bitmap tags are read from bytes, dumped as text and turned into pictures
 * correctly. Raw bodies go through FromBody, which puts a header before them and lets the tag
 * factory read them; As then views the result as the expected class. A body that does not match
 * its length comes back as a failed Result. The tests that decode pixels skip the factory: they
 * fill in the tag's fields, deflate hand-made data and look at what ToBitmap returns, so format,
 * size and table size must be set before that call.
 */
#include <gtest/gtest.h>

#include "flash/format/bitmap_tags.h"
#include "flash/format/compression.h"
#include "flash/format/control_tags.h"
#include "flash/format/tag_factory.h"
#include "test_util.h"

namespace vela {
namespace {

using test::B;

// A tag as the factory builds it from `header` (code and length) followed by `body`.
Result<std::unique_ptr<TSWF_TAG>> FromBody(SwfTag code, const Bytes& body, std::uint8_t version = 6) {
  ByteWriter out;
  const auto length = static_cast<std::uint32_t>(body.size());
  // The low six bits hold 63, which marks the long header form with a 32-bit length after it, so
  // bodies of any size take one path. PlaceObject, code 4, gives 4 * 64 + 63 = 319.
  out.WriteU16(static_cast<std::uint16_t>(CodeOf(code) * 64 + 63));
  out.WriteU32(length);
  out.Write(body);
  TSWF_TAG_Factory factory = TagFactory();
  factory.SetVersion(version);
  ByteReader in(out.Data());
  return factory.ReadTag(in);
}

// Gives nullptr both for a failed read and for a tag of another class, so one ASSERT_NE covers the
// two. The pointer is borrowed: the Result must be a named variable that outlives it.
template <typename T>
T* As(Result<std::unique_ptr<TSWF_TAG>>& tag) {
  return tag.ok() ? dynamic_cast<T*>(tag.value().get()) : nullptr;
}

TEST(DisplayTagsTest, BackgroundColourAcceptsLengthsZeroAndThree) {
  auto red = FromBody(SwfTag::SetBackgroundColor, B({0xFF, 0x00, 0x00}));
  auto* tag = As<TSWF_TAG_SetBackgroundColor>(red);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->BackgroundColor.Red, 255);
  std::string text;
  tag->Dump(text);
  EXPECT_EQ(text,
            "TagCode: 9; TagName: SetBackgroundColor; Length: 3\r\n"
            "        RGB  : (255, 0, 0)  HEX: FF0000\r\n\r\n");

  // Length 0 is taken as the usual 3, and reading from an empty reader still succeeds with the
  // colour left at zero.
  TSWF_TAG_SetBackgroundColor empty;
  ASSERT_TRUE(empty.Create(0, 6).ok());
  EXPECT_EQ(empty.Length, 3);
  ByteReader nothing;
  EXPECT_TRUE(empty.ReadBody(nothing));
  EXPECT_EQ(empty.BackgroundColor.Red, 0);
}

// Nothing in the body flags the transform; it is there if bytes remain after the matrix. Ids and
// matrix take 2 + 2 + 1 = 5 bytes, so length 5 has none and length 6 has one. In the last case
// 0x44 is 01 0001 00: one kind of term, NBits 1, so 6 + 3 * 1 = 9 bits need two bytes where one is
// left.
TEST(DisplayTagsTest, PlaceObjectFindsItsColourTransformByLength) {
  // Character 1, depth 2, a translation-only matrix of one byte.
  auto plain = FromBody(SwfTag::PlaceObject, B({1, 0, 2, 0, 0x00}));
  auto* without = As<TSWF_TAG_PlaceObject>(plain);
  ASSERT_NE(without, nullptr);
  EXPECT_FALSE(without->HasColorTransform);

  auto coloured = FromBody(SwfTag::PlaceObject, B({1, 0, 2, 0, 0x00, 0x00}));
  auto* with = As<TSWF_TAG_PlaceObject>(coloured);
  ASSERT_NE(with, nullptr);
  EXPECT_TRUE(with->HasColorTransform);
  std::string text;
  with->Dump(text);
  EXPECT_EQ(text,
            "TagCode: 4; TagName: PlaceObject; Length: 6\r\n"
            "        CharacterId  : 1\r\n"
            "        Depth: 2\r\n"
            "        Matrix Data: \r\n"
            "            HasScale : 0\r\n            HasRotate : 0\r\n"
            "            NTranslateBits : 0\r\n            TranslateX : 0\r\n"
            "            TranslateY : 0\r\n\r\n"
            "        HasColorTransform: 1\r\n"
            "        ColorTransform Data: \r\n"
            "            HasAddTerms : 0\r\n            HasMultTerms : 0\r\n"
            "            NBits : 0\r\n\r\n");

  // A colour transform that says it has terms runs past the body, so the sum misses Length.
  EXPECT_FALSE(FromBody(SwfTag::PlaceObject, B({1, 0, 2, 0, 0x00, 0x44})).ok());
}

TEST(DisplayTagsTest, PlaceObject2ReadsOnlyFlaggedParts) {
  // Flags 0x06: HasMatrix and HasCharacter.
  auto placed = FromBody(SwfTag::PlaceObject2, B({0x06, 3, 0, 7, 0, 0x00}));
  auto* tag = As<TSWF_TAG_PlaceObject2>(placed);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->Depth, 3);
  EXPECT_EQ(tag->CharacterId, 7);
  EXPECT_TRUE(tag->PlaceFlagHasMatrix);
  EXPECT_FALSE(tag->PlaceFlagHasName);
  std::string text;
  tag->Dump(text);
  EXPECT_NE(text.find("        Depth : 3\r\n        CharacterId : 7\r\n        Matrix Data: \r\n"
                      "            HasScale : 0\r\n"),
            std::string::npos);
  // The matrix dump loses its trailing line end, so no empty line follows it.
  const std::string last = "            TranslateY : 0\r\n";
  EXPECT_EQ(text.substr(text.size() - last.size()), last);

  // No optional part is flagged, so a flags byte and a two-byte depth are the whole body.
  auto moved = FromBody(SwfTag::PlaceObject2, B({0x01, 3, 0}));
  ASSERT_NE(As<TSWF_TAG_PlaceObject2>(moved), nullptr);
  EXPECT_EQ(moved.value()->Length, 3);

  // Name and clip depth flagged but missing.
  EXPECT_FALSE(FromBody(SwfTag::PlaceObject2, B({0x60, 3, 0})).ok());
}

// Version 5 needs 1 + 2 + 2 + 2 + 2 = 9 bytes and version 6 needs 1 + 2 + 2 + 4 + 4 = 13. The same
// nine bytes must therefore pass at 5 and fail at 6.
TEST(DisplayTagsTest, PlaceObject2ClipActionsFollowTheVersion) {
  // Clip actions with no records: reserved, flags, end flag (2 bytes at version 5, 4 at 6).
  auto v5 = FromBody(SwfTag::PlaceObject2, B({0x80, 1, 0, 0, 0, 0, 0, 0, 0}), 5);
  ASSERT_NE(As<TSWF_TAG_PlaceObject2>(v5), nullptr);
  EXPECT_FALSE(FromBody(SwfTag::PlaceObject2, B({0x80, 1, 0, 0, 0, 0, 0, 0, 0}), 6).ok());
  EXPECT_TRUE(FromBody(SwfTag::PlaceObject2, B({0x80, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 6).ok());
}

TEST(DisplayTagsTest, RemoveObjectsAndEmptyTags) {
  auto remove = FromBody(SwfTag::RemoveObject, B({4, 0, 1, 0}));
  auto* tag = As<TSWF_TAG_RemoveObject>(remove);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->CharacterId, 4);
  std::string text;
  tag->Dump(text);
  EXPECT_EQ(text,
            "TagCode: 5; TagName: RemoveObject; Length: 4\r\n"
            "        CharacterId  : 4\r\n        Depth        : 1\r\n");

  TSWF_TAG_RemoveObject zero;
  ASSERT_TRUE(zero.Create(0, 6).ok());
  EXPECT_EQ(zero.Length, 4);

  auto remove2 = FromBody(SwfTag::RemoveObject2, B({9, 0}));
  ASSERT_NE(As<TSWF_TAG_RemoveObject2>(remove2), nullptr);
  EXPECT_EQ(As<TSWF_TAG_RemoveObject2>(remove2)->Depth, 9);

  TSWF_TAG_ShowFrame show;
  // The string still holds the RemoveObject dump, so this also shows that Dump replaces the text
  // instead of appending to it.
  show.Dump(text);
  EXPECT_EQ(text, "TagCode: 1; TagName: ShowFrame; Length: 0");
}

// The eight bytes are id 1, format 3, width 2, height 1 and the table size byte that the
// colour-mapped format adds. Missing pixel data is no reading error; a header cut short is.
TEST(DisplayTagsTest, LosslessHeaderLengths) {
  // Format 3, header only (8 bytes): accepted with no data.
  auto header_only = FromBody(SwfTag::DefineBitsLossless, B({1, 0, 3, 2, 0, 1, 0, 0}));
  auto* bitmap = As<TSWF_TAG_DefineBitsLossless>(header_only);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(bitmap->ZlibBitmapData.empty());
  EXPECT_EQ(bitmap->BitmapColorTableSize, 0);
  // Length 6: the height is cut short.
  EXPECT_FALSE(FromBody(SwfTag::DefineBitsLossless, B({1, 0, 3, 2, 0, 1})).ok());
}

// The stored table size is one less than the number of entries, and rows are padded to a multiple
// of four bytes. If the padding were not skipped, row 1 would start at 0xEE and Pixel(2, 1) would
// be blue instead of red. Index 200 lies outside the two entries and gives 0.
TEST(DisplayTagsTest, ColourMappedRowsArePaddedAndUnknownIndicesAreBlack) {
  TSWF_TAG_DefineBitsLossless tag;
  tag.BitmapFormat = TSWF_TAG_DefineBitsLossless::kColormapped;
  tag.BitmapWidth = 3;
  tag.BitmapHeight = 2;
  tag.BitmapColorTableSize = 1;                          // two entries
  tag.ZlibBitmapData = Deflate(B({255, 0, 0, 0, 0, 255,  // red, blue
                                  0, 1, 200, 0xEE,       // row 0 and its padding byte
                                  1, 1, 0, 0xEE}));      // row 1
  const std::optional<SwfPicture> picture = tag.ToBitmap();
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->Pixel(0, 0), MakeColor(255, 0, 0));
  EXPECT_EQ(picture->Pixel(1, 0), MakeColor(0, 0, 255));
  EXPECT_EQ(picture->Pixel(2, 0), 0u);
  EXPECT_EQ(picture->Pixel(2, 1), MakeColor(255, 0, 0));

  TSWF_TAG_DefineBitsLossless2 alpha;  // table entries of 4 bytes
  alpha.BitmapFormat = TSWF_TAG_DefineBitsLossless::kColormapped;
  alpha.BitmapWidth = 1;
  alpha.BitmapHeight = 1;
  // One table entry, then a row of one index and three padding bytes. The entry's alpha of 128
  // leaves no trace in the pixel.
  alpha.ZlibBitmapData = Deflate(B({10, 20, 30, 128, 0, 0, 0, 0}));
  const std::optional<SwfPicture> one = alpha.ToBitmap();
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->Pixel(0, 0), MakeColor(10, 20, 30));

  tag.ZlibBitmapData[0] ^= 0xFF;  // damaged
  EXPECT_FALSE(tag.ToBitmap().has_value());
  // Table and rows need 6 + 2 * 4 = 14 bytes but 8 are there; no partly filled picture is
  // returned.
  tag.ZlibBitmapData = Deflate(B({255, 0, 0, 0, 0, 255, 0, 1}));  // short
  EXPECT_FALSE(tag.ToBitmap().has_value());
}

// The first two bytes are 0 11111 00000 10000: red 31, green 0, blue 16. On a scale of 255, 31
// becomes 255 and 16 becomes 131.6, rounded to 132.
TEST(DisplayTagsTest, FifteenBitPixelsAreScaledToFullRange) {
  TSWF_TAG_DefineBitsLossless tag;
  tag.BitmapFormat = TSWF_TAG_DefineBitsLossless::kRgb15;
  tag.BitmapWidth = 1;
  tag.BitmapHeight = 1;
  tag.ZlibBitmapData = Deflate(B({0b01111100, 0b00010000, 0xAA, 0xAA}));  // row padded to 2
  const std::optional<SwfPicture> picture = tag.ToBitmap();
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->Pixel(0, 0), MakeColor(255, 0, 132));

  TSWF_TAG_DefineBitsLossless2 alpha;
  alpha.BitmapFormat = TSWF_TAG_DefineBitsLossless::kRgb15;
  alpha.ZlibBitmapData = tag.ZlibBitmapData;
  EXPECT_FALSE(alpha.ToBitmap().has_value());
}

// Both classes store four bytes a pixel. The plain one writes a zero before red, green and blue
// and ignores the transparent colour; the other writes alpha first and stores a transparent pixel
// as four zeros. Hence 3 * 2 * 4 = 24 bytes, with opaque black as 255, 0, 0, 0.
TEST(DisplayTagsTest, FromBitmapThenToBitmapGivesThePictureBack) {
  SwfPicture picture(3, 2);
  picture.SetPixel(0, 0, MakeColor(1, 2, 3));
  picture.SetPixel(2, 1, MakeColor(250, 128, 7));
  picture.TransparentColor = MakeColor(1, 2, 3);

  TSWF_TAG_DefineBitsLossless plain;
  ASSERT_TRUE(plain.FromBitmap(picture));
  EXPECT_EQ(plain.BitmapFormat, TSWF_TAG_DefineBitsLossless::kRgb24);
  Result<Bytes> raw = Inflate(plain.ZlibBitmapData, 1000);
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ(Bytes(raw.value().begin(), raw.value().begin() + 4), B({0, 1, 2, 3}));

  TSWF_TAG_DefineBitsLossless2 alpha;
  ASSERT_TRUE(alpha.FromBitmap(picture));
  Result<Bytes> argb = Inflate(alpha.ZlibBitmapData, 1000);
  ASSERT_TRUE(argb.ok());
  ASSERT_EQ(argb.value().size(), 24u);
  EXPECT_EQ(Bytes(argb.value().begin(), argb.value().begin() + 8), B({0, 0, 0, 0, 255, 0, 0, 0}));

  // The cast gives both list elements one pointer type; without it the loop's list would not
  // compile.
  for (TSWF_TAG_DefineBitsLossless* tag : {&plain, static_cast<TSWF_TAG_DefineBitsLossless*>(&alpha)}) {
    const std::optional<SwfPicture> back = tag->ToBitmap();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->Pixel(2, 1), MakeColor(250, 128, 7));
    EXPECT_EQ(back->Pixel(1, 1), 0u);
  }
  // Its colour 1, 2, 3 was not stored, so it comes back with the same value as black.
  EXPECT_EQ(alpha.ToBitmap()->Pixel(0, 0), 0u);  // the transparent pixel
}

// At four bytes a pixel this needs 65535 * 65535 * 4 = 17179344900 bytes, more than 32 bits can
// count, while the data inflates to 4096. Code that reserved the picture before comparing sizes
// would ask for 17 GB here.
TEST(DisplayTagsTest, BitmapNeedingMoreThanItsDataCanHoldIsRefusedEarly) {
  TSWF_TAG_DefineBitsLossless tag;
  tag.BitmapFormat = TSWF_TAG_DefineBitsLossless::kRgb24;
  tag.BitmapWidth = 65535;
  tag.BitmapHeight = 65535;
  tag.ZlibBitmapData = Deflate(Bytes(4096, 0));
  EXPECT_FALSE(tag.ToBitmap().has_value());
}

TEST(DisplayTagsTest, LosslessDumpShowsHeaderAndInflatedData) {
  TSWF_TAG_DefineBitsLossless tag;
  tag.CharacterId = 7;
  tag.BitmapFormat = TSWF_TAG_DefineBitsLossless::kColormapped;
  tag.BitmapWidth = 1;
  tag.BitmapHeight = 1;
  // Three table bytes and one padded row make the 7 bytes shown. Index 4 has no table entry, which
  // does not matter, as the dump prints bytes and not pixels.
  tag.ZlibBitmapData = Deflate(B({1, 2, 3, 4, 0, 0, 0}));
  // Eight header bytes, the table size byte included, come before the compressed data.
  tag.SetLength(8 + static_cast<std::int32_t>(tag.ZlibBitmapData.size()));
  std::string text;
  tag.Dump(text);
  EXPECT_EQ(text, "TagCode: 20; TagName: DefineBitsLossless; Length: " + std::to_string(tag.Length) +
                      "\r\n"
                      "        CharacterID  : 7\r\n"
                      "        Bitmap Format  : 3 8-bit colormapped image\r\n"
                      "        BitmapWidth   : 1\r\n"
                      "        BitmapHeight  : 1\r\n"
                      "        BitmapColorTableSize   : 0\r\n"
                      "        Zlib Bitmap Data Compressed Size  : " +
                      std::to_string(tag.ZlibBitmapData.size()) +
                      "\r\n"
                      "        Zlib Bitmap Data Decompressed Size  : 7\r\n"
                      "        Data:   -----------------------------\r\n"
                      "        01 02 03 04 00 00 00 \r\n");
}

}  // namespace
}  // namespace vela
