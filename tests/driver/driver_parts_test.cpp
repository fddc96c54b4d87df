// The pieces of the batch run that need no engine: command lines, progress, names, the folder check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "driver/command_lines.h"
#include "driver/output_folder_check.h"
#include "driver/progress_text.h"
#include "driver/run_clock.h"
#include "driver/source_import.h"
#include "driver/target_names.h"
#include "engine/command_line.h"
#include "flash/player/flash_player.h"
#include "model/preset_choices.h"
#include "temp_dir.h"

namespace vela {
namespace {

// Run settings that differ in frame size only, so the expected rates and codecs are the same in
// all tests. value() throws if the choices are refused, which fails the test at once.
std::unique_ptr<TProfileOout> Settings(const std::string& size) {
  PresetChoices choices{"mpeg4", size, "29.97", "768 kbps", "aac", 1, "24000 Hz", "128 kbps", {}, 0, false};
  return MakeRunSettings(choices, "test", true, 100).value();
}

// A line that cannot be split gives one marker word instead of an empty list, so a failed
// comparison shows what went wrong.
std::vector<std::string> Split(const std::string& line) {
  const auto arguments = SplitCommandLine(line);
  return arguments ? arguments->Arguments() : std::vector<std::string>{"<unsplittable>"};
}

TEST(CommandLines, VideoLineSplitsIntoTheEngineArguments) {
  auto settings = Settings("320x240");
  settings->SourceWidth = 720;
  settings->SourceHeight = 400;
  // Has to follow the source size, from which it works out picture and bars. 720x400 in a width of
  // 320 is 320 * 400 / 720 = 177.8 rows high, expected here as 180, with (240 - 180) / 2 = 30 rows
  // of bar above and below.
  settings->ComputeLetterbox();
  // Start and length are given in microseconds and written in seconds with two decimals: 95200000
  // becomes 95.20.
  const std::string line = VideoCommandLine("/in/my clip.avi", 0, 95200000, *settings, "psp", "/out/my clip.mp4");
  // Checks the text itself, because splitting loses the quotes and the double spaces.
  EXPECT_EQ(line.rfind("ffmpeg.exe  -i \"/in/my clip.avi\"  -ss 0.00 -t 95.20  -vcodec mpeg4 -padtop 30", 0), 0u)
      << line;
  // The order is part of the check. The two bit rates differ in unit: 768 kbps is written as
  // 768000 for the picture, while 128 kbps stays 128 for the sound.
  const std::vector<std::string> expected = {"ffmpeg.exe",
                                             "-i",
                                             "/in/my clip.avi",
                                             "-ss",
                                             "0.00",
                                             "-t",
                                             "95.20",
                                             "-vcodec",
                                             "mpeg4",
                                             "-padtop",
                                             "30",
                                             "-padbottom",
                                             "30",
                                             "-s",
                                             "320x180",
                                             "-b",
                                             "768000",
                                             "-r",
                                             "29.97",
                                             "-acodec",
                                             "aac",
                                             "-ac",
                                             "2",
                                             "-ar",
                                             "24000",
                                             "-ab",
                                             "128",
                                             "-vol",
                                             "255",
                                             "-f",
                                             "psp",
                                             "/out/my clip.mp4"};
  EXPECT_EQ(Split(line), expected);

  // Start 1500000 gives 1.50, and a length of 0 is still written out as 0.00. None of the options
  // for the picture may appear, although the settings have them.
  const std::vector<std::string> audio =
      Split(AudioOnlyCommandLine("/in/a.wav", 1500000, 0, *settings, "", "/o/a.mp3"));
  const std::vector<std::string> audioExpected = {"ffmpeg.exe", "-i",      "/in/a.wav", "-ss",  "1.50", "-t",
                                                  "0.00",       "-acodec", "aac",       "-ac",  "2",    "-ar",
                                                  "24000",      "-ab",     "128",       "-vol", "255",  "/o/a.mp3"};
  EXPECT_EQ(audio, audioExpected) << "no format option when the format is empty";
}

TEST(CommandLines, FlashLinesReadTheFramesAtTheMovieRate) {
  auto settings = Settings("320x240");
  settings->ComputeLetterbox();
  const auto withSound =
      Split(FlashCommandLine("/tmp/swftovideo.mp3", 12, "/app/SwfImgTemp/swf%6d.jpg", *settings, "/o/m.mp4"));
  // ffmpeg applies options to the input that follows them, so format and rate must stand between
  // the sound file and the frames. Placed before the first -i, they would describe the sound.
  const std::vector<std::string> head = {"ffmpeg.exe", "-i", "/tmp/swftovideo.mp3",        "-f",      "image2", "-r",
                                         "12.00",      "-i", "/app/SwfImgTemp/swf%6d.jpg", "-vcodec", "mpeg4"};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), withSound.begin())) << withSound[6];
  EXPECT_EQ(withSound.back(), "/o/m.mp4");
  EXPECT_NE(std::find(withSound.begin(), withSound.end(), "29.97"), withSound.end()) << "the preset's rate stays";
  // The movie's rate exactly, as a multiple of 1/256: rounded, the pictures would not last as long
  // as the sound, and a slow movie's rate would read as 0.
  const std::pair<double, const char*> rates[] = {
      {6139 / 256.0, "23.98046875"}, {1 / 256.0, "0.00390625"}, {3 / 256.0, "0.01171875"}, {0.5, "0.50"}};
  for (const auto& [rate, text] : rates) {
    // Without sound the first input is missing altogether, which moves the format option to index
    // 1 and the rate to index 4. At least two decimals are kept, so 0.5 reads 0.50.
    const auto silent = Split(FlashCommandLine("", rate, "/f/swf%6d.jpg", *settings, "/o/m.mp4"));
    EXPECT_EQ(silent[1], "-f");
    EXPECT_EQ(silent[4], text);
  }

  // A movie narrower than the frame gets its bars at the sides, as a video does.
  auto wide = Settings("480x272");
  // A square source in 480x272 is limited by the height and becomes 272x272, which leaves (480 -
  // 272) / 2 = 104 columns on each side.
  wide->SourceWidth = 400;
  wide->SourceHeight = 400;
  wide->ComputeLetterbox();
  const auto square = Split(FlashCommandLine("", 12, "/f/swf%6d.jpg", *wide, "/o/m.mp4"));
  const std::vector<std::string> geometry = {"-padleft", "104", "-padright", "104", "-s", "272x272"};
  // std::search finds the six arguments only as an unbroken run in this order, without fixing
  // where in the line they stand.
  EXPECT_NE(std::search(square.begin(), square.end(), geometry.begin(), geometry.end()), square.end());

  EXPECT_TRUE(CanQuoteInCommandLine("/a b/c.avi"));
  // Paths are put between double quotes in the line, so a quote inside a path would end it early.
  EXPECT_FALSE(CanQuoteInCommandLine("/a\"b.avi"));
}

TEST(Progress, TextAndPercentage) {
  // A kb is 1024 bytes here: 2048 bytes read 2.00. Without a picture, as in the next check, the
  // frame count is left out instead of shown as 0.
  EXPECT_EQ(ProgressText(true, 42, 2048, 1.5, 768.5),
            "Finished Frame : 42; Finished Size: 2.00 kb; Finished Time: 1.50 s; Bitrate: 768.50 kb/s");
  EXPECT_EQ(ProgressText(false, 0, 1536, 0, 0), "Finished Size: 1.50 kb; Finished Time: 0.00 s; Bitrate: 0.00 kb/s");

  struct Case {
    double seconds;
    std::int64_t range;
    std::optional<int> percent;
  };
  // Seconds are set against a range in microseconds, and exact halves go to the even number: 12.5
  // gives 12 and 37.5 gives 38. Going past the range is not capped, so 10 s of 4 s is 250. A range
  // of 0 or less has no percentage.
  const Case cases[] = {{0.425, 1000000, 42}, {0.435, 1000000, 44}, {0.5, 4000000, 12},   {1.5, 4000000, 38},
                        {10, 4000000, 250},   {1, 0, std::nullopt}, {1, -5, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ProgressPercent(c.seconds, c.range), c.percent) << c.seconds << " " << c.range;
}

TEST(Progress, TimesLeftFollowTheShareOfTheWorkDone) {
  using std::chrono::seconds;
  // Every moment is passed in, so the test counts from a fixed point and needs no waiting.
  const RunClock::Clock::time_point start{};
  RunClock clock;
  // A clip of 10 s, then a film of 30 s: the film is three quarters of the run.
  clock.StartRun({10, 30}, start);
  clock.StartFile(0, start);
  // With no work done there is no speed to go by, so dashes stand in place of both times left.
  EXPECT_EQ(RunTimesText(clock.At(0, start + seconds(2))),
            "this file 0:00:02 elapsed, --:--:-- left; whole run 0:00:02 elapsed, --:--:-- left");
  RunTimes half = clock.At(0.5, start + seconds(5));
  EXPECT_DOUBLE_EQ(*half.fileLeft, 5);
  // Half of a file that is a quarter of the run is 1/8. The other 7/8 at the same pace take 7 * 5
  // = 35 s.
  EXPECT_DOUBLE_EQ(*half.runLeft, 35);  // an eighth of the run took 5 s

  clock.StartFile(1, start + seconds(10));
  half = clock.At(0.5, start + seconds(25));
  EXPECT_DOUBLE_EQ(half.fileElapsed, 15);
  EXPECT_DOUBLE_EQ(*half.fileLeft, 15);
  // Done are 1/4 + 3/4 * 1/2 = 5/8 of the run in 25 s, so the remaining 3/8 take 15 s.
  EXPECT_DOUBLE_EQ(*half.runLeft, 15);
  // A share above 1 leaves 0 s and not a negative time. 3725 s are 1:02:05 for the run, and the
  // file, started 10 s later, has 1:01:55.
  EXPECT_EQ(RunTimesText(clock.At(1.2, start + seconds(3725))),
            "this file 1:01:55 elapsed, 0:00:00 left; whole run 1:02:05 elapsed, 0:00:00 left");
}

TEST(TargetNamesTest, SameNamesAndSourcesGetDistinctTargets) {
  EXPECT_EQ(ChangeFileExt("clip.avi", ".mp4"), "clip.mp4");
  EXPECT_EQ(ChangeFileExt("clip", ".mp4"), "clip.mp4");
  // Only the part from the last dot on is replaced, and an empty extension removes it.
  EXPECT_EQ(ChangeFileExt("my.clip.avi", ""), "my.clip");

  // The object is told all sources beforehand, so that no target can fall on a file still to be
  // read, and it remembers the names it has given out.
  TargetNames names({"/in/a.avi", "/in/a.mpg", "/out/b.mp4"});
  EXPECT_EQ(names.Next("/out", "a.avi", ".mp4").path, "/out/a.mp4");
  const auto second = names.Next("/out/", "a.mpg", ".mp4");
  EXPECT_EQ(second.path, "/out//a (2).mp4");
  EXPECT_EQ(second.clash, TargetNames::Clash::ThisRun);
  EXPECT_EQ(names.Next("/out", "b.mp4", ".mp4").path, "/out/b (2).mp4") << "never the source itself";
  // The same name in another folder is no clash: whole paths are compared.
  EXPECT_FALSE(names.Next("/other", "a.avi", ".mp4").renamed());
}

TEST(TargetNamesTest, FilesAlreadyOnDiskAreNeverOverwritten) {
  test::TempDir out;
  test::WriteFile(out.File("clip.mp4"), "earlier");
  // With the first numbered name taken as well, the search has to go on to (3).
  test::WriteFile(out.File("clip (2).mp4"), "earlier too");
  // A check that follows links would call this name free, because the link's target does not
  // exist, and writing to it would create a file somewhere else.
  std::filesystem::create_symlink(out.File("nowhere"), out.File("song.mp4"));
  const std::string folder = out.path().string();
  TargetNames names({});
  const auto clip = names.Next(folder, "clip.avi", ".mp4");
  EXPECT_EQ(clip.path, out.File("clip (3).mp4"));
  EXPECT_EQ(clip.clash, TargetNames::Clash::OnDisk);
  EXPECT_EQ(names.Next(folder, "song.wav", ".mp4").path, out.File("song (2).mp4")) << "a dangling link";
  EXPECT_EQ(names.Next(folder, "new.avi", ".mp4").clash, TargetNames::Clash::None);
}

TEST(OutputFolderCheck, CreatesTheFolderAndReportsBothReasons) {
  test::TempDir dir;
  EXPECT_TRUE(CheckOutputFolder(dir.File("new/deeper")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("new/deeper")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("new/deeper"))) << "the test file is gone";

  test::WriteFile(dir.File("file.txt"), "x");
  // A regular file in the path cannot have folders below it, and cannot serve as the folder
  // itself, so both cases fail at the first step, before any test file is tried.
  EXPECT_EQ(CheckOutputFolder(dir.File("file.txt/sub")).message(), "Create Output path failed.");
  EXPECT_EQ(CheckOutputFolder(dir.File("file.txt")).message(), "Create Output path failed.");
  // A folder nobody can write into, not even the administrator.
  EXPECT_EQ(CheckOutputFolder("/proc").message(), "Can not create test file, please check this path allow write!");
}

TEST(SourceList, RemovingSelectedRowsKeepsTheOthersInOrder) {
  TFileList list;
  for (int i = 1; i <= 6; ++i) {
    TFileItem item;
    item.FFileName = std::to_string(i);
    item.StoreFields();
    list.AddChild(item);
  }
  // The rows count from 0, are not sorted, and all refer to the list as it was: "5", "2" and "4"
  // go. Removing them one after another in the given order would shift the later rows and take "6"
  // instead of "4".
  RemoveSources(list, {4, 1, 3});
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Item(0).FFileName, "1");
  EXPECT_EQ(list.Item(1).FFileName, "3");
  EXPECT_EQ(list.Item(2).FFileName, "6");
}

TEST(FrameFiles, AreNumberedFromOneWithSixDigits) {
  EXPECT_EQ(FrameFileName("/f/", 0), "/f/swf000001.jpg");
  EXPECT_EQ(FrameFileName("/f/", 99), "/f/swf000100.jpg");
  // Six digits are a minimum: the millionth frame gets a seventh digit instead of being cut to a
  // name already used.
  EXPECT_EQ(FrameFileName("/f/", 999999), "/f/swf1000000.jpg");
}

}  // namespace
}  // namespace vela
