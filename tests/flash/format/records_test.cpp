/*
 * Checks the small records that tags are built from: rectangles, strings, colours, matrices,
 * colour transforms and pixels. Read returns the number of bytes it took, or -1 when the stream
 * ends too soon, and bit-packed records round up to whole bytes. Tests typically fill a record,
 * write it with Written, read it into a second one and compare fields, size or Dumped text. Bit
 * widths such as NBits are set by hand and must be wide enough for the signed values beside them.
 */
#include "flash/format/records.h"

#include <gtest/gtest.h>

#include "flash/format/dump_text.h"
#include "test_util.h"

namespace vela {
namespace {

using test::B;
using test::Dumped;
using test::Written;

TEST(RecordsTest, RectangleWithNoBitsIsOneByteOfZeros) {
  const Bytes data = B({0x07, 0xAA});  // NBits 0, three spare bits set
  ByteReader in(data);
  TSWF_RECT rect;
  // A stale value, to show that reading with no bits sets the fields to zero.
  rect.XMax = 99;
  EXPECT_EQ(rect.Read(in), 1);
  EXPECT_EQ(rect.NBits, 0);
  EXPECT_EQ(rect.XMax, 0);
  EXPECT_EQ(in.Position(), 1u);
}

// Fifteen signed bits reach from -16384 to 16383, so YMax sits on the lower edge and XMin, all
// ones, shows that the sign is extended. The byte added after the record must stay unread.
TEST(RecordsTest, RectangleOf15BitValuesTakesNineBytes) {
  TSWF_RECT rect;
  rect.NBits = 15;
  rect.XMin = -1;
  rect.XMax = 11000;
  rect.YMin = 0;
  rect.YMax = -16384;
  const Bytes bytes = Written(rect);
  ASSERT_EQ(bytes.size(), 9u);  // 5 + 4 * 15 = 65 bits
  Bytes with_next = bytes;
  with_next.push_back(0x42);
  ByteReader in(with_next);
  TSWF_RECT back;
  EXPECT_EQ(back.Read(in), 9);
  EXPECT_EQ(back.XMin, -1);
  EXPECT_EQ(back.XMax, 11000);
  EXPECT_EQ(back.YMax, -16384);
  EXPECT_EQ(in.Position(), 9u);  // the 7 trailing bits are dropped
  EXPECT_EQ(Dumped(back, "  "), "  NBits : 15\r\n  XMin : -1\r\n  XMax : 11000\r\n  YMin : 0\r\n  YMax : -16384\r\n");
}

// NBits 15 asks for 65 bits and two bytes hold 16. A failed read does not undo what it has already
// stored.
TEST(RecordsTest, ShortStreamsReadMinusOne) {
  const Bytes rect_bytes = B({0x78, 0x00});  // NBits 15 but only one more byte
  ByteReader rect_in(rect_bytes);
  EXPECT_EQ(TSWF_RECT().Read(rect_in), -1);

  const Bytes two = B({1, 2});
  ByteReader rgb_in(two);
  TSWF_RGB rgb;
  EXPECT_EQ(rgb.Read(rgb_in), -1);
  EXPECT_EQ(rgb.Red, 1);  // fields read so far keep their values
  EXPECT_EQ(rgb.Green, 2);
}

// The count includes the zero byte, hence 4 for three letters. A string cut off by the end of the
// stream keeps its letters, and writing it adds the missing zero. Its dump has no line end, unlike
// those of the other records here.
TEST(RecordsTest, StringsEndAtTheirZeroByte) {
  const Bytes abc = B({'a', 'b', 'c', 0, 'x'});
  ByteReader in(abc);
  TSWF_STRING text;
  EXPECT_EQ(text.Read(in), 4);
  EXPECT_EQ(text.Value, "abc");
  EXPECT_EQ(Dumped(text, "> "), "> Value : abc");

  const Bytes unterminated = B({'a', 'b'});
  ByteReader short_in(unterminated);
  EXPECT_EQ(text.Read(short_in), -1);
  EXPECT_EQ(text.Value, "ab");
  EXPECT_EQ(Written(text), B({'a', 'b', 0}));
}

TEST(RecordsTest, ColourRecordsReadTheirByteOrderAndDump) {
  const Bytes data = B({0x10, 0x20, 0x30, 0x40});
  ByteReader in(data);
  TSWF_ARGB argb;
  EXPECT_EQ(argb.Read(in), 4);
  EXPECT_EQ(argb.Alpha, 16);
  EXPECT_EQ(argb.Red, 32);
  EXPECT_EQ(argb.Green, 48);
  EXPECT_EQ(argb.Blue, 64);
  EXPECT_EQ(Dumped(argb), "ARGB  : (16, 32, 48, 64) Hex: 10203040\r\n");
  EXPECT_EQ(Written(argb), data);

  // The same four bytes now start with red. The hex text follows each record's own order, so both
  // read 10203040.
  TSWF_RGBA rgba;
  ByteReader again(data);
  rgba.Read(again);
  EXPECT_EQ(Dumped(rgba), "RGBA  : (16, 32, 48, 64) Hex: 10203040\r\n");
  TSWF_RGB rgb;
  rgb.Red = 255;
  rgb.Blue = 10;
  EXPECT_EQ(Dumped(rgb, "  "), "  RGB  : (255, 0, 10)  HEX: FF000A\r\n");
}

// Eleven signed bits hold -1024 to 1023. Reading also clears parts the record does not have: the
// stale ScaleX of 5 becomes 0.
TEST(RecordsTest, MatrixWithoutScaleOrRotateIsOnlyATranslation) {
  TSWF_MATRIX m;
  m.NTranslateBits = 11;
  m.TranslateX = -1000;
  m.TranslateY = 1000;
  const Bytes bytes = Written(m);
  EXPECT_EQ(bytes.size(), 4u);  // 1 + 1 + 5 + 2 * 11 = 29 bits
  ByteReader in(bytes);
  TSWF_MATRIX back;
  back.ScaleX = 5;
  EXPECT_EQ(back.Read(in), 4);
  EXPECT_FALSE(back.HasScale);
  EXPECT_EQ(back.ScaleX, 0);
  EXPECT_EQ(back.TranslateX, -1000);
  EXPECT_EQ(back.TranslateY, 1000);
}

// Scale and rotation are 16.16 fixed point: 0x18000 / 65536 = 1.5, and a skew of 1 is too small to
// show in two decimals. Translations are printed as plain integers.
TEST(RecordsTest, MatrixDumpShowsFixedPointValues) {
  TSWF_MATRIX m;
  m.HasScale = true;
  m.NScaleBits = 19;
  m.ScaleX = 0x18000;  // 1.5
  m.ScaleY = -0x2000;  // -0.125
  m.HasRotate = true;
  m.NRotateBits = 3;
  m.RotateSkew0 = 1;
  m.NTranslateBits = 0;
  const Bytes bytes = Written(m);
  ByteReader in(bytes);
  TSWF_MATRIX back;
  ASSERT_EQ(back.Read(in), static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(Dumped(back, "P"),
            "P    HasScale : 1\r\n"
            "P        NScaleBits : 19\r\n"
            "P        ScaleX : 1.50\r\n"
            "P        ScaleY : -0.13\r\n"
            "P    HasRotate : 1\r\n"
            "P        NRotateBits : 3\r\n"
            "P        RotateSkew0 : 0.00\r\n"
            "P        RotateSkew1 : 0.00\r\n"
            "P    NTranslateBits : 0\r\n"
            "P    TranslateX : 0\r\n"
            "P    TranslateY : 0\r\n");
  back.Reset();
  EXPECT_FALSE(back.HasScale);
  EXPECT_FALSE(back.HasRotate);
}

// Two flags and four bits of NBits fill six bits, so the 0xFF after them is not touched.
TEST(RecordsTest, ColourTransformWithoutTermsIsOneByte) {
  const Bytes data = B({0x00, 0xFF});
  ByteReader in(data);
  TSWF_CXFORM cx;
  EXPECT_EQ(cx.Read(in), 1);
  EXPECT_EQ(Dumped(cx), "    HasAddTerms : 0\r\n    HasMultTerms : 0\r\n    NBits : 0\r\n");
}

// Nine signed bits run from -256 to 255, and both ends are used here.
TEST(RecordsTest, ColourTransformWithAlphaPutsAlphaAfterBlue) {
  TSWF_CXFORMWITHALPHA cx;
  cx.HasMultTerms = true;
  cx.HasAddTerms = true;
  cx.NBits = 9;
  cx.RedMultTerm = 255;
  cx.GreenMultTerm = -256;
  cx.BlueMultTerm = 1;
  cx.AlphaMultTerm = -1;
  cx.RedAddTerm = 2;
  cx.GreenAddTerm = 3;
  cx.BlueAddTerm = 4;
  cx.AlphaAddTerm = 5;
  const Bytes bytes = Written(cx);
  EXPECT_EQ(bytes.size(), 10u);  // 6 + 8 * 9 = 78 bits
  ByteReader in(bytes);
  TSWF_CXFORMWITHALPHA back;
  EXPECT_EQ(back.Read(in), 10);
  EXPECT_EQ(back.GreenMultTerm, -256);
  EXPECT_EQ(back.AlphaMultTerm, -1);
  EXPECT_EQ(back.AlphaAddTerm, 5);
  EXPECT_EQ(Written(back), bytes);
  EXPECT_EQ(Dumped(back),
            "    HasAddTerms : 1\r\n    HasMultTerms : 1\r\n    NBits : 9\r\n"
            "    Multiply Values : \r\n"
            "        RedMultTerm   : 255\r\n        GreenMultTerm : -256\r\n"
            "        BlueMultTerm  : 1\r\n        AlphaMultTerm : -1\r\n"
            "    Addition Values : \r\n"
            "        RedAddTerm   : 2\r\n        GreenAddTerm : 3\r\n"
            "        BlueAddTerm  : 4\r\n        AlphaAddTerm : 5\r\n");
}

// PIX15 keeps raw five-bit values, with no scaling to 255, and its Dump adds nothing. PIX24 skips
// its first byte and writes it as zero, so 0x77 does not survive.
TEST(RecordsTest, PixelRecords) {
  const Bytes pix15 = B({0b01111100, 0b00011111});  // red 31, green 0, blue 31
  ByteReader in15(pix15);
  TSWF_PIX15 p15;
  EXPECT_EQ(p15.Read(in15), 2);
  EXPECT_EQ(p15.Red, 31);
  EXPECT_EQ(p15.Green, 0);
  EXPECT_EQ(p15.Blue, 31);
  EXPECT_EQ(Written(p15), pix15);
  std::string untouched = "keep";
  p15.Dump("", untouched);
  EXPECT_EQ(untouched, "keep");

  const Bytes pix24 = B({0x77, 1, 2, 3});
  ByteReader in24(pix24);
  TSWF_PIX24 p24;
  EXPECT_EQ(p24.Read(in24), 4);
  EXPECT_EQ(p24.Blue, 3);
  EXPECT_EQ(Written(p24), B({0, 1, 2, 3}));
}

// The 8.8 form divides by 256 (3072 / 256 = 12) and the 16.16 form by 65536. 0.125 is an exact tie
// and rounds away from zero; 1e20 is beyond a 64-bit integer, so the formatting cannot go through
// one.
TEST(RecordsTest, FixedPointAndTwoDecimalText) {
  EXPECT_DOUBLE_EQ(Fixed8ToFloat(0x0C00), 12.0);
  EXPECT_DOUBLE_EQ(Fixed8ToFloat(static_cast<std::int16_t>(0x8000)), -128.0);
  EXPECT_DOUBLE_EQ(Fixed16ToFloat(-0x8000), -0.5);
  EXPECT_EQ(FormatFloat2(0.125), "0.13");
  EXPECT_EQ(FormatFloat2(-2.675), "-2.67");  // the double just below -2.675
  EXPECT_EQ(FormatFloat2(99.999), "100.00");
  EXPECT_EQ(FormatFloat2(1e20), "100000000000000000000.00");
}

}  // namespace
}  // namespace vela
