/*
 * Checks TBitOperator, a queue of bits: bytes or fields go in at the back, and fields come out at
 * the front, highest bit first. LoadBits tops the queue up from a ByteReader, and Flush empties it
 * into a ByteWriter. Reads consume bits, so the order of the checks within a test matters.
 */
#include "flash/format/bit_operator.h"

#include <gtest/gtest.h>

#include "flash/format/swf_error.h"
#include "test_util.h"

namespace vela {
namespace {

using test::B;

TEST(BitOperatorTest, ReadsUnsignedAndSignedFieldsMostSignificantBitFirst) {
  TBitOperator bits;
  bits.AppendByte(0b11101011);  // 111 | 010 | 11
  EXPECT_EQ(bits.BitCount(), 8);
  EXPECT_EQ(bits.ReadUB(0), 0);
  // Reading from a copy leaves the original queue alone, so the same three bits 111 can be read as
  // 7 and then as -1.
  TBitOperator copy = bits;
  EXPECT_EQ(copy.ReadUB(3), 7);
  EXPECT_EQ(bits.ReadSB(3), -1);
  EXPECT_EQ(bits.ReadSB(3), 2);
  EXPECT_EQ(bits.ReadBit(), 1);
  EXPECT_EQ(bits.ReadBit(), 1);
  EXPECT_EQ(bits.ReadBit(), 255);  // empty
  bits.AppendByte(0b11000000);
  EXPECT_EQ(bits.ReadSB(3), -2);  // 110
}

TEST(BitOperatorTest, WideFieldsSpanBytesAndKeepTheirSign) {
  TBitOperator bits;
  bits.WriteSB(-123456, 31);
  bits.WriteUB(0xFFFFFFFFu, 32);
  bits.WriteSB(5, 0);
  EXPECT_EQ(bits.BitCount(), 63);
  EXPECT_EQ(bits.ReadSB(31), -123456);
  EXPECT_EQ(static_cast<std::uint32_t>(bits.ReadUB(32)), 0xFFFFFFFFu);
}

TEST(BitOperatorTest, AskingForMoreBitsThanBufferedRaises) {
  TBitOperator bits;
  bits.AppendByte(0xFF);
  EXPECT_THROW(bits.ReadUB(9), SwfError);
  EXPECT_THROW(bits.ReadSB(9), SwfError);
  EXPECT_EQ(bits.BitCount(), 8);  // nothing consumed
}

TEST(BitOperatorTest, WriteSignedAppendsTwosComplement) {
  struct Case {
    std::int32_t value;
    int count;
    std::uint8_t expected;  // the bits, padded with zeros to a byte
  };
  for (const Case& c : {Case{-1, 3, 0b11100000}, Case{2, 3, 0b01000000}, Case{-4, 3, 0b10000000}, Case{0, 1, 0}}) {
    TBitOperator bits;
    bits.WriteSB(c.value, c.count);
    ByteWriter out;
    bits.Flush(out);
    ASSERT_EQ(out.Data().size(), 1u) << c.value;
    EXPECT_EQ(out.Data()[0], c.expected) << c.value;
  }
}

TEST(BitOperatorTest, FlushPadsToWholeBytes) {
  TBitOperator eight;
  eight.WriteUB(0xA5, 8);
  ByteWriter one;
  EXPECT_TRUE(eight.Flush(one));
  EXPECT_EQ(one.Data(), B({0xA5}));

  TBitOperator nine;
  nine.WriteUB(0x1FF, 9);
  ByteWriter two;
  nine.Flush(two);
  EXPECT_EQ(two.Data(), B({0xFF, 0x80}));
  EXPECT_EQ(nine.BitCount(), 0);
}

TEST(BitOperatorTest, LoadBitsReadsOnlyWhatIsMissing) {
  const Bytes data = B({0x12, 0x34, 0x56});
  ByteReader in(data);
  TBitOperator bits;
  // 5 bits load one byte (8 held), 8 need no more, 20 lack 12 and load two (24 held), and 25 lack
  // one bit when the stream has ended.
  EXPECT_EQ(LoadBits(&bits, &in, 5), 1);
  EXPECT_EQ(LoadBits(&bits, &in, 8), 0);
  EXPECT_EQ(LoadBits(&bits, &in, 20), 2);
  EXPECT_EQ(LoadBits(&bits, &in, 25), -1);  // stream ends
  EXPECT_EQ(LoadBits(nullptr, &in, 1), -1);
  EXPECT_EQ(LoadBits(&bits, nullptr, 1), -1);
}

TEST(BitOperatorTest, LongRunsKeepTheirOrderWhileConsumedBitsAreDropped) {
  TBitOperator bits;
  int written = 0;
  int read = 0;
  for (int round = 0; round < 2; ++round) {
    // Fields of 13 bits cross byte borders. Each round leaves 1500 unread, so 3000 remain for the
    // last loop; the 6000 values stay below 8192, so a lost or repeated field shows.
    for (int i = 0; i < 3000; ++i) bits.WriteUB(static_cast<std::uint32_t>(written++ % 8192), 13);
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(bits.ReadUB(13), read++ % 8192);
  }
  while (read < written) ASSERT_EQ(bits.ReadUB(13), read++ % 8192);
  EXPECT_EQ(bits.BitCount(), 0);
}

}  // namespace
}  // namespace vela
