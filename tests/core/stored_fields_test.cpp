/*
 * Checks that a table of member pointers can carry a record's fields into its node and back. Both
 * tests share one record type and one table. The first sends changed values through a node into a
 * second record, while the second loads from a node without attributes to see which fields fall
 * back.
 */
#include <gtest/gtest.h>

#include "core/stored_fields.h"

namespace vela {
namespace {

// One field of each kind a table can hold.
struct Record : TNodeObj {
  Record() { BindNode(CreateElement("RECORD")); }
  std::string text = "t";
  bool flag = true;
  std::uint8_t small = 7;
  std::int32_t number = -5;
  std::int64_t big = 1;
  double rate = 0.5;
};

// Only Small and Big name a third value. It differs from the member's initial one (3 against 7, 9
// against 1), so a fallback cannot be mistaken for an untouched member.
const StoredField<Record> kRecordFields[] = {
    {"Text", &Record::text},     {"Flag", &Record::flag},  {"Small", &Record::small, 3},
    {"Number", &Record::number}, {"Big", &Record::big, 9}, {"Rate", &Record::rate},
};

TEST(StoredFields, WrittenAndReadBackByTheTable) {
  Record written;
  written.text = "name";
  written.flag = false;
  written.small = 200;
  written.number = -2147483647;
  // Too large for 32 bits, so a narrowing on either way would show.
  written.big = 12345678901;
  written.rate = 29.97;
  StoreFieldTable(written, kRecordFields);
  EXPECT_EQ(written.ReadText("Flag"), "0");
  EXPECT_EQ(written.ReadText("Small"), "200");  // a number, not a character

  Record read;
  // The second record takes over the first one's node, so it reads exactly what was stored there.
  read.BindNode(written.Node());
  LoadFieldTable(read, kRecordFields);
  EXPECT_EQ(read.text, "name");
  EXPECT_FALSE(read.flag);
  EXPECT_EQ(read.small, 200);
  EXPECT_EQ(read.number, -2147483647);
  EXPECT_EQ(read.big, 12345678901);
  EXPECT_DOUBLE_EQ(read.rate, 29.97);
}

TEST(StoredFields, MissingAttributesTakeTheFixedFallbackOrKeepTheValue) {
  Record empty;
  LoadFieldTable(empty, kRecordFields);
  EXPECT_EQ(empty.small, 3);  // fixed fallbacks
  EXPECT_EQ(empty.big, 9);
  EXPECT_EQ(empty.text, "t");  // no fallback: the value stays
  EXPECT_TRUE(empty.flag);
  EXPECT_EQ(empty.number, -5);
  EXPECT_DOUBLE_EQ(empty.rate, 0.5);
}

}  // namespace
}  // namespace vela
