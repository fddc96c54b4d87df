/*
 * Checks how a source record moves between its fields and its XML attributes, and how a list hands
 * out its records. StoreFields writes fields to attributes and LoadFields reads them back, so a
 * changed field counts only after it is stored. The list lends one shared cursor: each Item call
 * may refill it, and earlier references then show the new record.
 */
#include <gtest/gtest.h>

#include "model/file_item.h"

namespace vela {
namespace {

TEST(SourceRecord, StoringPutsTheRangeInOrder) {
  TFileItem item;
  item.FStartPoint = 5000000;
  item.FEndPoint = 2000000;
  item.StoreFields();
  EXPECT_EQ(item.FStartPoint, 2000000);
  EXPECT_EQ(item.FEndPoint, 5000000);
  EXPECT_EQ(item.ReadText("FStartPoint"), "2000000");
  EXPECT_EQ(item.ReadText("FEndPoint"), "5000000");
}

TEST(SourceRecord, RoundTripAndLoadDefaults) {
  TFileItem item;
  item.FFileName = "clip.avi";
  item.FFileLocation = "/videos/clip.avi";
  // Too large for 32 bits, so a narrower type anywhere on the way would spoil it.
  item.FFileDuration = 12345678901;
  item.FVideoFrameRate = 29.97;
  item.FVideoWidth = 640;
  item.FVideoHeight = 480;
  item.FAudio_KHZ = 44100;
  item.FEndPoint = item.FFileDuration;
  item.StoreFields();
  // A search limited to position 0 tests for a prefix, which also fixes the order of the first
  // attributes.
  EXPECT_EQ(
      item.Node().OuterXml().rfind("<FILE FFILESIZE=\"0\" FFILENAME=\"clip.avi\" FFILEDURATION=\"12345678901\"", 0), 0u)
      << item.Node().OuterXml();

  TFileItem copy;
  copy.LoadFromXml(item.Node().OuterXml());
  copy.LoadFields();
  EXPECT_EQ(copy.FFileLocation, "/videos/clip.avi");
  EXPECT_EQ(copy.FFileDuration, 12345678901);
  EXPECT_DOUBLE_EQ(copy.FVideoFrameRate, 29.97);
  EXPECT_EQ(copy.FEndPoint, 12345678901);

  struct Case {
    const char* xml;
    std::int64_t duration;
  };
  // A missing duration loads as 0 and an unreadable one as 1. Both replace the 99 set before, so
  // nothing stale survives loading.
  for (const Case& c : {Case{"<FILE/>", 0}, Case{"<FILE FFILEDURATION=\"abc\"/>", 1}}) {
    TFileItem loaded;
    loaded.FFileDuration = 99;
    loaded.FStartPoint = 7;
    ASSERT_TRUE(loaded.LoadFromXml(c.xml));
    loaded.LoadFields();
    EXPECT_EQ(loaded.FFileDuration, c.duration) << c.xml;
    EXPECT_EQ(loaded.FStartPoint, 0);
  }
}

TEST(SourceList, TheCursorIsSharedAndWritesLandInTheList) {
  TFileList list;
  for (const char* name : {"a.avi", "b.mpg"}) {
    TFileItem item;
    item.FFileName = name;
    item.StoreFields();
    list.AddChild(item);
  }
  TFileItem& untouched = list.Item(5);
  EXPECT_EQ(untouched.FFileName, "") << "out of range leaves the fresh cursor as it was";

  TFileItem& first = list.Item(0);
  EXPECT_EQ(first.FFileName, "a.avi");
  TFileItem& second = list.Item(1);
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first.FFileName, "b.mpg");
  EXPECT_EQ(list.Item(2).FFileName, "b.mpg") << "Item(Count) keeps the last record";

  list.Item(0).WriteText(kDestFileAttribute, "/out/a.mp4");
  // Moves the cursor away, so the next read must come from the list and not from what the cursor
  // still holds.
  list.Item(1);
  EXPECT_EQ(list.Item(0).ReadText(kDestFileAttribute), "/out/a.mp4");

  TFileItem& cursor = list.Item(0);
  // The end is still 0, so storing swaps the two and gives 0 to 42.
  cursor.FStartPoint = 42;
  cursor.StoreFields();  // through the cursor: lands in the list at once
  list.Item(1);
  EXPECT_EQ(list.Item(0).FStartPoint, 0) << "the range is stored in order";
  EXPECT_EQ(list.Item(0).FEndPoint, 42);

  ASSERT_TRUE(list.Delete(0));
  EXPECT_EQ(list.Cursor().FFileName, "a.avi") << "the cursor keeps a copy of a deleted record";
  EXPECT_EQ(list.Item(0).FFileName, "b.mpg");
}

}  // namespace
}  // namespace vela
