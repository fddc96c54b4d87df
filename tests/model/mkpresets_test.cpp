// The preset table tool: a good table becomes a preset list; a bad one names its line.
#include <gtest/gtest.h>

#include "preset_table.h"

namespace vela {
namespace {

// Feeds preset tables as text to ParsePresetTable and checks what comes back: a filled
// TProFileList for good tables, an error message for bad ones. Good tables go on through
// FillPresetList, so the checks read the finished settings and presets, not the parsed form. The
// tests share this block of settings, which is 17 lines long. The mistake cases put lines before
// or after it and expect line numbers counted from that length, so adding or removing a line here
// shifts the expected 17, 18 and 19.
const std::string kSettings =
    "player: Phone\n"
    "icon: 3gp\n"
    "hint: Convert for phones\n"
    "output folder: Phone\n"
    "thumbnails: no\n"
    "transfer offer: yes\n"
    "kind: 0\n"
    "extension: .3gp\n"
    "format: 3gp\n"
    "output formats: 3gp\n"
    "video codecs: h263, mpeg4\n"
    "frame sizes: 128x96, 176x144\n"
    "frame rates: 10.00, 15.00\n"
    "video bit rates: 64, 128\n"
    "audio codecs: aac\n"
    "audio bit rates: 16, 32\n"
    "sample rates: 8000, 22050\n";

// Also covers what the parser passes over: the "#" line at the top and the blank line before the
// first preset. The columns of a preset are name, video codec, frame size, frame rate, video bit
// rate, audio codec, channels, sample rate and audio bit rate.
TEST(PresetTable, BecomesTheTypesSettingsAndBuiltInPresets) {
  const auto table = ParsePresetTable("# phones\n" + kSettings + "video profiles: mpeg4 simple 3\n" +
                                      "\npreset: Small | h263 | 128x96 | 10.00 | 64 | aac | 1 | 8000 | 16\n"
                                      "preset: Better | mpeg4 | 176x144 | 15.00 | 128 | aac | 2 | 22050 | 32\n");
  // Streams the parser's message, so a table refused by accident tells which line it stumbled on.
  // The value must not be used before this check has passed.
  ASSERT_TRUE(table) << table.message();
  TProFileList list;
  FillPresetList(table.value(), list);
  const auto settings = list.Settings();
  EXPECT_EQ(settings->FileExt(), ".3gp");
  EXPECT_EQ(settings->FileFormat(), "3gp");
  EXPECT_EQ(settings->Player(), "Phone");
  EXPECT_EQ(settings->OutputFolder(), "Phone");
  EXPECT_FALSE(settings->MakesThumbnails());
  EXPECT_TRUE(settings->OffersTransfer());
  EXPECT_EQ(settings->VideoSizes(), (TextList{"128x96", "176x144"}));
  ASSERT_TRUE(settings->ProfileFor("mpeg4"));
  EXPECT_EQ(settings->ProfileFor("mpeg4")->profile, "simple");
  EXPECT_EQ(settings->ProfileFor("mpeg4")->level, "3");
  // No profile line names h263, so the lookup comes back empty instead of handing out the mpeg4
  // entry.
  EXPECT_FALSE(settings->ProfileFor("h263")) << "the encoder's own";
  ASSERT_EQ(list.Count(), 2);
  const auto better = list.Item(1);
  EXPECT_EQ(better->FProfileName, "Better");
  EXPECT_EQ(better->FVideoFormat, "mpeg4");
  EXPECT_EQ(better->FVideoQ, 128);
  EXPECT_EQ(better->FChannel, 2);
  EXPECT_EQ(better->FAudioFR, "22050");
  EXPECT_EQ(better->FAudioQ, "32");
  EXPECT_EQ(better->FOutType, "3gp");
  // Presets that come from a table are built in, so the user cannot delete them.
  EXPECT_FALSE(better->FCanDel);
}

// What a type tells about its players, and presets that spend their bits otherwise or crop.
TEST(PresetTable, PlayerLimitsAndPresetModes) {
  std::string settings = kSettings;
  // The count 25 is the length of the text searched for, 14 characters of key and 11 of codecs.
  // Swapping mpeg4 for h264 is needed because the quality modes below are accepted for H.264
  // presets alone.
  settings.replace(settings.find("video codecs: h263, mpeg4"), 25, "video codecs: h263, h264");
  const auto table = ParsePresetTable(settings +
                                      "peak rates: h263 176x144 128 128, h264 176x144 256 512\n"
                                      "colours: bt601\nsubtitles: burn\nfixed sizes: yes\n"
                                      "preset: Plain | h263 | 128x96 | 10.00 | 64 | aac | 1 | 8000 | 16\n"
                                      "preset: Quality | h264 | 176x144 | 15.00 | 128 | aac | 1 | 8000 | 16 | crf 21\n"
                                      "preset: Passes | h264 | 176x144 | 15.00 | 128 | aac | 1 | 8000 | 16 | 2pass | "
                                      "crop\n");
  ASSERT_TRUE(table) << table.message();
  TProFileList list;
  FillPresetList(table.value(), list);
  const auto type = list.Settings();
  EXPECT_EQ(type->Colours(), "bt601");
  EXPECT_EQ(type->SubtitleWay(), "burn");
  EXPECT_TRUE(type->FixedFrameSizes());
  // A peak line holds codec, largest frame, kbit per second and buffer in kbit, so "h264 176x144
  // 256 512" gives 256 and 512 here. The h263 line has the same frame size and must not be picked.
  const auto peak = FindVideoPeak(type->VideoPeaks(), "h264", 176, 144);
  ASSERT_TRUE(peak);
  EXPECT_EQ(peak->kbps, 256);
  EXPECT_EQ(peak->bufferKbit, 512);
  EXPECT_FALSE(FindVideoPeak(type->VideoPeaks(), "h264", 352, 288)) << "no line holds the larger frame";
  // The optional columns after the ninth may be a mode, or a mode followed by "crop"; without them
  // a preset keeps its plain bit rate.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Item(0)->FVideoMode, "") << "the bit rate, as presets were before";
  EXPECT_EQ(list.Item(1)->FVideoMode, "crf");
  EXPECT_EQ(list.Item(1)->FVideoQuality, 21);
  EXPECT_FALSE(list.Item(1)->FAutoCrop);
  EXPECT_EQ(list.Item(2)->FVideoMode, "2pass");
  EXPECT_TRUE(list.Item(2)->FAutoCrop);
}

TEST(PresetTable, MistakesAreReportedWithTheirLine) {
  const std::string good = "preset: Small | h263 | 128x96 | 10.00 | 64 | aac | 1 | 8000 | 16\n";
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"size not offered", kSettings + "preset: A | h263 | 352x288 | 10.00 | 64 | aac | 1 | 8000 | 16\n",
       "line 18: frame size \"352x288\""},
      {"codec not offered", kSettings + "preset: A | h264 | 128x96 | 10.00 | 64 | aac | 1 | 8000 | 16\n",
       "line 18: video codec \"h264\""},
      {"bit rate not offered", kSettings + "preset: A | h263 | 128x96 | 10.00 | 96 | aac | 1 | 8000 | 16\n",
       "line 18: video bit rate \"96\""},
      {"missing column", kSettings + "preset: A | h263 | 128x96 | 10.00 | 64 | aac | 1 | 8000\n",
       "line 18: a preset needs 9 to 11"},
      {"three channels", kSettings + "preset: A | h263 | 128x96 | 10.00 | 64 | aac | 3 | 8000 | 16\n",
       "line 18: channels"},
      {"same name twice", kSettings + good + good, "line 19: preset \"Small\" twice"},
      {"preset before settings", good + kSettings, "line 1: presets must follow"},
      {"unknown key", "colour: red\n" + kSettings + good, "line 1: unknown key \"colour\""},
      {"key twice", kSettings + "kind: 1\n" + good, "line 18: \"kind\" given twice"},
      {"no presets", kSettings, "no preset"},
      {"a setting of the type left out", kSettings.substr(kSettings.find('\n') + 1) + good,
       "line 17: presets must follow every setting of the type; \"player\" is missing"},
      {"a switch neither yes nor no", "thumbnails: maybe\n" + kSettings + good, "line 1: \"thumbnails\" is yes or no"},
      {"a name without a value", "player:\n" + kSettings + good, "line 1: \"player\" needs a value"},
      {"profile of a codec not offered", kSettings + "video profiles: h264 main 3.0\n" + good,
       "line 18: video codec \"h264\" is not among"},
      {"profile without a name", kSettings + "video profiles: mpeg4\n" + good, "line 18: a video profile is"},
      {"peak rate without its buffer", kSettings + "peak rates: h263 176x144 128\n" + good, "line 18: a peak rate is"},
      {"unknown colours", kSettings + "colours: sepia\n" + good, "line 18: \"colours\" cannot be \"sepia\""},
      {"quality out of range", kSettings + "preset: A | h263 | 128x96 | 10.00 | 64 | aac | 1 | 8000 | 16 | crf 60\n",
       "line 18: the bit rate column is"},
      {"quality for MPEG-4", kSettings + "preset: A | mpeg4 | 128x96 | 10.00 | 64 | aac | 1 | 8000 | 16 | 2pass\n",
       "line 18: only H.264 presets have \"2pass\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto table = ParsePresetTable(c.text);
    ASSERT_FALSE(table);
    // Looks for a part of the message, so the wording after the line number and the cause may grow
    // without breaking the test.
    EXPECT_NE(table.message().find(c.message), std::string::npos) << table.message();
  }
}

}  // namespace
}  // namespace vela
