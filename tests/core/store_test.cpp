/*
 * Checks how objects keep their fields as attributes and child elements of XML nodes, and how
 * those trees reach files and come back. Sample supplies the store and load hooks, so saving takes
 * fields to attributes to a file, and loading takes the same path backwards. Other tests bind a
 * bare TNodeObj to a fresh element and inspect the text written there; binding has to come first.
 * The list tests add the case where several objects see one element, which must survive moves and
 * deletion.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <regex>
#include <set>

#include "core/base64.h"
#include "core/node_obj.h"
#include "media_tools.h"
#include "temp_dir.h"

namespace vela {
namespace {

// A persistent object with one field of each kind.
class Sample : public TNodeList {
 public:
  // The braces in this name are replaced, so the root element is SAMPLE_1_; the saved text and the
  // XPath queries below depend on that.
  Sample() : TNodeList("Sample{1}") {}
  void StoreFields() override {
    WriteText("FName", name);
    WriteInteger("FCount", count);
    WriteFloat("FRate", rate);
    ++storeCalls;
  }
  // Each field passes its current value as the fallback, but when an attribute is absent only the
  // float keeps it: text becomes empty and the integer 0. Loading an element that holds just FNAME
  // therefore leaves rate alone and sets count to 0.
  void LoadFields() override {
    name = ReadText("FName", name);
    count = ReadInteger("FCount", count);
    rate = ReadFloat("FRate", rate);
    ++loadCalls;
  }
  std::string name = "clip";
  std::int32_t count = 3;
  double rate = 29.97;
  int storeCalls = 0;
  int loadCalls = 0;
};

TEST(StoreNames, AreUpperCasedWithBracesReplaced) {
  EXPECT_EQ(StoreName("FFileName"), "FFILENAME");
  EXPECT_EQ(StoreName("Node{Guid}"), "NODE_GUID_");
  TNodeObj object;
  object.BindNode(CreateElement("PItem"));
  EXPECT_EQ(object.Node().Name(), "PITEM");
  object.WriteText("FFileName", "a.avi");
  EXPECT_EQ(object.ReadText("ffilename"), "a.avi");
  EXPECT_EQ(object.Node().OuterXml(), "<PITEM FFILENAME=\"a.avi\"/>");
}

TEST(StoreValues, ReadersFallBackAsDocumented) {
  TNodeObj object;
  object.BindNode(CreateElement("X"));
  // An absent attribute is not the same as an unreadable one: integers then give 0 and text gives
  // an empty string whatever the caller passed, while floats give the caller's default.
  EXPECT_EQ(object.ReadInteger("Absent", 7), 0);
  EXPECT_EQ(object.ReadInt64("Absent", 7), 0);
  EXPECT_DOUBLE_EQ(object.ReadFloat("Absent", 2.5), 2.5);
  EXPECT_EQ(object.ReadText("Absent", "x"), "");

  object.WriteText("Bad", "abc");
  EXPECT_EQ(object.ReadInteger("Bad", 7), 7);
  EXPECT_EQ(object.ReadInt64("Bad", 7), 7);
  EXPECT_DOUBLE_EQ(object.ReadFloat("Bad", 2.5), 2.5);
  EXPECT_TRUE(object.ReadBool("Bad", true));

  object.WriteText("Padded", "  128");
  EXPECT_EQ(object.ReadInteger("Padded", 7), 128);
  // 99999999999 is above the 32-bit limit of 2147483647, so the narrow reader gives its default
  // instead of a wrapped value, while the 64-bit reader returns it whole.
  object.WriteText("TooBig", "99999999999");
  EXPECT_EQ(object.ReadInteger("TooBig", 7), 7);
  EXPECT_EQ(object.ReadInt64("TooBig", 7), 99999999999);

  object.WriteBool("Flag", true);
  EXPECT_EQ(object.ReadText("Flag"), "1");
  object.WriteInteger("Negative", -1);
  EXPECT_EQ(object.ReadText("Negative"), "-1");

  // An object bound to nothing answers with the caller's defaults and ignores writes.
  TNodeObj unbound;
  unbound.WriteText("A", "b");
  EXPECT_EQ(unbound.ReadInteger("A", 5), 5);
  EXPECT_EQ(unbound.ReadText("A", "d"), "d");
}

// Large values survive only as far as the float text form allows. 1234567890123 has 13 digits and
// comes back exactly; 10000000000000000 has 17, is written as 1E16, and the integer reader rejects
// the exponent and gives the default -1.
TEST(StoreValues, SixtyFourBitValuesGoThroughTheFloatWriter) {
  TNodeObj object;
  object.BindNode(CreateElement("X"));
  object.WriteInt64("Thirteen", 1234567890123);
  EXPECT_EQ(object.ReadText("Thirteen"), "1234567890123");
  EXPECT_EQ(object.ReadInt64("Thirteen", -1), 1234567890123);

  object.WriteInt64("Huge", 10000000000000000);
  EXPECT_EQ(object.ReadText("Huge"), "1E16");
  EXPECT_EQ(object.ReadInt64("Huge", -1), -1);
}

// Numbers carry at most 15 significant digits, without trailing zeros. 123456789012345 still fits
// in plain form, while 1e15 needs a sixteenth digit and switches to an exponent, as does the small
// 0.00001.
TEST(StoreValues, FloatsUseShortGeneralForm) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{29.97, "29.97"},
                        {25.0, "25"},
                        {0.0, "0"},
                        {-1.5, "-1.5"},
                        {0.00001, "1E-5"},
                        {0.000001, "1E-6"},
                        {123456789012345.0, "123456789012345"},
                        {1e15, "1E15"},
                        {1.0 / 3, "0.333333333333333"}};
  TNodeObj object;
  object.BindNode(CreateElement("X"));
  for (const auto& c : cases) {
    object.WriteFloat("V", c.value);
    EXPECT_EQ(object.ReadText("V"), c.text) << c.value;
    EXPECT_NEAR(object.ReadFloat("V", -99), c.value, std::abs(c.value) * 1e-14) << c.text;
  }
}

// Stored numbers use "." even when the user's locale writes ",".
TEST(StoreValues, NumbersIgnoreTheLocaleDecimalComma) {
  test::TempDir locales;
  const std::string command = "localedef -i de_DE -f UTF-8 " + locales.File("de_DE.UTF-8") + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << "localedef could not build de_DE.UTF-8";
  // The C library searches LOCPATH for locales, so it must be set before setlocale asks for the
  // one just built.
  setenv("LOCPATH", locales.path().c_str(), 1);
  // Copied into a string because a later setlocale call may overwrite the buffer it returned.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5") << "the test locale must use a decimal comma";

  test::TempDir dir;
  Sample sample;
  sample.rate = 23.976;
  ASSERT_TRUE(sample.SaveToFile(dir.File("s.xml")));
  const std::string saved = test::ReadFile(dir.File("s.xml"));

  Sample loaded;
  loaded.rate = 0;
  ASSERT_TRUE(loaded.LoadFromFile(dir.File("s.xml")));
  TNodeObj comma;
  comma.BindNode(CreateElement("X"));
  comma.WriteText("V", "2,5");
  const double commaRead = comma.ReadFloat("V", -1);

  std::setlocale(LC_ALL, previous.c_str());
  unsetenv("LOCPATH");
  EXPECT_NE(saved.find("FRATE=\"23.976\""), std::string::npos) << saved;
  EXPECT_DOUBLE_EQ(loaded.rate, 23.976);
  EXPECT_DOUBLE_EQ(commaRead, -1);
}

TEST(Base64, PaddingAndForeignCharacters) {
  struct Case {
    std::string bytes;
    std::string encoded;
  };
  // The last case ends in a zero byte, so its length is given explicitly; a plain literal would
  // stop at 3 bytes. Four bytes make one full group and one single byte, hence two padding signs.
  const Case cases[] = {
      {"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {std::string("\xff\xfe\xfd\x00", 4), "//79AA=="}};
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeBase64(c.bytes), c.encoded);
    const Bytes decoded = DecodeBase64(c.encoded);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.bytes);
  }
  const Bytes skipped = DecodeBase64("TW\r\nF u=*");
  EXPECT_EQ(std::string(skipped.begin(), skipped.end()), "Man");
  EXPECT_TRUE(DecodeBase64("T").empty()) << "a single dangling character yields nothing";
}

TEST(Base64, LargeStreamsRoundTripAcrossEncoderBlocks) {
  // 24584 bytes are 8194 groups of three plus two bytes, so the text has 8195 * 4 = 32780
  // characters and a single padding sign at the very end.
  Bytes data(12288 * 2 + 8);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 131 + 7);
  const std::string encoded = EncodeBase64(data);
  EXPECT_EQ(encoded.size(), (data.size() + 2) / 3 * 4);
  EXPECT_EQ(encoded.find('='), encoded.size() - 1) << "only the last block is padded";
  EXPECT_EQ(DecodeBase64(encoded), data);
}

TEST(StoreStreams, ChildElementsHoldBase64) {
  TNodeObj object;
  object.BindNode(CreateElement("X"));
  // An empty stream is still stored, so reading it gives an empty value, unlike the missing child
  // below, which gives no value.
  ASSERT_TRUE(object.WriteStream("gPicNor", Bytes{}));
  EXPECT_EQ(object.ReadStream("gPicNor").value(), Bytes{});
  ASSERT_TRUE(object.WriteStream("gPicNor", Bytes{1, 2, 3}));
  EXPECT_EQ(object.ReadStream("GPICNOR").value(), (Bytes{1, 2, 3}));
  EXPECT_EQ(object.SelectCount("GPICNOR"), 1u) << "writing again replaces the child in place";
  EXPECT_EQ(object.Node().OuterXml(), "<X><GPICNOR>AQID\r\n</GPICNOR></X>");
  EXPECT_FALSE(object.ReadStream("Missing").has_value());
}

TEST(StoreFiles, SaveWritesTheRootAloneAndLoadReadsItBack) {
  test::TempDir dir;
  Sample sample;
  sample.name = "a & <b>";
  ASSERT_TRUE(sample.SaveToFile(dir.File("s.xml")));
  EXPECT_EQ(sample.FileName(), dir.File("s.xml"));
  const std::string saved = test::ReadFile(dir.File("s.xml"));
  // Searching backwards from position 0 can match only at the start, so this also proves that no
  // XML declaration precedes the root.
  EXPECT_EQ(saved.rfind("<SAMPLE_1_ ", 0), 0u) << saved;
  EXPECT_EQ(saved.find('\n'), std::string::npos) << "no indentation";

  Sample loaded;
  ASSERT_TRUE(loaded.LoadFromFile(dir.File("s.xml")));
  EXPECT_EQ(loaded.name, "a & <b>");
  EXPECT_EQ(loaded.count, 3);
  EXPECT_EQ(loaded.loadCalls, 1);
  loaded.count = 9;
  // Save takes the path remembered by LoadFromFile and stores the fields again first, which is how
  // the changed count reaches the file.
  ASSERT_TRUE(loaded.Save());
  Sample again;
  ASSERT_TRUE(again.LoadFromFile(dir.File("s.xml")));
  EXPECT_EQ(again.count, 9);
}

// Programs side by side save one settings file at once: every save leaves a whole file, and
// nothing of theirs is left beside it.
TEST(StoreFiles, SavesOfOneFileFromSeveralProcessesAtOnceStayWhole) {
  test::TempDir dir;
  const std::string path = dir.File("loc.setting");
  constexpr int kWriters = 4;
  std::vector<pid_t> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Sample sample;
      // Names of 2000, 3000, 4000 and 5000 characters give files of different lengths. A reader
      // may meet another writer's file, so it only asks for at least 2000 characters; the default
      // name of 4 would fail.
      sample.name = std::string(2000 + writer * 1000, static_cast<char>('a' + writer));
      int torn = 0;
      for (int save = 0; save < 200; ++save) {
        if (!sample.SaveToFile(path)) ++torn;
        Sample reader;
        if (!reader.LoadFromFile(path) || reader.name.size() < 2000) ++torn;
      }
      // _exit ends the child at once: it runs no destructors for objects copied from the parent,
      // such as dir, and does not go on into the remaining tests. The exit code carries the
      // result, since a gtest failure recorded in a child would stay there.
      _exit(torn == 0 ? 0 : 1);
    }
    writers.push_back(child);
  }
  for (const pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed or a reader found a torn file";
  }
  EXPECT_EQ(test::EntriesOf(dir), std::vector<std::string>{"loc.setting"});
}

TEST(StoreFiles, FailedLoadsChangeNothing) {
  test::TempDir dir;
  test::WriteFile(dir.File("bad.xml"), "<SAMPLE FNAME=\"x\"");
  test::WriteFile(dir.File("good.xml"), "<SAMPLE FNAME=\"good\"/>");
  for (const std::string& path : {dir.File("missing.xml"), dir.File("bad.xml")}) {
    Sample sample;
    ASSERT_TRUE(sample.LoadFromFile(dir.File("good.xml")));
    const XmlElement before = sample.Node();
    sample.name = "in memory";
    EXPECT_FALSE(sample.LoadFromFile(path));
    EXPECT_EQ(sample.name, "in memory");
    EXPECT_TRUE(sample.Node() == before);
    EXPECT_EQ(sample.FileName(), dir.File("good.xml"));
  }
  // Never loaded or saved: Save has nowhere to write.
  Sample fresh;
  EXPECT_FALSE(fresh.Save());

  Sample fromXml;
  EXPECT_TRUE(fromXml.LoadFromXml("<SAMPLE FNAME=\"xml\"/>"));
  EXPECT_EQ(fromXml.loadCalls, 0) << "loading from text does not read fields";
  EXPECT_EQ(fromXml.ReadText("FName"), "xml");
  EXPECT_FALSE(fromXml.LoadFromXml("<broken"));
  EXPECT_EQ(fromXml.ReadText("FName"), "xml");
  EXPECT_TRUE(fromXml.LoadFromBase64Xml(EncodeBase64(std::string("<Q A=\"1\"/>"))));
  EXPECT_EQ(fromXml.ReadInteger("A", 0), 1);
}

TEST(StoreLists, ItemsAddChildDeleteAndSelection) {
  TNodeList list("PList");
  std::vector<std::unique_ptr<Sample>> items;
  for (const char* name : {"first", "sec'ond", "third"}) {
    auto item = std::make_unique<Sample>();
    item->name = name;
    item->StoreFields();
    EXPECT_EQ(list.AddChild(*item), static_cast<int>(items.size()));
    items.push_back(std::move(item));
  }
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(3), nullptr);
  EXPECT_FALSE(list.Delete(3));
  EXPECT_EQ(list.Items(1)->ReadText("FName"), "sec'ond");

  // The item objects stay bound to their elements inside the list.
  items[2]->WriteText("FName", "renamed");
  EXPECT_EQ(list.Items(2)->ReadText("FName"), "renamed");

  // User text travels as an XPath variable, never pasted into the query.
  const XmlElement found = list.SelectNode("SAMPLE_1_[@FNAME=$name]", 0, {{"name", "sec'ond"}});
  // The apostrophe in the name would close a quoted XPath literal; as a variable it needs no
  // escaping.
  ASSERT_TRUE(found);
  EXPECT_EQ(std::string(found.node.attribute("FNAME").value()), "sec'ond");
  EXPECT_EQ(list.SelectCount("SAMPLE_1_"), 3u);
  // Index 3 is past the three matches and gives an empty element; a malformed expression counts as
  // no match.
  EXPECT_FALSE(list.SelectNode("SAMPLE_1_", 3));
  EXPECT_EQ(list.SelectCount("][ not xpath"), 0u);

  // An object bound to a deleted element keeps a detached copy instead of a dangling node.
  auto held = list.Items(0);
  ASSERT_TRUE(list.Delete(0));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(held->ReadText("FName"), "first");
  held->WriteText("FName", "still usable");
  // Writing to the held copy leaves the list alone, where index 0 is now the former second item.
  EXPECT_EQ(list.Items(0)->ReadText("FName"), "sec'ond");

  list.ClearChildren();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(items[1]->ReadText("FName"), "sec'ond");
}

TEST(StoreLists, MovingAnElementBetweenTreesTakesItsObjectsAlong) {
  TNodeList first("A");
  TNodeList second("B");
  Sample item;
  item.StoreFields();
  first.AddChild(item);
  TNodeObj child;
  child.BindNode(item.Node());
  EXPECT_EQ(second.AddChild(item), 0);
  EXPECT_EQ(first.Count(), 0);
  item.WriteText("FName", "moved");
  EXPECT_EQ(second.Items(0)->ReadText("FName"), "moved");
  EXPECT_EQ(child.ReadText("FName"), "moved") << "every object bound to the element follows it";

  TNodeObj assigned;
  // With false the element is shared, not copied, so writes through one object are seen by the
  // other.
  assigned.AssignNode(item, false);
  assigned.WriteText("FName", "shared");
  EXPECT_EQ(item.ReadText("FName"), "shared");
}

TEST(Guids, AreBracedUpperCaseAndUnique) {
  // The fixed 4 and the choice of 8, 9, A or B are the version and variant marks of a random UUID.
  // The 38 characters are 32 digits, 4 hyphens and 2 braces.
  const std::regex form(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string guid = TNodeObj::NewGuid();
    ASSERT_EQ(guid.size(), 38u);
    ASSERT_TRUE(std::regex_match(guid, form)) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 200u);
  TNodeObj object;
  object.BindNode(CreateElement("X"));
  object.SetNodeGuid("{A}");
  EXPECT_EQ(object.Node().OuterXml(), "<X NODEGUID=\"{A}\"/>");
}

}  // namespace
}  // namespace vela
