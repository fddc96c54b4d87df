/*
 * Runs action bytes through the readers for DoAction, DoInitAction, single actions and clip
 * actions, then checks the decoded fields, the dump text or the bytes written back. ReadActionTag
 * creates a tag with the body's length and reads the whole body, while ReadAction takes one action
 * through ActionFactory and can report the bytes it used. Failure shows in several ways: ReadBody
 * returns false or throws SwfError, ReadAction gives null, and the clip reader gives -1. The clip
 * types need SetVersion before Read, because the version sets how wide their flags are.
 */
#include "flash/format/actions.h"

#include <gtest/gtest.h>

#include "flash/format/action_tags.h"
#include "flash/format/clip_actions.h"
#include "flash/format/swf_error.h"
#include "test_util.h"

namespace vela {
namespace {

using test::B;
using test::Dumped;

// Reads a DoAction (or DoInitAction) body the way the tag factory hands it over.
template <typename Tag = TSWF_TAG_DoAction>
std::pair<bool, std::unique_ptr<Tag>> ReadActionTag(const Bytes& body) {
  auto tag = std::make_unique<Tag>();
  // ReadBody compares this length with the bytes it consumes, so the helper has to pass the body's
  // own size.
  EXPECT_TRUE(tag->Create(static_cast<std::int32_t>(body.size()), 6).ok());
  ByteReader in(body);
  const bool ok = tag->ReadBody(in);
  return {ok, std::move(tag)};
}

std::unique_ptr<TSWF_ActionRecord> ReadAction(const Bytes& data, std::int32_t* count = nullptr) {
  ByteReader in(data);
  std::int32_t read = -5;
  auto action = ActionFactory().ReadAction(in, read);
  if (count) *count = read;
  return action;
}

TEST(ActionsTest, DoActionReadsUntilTheEndByte) {
  auto [stop_ok, stop] = ReadActionTag(B({0x07, 0x00}));
  EXPECT_TRUE(stop_ok);
  ASSERT_EQ(stop->Actions.size(), 1u);
  EXPECT_EQ(stop->Actions[0]->ActionName, "Stop");

  // Codes from 0x80 up carry a two-byte length, low byte first, and a payload: 02 00 announces the
  // frame 05 00. The dump's length of 6 is 1 + 2 + 2 for the action and 1 for the end byte.
  auto [goto_ok, go] = ReadActionTag(B({0x81, 0x02, 0x00, 0x05, 0x00, 0x00}));
  EXPECT_TRUE(goto_ok);
  ASSERT_EQ(go->Actions.size(), 1u);
  auto* frame = dynamic_cast<TSWF_Action_GotoFrame*>(go->Actions[0].get());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Frame, 5);
  std::string text;
  go->Dump(text);
  EXPECT_EQ(text,
            "TagCode: 12; TagName: DoAction; Length: 6\r\n"
            "        Action Data(1): \r\n"
            "          GotoFrame(5)\r\n");
}

TEST(ActionsTest, DoActionWithoutEndByteIsAcceptedAsPlayersDo) {
  auto [stop_ok, stop] = ReadActionTag(B({0x07}));
  EXPECT_TRUE(stop_ok);
  ASSERT_EQ(stop->Actions.size(), 1u);
  auto [empty_ok, empty] = ReadActionTag(B({}));
  EXPECT_TRUE(empty_ok);
  EXPECT_TRUE(empty->Actions.empty());
  EXPECT_TRUE(ReadActionTag<TSWF_TAG_DoInitAction>(B({0x09, 0x00})).first);
}

TEST(ActionsTest, DoActionWhoseLengthDisagreesIsRefused) {
  // One byte more than the actions and the end byte.
  EXPECT_FALSE(ReadActionTag(B({0x07, 0x00, 0x00})).first);
  // A body longer than the header's length: the factory cuts the body, so the same.
  auto tag = std::make_unique<TSWF_TAG_DoAction>();
  ASSERT_TRUE(tag->Create(1, 6).ok());
  const Bytes two = B({0x07, 0x00});
  ByteReader in(two);
  EXPECT_FALSE(tag->ReadBody(in));
}

TEST(ActionsTest, DoInitActionReadsItsSpriteFirst) {
  auto [ok, init] = ReadActionTag<TSWF_TAG_DoInitAction>(B({0x09, 0x00, 0x06, 0x00}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(init->SpriteID, 9);
  std::string text;
  init->Dump(text);
  EXPECT_EQ(text,
            "TagCode: 59; TagName: DoInitAction; Length: 4\r\n"
            "        SpriteID: 9\r\n"
            "        Action Data(1): \r\n"
            "          Play\r\n");
  EXPECT_FALSE(ReadActionTag<TSWF_TAG_DoInitAction>(B({0x09})).first);
}

// The tag's length of 4 agrees with its body; it is the push that announces 9 payload bytes with 1
// left. That raises SwfError, where a wrong tag length makes ReadBody return false.
TEST(ActionsTest, PayloadRunningPastTheBodyRaisesAReadError) {
  TSWF_TAG_DoAction tag;
  ASSERT_TRUE(tag.Create(4, 6).ok());
  const Bytes body = B({0x96, 0x09, 0x00, 0x00});
  ByteReader in(body);
  EXPECT_THROW(tag.ReadBody(in), SwfError);
}

TEST(ActionsTest, LongActionWithEmptyPayloadCountsThreeBytes) {
  std::int32_t count = 0;
  auto action = ReadAction(B({0x88, 0x00, 0x00}), &count);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(action->Payload.empty());
  EXPECT_EQ(action->ActionName, "ConstantPool");

  auto missing = ReadAction(B({0x88, 0x00}));  // length cut short
  EXPECT_EQ(missing, nullptr);
}

TEST(ActionsTest, PushDecodesTypedValues) {
  // The 9 payload bytes are type 0 with ab and its end byte (4), then type 7 with a four-byte
  // integer (5).
  auto action = ReadAction(B({0x96, 0x09, 0x00, 0x00, 0x61, 0x62, 0x00, 0x07, 0x01, 0x00, 0x00, 0x00}));
  auto* push = dynamic_cast<TSWF_Action_Push*>(action.get());
  ASSERT_NE(push, nullptr);
  ASSERT_EQ(push->Values.size(), 2u);
  EXPECT_EQ(push->Values[0].String, "ab");
  EXPECT_EQ(push->Values[1].Integer, 1);
  EXPECT_EQ(Dumped(*push, "  "), "  Push(String: \"ab\")\r\n  Push(Int: 1)");

  // Null and undefined are values without data; a string is kept whole.
  Bytes data = B({0x96, 157, 0x00, 0x02, 0x03, 0x00});
  // The length 157 is 2 for null and undefined, 1 + 150 + 1 for the string, 2 for the boolean and
  // 1 for the last undefined.
  data.insert(data.end(), 150, 'x');
  data.insert(data.end(), {0, 0x05, 0x01, 0x03});
  auto values = ReadAction(data);
  push = dynamic_cast<TSWF_Action_Push*>(values.get());
  ASSERT_NE(push, nullptr);
  ASSERT_EQ(push->Values.size(), 5u);
  EXPECT_EQ(push->Values[2].String, std::string(150, 'x'));
  EXPECT_EQ(Dumped(*push), "Push(Null)\r\nPush(Undefined)\r\nPush(String: \"" + std::string(150, 'x') +
                               "\")\r\nPush(Boolean: 1)\r\nPush(Undefined)");

  // Doubles are two 32-bit words, high word first: 1.5 is 3FF80000 00000000.
  auto number = ReadAction(B({0x96, 0x09, 0x00, 0x06, 0x00, 0x00, 0xF8, 0x3F, 0, 0, 0, 0}));
  EXPECT_EQ(Dumped(*number), "Push(Double: 1.50)");
}

// Action blocks as compilers write them, and damaged ones: written back, every block gives the
// bytes it was read from.
TEST(ActionsTest, ActionBlocksWriteBackToTheirOwnBytes) {
  const std::string longText(300, 'w');
  Bytes longPush = B({0x96, 0x2E, 0x01, 0x00});  // 302 bytes: type, text, end
  longPush.insert(longPush.end(), longText.begin(), longText.end());
  longPush.push_back(0);
  // The damage in the last block stays inside the payloads while the action lengths hold, so the
  // reader finds the next action and ReadBody succeeds. The odd bytes have to be kept, since the
  // decoded fields alone could not give them back.
  const Bytes blocks[] = {
      // var a = null; var b = undefined; trace(a == b);
      B({0x88, 0x06, 0x00, 0x02, 0x00, 'a',  0,    'b',  0,    0x96, 0x03, 0x00, 0x08, 0x00, 0x02, 0x3C, 0x96, 0x03,
         0x00, 0x08, 0x01, 0x03, 0x3C, 0x96, 0x04, 0x00, 0x08, 0x00, 0x08, 0x01, 0x1C, 0x4C, 0x49, 0x26, 0x00}),
      // a text longer than a dump line, then getURL(text, "_blank")
      [&] {
        Bytes b = longPush;
        b.insert(b.end(), {0x96, 0x08, 0x00, 0x00, '_', 'b', 'l', 'a', 'n', 'k', 0, 0x9A, 0x01, 0x00, 0x00, 0x00});
        return b;
      }(),
      // a function with registers, calls with every push type, a jump back
      B({0x8E, 0x0C, 0x00, 'f',  0,    0x01, 0x00, 0x02, 0x2A, 0x00, 0x01, 'x',  0,    0x06,
         0x00, 0x96, 0x02, 0x00, 0x04, 0x01, 0x3E, 0x96, 0x19, 0x00, 0x01, 0x00, 0x00, 0xC0,
         0x3F, 0x06, 0,    0,    0xF8, 0x3F, 0,    0,    0,    0,    0x07, 0xFF, 0xFF, 0xFF,
         0xFF, 0x09, 0x10, 0x27, 0x05, 0x00, 0x03, 0x3D, 0x99, 0x02, 0x00, 0xF0, 0xFF, 0x00}),
      // damaged: a push of an unknown type, an unterminated string, a goto with one byte, a
      // GetURL without its target, arguments with bytes after them
      B({0x96, 0x03, 0x00, 0x0B, 0x01, 0x02, 0x96, 0x02, 0x00, 0x00, 'z',  0x81, 0x01, 0x00, 0x05,
         0x83, 0x02, 0x00, 'u',  0,    0x8D, 0x02, 0x00, 0x03, 0x04, 0x9F, 0x01, 0x00, 0x03, 0x00}),
  };
  for (const Bytes& body : blocks) {
    auto [ok, tag] = ReadActionTag(body);
    ASSERT_TRUE(ok);
    ByteWriter out;
    ASSERT_TRUE(tag->WriteBody(out));
    EXPECT_EQ(out.Data(), body) << Dumped(*tag->Actions.front());
  }
}

TEST(ActionsTest, ChangedArgumentsAreWrittenFromTheirFields) {
  auto [ok, tag] = ReadActionTag(B({0x81, 0x01, 0x00, 0x05, 0x96, 0x02, 0x00, 0x0B, 0x01, 0x00}));
  ASSERT_TRUE(ok);
  dynamic_cast<TSWF_Action_GotoFrame&>(*tag->Actions[0]).Frame = 9;
  auto& push = dynamic_cast<TSWF_Action_Push&>(*tag->Actions[1]);
  push.Values.push_back(TSWF_PushValue{TSWF_PushValue::kNull, "", 0, 0});
  ByteWriter out;
  ASSERT_TRUE(tag->WriteBody(out));
  // Both payloads began damaged: one byte for a two-byte frame, and an unknown push type. After
  // the change the writer drops those bytes and works out the lengths again, 1 to 2 for the goto
  // and 2 to 1 for the push, which now holds just the null, type 02.
  EXPECT_EQ(out.Data(), B({0x81, 0x02, 0x00, 0x09, 0x00, 0x96, 0x01, 0x00, 0x02, 0x00}));
}

TEST(ActionsTest, ArgumentDumps) {
  struct Case {
    Bytes data;
    std::string dump;
  };
  // Jump offsets are signed, so FE FF is -2. In 0xC2 (11000010) the low two bits give the method 2
  // and the top two bits the two load flags. In the 0x9F cases bit 0 is the play flag and bit 1
  // says that a two-byte scene bias follows. The last case is a code without a name: it still
  // gives an action, whose dump is empty.
  const Case cases[] = {
      {B({0x99, 0x02, 0x00, 0xFE, 0xFF}), "Jump to (-2)"},
      {B({0x9D, 0x02, 0x00, 0x10, 0x00}), "If True JumpTo (16)"},
      {B({0x83, 0x04, 0x00, 'u', 0, 't', 0}), "GetURL(\"u\", \"t\")"},
      {B({0x8A, 0x03, 0x00, 0x02, 0x00, 0x01}), "WaitForFrame(2, 1)"},
      {B({0x8D, 0x01, 0x00, 0x03}), "WaitForFrame2(3)"},
      {B({0x8B, 0x02, 0x00, 'a', 0}), "SetTarget(\"a\")"},
      {B({0x8C, 0x02, 0x00, 'b', 0}), "GoToLabel(\"b\")"},
      {B({0x9A, 0x01, 0x00, 0xC2}), "GetURL2 (SendVarsMethod: 2, LoadTarget: 1, LoadVariables: 1)"},
      {B({0x9F, 0x01, 0x00, 0x01}), "GotoGrame2 (SceneBiasFlag: 0, PlayFlag: 1)"},
      {B({0x9F, 0x03, 0x00, 0x02, 0x07, 0x00}), "GotoGrame2 (SceneBiasFlag: 1, PlayFlag: 0, SceneBias: 7)"},
      {B({0x81, 0x01, 0x00, 0x05}), "GotoFrame(0)"},  // payload too short: field unchanged
      {B({0x3F}), "Modulo"},
      {B({0x01}), ""},
  };
  for (const Case& c : cases) {
    auto action = ReadAction(c.data);
    ASSERT_NE(action, nullptr) << c.dump;
    EXPECT_EQ(Dumped(*action), c.dump);
  }
}

TEST(ActionsTest, ClipEventFlagsGrowFromVersion6) {
  TSWF_ClipEventFlags flags;
  flags.SetVersion(5);
  const Bytes two = B({0x01, 0x80});  // Load, DragOver
  ByteReader in(two);
  EXPECT_EQ(flags.Read(in), 2);
  EXPECT_TRUE(flags.ClipEventLoad);
  EXPECT_TRUE(flags.ClipEventDragOver);
  EXPECT_FALSE(flags.ClipEventKeyUp);

  flags.SetVersion(6);
  const Bytes four = B({0x00, 0x00, 0x02, 0x00});  // KeyPress
  ByteReader in6(four);
  EXPECT_EQ(flags.Read(in6), 4);
  EXPECT_TRUE(flags.ClipEventKeyPress);
  const std::string dump = Dumped(flags, "#");
  EXPECT_NE(dump.find("#ClipEventKeyPress       : 1\r\n"), std::string::npos);
  EXPECT_NE(dump.find("#Reserved[8 Bits]        : 0\r\n"), std::string::npos);
}

TEST(ActionsTest, ClipActionsEndWithAFlagOfTheVersionsWidth) {
  // Reserved, all-event flags, one record (Load: one Stop and an end action), end flag.
  const Bytes v5 = B({0, 0, 0x01, 0x00, 0x01, 0x00, 2, 0, 0, 0, 0x07, 0x00, 0, 0});
  // The 14 bytes are 2 reserved, 2 of all-event flags, 2 of record flags, 4 of size, 2 of actions
  // and 2 of end flag.
  TSWF_ClipActions clip5;
  clip5.SetVersion(5);
  ByteReader in5(v5);
  EXPECT_EQ(clip5.Read(in5), static_cast<std::int32_t>(v5.size()));
  ASSERT_EQ(clip5.ClipActionRecords.size(), 1u);
  // A clip record keeps its end action in the list, so Stop and the end make 2; DoAction lists
  // Stop alone.
  EXPECT_EQ(clip5.ClipActionRecords[0]->Actions.size(), 2u);

  // With four-byte flags the same layout takes 2 + 4 + 4 + 4 + 1 + 4 = 19 bytes. The record's size
  // is 1, so it holds Stop with no end action.
  const Bytes v6 = B({0, 0, 0x01, 0x00, 0, 0, 0x01, 0x00, 0, 0, 1, 0, 0, 0, 0x07, 0, 0, 0, 0});
  TSWF_ClipActions clip6;
  clip6.SetVersion(6);
  ByteReader in6(v6);
  EXPECT_EQ(clip6.Read(in6), static_cast<std::int32_t>(v6.size()));

  // A version-6 list whose end flag has only 2 bytes before the data ends.
  const Bytes cut(v6.begin(), v6.end() - 2);
  TSWF_ClipActions clip_cut;
  clip_cut.SetVersion(6);
  ByteReader in_cut(cut);
  // Two zero bytes would end a version 5 list, but here the flag needs four, so the whole read
  // fails.
  EXPECT_EQ(clip_cut.Read(in_cut), -1);
}

TEST(ActionsTest, RecordWithOnlyReservedEventBitsWritesBackAsARecord) {
  // One record whose event flags have only a reserved bit set, then the end flag.
  const Bytes v6 = B({0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0x07, 0, 0, 0, 0});
  TSWF_ClipActions clip;
  clip.SetVersion(6);
  ByteReader in(v6);
  ASSERT_EQ(clip.Read(in), static_cast<std::int32_t>(v6.size()));
  ASSERT_EQ(clip.ClipActionRecords.size(), 1u);
  // The end flag is told from a record by all four bytes being zero. This record's flags are 00 00
  // 00 02 with no named event set, so a test of the named events alone would take it for the end
  // of the list, and a writer that used only those would lose the bit.
  EXPECT_EQ(test::Written(clip), v6);
}

TEST(ActionsTest, KeyPressRecordCountsItsKeyCode) {
  const Bytes data = B({0, 0, 0x02, 0, 1, 0, 0, 0, 65});
  TSWF_ClipActionRecord record;
  record.SetVersion(6);
  ByteReader in(data);
  // Four bytes of flags, four of size and the key code make 9. The size of 1 covers the key code
  // itself, so nothing is left for actions.
  EXPECT_EQ(record.Read(in), 9);
  EXPECT_EQ(record.KeyCode, 65);
  EXPECT_TRUE(record.Actions.empty());
  const std::string dump = Dumped(record, "  ");
  EXPECT_NE(dump.find("  ActionRecordSize : 1\r\n  KeyCode          : 65\r\n  Actions :\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vela
