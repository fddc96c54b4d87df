// The batch run through the real engine on media made by the ffmpeg program.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "device/video_title.h"
#include "driver/source_import.h"
#include "flash/format/swf_file.h"
#include "media_tools.h"
#include "qt_app.h"
#include "run_fixture.h"
#include "sample_movies.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

using test::LinesFrom;
using test::RunFixture;

// These numbers go to RunFixture as the output type and the preset row, so they rest on the order
// of the shipped presets. Inserting a row above them would make the tests run another preset; the
// name and size checks in the runs below would then fail. A row of -1 stands for no selection, as
// the last part of UnusableFolderOrPresetStopsTheStart uses it.
constexpr int kPspType = 2;
constexpr int kPspStandardRow = 1;    // 320x240 MPEG-4, AAC 44100 Hz stereo
constexpr int kPspFullScreenRow = 4;  // 480x272 H.264

class DriverRun : public ::testing::Test {
 protected:
  // SetUp runs before the test body, so test::Application() has been called by the time a body
  // builds its RunFixture.
  void SetUp() override { test::Application(); }
};

// Makes a 25 fps MPEG-4 test clip in the given folder and returns its full path, ready for Add.
// The path goes into the command without quotes, so a name with spaces or quotes would break the
// command; such a file has to be made under a plain name and renamed afterwards. Subfolders in the
// name must already exist.
std::string Clip(const test::TempDir& media, const std::string& name, const std::string& size, double seconds,
                 bool withSound = true) {
  const std::string path = media.File(name);
  const std::string sound = withSound ? " -f lavfi -i sine=frequency=440:sample_rate=44100" : "";
  // EXPECT is used because ASSERT needs a function that returns nothing. A clip that cannot be
  // made is therefore reported here, but the test goes on with a path that may not exist.
  EXPECT_TRUE(test::MakeMedia("-f lavfi -i testsrc2=size=" + size + ":rate=25" + sound + " -t " +
                              std::to_string(seconds) + " -c:v mpeg4 -q:v 5" + (withSound ? " -c:a aac" : "") + " " +
                              path));
  return path;
}

// The whole line has to match, not just a part of it, so text before or after the numbers fails
// too. Only runs with pictures fit this pattern, since it starts with the frame count;
// SoundOnlyKinds looks for the shorter text instead.
void ExpectProgressLine(const std::string& line) {
  static const std::regex progress(
      R"(Finished Frame : \d+; Finished Size: \d+\.\d\d kb; Finished Time: \d+\.\d\d s; Bitrate: \d+\.\d\d kb/s)");
  EXPECT_TRUE(std::regex_match(line, progress)) << line;
}

TEST_F(DriverRun, PspRunLogsEveryFileLetterboxesAndMakesThumbnails) {
  RunFixture f(kPspType, kPspStandardRow);
  const std::string square = Clip(f.media, "clip43.avi", "640x480", 2);
  const std::string wide = Clip(f.media, "wide.avi", "720x304", 2);
  ASSERT_TRUE(f.Add(square));
  ASSERT_TRUE(f.Add(wide));
  ASSERT_TRUE(f.RunToEnd());

  const std::string out = f.out.path().string();
  const auto& log = f.console->log;
  // The size is asserted first because the checks below use fixed positions. The 21 lines are 9 up
  // to the first target, 3 that close the first file, 6 for the second file with its extra
  // letterbox line, and 3 at the end.
  ASSERT_EQ(log.size(), 21u) << testing::PrintToString(log);
  const std::vector<std::string> head = {"Begin Conversion ... ...",
                                         "2 video files are imported into this conversion!",
                                         "You selected \"" + out + "\" as output path.",
                                         "Checking output Path! OK",
                                         "Selected preset solution :PSP 4:3 standard (320x240, MPEG-4, 768 kbps)",
                                         " ",
                                         "1 of 2",
                                         "    Source : " + square,
                                         "    Target : " + out + "/clip43.mp4"};
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 9), head);
  ExpectProgressLine(log[9]);
  EXPECT_EQ(log[10], "File \"" + square + "\" Convert Finished.");
  EXPECT_EQ(log[11], " ");
  EXPECT_EQ(log[12], "2 of 2");
  EXPECT_EQ(log[14], "    Target : " + out + "/wide.mp4");
  // 720x304 scaled to a width of 320 is about 135.1 rows high, which becomes 136, and (240 - 136)
  // / 2 gives bars of 52 rows. The first clip has no such line because 640x480 already has the
  // shape of 320x240.
  EXPECT_EQ(log[15], "    Letterbox : picture 320x136 in 320x240, black bars of 52 rows at the top and bottom");
  ExpectProgressLine(log[16]);
  EXPECT_EQ(log[17], "File \"" + wide + "\" Convert Finished.");
  EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
            (std::vector<std::string>{" ", "---------------------------------", "All Finished: 2 converted"}));
  // The run ends with either the transfer question or a plain message, not both: here one question
  // and no information text. FailedJobIsReportedAndTheRunGoesOn shows the other ending.
  ASSERT_EQ(f.console->questions.size(), 1u);
  EXPECT_EQ(f.console->questions[0], "All conversions finished.\n\nDo you want to copy the videos to your PSP?");
  EXPECT_TRUE(f.console->information.empty());
  EXPECT_EQ(f.console->overall, 2);
  EXPECT_TRUE(f.run->AllConverted());

  for (const std::string name : {"clip43", "wide"}) {
    const auto video = test::ProbeStream(out + "/" + name + ".mp4", "v:0");
    EXPECT_EQ(video.at("codec_name"), "mpeg4");
    EXPECT_EQ(video.at("width"), "320");
    EXPECT_EQ(video.at("height"), "240");
    EXPECT_EQ(test::ProbeStream(out + "/" + name + ".mp4", "a:0").at("sample_rate"), "44100");
    // The clips are made without a title, so the file name without its extension has to appear as
    // the title. The fallback text only makes a missing title readable in the failure output.
    EXPECT_EQ(ReadVideoTitle(out + "/" + name + ".mp4").value_or("(none)"), name) << "the PSP shows it by this title";
    const auto thumbnail = test::ProbeStream(out + "/" + name + ".THM", "v:0");
    EXPECT_EQ(thumbnail.at("codec_name"), "mjpeg") << name;
    EXPECT_EQ(thumbnail.at("width") + "x" + thumbnail.at("height"), "160x120");
  }
  // 720x304 in 320x240 keeps its shape: 52 black rows above and below the picture.
  const auto grey = test::GreyFrame(out + "/wide.mp4", 320, 240, 0.5);
  // The frame comes as one byte per pixel, row after row, so pixel (x, y) is at y * 320 + x. A
  // wrong size would make the indexes below read past the end, hence the ASSERT.
  ASSERT_EQ(grey.size(), 320u * 240u);
  // Rows 10 and 230 lie inside the bars, which cover rows 0 to 51 and 188 to 239. The limit of 24
  // rather than 0 leaves room for video black and for coding noise.
  EXPECT_LT(grey[10 * 320 + 160], 24);
  EXPECT_LT(grey[230 * 320 + 160], 24);
  // Rows 100 to 139 are well inside the picture. The brightest pixel is taken because the test
  // pattern may be dark at any single point.
  EXPECT_GT(*std::max_element(grey.begin() + 100 * 320, grey.begin() + 140 * 320), 100);

  // The choices of the run are remembered for the type.
  EXPECT_EQ(f.settings.LastPath(kPspType), out);
  EXPECT_EQ(f.settings.OutProfile(kPspType), kPspStandardRow);
  // The run writes the path it chose back into the source item, which is how later steps find the
  // output of a given source.
  EXPECT_EQ(f.sources.Item(1).ReadText(kDestFileAttribute), out + "/wide.mp4");
}

// A 4:3 picture on the PSP's wide screen: black bars at the sides, and a circle stays round.
TEST_F(DriverRun, NarrowerSourceGetsBarsAtTheSides) {
  RunFixture f(kPspType, kPspFullScreenRow);
  const std::string disc = f.media.File("disc.avi");
  // The source is mid grey (128) with a bright disc (235) of radius 150 in the centre. Grey
  // against black finds the bars, and bright against grey measures the disc, so both can be read
  // from a single frame.
  ASSERT_TRUE(
      test::MakeMedia("-f lavfi -i color=c=gray:s=640x480:r=25:d=1 -vf "
                      "\"geq=lum='if(lt(hypot(X-320,Y-240),150),235,128)':cb=128:cr=128\" -c:v mpeg4 -q:v 2 " +
                      disc));
  ASSERT_TRUE(f.Add(disc));
  ASSERT_TRUE(f.RunToEnd());
  EXPECT_FALSE(LinesFrom(f.console->log,
                         "    Letterbox : picture 364x272 in 480x272, black bars of 58 columns at the left and right")
                   .empty());

  constexpr int kWidth = 480, kHeight = 272;
  const auto grey = test::GreyFrame(f.out.File("disc.mp4"), kWidth, kHeight, 0.5);
  ASSERT_EQ(grey.size(), static_cast<std::size_t>(kWidth * kHeight));
  const auto at = [&](int x, int y) { return static_cast<int>(grey[static_cast<std::size_t>(y * kWidth + x)]); };
  // The picture is 364 columns wide, so the bars are (480 - 364) / 2 = 58 columns each: 0 to 57
  // and 422 to 479. The columns tested lie near both edges of each bar, which catches a picture
  // that is too wide or off centre.
  for (const int x : {2, 54, 425, 477}) EXPECT_LT(at(x, kHeight / 2), 24) << "bar at column " << x;
  EXPECT_GT(at(70, kHeight / 2), 100) << "the picture starts after the bar";
  // The bright disc is as wide as it is tall.
  int across = 0, down = 0;
  // 180 lies between the grey of 128 and the disc's 235, so each loop counts only disc pixels
  // along one line through the centre.
  for (int x = 0; x < kWidth; ++x) across += at(x, kHeight / 2) > 180;
  for (int y = 0; y < kHeight; ++y) down += at(kWidth / 2, y) > 180;
  // The disc is 300 pixels across in the source. Scaled by 272 / 480 it is 170 high, and by 364 /
  // 640 about 171 wide. A picture stretched over the full 480 columns would give about 225 across
  // and fail here.
  EXPECT_NEAR(across, down, 6);
  EXPECT_NEAR(down, 170, 8);
}

// A file whose range reaches past its end still finishes at 100 %.
TEST_F(DriverRun, FinishedFileEndsAtAHundredPercent) {
  RunFixture f(5, 0);
  ASSERT_TRUE(f.Add(Clip(f.media, "short.avi", "160x120", 1)));
  TFileItem& item = f.sources.Item(0);
  // Times are in microseconds, so this asks for 3 s of a 1 s clip. Progress measured only against
  // the range would stop near 33 %, so the closing 100 % must come from the end of the file's job.
  item.FEndPoint = 3000000;
  item.StoreFields();
  ASSERT_TRUE(f.RunToEnd());
  EXPECT_EQ(f.run->Results().converted, 1);
  EXPECT_EQ(f.console->subInfo, "short.avi:100%");
}

// Bytes in the middle third of a file changed, as a bad disc or download leaves them.
void Damage(const std::string& path) {
  std::string bytes = test::ReadFile(path);
  // XOR with a value other than zero changes each byte it touches, whatever it held, and the file
  // keeps its size. In a file of 9000 bytes this alters 50 bytes from 3000 up to 5989. The start
  // and the end stay whole, so the container can still be opened and the errors appear while
  // decoding.
  for (std::size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; i += 61)
    bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  test::WriteFile(path, bytes);
}

// A damaged or cut source converts as far as it can be read, and the log says so after it.
TEST_F(DriverRun, DamagedSourcesConvertWhatCanBeReadAndSaySo) {
  RunFixture f(5, 0);
  const std::string damaged = f.media.File("damaged.avi");
  // A key frame every 25 frames, one per second, gives the decoder places to recover after damaged
  // data, so the job can go on to the end.
  ASSERT_TRUE(test::MakeMedia("-f lavfi -i testsrc2=size=320x240:rate=25 -t 4 -c:v libx264 -g 25 " + damaged));
  Damage(damaged);
  const std::string cut = f.media.File("cut.mp4");
  // The faststart option puts the MP4 index at the front of the file. Without it the index would
  // be at the end, the cut below would remove it, and the file could not be opened at all rather
  // than end early.
  ASSERT_TRUE(test::MakeMedia("-f lavfi -i testsrc2=size=320x240:rate=25 -t 4 -c:v mpeg4 -movflags +faststart " + cut));
  fs::resize_file(cut, fs::file_size(cut) / 2);
  const std::string whole = Clip(f.media, "whole.avi", "160x120", 1);
  for (const auto& path : {damaged, cut, whole}) ASSERT_TRUE(f.Add(path));
  ASSERT_TRUE(f.RunToEnd());

  // Damage is not a failure: all three sources count as converted, and only the note after the
  // finished line tells them apart.
  EXPECT_EQ(f.run->Results().converted, 3);
  for (const auto& [path, note] :
       {std::pair{damaged, "decode errors"}, std::pair{cut, "it ends early (at 1 s of 4 s)"}}) {
    // Position 0 is the finished line itself and position 1 the line logged right after it, so
    // this also checks that the note belongs to the right file.
    const auto after = LinesFrom(f.console->log, "File \"" + path + "\" Convert Finished.");
    ASSERT_GE(after.size(), 2u) << path;
    EXPECT_EQ(after[1].rfind("The source is damaged: ", 0), 0u) << after[1];
    EXPECT_NE(after[1].find(note), std::string::npos) << after[1];
    EXPECT_NE(after[1].find("; the video may be shorter than the source."), std::string::npos) << after[1];
  }
  EXPECT_GT(test::ToNumber(test::ProbeFormat(f.out.File("cut.mp4")).at("duration")), 1.0);
  const auto clean = LinesFrom(f.console->log, "File \"" + whole + "\" Convert Finished.");
  ASSERT_GE(clean.size(), 2u);
  // A sound source has the blank separator in the place where the others have their damage note,
  // so the note is not written for every file.
  EXPECT_EQ(clean[1], " ");
}

TEST_F(DriverRun, StopDuringAFileAbortsTheRun) {
  RunFixture f(kPspType, kPspStandardRow);
  // A minute of video is long enough for a progress line to arrive while the file is still being
  // converted. With a very short clip the job could be over before the stop is requested.
  const std::string longClip = Clip(f.media, "long.avi", "640x480", 60);
  ASSERT_TRUE(f.Add(longClip));
  ASSERT_TRUE(f.Add(Clip(f.media, "next.avi", "320x240", 1)));
  // The stop is requested from inside the progress callback, so the run has to accept it while it
  // is reporting. The callback has to be set before RunToEnd, and it may fire more than once, so
  // repeated stops must do no harm.
  f.console->onProgress = [&](const std::string& line) {
    if (line.rfind("Finished", 0) == 0) f.run->StopConversion();
  };
  ASSERT_TRUE(f.RunToEnd());

  const auto& log = f.console->log;
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
            (std::vector<std::string>{"File \"" + longClip + "\" Convert Aborted.",
                                      "The unfinished output \"" + f.out.File("long.mp4") + "\" was removed.", " ",
                                      "Canceled by user."}));
  EXPECT_TRUE(LinesFrom(log, "2 of 2").empty()) << "no further file step";
  EXPECT_TRUE(f.run->Aborted());
  EXPECT_EQ(FileStateOf(f.sources.Item(0)), FileState::Stopped);
  // The stop ends the whole run and not just the current file, so the second file keeps the state
  // it had before the start.
  EXPECT_EQ(FileStateOf(f.sources.Item(1)), FileState::NotConverted);
  EXPECT_EQ(f.run->Results().aborted, 1);
  EXPECT_FALSE(f.run->AllConverted());
  EXPECT_TRUE(f.console->questions.empty()) << "an aborted run ends without the end-of-run offer";
  // Nothing is left that could pass for a finished video.
  EXPECT_TRUE(fs::is_empty(f.out.path()));
}

TEST_F(DriverRun, FailedJobIsReportedAndTheRunGoesOn) {
  RunFixture f(5, 0);
  const std::string gone = Clip(f.media, "gone.avi", "320x240", 1);
  const std::string kept = Clip(f.media, "kept.avi", "320x240", 1);
  ASSERT_TRUE(f.Add(gone));
  ASSERT_TRUE(f.Add(kept));
  // The file is removed after Add, because import refuses a missing file. This way the failure
  // happens inside the run, when the engine opens the source.
  fs::remove(gone);
  ASSERT_TRUE(f.RunToEnd());

  const auto failed = LinesFrom(f.console->log, "File \"" + gone + "\"");
  // Four lines are needed: the failure, the engine's reason, the blank separator and the header of
  // the next file. The last one shows that the run went on.
  ASSERT_GE(failed.size(), 4u);
  EXPECT_EQ(failed[0], "File \"" + gone + "\" Convert Failed.");
  EXPECT_NE(failed[1].find("gone.avi"), std::string::npos) << "the engine's reason: " << failed[1];
  EXPECT_EQ(failed[2], " ");
  EXPECT_EQ(failed[3], "2 of 2");
  EXPECT_FALSE(LinesFrom(f.console->log, "File \"" + kept + "\" Convert Finished.").empty());
  EXPECT_EQ(f.run->Results().failed, 1);
  EXPECT_EQ(f.run->Results().converted, 1);
  EXPECT_FALSE(f.run->AllConverted());
  EXPECT_EQ(f.console->log.back(), "All Finished: 1 converted, 1 failed");
  EXPECT_EQ(f.console->information, std::vector<std::string>{"All Finished: 1 converted, 1 failed"});
  EXPECT_EQ(FileStateOf(f.sources.Item(0)), FileState::Failed);
  EXPECT_EQ(FileStateOf(f.sources.Item(1)), FileState::Done);
  EXPECT_FALSE(fs::exists(f.out.File("gone.mp4")));
}

TEST_F(DriverRun, NoDeviceOfferWhenNothingConverted) {
  RunFixture f(kPspType, kPspStandardRow);
  const std::string gone = Clip(f.media, "gone.avi", "320x240", 1);
  ASSERT_TRUE(f.Add(gone));
  fs::remove(gone);
  // The console would answer yes if it were asked, so an offer made by mistake would also open a
  // transfer and be counted below.
  f.console->answerYes = true;
  ASSERT_TRUE(f.RunToEnd());
  EXPECT_TRUE(f.console->questions.empty());
  EXPECT_EQ(f.console->information, std::vector<std::string>{"All Finished: 0 converted, 1 failed"});
  EXPECT_EQ(f.console->transfersOpened, 0);
}

TEST_F(DriverRun, SameNamesAndUnquotablePathsDoNotOverwrite) {
  RunFixture f(5, 0);
  const std::string avi = Clip(f.media, "a.avi", "320x240", 1);
  // The folder must exist before the clip is made in it. Both clips are named a.avi, so their
  // outputs would both be a.mp4.
  fs::create_directories(f.media.File("other"));
  const std::string again = Clip(f.media, "other/a.avi", "320x240", 1);
  const std::string quoted = f.media.File("say \"hi\".avi");
  // The clip is made under a plain name and then renamed, because Clip cannot put a path with
  // quotes into its command.
  fs::rename(Clip(f.media, "hi.avi", "320x240", 1), quoted);
  // The source lies in the output folder and already has the name its output would get. Without a
  // new name the job would write over the file it is reading.
  const std::string inOutput = Clip(f.out, "b.mp4", "320x240", 1);  // converted into its own folder
  for (const auto& path : {avi, again, quoted, inOutput}) ASSERT_TRUE(f.Add(path));
  ASSERT_TRUE(f.RunToEnd());

  EXPECT_TRUE(fs::exists(f.out.File("a.mp4")));
  EXPECT_TRUE(fs::exists(f.out.File("a (2).mp4")));
  const auto second = LinesFrom(f.console->log, "    Target : " + f.out.File("a (2).mp4"));
  ASSERT_GE(second.size(), 2u);
  EXPECT_EQ(second[1], "    (renamed: another file of this conversion already has the name \"a.mp4\")");
  const auto own = LinesFrom(f.console->log, "    Target : " + f.out.File("b (2).mp4"));
  ASSERT_GE(own.size(), 2u);
  EXPECT_EQ(own[1], "    (renamed: the source has the name \"b.mp4\")");
  const auto refused = LinesFrom(f.console->log, "File \"" + quoted + "\" Convert Failed.");
  ASSERT_GE(refused.size(), 2u);
  EXPECT_NE(refused[1].find("double quote"), std::string::npos);
  // A path with a double quote is logged as failed but counted as refused, so the four sources
  // give three converted and one refused.
  EXPECT_EQ(f.run->Results().converted, 3);
  EXPECT_EQ(f.run->Results().refused, 1);
  EXPECT_EQ(LinesFrom(f.console->log, "All Finished").size(), 1u);

  // Converting again keeps what the first run made.
  const auto firstSize = fs::file_size(f.out.File("a.mp4"));
  const auto firstTime = fs::last_write_time(f.out.File("a.mp4"));
  // The same items run again while the first outputs still exist. The names a.mp4 and a (2).mp4
  // are taken, so the two sources move on to a (3).mp4 and a (4).mp4. The unchanged size and write
  // time show that the old file was not rewritten.
  ASSERT_TRUE(f.RunToEnd());
  EXPECT_EQ(fs::file_size(f.out.File("a.mp4")), firstSize);
  EXPECT_EQ(fs::last_write_time(f.out.File("a.mp4")), firstTime);
  EXPECT_TRUE(fs::exists(f.out.File("a (3).mp4")));
  EXPECT_TRUE(fs::exists(f.out.File("a (4).mp4")));
  EXPECT_FALSE(
      LinesFrom(f.console->log, "    (renamed: \"a.mp4\" already exists in the output folder and is kept)").empty());
  // The count is 3 and not 6, so each run starts its results from zero.
  EXPECT_EQ(f.run->Results().converted, 3);
}

TEST_F(DriverRun, UnusableFolderOrPresetStopsTheStart) {
  {
    RunFixture f(5, 0);
    ASSERT_TRUE(f.Add(Clip(f.media, "a.avi", "320x240", 1)));
    // No ordinary file can be created in /proc, not even by root, so the path check fails whatever
    // account runs the test.
    f.console = std::make_unique<test::RecordingConsole>(f.presets, 0, "/proc");
    // The run is given its console when it is built, so it has to be built again after the console
    // is replaced; otherwise it would still refer to the old one.
    f.run = std::make_unique<ConversionRun>(f.app.Folder(), f.sources, f.settings, *f.console);
    // What an earlier run left on the bars.
    f.console->overall = 3;
    f.console->fileProgress = 100;
    f.console->mainInfo = "3 of 3";
    ASSERT_TRUE(f.RunToEnd());
    // The bars are reset even though the start is refused. The maximum of 1 is the number of files
    // in the list, so the values planted above must not survive.
    EXPECT_EQ(f.console->overall, 0);
    EXPECT_EQ(f.console->overallMaximum, 1);
    EXPECT_EQ(f.console->fileProgress, 0);
    EXPECT_EQ(f.console->mainInfo, "");
    EXPECT_EQ(LinesFrom(f.console->log, "Checking output Path!"),
              (std::vector<std::string>{"Checking output Path!Failed!",
                                        "Because of :Can not create test file, please check this path allow write!"}));
    EXPECT_EQ(f.settings.LastPath(5), "") << "nothing is stored";
    EXPECT_FALSE(f.run->Active());
  }
  {
    RunFixture f(5, -1);
    ASSERT_TRUE(f.Add(Clip(f.media, "a.avi", "320x240", 1)));
    ASSERT_TRUE(f.RunToEnd());
    EXPECT_EQ(f.console->log.back(), "Can not start the conversion: no preset is selected.");
    EXPECT_EQ(f.run->Results().converted, 0);
  }
}

// The device files and the offer come from what the type names, not from its container: the
// PSP's own type with them switched off, and a plain MP4 type with them switched on.
TEST_F(DriverRun, DeviceFilesAndOfferFollowWhatTheTypeNames) {
  // Each pair gives a type the opposite of what its number suggests. Code that decided by type
  // number or by container would get both cases wrong.
  for (const auto& [shippedType, on] : {std::pair{kPspType, false}, std::pair{5, true}}) {
    SCOPED_TRACE(shippedType);
    RunFixture f(shippedType, 0);
    TProFileList list;
    ASSERT_TRUE(list.LoadFromFile(f.presets.PresetFilePath(shippedType)));
    auto type = list.Settings();
    type->SetMakesThumbnails(on);
    type->SetOffersTransfer(on);
    list.SetSettings(*type);
    // The changed settings are saved as type 8 and selected from there, so the run reads the two
    // switches from a preset file as it does for a shipped type.
    ASSERT_TRUE(list.SaveToFile(f.presets.PresetFilePath(8)));
    ASSERT_TRUE(f.presets.SelectOutputType(8, f.settings));
    ASSERT_TRUE(f.Add(Clip(f.media, "clip.avi", "320x240", 1)));
    ASSERT_TRUE(f.RunToEnd());
    ASSERT_EQ(f.run->Results().converted, 1);

    // The thumbnail, the closing question and the title in the file all have to follow the
    // switches together. When the offer is off, the plain information message takes its place.
    EXPECT_EQ(std::filesystem::exists(f.out.File("clip.THM")), on);
    EXPECT_EQ(f.console->questions.size(), on ? 1u : 0u);
    EXPECT_EQ(f.console->information.size(), on ? 0u : 1u);
    const auto container = test::ProbeFormat(f.out.File("clip.mp4"));
    EXPECT_EQ(container.count("TAG:title") ? container.at("TAG:title") : "(none)", on ? "clip" : "(none)")
        << "the title the device shows";
  }
}

// Output kinds that convert sound only: through the engine's audio call, and through a command
// line without video options.
TEST_F(DriverRun, SoundOnlyKinds) {
  for (const int kind : {1, 3}) {
    RunFixture f(5, 0);
    TProFileList list;
    TMp4SettingObj type;
    type.SetOutType(kind);
    type.SetFileExt(".mp3");
    type.SetFileFormat(kind == 3 ? "mp3" : "");
    type.SetAudioFormats({"mp3"});
    type.SetAudioSampleRates({"22050"});
    type.SetAudioBitrates({"64"});
    list.SetSettings(type);
    TProfileItem preset;
    preset.FProfileName = "sound";
    // The preset carries video values although the output has no pictures. If any of them reached
    // the conversion, the stream count below could show a video stream.
    preset.FVideoFormat = "mpeg4";
    preset.FVideoSize = "320x240";
    preset.FVideoFR = "25";
    preset.FVideoQ = 200;
    preset.FAudioFormat = "mp3";
    preset.FChannel = 1;
    preset.FAudioFR = "22050";
    preset.FAudioQ = "64";
    preset.StoreFields();
    list.AddChild(preset);
    ASSERT_TRUE(list.SaveToFile(f.presets.PresetFilePath(7)));
    ASSERT_TRUE(f.presets.SelectOutputType(7, f.settings));
    const std::string clip = Clip(f.media, "talk.avi", "320x240", 2);
    ASSERT_TRUE(f.Add(clip));
    ASSERT_TRUE(f.RunToEnd()) << kind;

    const std::string output = f.out.File("talk.mp3");
    EXPECT_EQ(test::CountStreams(output, "v"), 0) << kind;
    const auto sound = test::ProbeStream(output, "a:0");
    EXPECT_EQ(sound.at("codec_name"), "mp3") << kind;
    // The clip has sound at 44100 Hz, so 22050 can only come from the preset and not from a plain
    // copy of the source.
    EXPECT_EQ(sound.at("sample_rate"), "22050");
    EXPECT_EQ(sound.at("channels"), "1");
    const auto progress = LinesFrom(f.console->log, "Finished Size:");
    EXPECT_FALSE(progress.empty()) << "no frames: the short progress text";
    EXPECT_EQ(f.run->Results().converted, 1);
  }
}

TEST_F(DriverRun, ImportFillsTheRecordFromTheMediaReport) {
  test::TempDir media;
  test::TempDir app;
  // The engine library is linked into an empty folder, so the import can depend only on that
  // library and on nothing else beside the program.
  fs::create_symlink(test::AppFolder() + "libVelaMMConvert.so", app.File("libVelaMMConvert.so"));
  const std::string two = media.File("two.mkv");
  // The maps fix the stream order: video, mono sound at 22050 Hz, then stereo sound at 48000 Hz.
  // The two sound streams differ in rate and channels, so the record shows which one was used.
  ASSERT_TRUE(
      test::MakeMedia("-f lavfi -i testsrc2=size=352x288:rate=25 -f lavfi -i sine=sample_rate=22050 "
                      "-f lavfi -i sine=sample_rate=48000 -filter_complex '[2:a]aformat=channel_layouts=stereo[s]' "
                      "-map 0:v -map 1:a -map '[s]' -t 1 -c:v mpeg4 -c:a aac " +
                      two));
  const std::string silent = media.File("silent.avi");
  ASSERT_TRUE(test::MakeMedia("-f lavfi -i testsrc2=size=160x120:rate=10 -t 1 -c:v mpeg4 " + silent));
  test::WriteFile(media.File("notes.txt"), "not media");
  // MovieBytes is called twice, and both results live until the end of the whole statement, so the
  // string copies the bytes before they are released. Splitting the expression would need a
  // variable to hold them.
  test::WriteFile(media.File("movie.swf"),
                  std::string(reinterpret_cast<const char*>(samples::MovieBytes('C', 7).data()),
                              samples::MovieBytes('C', 7).size()));

  TFileList list;
  EXPECT_TRUE(ImportSourceFile(app.Folder(), two, list, nullptr));
  EXPECT_TRUE(ImportSourceFile(app.Folder(), silent, list, nullptr));
  EXPECT_TRUE(ImportSourceFile(app.Folder(), media.File("movie.swf"), list, nullptr));
  ASSERT_EQ(list.Count(), 3);

  const TFileItem& first = list.Item(0);
  EXPECT_EQ(first.FFileName, "two.mkv");
  EXPECT_EQ(first.FFileLocation, two);
  EXPECT_EQ(first.FVideoWidth, 352);
  EXPECT_DOUBLE_EQ(first.FVideoFrameRate, 25);
  EXPECT_EQ(first.FAudio_KHZ, 48000) << "the second sound stream wins";
  EXPECT_EQ(first.FAudio_AudioChannel, 2);
  // One second is 1000000 microseconds. The tolerance of a tenth allows for sound frames that do
  // not end exactly with the video.
  EXPECT_NEAR(first.FFileDuration, 1000000, 100000);
  EXPECT_EQ(first.FEndPoint, first.FFileDuration);

  const TFileItem& second = list.Item(1);
  EXPECT_EQ(second.FVideoHeight, 120);
  EXPECT_EQ(second.FAudioFormat, "") << "no sound keeps the defaults";
  EXPECT_EQ(second.FAudio_AudioChannel, 0);

  const TFileItem& movie = list.Item(2);
  EXPECT_EQ(movie.FVideoFormat, "swfvideo");
  EXPECT_EQ(movie.FAudioFormat, "swfaudio");
  EXPECT_EQ(movie.FVideoWidth, 550);
  EXPECT_EQ(movie.FVideoHeight, 400);
  EXPECT_DOUBLE_EQ(movie.FVideoFrameRate, 12);
  EXPECT_EQ(movie.FAudio_AudioChannel, 1);
  // One frame at 12 a second lasts 1000000 / 12 = 83333.3 microseconds, cut to a whole number.
  EXPECT_EQ(movie.FFileDuration, 83333) << "as long as it plays: its one frame at 12 a second";
  EXPECT_EQ(movie.FEndPoint, movie.FFileDuration);
  EXPECT_FALSE(movie.FLengthPending);
}

// Every file that is not added says why, in the words of the part that refused it.
TEST_F(DriverRun, FilesThatCannotBeAddedSayWhy) {
  test::TempDir media;
  test::TempDir app;
  test::TempDir noEngine;
  fs::create_symlink(test::AppFolder() + "libVelaMMConvert.so", app.File("libVelaMMConvert.so"));
  test::WriteFile(media.File("notes.txt"), "not media");
  Bytes broken = samples::MovieBytes('F', 7);
  // A Flash file starts with 8 bytes of signature, version and length, and the frame size follows.
  // Ten bytes therefore leave only the beginning of the frame size.
  broken.resize(10);  // cut within the frame header: no player can load it
  test::WriteFile(media.File("broken.swf"), std::string(broken.begin(), broken.end()));
  const std::string clip = media.File("clip.avi");
  ASSERT_TRUE(test::MakeMedia("-f lavfi -i testsrc2=size=160x120:rate=10 -t 0.5 -c:v mpeg4 " + clip));
  fs::create_directories(media.File("folder.mp4"));
  // The name itself has 254 characters, which the file system accepts, but with its folder the
  // path passes 255. The link leads to a good clip, so the length is the only reason to refuse it.
  const std::string longName = media.Folder() + std::string(250, 'n') + ".avi";
  fs::create_symlink(clip, longName);

  struct Case {
    std::string app;
    std::string path;
    std::string reason;  // the start of the message
  };
  const Case cases[] = {
      {app.Folder(), media.File("gone.mp4"), "The file does not exist."},
      {app.Folder(), media.File("folder.mp4"), "This is a folder, not a file."},
      {app.Folder(), media.File("broken.swf"), "The Flash movie cannot be read: The frame header cannot be read."},
      {app.Folder(), media.File("notes.txt"), ""},
      {app.Folder(), longName, "The file name is longer than 255 characters"},
      {noEngine.Folder(), clip, "Cannot load the conversion engine: "},
  };
  for (const Case& c : cases) {
    // Each case has its own list, so the zero count at the end speaks for that case alone.
    TFileList list;
    const Status imported = ImportSourceFile(c.app, c.path, list, nullptr);
    EXPECT_FALSE(imported) << c.path;
    // Searching backwards from position 0 compares only the start of the message, so details after
    // the reason, such as the loader's own error text, may differ between systems.
    EXPECT_EQ(imported.message().rfind(c.reason, 0), 0u) << c.path << ": " << imported.message();
    EXPECT_FALSE(imported.message().empty()) << c.path;
    EXPECT_EQ(list.Count(), 0);
  }
}

}  // namespace
}  // namespace vela
