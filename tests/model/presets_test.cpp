// Output-type settings, presets, the run's letterbox and option groups, and the preset rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "core/app_folders.h"
#include "model/local_settings.h"
#include "model/output_folder.h"
#include "model/output_type_presets.h"
#include "model/output_type_settings.h"
#include "model/output_types.h"
#include "model/preset.h"
#include "model/preset_choices.h"
#include "model/profile_out.h"
#include "temp_dir.h"

namespace vela {
namespace {

// ---- Output-type settings -----------------------------------------------------------------

TEST(OutputTypeSettings, MissingOrUnreadableItemsGiveBuiltInDefaults) {
  // Four ways for the ITEMS attribute to be of no use. They must end in the same defaults, because
  // a preset file with damaged settings still has to give the page something to offer.
  const struct {
    const char* name;
    const char* items;  // nullptr: no attribute at all
  } cases[] = {
      {"no attribute", nullptr},
      {"empty", ""},
      {"not Base64 XML", "!!!!"},
      {"Base64 of broken XML", "PFBSRUlURU0="},  // "<PREITEM"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TProFileList list;
    // Skipping the write keeps a missing attribute apart from an empty one, which is a case of its
    // own.
    if (c.items) list.WriteText("ITEMS", c.items);
    const auto settings = list.Settings();
    // Numbers and plain texts fall back to 0 and empty, while the lists fall back to filled ones,
    // so the choices are not left without entries.
    EXPECT_EQ(settings->OutType(), 0);
    EXPECT_EQ(settings->FileExt(), "");
    EXPECT_EQ(settings->FileFormat(), "");
    EXPECT_EQ(settings->VideoFormats(), (TextList{"mpeg4", "xvid"}));
    const TextList sizes = settings->VideoSizes();
    // Stops here when the size is wrong, since front() and back() on an empty list are undefined.
    ASSERT_EQ(sizes.size(), 9u);
    EXPECT_EQ(sizes.front(), "160x120");
    EXPECT_EQ(sizes.back(), "720x320");
    EXPECT_EQ(settings->VideoFrameRates(), (TextList{"14.985", "23.97", "25.00", "29.97"}));
    EXPECT_EQ(settings->VideoBitrates(), (TextList{"200"}));
    EXPECT_EQ(settings->AudioFormats(), (TextList{"aac"}));
    EXPECT_EQ(settings->AudioBitrates().size(), 16u);
    EXPECT_EQ(settings->AudioSampleRates(), (TextList{"8000", "12000", "24000", "36000", "44100", "48000"}));
    EXPECT_EQ(settings->OutputFormats(), (TextList{"mp4"}));
  }
}

// The fallback works list by list: the empty audio codec list and the frame sizes never set read
// as defaults, while the lists beside them keep their own values.
TEST(OutputTypeSettings, SurviveThePresetFileAndFallBackPerEmptyList) {
  test::TempDir folder;
  const std::string path = folder.Folder() + "type9.pre";
  {
    // This block ends before the file is loaded again, so the second half can know the values from
    // the file alone.
    TMp4SettingObj settings;
    settings.SetOutType(3);
    settings.SetFileExt(".3gp");
    settings.SetFileFormat("3gp");
    settings.SetVideoFormats({"h263", "mpeg4"});
    settings.SetAudioSampleRates({"8000", "22050"});
    settings.SetAudioFormats({});  // an empty list reads as the default
    TProFileList list;
    list.SetSettings(settings);
    ASSERT_TRUE(list.SaveToFile(path));
  }
  TProFileList list;
  ASSERT_TRUE(list.LoadFromFile(path));
  const auto settings = list.Settings();
  EXPECT_EQ(settings->OutType(), 3);
  EXPECT_EQ(settings->FileExt(), ".3gp");
  EXPECT_EQ(settings->FileFormat(), "3gp");
  EXPECT_EQ(settings->VideoFormats(), (TextList{"h263", "mpeg4"}));
  EXPECT_EQ(settings->AudioSampleRates(), (TextList{"8000", "22050"}));
  EXPECT_EQ(settings->AudioFormats(), (TextList{"aac"}));
  EXPECT_EQ(settings->VideoSizes().size(), 9u);
  // Pins the stored form of a list: one entry a line, with CR LF after the last one too. Preset
  // files already written depend on it.
  const auto stream = settings->ReadStream("VF");
  ASSERT_TRUE(stream.has_value());
  EXPECT_EQ(std::string(stream->begin(), stream->end()), "h263\r\nmpeg4\r\n");
}

// CR LF counts as one break, so "a\r\nb" has no empty line between its entries. A break at the end
// closes the last line and starts no further one, but an empty line in the middle is kept.
TEST(OutputTypeSettings, ListLinesEndWithAnyLineBreak) {
  const struct {
    const char* bytes;
    TextList lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string text = c.bytes;
    EXPECT_EQ(TMp4SettingObj::SplitLines(Bytes(text.begin(), text.end())), c.lines);
  }
}

// Preset files made before a type named its device behaviours and folder keep working as they did.
TEST(OutputTypeSettings, DeviceBehavioursAndFolderAsNamedElseAsBefore) {
  // An unnamed behaviour is decided by the file format, where "psp" means yes. A named one wins
  // over the format, which the last case shows with psp and false giving false.
  const struct {
    const char* name;
    const char* format;
    std::optional<bool> named;  // none: the file does not name them
    bool expected;
  } cases[] = {
      {"older PSP file", "psp", std::nullopt, true},
      {"older file of another format", "mp4", std::nullopt, false},
      {"named on", "mp4", true, true},
      {"named off for the PSP format", "psp", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMp4SettingObj written;
    written.SetFileFormat(c.format);
    // Leaves both switches unwritten for the older files; writing false would name them and hide
    // the fallback.
    if (c.named) {
      written.SetMakesThumbnails(*c.named);
      written.SetOffersTransfer(*c.named);
    }
    TProFileList list;
    list.SetSettings(written);
    const auto settings = list.Settings();
    EXPECT_EQ(settings->MakesThumbnails(), c.expected);
    EXPECT_EQ(settings->OffersTransfer(), c.expected);
  }
  // The second argument is the folder used when the type names none; once the type has a folder of
  // its own, that one is taken.
  TMp4SettingObj type;
  EXPECT_EQ(TypeSubFolder(type, "PSP"), "PSP") << "the skin's folder for a file naming none";
  type.SetOutputFolder("Handheld");
  EXPECT_EQ(TypeSubFolder(type, "PSP"), "Handheld");
}

// The number must be written just as the program would write it: no leading zero, no sign, no zero
// itself, and lower case throughout. Otherwise "type01.pre" and "type1.pre" would both claim type
// 1.
TEST(OutputTypeFiles, OnlyTheNamesTheProgramOpensAreTypes) {
  const struct {
    const char* file;
    std::optional<int> type;
  } cases[] = {
      {"type1.pre", 1},
      {"type12.pre", 12},
      {"type0.pre", std::nullopt},
      {"type01.pre", std::nullopt},
      {"type.pre", std::nullopt},
      {"type+1.pre", std::nullopt},
      {"type1.PRE", std::nullopt},
      {"type1.pre.bak", std::nullopt},
      {"Type1.pre", std::nullopt},
      {"type1.txt", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(OutputTypeOfFileName(c.file, ".pre"), c.type);
  }

  // The files are listed with 10 before 2 on purpose. The result must be in order of number, where
  // sorting the names as text would put type10 first.
  test::TempDir data;
  for (const char* file : {"type10.pre", "type2.pre", "type01.pre", "notes.txt", "type3.pre.bak"}) {
    test::WriteFile(data.Folder() + "Preset/" + file, "<PLIST/>");
  }
  // Its name fits the pattern, so it would turn up as type 4 if the search did not check for
  // regular files.
  std::filesystem::create_directories(data.Folder() + "Preset/type4.pre");  // a folder, not a file
  EXPECT_EQ(FindOutputTypes(data.Folder()), (std::vector<int>{2, 10}));
  test::TempDir empty;
  EXPECT_TRUE(FindOutputTypes(empty.Folder()).empty()) << "no Preset folder at all";

  // Names made by the program's own functions must lead back to their number, for the button and
  // for its background alike. Letter case is ignored here, unlike in file names, but the name must
  // start with the prefix and end in a number.
  for (const auto& [button, type] :
       std::vector<std::pair<std::string, std::optional<int>>>{{TypeButtonName(3), 3},
                                                               {TypeBackgroundName(12), 12},
                                                               {"outtype2", 2},
                                                               {"OutType", std::nullopt},
                                                               {"OutTypeX", std::nullopt},
                                                               {"BtnOutType1", std::nullopt}}) {
    EXPECT_EQ(OutputTypeOfButton(button), type) << button;
  }
}

// ---- Presets --------------------------------------------------------------------------------

TEST(Presets, FieldsRoundTripAndItemBeyondTheListIsEmpty) {
  test::TempDir folder;
  const std::string path = folder.Folder() + "type1.pre";
  {
    TProFileList list;
    TProfileItem preset;
    // The ampersand, quotes and angle brackets have to be escaped in the XML attribute and come
    // back unchanged.
    preset.FProfileName = "Phone & \"TV\" <small>";
    preset.FVideoQ = 768;
    preset.FChannel = 1;
    preset.FVideoFormat = "h264";
    preset.FVideoFR = "29.97";
    preset.FAudioFR = "44100";
    preset.FVideoSize = "320x240";
    preset.FOutType = "psp";
    preset.FAudioQ = "128";
    preset.FCanDel = true;
    preset.FAudioFormat = "aac";
    preset.FVideoMode = kVideoModeQuality;
    preset.FVideoQuality = 21;
    preset.FAutoCrop = true;
    preset.StoreFields();
    // AddChild returns the index of the new row, 0 for the first. StoreFields comes before it, as
    // these tests do wherever they add a preset.
    EXPECT_EQ(list.AddChild(preset), 0);
    ASSERT_TRUE(list.SaveToFile(path));
  }
  // Checks the attribute name in the raw file, because a load and save that both used another name
  // would still round-trip.
  EXPECT_NE(test::ReadFile(path).find("FPROFILENAME="), std::string::npos);

  TProFileList list;
  ASSERT_TRUE(list.LoadFromFile(path));
  ASSERT_EQ(list.Count(), 1);
  const auto preset = list.Item(0);
  EXPECT_EQ(preset->FProfileName, "Phone & \"TV\" <small>");
  EXPECT_EQ(preset->FVideoQ, 768);
  EXPECT_EQ(preset->FChannel, 1);
  EXPECT_EQ(preset->FVideoFormat, "h264");
  EXPECT_EQ(preset->FVideoFR, "29.97");
  EXPECT_EQ(preset->FAudioFR, "44100");
  EXPECT_EQ(preset->FVideoSize, "320x240");
  EXPECT_EQ(preset->FOutType, "psp");
  EXPECT_EQ(preset->FAudioQ, "128");
  EXPECT_TRUE(preset->FCanDel);
  EXPECT_EQ(preset->FAudioFormat, "aac");
  EXPECT_EQ(preset->FVideoMode, "crf");
  EXPECT_EQ(preset->FVideoQuality, 21);
  EXPECT_TRUE(preset->FAutoCrop);

  // One past the end gives a blank preset instead of null, so callers may read its fields without
  // a check.
  const auto beyond = list.Item(list.Count());
  EXPECT_EQ(beyond->FProfileName, "");
  EXPECT_EQ(beyond->FVideoQ, 0);
  EXPECT_EQ(beyond->FChannel, 0);
  EXPECT_EQ(beyond->FVideoSize, "");
  EXPECT_FALSE(beyond->FCanDel);
  // The blank preset is detached: storing into it must not add a row to the list.
  beyond->FProfileName = "not in the list";
  beyond->StoreFields();
  EXPECT_EQ(list.Count(), 1);
}

// ---- Letterbox and option groups ---------------------------------------------------------

std::string Geometry(const TProfileOout& out) {
  // Side bars are left out of the text when there are none, so the cases without them stay short.
  const std::string sides =
      out.SidePad == 0 ? std::string()
                       : " -padleft " + std::to_string(out.SidePad) + " -padright " + std::to_string(out.SidePad);
  // The size printed is the picture inside the bars, not the whole frame. With a frame of 320x240
  // and a Pad of 52 it is 240 - 2 * 52 = 136, hence "320x136".
  return "-padtop " + std::to_string(out.Pad) + " -padbottom " + std::to_string(out.Pad) + sides + " -s " +
         std::to_string(out.OutputWidth - 2 * out.SidePad) + "x" + std::to_string(out.OutputHeight - 2 * out.Pad);
}

// Bars are equal on both sides and even. For 720x400 in 320x240 the picture would be 177.8 high,
// leaving bars of about 31; made even they are 30, and the picture grows to 180. For 638x480 the
// bar would be half a column, so there is none.
TEST(Letterbox, PadsToKeepTheSourceShape) {
  const struct {
    const char* name;
    const char* size;
    bool keepAspect;
    int sourceWidth, sourceHeight;
    const char* geometry;
  } cases[] = {
      {"4:3 source", "320x240", true, 640, 480, "-padtop 0 -padbottom 0 -s 320x240"},
      {"wide source", "320x240", true, 720, 304, "-padtop 52 -padbottom 52 -s 320x136"},
      {"wide source, rounded the same", "320x240", true, 720, 306, "-padtop 52 -padbottom 52 -s 320x136"},
      {"odd pad made even", "320x240", true, 720, 400, "-padtop 30 -padbottom 30 -s 320x180"},
      {"letterbox off", "320x240", false, 720, 304, "-padtop 0 -padbottom 0 -s 320x240"},
      {"unknown source size", "320x240", true, 0, 0, "-padtop 0 -padbottom 0 -s 320x240"},
      {"taller source", "320x240", true, 480, 640, "-padtop 0 -padbottom 0 -padleft 70 -padright 70 -s 180x240"},
      {"4:3 into wide, odd bar made even", "480x272", true, 640, 480,
       "-padtop 0 -padbottom 0 -padleft 58 -padright 58 -s 364x272"},
      {"narrower by less than two columns", "320x240", true, 638, 480, "-padtop 0 -padbottom 0 -s 320x240"},
      {"h263 size", "176x144", true, 640, 360, "-padtop 22 -padbottom 22 -s 176x100"},
      {"a pixel wide", "320x240", true, 1, 400, "-padtop 0 -padbottom 0 -padleft 158 -padright 158 -s 4x240"},
      {"a pixel high", "320x240", true, 4000, 1, "-padtop 118 -padbottom 118 -s 320x4"},
  };
  // No codec is set here, so pixels count as square even for the 176x144 frame: 640x360 becomes 99
  // high, the bars 22 and the picture 100. The sources one pixel wide or high still get a picture
  // of 4 columns or rows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TProfileOout out;
    out.FVideoSize = c.size;
    out.KeepAspect = c.keepAspect;
    out.SourceWidth = c.sourceWidth;
    out.SourceHeight = c.sourceHeight;
    out.ComputeLetterbox();
    EXPECT_EQ(Geometry(out), c.geometry);
    // Skips the three digits of the width and the "x", so the sizes in this table need a width of
    // three digits.
    EXPECT_EQ(out.OutputHeight, std::stoi(std::string(c.size).substr(4)));  // the frame keeps its full height
  }
}

// A preset's size is the most a picture gets where the player takes any size; "Same as source"
// keeps the source's within the largest the player takes; H.263 frames have 12:11 pixels.
TEST(Letterbox, SmallSourcesAreNotBlownUpUnlessTheSizesAreFixed) {
  // The H.263 figures come from its wider pixels: 176 columns look like 192, and 192 * 9 / 16 is
  // 108 rows, which leaves bars of 18. The 352 columns of CIF look like 384, and 384 * 3 / 4 is
  // the full 288, so 4:3 needs no bars.
  const struct {
    const char* name;
    const char* codec;
    const char* size;
    bool fixed;
    int sourceWidth, sourceHeight;
    const char* geometry;
  } cases[] = {
      {"small source, any size", "h264", "1920x1080", false, 320, 240, "-padtop 0 -padbottom 0 -s 320x240"},
      {"small source, fixed sizes", "h264", "1920x1080", true, 320, 240,
       "-padtop 0 -padbottom 0 -padleft 240 -padright 240 -s 1440x1080"},
      {"source as wide as the frame keeps its bars", "h264", "640x480", false, 640, 360,
       "-padtop 60 -padbottom 60 -s 640x360"},
      {"same as source, within the largest size", "h264", kSameAsSource, false, 1280, 720,
       "-padtop 0 -padbottom 0 -s 640x360"},
      {"same as source, smaller than that", "h264", kSameAsSource, false, 322, 180,
       "-padtop 0 -padbottom 0 -s 322x180"},
      {"16:9 into H.263's 12:11 pixels", "h263", "176x144", true, 640, 360, "-padtop 18 -padbottom 18 -s 176x108"},
      {"4:3 fills H.263's CIF", "h263", "352x288", true, 640, 480, "-padtop 0 -padbottom 0 -s 352x288"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TProfileOout out;
    out.FVideoFormat = c.codec;
    out.FVideoSize = c.size;
    out.FixedFrameSize = c.fixed;
    // The list holds "Same as source" itself, which has no size and must be passed over when the
    // largest is sought. That leaves 640x480, so a source of 1280x720 is halved to 640x360 and one
    // of 322x180 stays as it is.
    out.DeviceSizes = {kSameAsSource, "320x240", "640x480"};
    out.SourceWidth = c.sourceWidth;
    out.SourceHeight = c.sourceHeight;
    out.ComputeLetterbox();
    EXPECT_EQ(Geometry(out), c.geometry);
  }
}

// One settings object serves a whole batch, so ComputeLetterbox has to clear the bars of the file
// before. Without that the 4:3 source below would inherit the 52 rows of the wide one.
TEST(Letterbox, EachSourceOfABatchStartsAfresh) {
  TProfileOout out;
  out.FVideoSize = "bad";
  out.ComputeLetterbox();  // first file of a batch with an unusable size
  // No size has been read yet, so there is none to fall back on and the frame is 0x0.
  EXPECT_EQ(Geometry(out), "-padtop 0 -padbottom 0 -s 0x0");

  out.FVideoSize = "320x240";
  out.SourceWidth = 720;
  out.SourceHeight = 304;
  out.ComputeLetterbox();
  EXPECT_EQ(Geometry(out), "-padtop 52 -padbottom 52 -s 320x136");

  out.SourceWidth = 640;
  out.SourceHeight = 480;
  out.ComputeLetterbox();
  EXPECT_EQ(Geometry(out), "-padtop 0 -padbottom 0 -s 320x240");

  for (const char* unusable : {"320by240", "x240", "320x", "320xabc", ""}) {
    SCOPED_TRACE(unusable);
    // Sets a good size and a wide source again before each unusable text, so there is a known size
    // to keep and a bar to clear.
    out.FVideoSize = "640x480";
    out.SourceWidth = 720;
    out.SourceHeight = 304;
    out.ComputeLetterbox();
    // 720x304 in 640x480 is about 270 high and needs bars of some 104 rows. Were Pad already 0,
    // the check after the unusable size would prove nothing.
    ASSERT_GT(out.Pad, 0);
    out.FVideoSize = unusable;
    out.ComputeLetterbox();
    EXPECT_EQ(Geometry(out), "-padtop 0 -padbottom 0 -s 640x480");  // previous size, no padding
  }
}

// The video bit rate is kept in thousands and written out in full, 768 as 768000, while the audio
// bit rate goes out as it is stored. The video group ends with a space because further options may
// follow.
TEST(OptionGroups, CarryThePresetAndTheGeometry) {
  TProfileOout out;
  out.FVideoFormat = "mpeg4";
  out.FVideoSize = "320x240";
  out.FVideoQ = 768;
  out.FVideoFR = "29.97";
  out.FAudioFormat = "aac";
  out.FChannel = 2;
  out.FAudioFR = "24000";
  out.FAudioQ = "128";
  out.SourceWidth = 720;
  out.SourceHeight = 400;
  out.ComputeLetterbox();
  EXPECT_EQ(out.VideoOptions(), "-vcodec mpeg4 -padtop 30 -padbottom 30 -s 320x180 -b 768000 -r 29.97 ");
  // The page's Volume in percent: 100 % is the 255 the lines always gave.
  EXPECT_EQ(out.AudioOptions(), "-acodec aac -ac 2 -ar 24000 -ab 128 -vol 255");
  // The volume scales from 255 at 100 percent: 255 * 300 / 100 is 765. Zero must still be written,
  // since leaving the option out would not silence the sound.
  out.Volume = 300;
  EXPECT_EQ(out.AudioOptions(), "-acodec aac -ac 2 -ar 24000 -ab 128 -vol 765");
  out.Volume = 0;
  EXPECT_EQ(out.AudioOptions(), "-acodec aac -ac 2 -ar 24000 -ab 128 -vol 0");
}

// What the type tells of its players reaches the engine; the quality modes only for H.264, the
// BT.601 colours only for standard definition.
TEST(OptionGroups, TellTheEngineWhatThePlayerTakes) {
  // A peak line applies to frames that fit in its size, so 320x240 takes the 640x480 line and
  // 1280x720 needs the second. No line names mpeg4, so that case gets neither -maxrate nor
  // -bufsize.
  TMp4SettingObj type;
  // "Same as source" is a choice for the page and no number, so it must not appear in the list
  // given with -rates.
  type.SetVideoFrameRates({kSameAsSource, "23.976", "29.97"});
  type.SetVideoSizes({"320x240", "1280x720"});
  type.SetVideoPeaks({"h264 640x480 1500 1000", "h264 1280x720 5000 5000"});
  type.SetColours("bt601");
  type.SetSubtitleWay("burn");
  const struct {
    const char* name;
    const char* codec;
    const char* size;
    const char* rate;
    const char* mode;
    // None writes no option, TypeWay takes the "burn" of the type, and Soft overrules it.
    SubtitleChoice subtitles;
    const char* extras;  // after "-r .. "
  } cases[] = {
      {"peak and colours of a small frame", "h264", "320x240", "29.97", "", SubtitleChoice::None,
       "-rates 23.976,29.97 -maxrate 1500000 -bufsize 1000000 -colors bt601 "},
      {"a large frame keeps its colours", "h264", "1280x720", "29.97", "", SubtitleChoice::None,
       "-rates 23.976,29.97 -maxrate 5000000 -bufsize 5000000 "},
      {"constant quality", "h264", "1280x720", "29.97", "crf", SubtitleChoice::TypeWay,
       "-rates 23.976,29.97 -maxrate 5000000 -bufsize 5000000 -crf 20 -subtitles burn "},
      {"two passes, subtitles asked as a track", "h264", "1280x720", "29.97", "2pass", SubtitleChoice::Soft,
       "-rates 23.976,29.97 -maxrate 5000000 -bufsize 5000000 -passes 2 -subtitles soft "},
      {"quality modes are for H.264 only", "mpeg4", "320x240", "29.97", "crf", SubtitleChoice::None,
       "-rates 23.976,29.97 -colors bt601 "},
      {"the source's rate: the fastest listed at most", "h264", "1280x720", kSameAsSource, "", SubtitleChoice::None,
       "-rates 23.976,29.97 -maxrate 5000000 -bufsize 5000000 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TProfileOout out;
    out.FVideoFormat = c.codec;
    out.FVideoSize = c.size;
    out.FVideoFR = c.rate;
    out.FVideoMode = c.mode;
    out.FVideoQuality = 20;
    out.FVideoQ = 1000;
    out.Subtitles = c.subtitles;
    // Brings in what the type knows about its players. It goes before ComputeLetterbox and
    // VideoOptions, which work from the fields of the run.
    UseTypeSettings(type, out);
    out.ComputeLetterbox();
    // With "Same as source" the rate is the highest number in the type's list, written with three
    // decimals, so 29.97 becomes 29.970. A rate that was chosen is passed on exactly as written.
    const std::string rate = std::string(c.rate) == kSameAsSource ? "29.970" : c.rate;
    EXPECT_EQ(out.VideoOptions(), std::string("-vcodec ") + c.codec + " -padtop 0 -padbottom 0 -s " + c.size +
                                      " -b 1000000 -r " + rate + " " + c.extras);
  }
  TProfileOout out;
  out.FAutoCrop = true;
  EXPECT_NE(out.VideoOptions().find(" -autocrop "), std::string::npos);
  // Only the letters of the language survive: the quote, spaces, dash and digit go, which leaves
  // "frevol" as one word. The check reads from the first " -vol" to the end, so a second one would
  // show.
  out.AudioLanguage = "fre\" -vol 9";
  EXPECT_EQ(out.AudioOptions().substr(out.AudioOptions().find(" -vol")), " -vol 255 -alang frevol")
      << "a language setting cannot add options of its own";
}

// A preset saved before the quality modes reads as it always did: its bit rate, no crop.
TEST(Presets, OldFilesKeepTheirMeaning) {
  test::TempDir folder;
  const std::string path = folder.Folder() + "old.pre";
  // The attributes for mode, quality and crop are absent, as opposed to empty, because that is
  // what such a file looks like.
  test::WriteFile(path,
                  "<?xml version=\"1.0\"?>\n<PLIST><PITEM FPROFILENAME=\"Mine\" FVIDEOQ=\"768\" FCHANNEL=\"2\" "
                  "FVIDEOFORMAT=\"h264\" FVIDEOFR=\"29.97\" FAUDIOFR=\"44100\" FVIDEOSIZE=\"320x240\" FOUTTYPE=\"\" "
                  "FAUDIOQ=\"128\" FCANDEL=\"True\" FAUDIOFORMAT=\"aac\"/></PLIST>\n");
  TProFileList list;
  ASSERT_TRUE(list.LoadFromFile(path));
  const auto preset = list.Item(0);
  EXPECT_EQ(preset->FVideoMode, "");
  EXPECT_FALSE(preset->FAutoCrop);
  // Follows the path a preset takes in use: shown as choices, read back as run settings, then
  // written as options. With no source size given, the picture fills the frame.
  auto out = MakeRunSettings(ChoicesShowing(*preset), preset->FProfileName, true, 100);
  ASSERT_TRUE(out);
  out.value()->ComputeLetterbox();
  EXPECT_EQ(out.value()->VideoOptions(), "-vcodec h264 -padtop 0 -padbottom 0 -s 320x240 -b 768000 -r 29.97 ");
}

// ---- Values read back from the page ------------------------------------------------------

TEST(PresetChoicesTest, UnitsAreRemovedAndABadVideoBitrateIsRefused) {
  // The channel entry is a row in a list, not a count: row 0 reads back as 1 channel and row 1 as
  // 2.
  PresetChoices choices{"h264", "480x272", "29.97", "768 kbps", "aac", 0, "44100 Hz", "128 kbps", {}, 0, false};
  const auto values = ReadChoices(choices);
  ASSERT_TRUE(values) << values.message();
  EXPECT_EQ(values->FVideoQ, 768);
  EXPECT_EQ(values->FChannel, 1);
  EXPECT_EQ(values->FAudioFR, "44100");
  EXPECT_EQ(values->FAudioQ, "128");
  EXPECT_EQ(values->FVideoSize, "480x272");

  // The unit is recognised in any letter case.
  choices.videoBitrate = "1500 KBPS";
  EXPECT_EQ(ReadChoices(choices)->FVideoQ, 1500);

  // Refused are nothing, a unit alone, a word, a fraction and a number too large for an int. None
  // may turn into 0 or be cut to its leading digits, as "7.5" would be to 7.
  for (const char* bad : {"", " kbps", "fast kbps", "7.5 kbps", "99999999999 kbps"}) {
    SCOPED_TRACE(bad);
    choices.videoBitrate = bad;
    const auto refused = ReadChoices(choices);
    ASSERT_FALSE(refused);
    // The message quotes the text as it stood on the page, unit included, so the user can find it.
    EXPECT_NE(refused.message().find("video bit rate \"" + std::string(bad) + "\""), std::string::npos);
    EXPECT_FALSE(MakeRunSettings(choices, "name", true, 100));
  }
}

// Guards the pair ChoicesShowing and ReadChoices: a unit or row added by one and not removed by
// the other would change a preset just by showing it. The name and the aspect choice come from the
// arguments, not from the preset.
TEST(PresetChoicesTest, ShownChoicesReadBackToThePreset) {
  TProfileItem preset;
  preset.FVideoFormat = "mpeg4";
  preset.FVideoSize = "368x208";
  preset.FVideoFR = "14.985";
  preset.FVideoQ = 384;
  preset.FAudioFormat = "aac";
  preset.FChannel = 2;
  preset.FAudioFR = "24000";
  preset.FAudioQ = "64";
  const auto run = MakeRunSettings(ChoicesShowing(preset), "PSP small", false, 100);
  ASSERT_TRUE(run) << run.message();
  const TProfileOout& out = *run.value();
  EXPECT_EQ(out.FProfileName, "PSP small");
  EXPECT_FALSE(out.KeepAspect);
  EXPECT_EQ(out.FVideoFormat, preset.FVideoFormat);
  EXPECT_EQ(out.FVideoSize, preset.FVideoSize);
  EXPECT_EQ(out.FVideoFR, preset.FVideoFR);
  EXPECT_EQ(out.FVideoQ, preset.FVideoQ);
  EXPECT_EQ(out.FAudioFormat, preset.FAudioFormat);
  EXPECT_EQ(out.FChannel, preset.FChannel);
  EXPECT_EQ(out.FAudioFR, preset.FAudioFR);
  EXPECT_EQ(out.FAudioQ, preset.FAudioQ);
}

// ---- Choosing, saving, updating, deleting -----------------------------------------------

const PresetChoices kGoodChoices{"mpeg4",    "320x240",  "29.97", "768 kbps", "aac", 1,
                                 "44100 Hz", "128 kbps", {},      0,          false};

// Gives each test its own application folder with a preset file for type 2, already selected. Rows
// 0 and 1 are built in and row 2 belongs to the user; the tests address them by these numbers.
class PresetRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // Type 2 ships two built-in presets; a third is the user's own.
    TProFileList list;
    TMp4SettingObj settings;
    settings.SetFileFormat("psp");
    settings.SetFileExt(".mp4");
    list.SetSettings(settings);
    for (const auto& [name, canDelete] : {std::pair{"Built-in A", false}, {"Built-in B", false}, {"Mine", true}}) {
      TProfileItem preset;
      preset.FProfileName = name;
      preset.FVideoQ = 512;
      preset.FCanDel = canDelete;
      preset.StoreFields();
      list.AddChild(preset);
    }
    // SaveToFile needs the folder to be there, and a new TempDir has no Preset folder in it.
    std::filesystem::create_directories(app.Folder() + "Preset");
    ASSERT_TRUE(list.SaveToFile(presets.PresetFilePath(2)));
    ASSERT_TRUE(presets.SelectOutputType(2, localSettings));
  }

  // The mode hangs on the mere presence of debug.ini; the file is empty. Tests switch it after
  // presets was made, so the rules have to look for the file anew and not remember the answer.
  void SetMaintenance(bool on) {
    if (on) {
      test::WriteFile(app.Folder() + "debug.ini", "");
    } else {
      std::filesystem::remove(app.Folder() + "debug.ini");
    }
  }

  // The raw text of the file. Comparing it before and after shows that a refused action wrote
  // nothing, which comparing names would miss when only a value had changed.
  std::string OnDisk() const { return test::ReadFile(presets.PresetFilePath(2)); }

  // The presets as a fresh load of the file sees them.
  std::vector<std::string> NamesOnDisk() const {
    // Loads into a list of its own, so a change held in memory but not saved does not show up.
    TProFileList list;
    EXPECT_TRUE(list.LoadFromFile(presets.PresetFilePath(2)));
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Item(i)->FProfileName);
    return names;
  }

  // Must stay above presets, which is built from its folder: members are initialised in the order
  // they are declared.
  test::TempDir app;
  TLocSetting localSettings;
  OutputTypePresets presets{app.Folder()};
};

TEST_F(PresetRules, ChoosingATypeReadsItsSettingsAndSelectsTheStoredRow) {
  EXPECT_EQ(presets.OutputType(), 2);
  EXPECT_EQ(presets.Count(), 3);
  EXPECT_EQ(presets.Settings().FileFormat(), "psp");
  const struct {
    int stored;
    // A stored row is used when it exists, here 0 to 2. Anything else, such as 3 in a list of
    // three, falls back to the first row.
    int row;
  } cases[] = {{-1, 0}, {0, 0}, {2, 2}, {3, 0}, {99, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    localSettings.SetOutProfile(2, c.stored);
    ASSERT_TRUE(presets.SelectOutputType(2, localSettings));
    EXPECT_EQ(presets.InitialRow(), c.row);
  }
}

TEST_F(PresetRules, ATypeWithoutAFileStartsEmptyAndCreatesIt) {
  ASSERT_TRUE(presets.SelectOutputType(5, localSettings));
  EXPECT_EQ(presets.Count(), 0);  // not the presets of the type shown before
  // An empty list has no row to select, so the answer is -1 and not the usual fallback of 0.
  EXPECT_EQ(presets.InitialRow(), -1);
  EXPECT_EQ(presets.Settings().VideoFormats(), (TextList{"mpeg4", "xvid"}));
  EXPECT_EQ(test::ReadFile(presets.PresetFilePath(5)), "<PLIST/>");
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Built-in A", "Built-in B", "Mine"}));

  // The new preset must land in the file of type 5, the one now selected, and leave the three
  // presets of type 2 as they were.
  ASSERT_TRUE(presets.SaveAs("New", kGoodChoices));
  TProFileList five;
  ASSERT_TRUE(five.LoadFromFile(presets.PresetFilePath(5)));
  EXPECT_EQ(five.Count(), 1);
  EXPECT_EQ(NamesOnDisk().size(), 3u);
}

// A new preset goes to the end, so the rows before it keep their numbers, and it is marked as
// deletable.
TEST_F(PresetRules, SaveAsAppendsTheUsersPreset) {
  ASSERT_TRUE(presets.SaveAs("Evening", kGoodChoices));
  ASSERT_EQ(NamesOnDisk(), (std::vector<std::string>{"Built-in A", "Built-in B", "Mine", "Evening"}));
  TProFileList list;
  ASSERT_TRUE(list.LoadFromFile(presets.PresetFilePath(2)));
  const auto saved = list.Item(3);
  EXPECT_TRUE(saved->FCanDel);
  EXPECT_EQ(saved->FVideoQ, 768);
  EXPECT_EQ(saved->FChannel, 2);
  EXPECT_EQ(saved->FAudioFR, "44100");
  EXPECT_EQ(saved->FAudioQ, "128");
  EXPECT_EQ(saved->FVideoSize, "320x240");
  // Saving rewrites the whole file, so the settings of the type have to be written back along with
  // the presets.
  EXPECT_EQ(list.ReadText("ITEMS"), presets.Presets().ReadText("ITEMS"));

  // A name that exists, in any letter case, is refused: the list could not tell them apart.
  const std::string before = OnDisk();
  for (const char* taken : {"evening", "BUILT-IN A"}) {
    const Status again = presets.SaveAs(taken, kGoodChoices);
    EXPECT_FALSE(again) << taken;
    EXPECT_NE(again.message().find("exists already"), std::string::npos) << again.message();
  }
  EXPECT_EQ(presets.Count(), 4);
  EXPECT_EQ(OnDisk(), before);

  // In maintenance mode the same call makes a built-in preset. It lands in row 4, after the three
  // of the fixture and "Evening".
  SetMaintenance(true);
  ASSERT_TRUE(presets.SaveAs("Shipped", kGoodChoices));
  EXPECT_FALSE(presets.Preset(4)->FCanDel);
}

TEST_F(PresetRules, AnEmptyNameOrABadBitrateChangesNothing) {
  const std::string before = OnDisk();
  // An empty name counts as nothing to do, not as a failure: the status is good and no preset is
  // added.
  EXPECT_TRUE(presets.SaveAs("", kGoodChoices));
  PresetChoices bad = kGoodChoices;
  bad.videoBitrate = "lots kbps";
  const Status saveAs = presets.SaveAs("Broken", bad);
  EXPECT_FALSE(saveAs);
  EXPECT_NE(saveAs.message().find("lots kbps"), std::string::npos);
  // Row 2 may be changed, so it is the bit rate that stops this update. The value has to be
  // checked before anything is stored, or row 2 would be left half changed.
  const Status update = presets.Update(2, bad, "Renamed");
  EXPECT_FALSE(update);
  EXPECT_NE(update.message().find("lots kbps"), std::string::npos);
  EXPECT_EQ(presets.Count(), 3);
  EXPECT_EQ(presets.Preset(2)->FVideoQ, 512);
  EXPECT_EQ(OnDisk(), before);
}

TEST_F(PresetRules, BuiltInPresetsChangeOnlyInMaintenanceMode) {
  const std::string before = OnDisk();
  EXPECT_FALSE(presets.MayChange(0));
  EXPECT_FALSE(presets.Update(0, kGoodChoices, "Renamed"));
  EXPECT_FALSE(presets.Delete(1));
  // Rows outside the list, -1 and 3 here, are refused like the built-in ones and do not reach the
  // list.
  EXPECT_FALSE(presets.Delete(-1));
  EXPECT_FALSE(presets.Delete(3));
  EXPECT_EQ(OnDisk(), before);

  // The user's own preset: values change, the name does not.
  ASSERT_TRUE(presets.Update(2, kGoodChoices, "Renamed"));
  EXPECT_EQ(presets.Preset(2)->FProfileName, "Mine");
  EXPECT_EQ(presets.Preset(2)->FVideoQ, 768);
  EXPECT_TRUE(presets.Preset(2)->FCanDel);

  SetMaintenance(true);
  EXPECT_TRUE(presets.MayChange(0));
  // Maintenance mode lets the name change as well, and the preset stays built in afterwards.
  ASSERT_TRUE(presets.Update(0, kGoodChoices, "Built-in A, new"));
  EXPECT_EQ(presets.Preset(0)->FProfileName, "Built-in A, new");
  EXPECT_FALSE(presets.Preset(0)->FCanDel);
  // Removes "Built-in B", which moves "Mine" up from row 2 to row 1. That is why the next delete,
  // with the mode off again, names row 1 and succeeds.
  ASSERT_TRUE(presets.Delete(1));
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Built-in A, new", "Mine"}));

  SetMaintenance(false);
  ASSERT_TRUE(presets.Delete(1));
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Built-in A, new"}));
}

TEST_F(PresetRules, AnUnreadablePresetFileIsNeverOverwritten) {
  const std::string path = presets.PresetFilePath(3);
  // Cut off in the middle of a tag, so loading must fail. A missing file is another matter: that
  // one is created.
  test::WriteFile(path, "<PLIST><PITEM");
  const Status selected = presets.SelectOutputType(3, localSettings);
  EXPECT_FALSE(selected);
  EXPECT_NE(selected.message().find(path), std::string::npos);
  // The list is emptied although the selection failed; keeping the rows of type 2 would show them
  // under type 3.
  EXPECT_EQ(presets.Count(), 0);
  // Saving now would replace the broken file with a list of one preset and lose whatever could
  // still be rescued from it.
  EXPECT_FALSE(presets.SaveAs("Anything", kGoodChoices));
  EXPECT_EQ(test::ReadFile(path), "<PLIST><PITEM");
  EXPECT_EQ(NamesOnDisk().size(), 3u);  // the type shown before is untouched too
}

TEST_F(PresetRules, AnInstalledProgramKeepsTheUsersPresetsApart) {
  test::TempDir user;
  // Starts with everything in one folder, then moves the settings and the user's data elsewhere,
  // which splits the presets over two files. The program's file holds the first rows, the user's
  // own the rows after them.
  AppFolders folders = AppFolders::Portable(app.Folder());
  folders.settings = user.Folder() + "config/";
  folders.userData = user.Folder() + "data/";
  const std::string shipped = OnDisk();
  OutputTypePresets installed(folders);
  ASSERT_TRUE(installed.SelectOutputType(2, localSettings));
  EXPECT_EQ(installed.Count(), 3);
  EXPECT_EQ(installed.Settings().FileFormat(), "psp");
  // Row 2 is "Mine", marked deletable in the file, yet the file it lies in decides here.
  EXPECT_FALSE(installed.MayChange(2)) << "every row of the program's file is the program's";
  EXPECT_FALSE(installed.Delete(2));
  EXPECT_FALSE(std::filesystem::exists(installed.UserPresetFilePath(2))) << "choosing a type writes nothing";

  // The three shipped rows are 0 to 2, so "Evening" becomes row 3 and "Night" row 4. Deleting row
  // 3 therefore has to remove the first entry of the user's file, not the fourth.
  ASSERT_TRUE(installed.SaveAs("Evening", kGoodChoices));
  ASSERT_TRUE(installed.SaveAs("Night", kGoodChoices));
  ASSERT_TRUE(installed.MayChange(4));
  ASSERT_TRUE(installed.Delete(3));
  EXPECT_EQ(OnDisk(), shipped);
  TProFileList own;
  ASSERT_TRUE(own.LoadFromFile(user.Folder() + "data/Preset/type2.pre"));
  ASSERT_EQ(own.Count(), 1);
  EXPECT_EQ(own.Item(0)->FProfileName, "Night");
  EXPECT_EQ(own.Item(0)->FVideoQ, 768);

  // A new version of the program ships other presets: the user's own come after them.
  TProFileList update;
  // Carries the type's settings over, since this list replaces the whole file and would otherwise
  // ship without them.
  update.SetSettings(presets.Settings());
  TProfileItem only;
  only.FProfileName = "Built-in C";
  only.StoreFields();
  update.AddChild(only);
  ASSERT_TRUE(update.SaveToFile(presets.PresetFilePath(2)));
  // A new object reads both files afresh. "Night" now follows one shipped preset instead of three,
  // so its row is 1; rows of the user's file are not fixed numbers.
  OutputTypePresets again(folders);
  ASSERT_TRUE(again.SelectOutputType(2, localSettings));
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.Preset(0)->FProfileName, "Built-in C");
  EXPECT_EQ(again.Preset(1)->FProfileName, "Night");

  // A broken file of the user's is reported and never overwritten.
  test::WriteFile(again.UserPresetFilePath(2), "<PLIST><PITEM");
  // The program's file is still good, but the selection fails as a whole, so that SaveAs has no
  // list from which it could replace the broken file.
  EXPECT_FALSE(again.SelectOutputType(2, localSettings));
  EXPECT_FALSE(again.SaveAs("Lost", kGoodChoices));
  EXPECT_EQ(test::ReadFile(again.UserPresetFilePath(2)), "<PLIST><PITEM");
}

}  // namespace
}  // namespace vela
