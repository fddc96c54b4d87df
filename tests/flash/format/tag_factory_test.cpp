/*
 * Checks how tags are read from bytes, written back as headers and dumped as text, using short
 * hand-made inputs. A tag opens with a little-endian 16-bit word: the code in the upper 10 bits,
 * the length in the lower 6, where 63 means that a 32-bit length follows. ReadOne gives a test
 * both the result and the place where the reader stood afterwards, so that refusals can be checked
 * for leaving the input as it was. MessageCollector catches what is reported through the message
 * handler, apart from the returned error.
 */
#include "flash/format/tag_factory.h"

#include <gtest/gtest.h>

#include "flash/format/control_tags.h"
#include "test_util.h"

namespace vela {
namespace {

using test::B;

// Collects what the factory reports while it lives.
class MessageCollector {
 public:
  MessageCollector() {
    SetTagMessageHandler([this](const std::string& message) { messages.push_back(message); });
  }
  // The handler holds a pointer to this collector, so it has to be cleared before the collector
  // goes. It is set to null and not back to an earlier handler, so the lifetimes of two collectors
  // must not overlap.
  ~MessageCollector() { SetTagMessageHandler(nullptr); }
  std::vector<std::string> messages;
};

// The position is taken whether the read succeeded or not. The reader is gone once this returns,
// and a temporary `data` soon after, so the tests count on a tag holding its own bytes.
Result<std::unique_ptr<TSWF_TAG>> ReadOne(const Bytes& data, std::size_t* position = nullptr) {
  ByteReader in(data);
  auto tag = TagFactory().ReadTag(in);
  if (position) *position = in.Position();
  return tag;
}

TEST(TagFactoryTest, ShortHeaderWordsGiveCodeAndLength) {
  // The word is 0x0040, or 1 * 64 + 0: code 1 with no body.
  auto show = ReadOne(B({0x40, 0x00}));
  ASSERT_TRUE(show.ok()) << show.message();
  EXPECT_NE(dynamic_cast<TSWF_TAG_ShowFrame*>(show.value().get()), nullptr);
  EXPECT_EQ(show.value()->TagName, "ShowFrame");
  EXPECT_EQ(show.value()->Length, 0);

  auto end = ReadOne(B({0x00, 0x00}));
  ASSERT_TRUE(end.ok());
  EXPECT_NE(dynamic_cast<TSWF_TAG_End*>(end.value().get()), nullptr);
}

TEST(TagFactoryTest, LongHeaderCarriesA32BitLength) {
  Bytes data = B({0xBF, 0x06, 200, 0, 0, 0});  // 0x06BF: tag 26, long form
  data.push_back(0x01);                        // PlaceFlagMove
  data.push_back(0x05);
  data.push_back(0x00);
  // The padding supplies all 200 bytes the header promises, so the refusal comes from reading the
  // PlaceObject2 body and not from running out of data.
  data.resize(6 + 200, 0);
  MessageCollector collector;
  std::size_t position = 0;
  auto tag = ReadOne(data, &position);
  // The body says 3 bytes but the header 200: PlaceObject2 refuses it.
  ASSERT_FALSE(tag.ok());
  EXPECT_EQ(tag.message(), "TagCode: 26; TagName: PlaceObject2; Length: 200: its body cannot be read.");
  EXPECT_EQ(collector.messages, std::vector<std::string>{"Tag: 26 PlaceObject2"});
  EXPECT_EQ(position, 0u);

  TSWF_TAG_ShowFrame header;
  const Bytes short_form = B({0xBE, 0x06});  // tag 26, length 62
  ByteReader in(short_form);
  // With `true` the reader stays where it was. The object is a ShowFrame, yet it takes on the
  // code, length and name of the header it reads: 0x06BE is 26 * 64 + 62.
  ASSERT_TRUE(header.ReadHeader(in, true));
  EXPECT_EQ(header.TagCode, CodeOf(SwfTag::PlaceObject2));
  EXPECT_EQ(header.Length, 62);
  EXPECT_EQ(header.TagName, "PlaceObject2");
  EXPECT_EQ(in.Position(), 0u);
}

TEST(TagFactoryTest, WriteHeaderSwitchesToLongFormAbove62) {
  TSWF_TAG_DUMP tag;
  tag.SetTagCode(CodeOf(SwfTag::DefineShape));
  tag.SetLength(62);
  ByteWriter short_out;
  tag.WriteHeader(short_out);
  EXPECT_EQ(short_out.Data(), B({0xBE, 0x00}));
  // 62 still fits the short word, 2 * 64 + 62 = 0x00BE. 63 is itself the mark of the long form, so
  // it has to go out as 0x00BF followed by the length in four bytes.
  tag.SetLength(63);
  ByteWriter long_out;
  tag.WriteHeader(long_out);
  EXPECT_EQ(long_out.Data(), B({0xBF, 0x00, 63, 0, 0, 0}));
}

TEST(TagFactoryTest, UnregisteredCodesKeepTheirBodyUnchanged) {
  auto shape = ReadOne(B({0x83, 0x00, 1, 2, 3}));  // code 2, length 3
  ASSERT_TRUE(shape.ok());
  auto* dump = dynamic_cast<TSWF_TAG_DUMP*>(shape.value().get());
  ASSERT_NE(dump, nullptr);
  EXPECT_EQ(dump->TagName, "DefineShape");
  EXPECT_EQ(dump->Body, B({1, 2, 3}));

  auto unnamed = ReadOne(B({0x00, 0x04}));  // code 16, length 0
  ASSERT_TRUE(unnamed.ok());
  EXPECT_EQ(unnamed.value()->TagCode, 16);
  EXPECT_EQ(unnamed.value()->TagName, "");
  std::string text;
  // A code without a name is still read; its dump leaves the name blank and, with no bytes to
  // show, has no Data part.
  unnamed.value()->Dump(text);
  EXPECT_EQ(text, "TagCode: 16; TagName: ; Length: 0  [NOT SUPPORTED]\r\n");
}

TEST(TagFactoryTest, GenericDumpWritesRowsOf16Bytes) {
  TSWF_TAG_DUMP tag;
  tag.SetTagCode(CodeOf(SwfTag::DefineShape));
  // 16 bytes fill one row and must not open an empty second one; 17 put a single byte on the next.
  // The leading 0x0F shows that small values keep their zero.
  for (int size : {16, 17}) {
    tag.Body.assign(static_cast<std::size_t>(size), 0xAB);
    tag.Body[0] = 0x0F;
    tag.SetLength(size);
    std::string text;
    tag.Dump(text);
    std::string expected = "TagCode: 2; TagName: DefineShape; Length: " + std::to_string(size) +
                           "  [NOT SUPPORTED]\r\nData:   -----------------------------\r\n      0F ";
    for (int i = 1; i < 16; ++i) expected += "AB ";
    expected += "\r\n";
    if (size == 17) expected += "      AB \r\n";
    EXPECT_EQ(text, expected) << size;
  }
}

TEST(TagFactoryTest, RefusalsRestoreThePositionAndSayWhy) {
  struct Case {
    const char* name;
    Bytes data;
    std::string message;
  };
  // The first two inputs end inside the header, so their message names no tag. The huge length is
  // the largest signed 32-bit number, with no body byte behind it.
  const Case cases[] = {
      {"one byte of header", B({0x40}), "Tag header cannot be read."},
      {"long length cut short", B({0xBF, 0x00, 1, 0}), "Tag header cannot be read."},
      // From the tag header on, the message names the tag as its dump does.
      {"body past the end", B({0x83, 0x00, 1, 2}), "TagCode: 2; TagName: DefineShape; Length: 3: Stream read error."},
      {"huge declared length", B({0xBF, 0x00, 0xFF, 0xFF, 0xFF, 0x7F}),
       "TagCode: 2; TagName: DefineShape; Length: 2147483647: Stream read error."},
      {"ShowFrame with a body", B({0x41, 0x00, 0}), "TagCode: 1; TagName: ShowFrame; Length: 1: Invalid Tag Length."},
      {"SetBackgroundColor of 5", B({0x45, 0x02, 1, 2, 3, 4, 5}),
       "TagCode: 9; TagName: SetBackgroundColor; Length: 5: Invalid Tag Length."},
      {"RemoveObject2 of 0", B({0x00, 0x07}), "TagCode: 28; TagName: RemoveObject2; Length: 0: Invalid tag size."},
      {"RemoveObject of 3", B({0x43, 0x01, 1, 2, 3}),
       "TagCode: 5; TagName: RemoveObject; Length: 3: Invalid tag size."},
  };
  MessageCollector collector;
  for (const Case& c : cases) {
    // Starts at a value other than the expected 0, so the check below cannot pass by default.
    std::size_t position = 99;
    auto tag = ReadOne(c.data, &position);
    EXPECT_FALSE(tag.ok()) << c.name;
    EXPECT_EQ(tag.message(), c.message) << c.name;
    EXPECT_EQ(position, 0u) << c.name;
  }
  EXPECT_TRUE(collector.messages.empty());  // only failed bodies are reported
}

TEST(TagFactoryTest, SuccessfulReadStandsRightAfterTheBody) {
  const Bytes data = B({0x83, 0x00, 1, 2, 3, 0x40, 0x00});
  ByteReader in(data);
  ASSERT_TRUE(TagFactory().ReadTag(in).ok());
  // Two header bytes and three of body; the next read starts at the ShowFrame.
  EXPECT_EQ(in.Position(), 5u);
  ASSERT_TRUE(TagFactory().ReadTag(in).ok());
  EXPECT_TRUE(in.AtEnd());
}

TEST(TagFactoryTest, FirstRegistrationOfACodeWins) {
  TSWF_TAG_Factory factory;
  EXPECT_EQ(factory.Version, 3);
  // Both classes accept an empty body, so the class that comes back tells which registration was
  // used.
  factory.Register(1, [] { return std::unique_ptr<TSWF_TAG>(std::make_unique<TSWF_TAG_End>()); });
  factory.Register(1, [] { return std::unique_ptr<TSWF_TAG>(std::make_unique<TSWF_TAG_ShowFrame>()); });
  EXPECT_EQ(factory.FindClass(2), nullptr);
  const Bytes data = B({0x40, 0x00});
  ByteReader in(data);
  auto tag = factory.ReadTag(in);
  ASSERT_TRUE(tag.ok());
  EXPECT_NE(dynamic_cast<TSWF_TAG_End*>(tag.value().get()), nullptr);
}

}  // namespace
}  // namespace vela
