// Every bad job ends with a readable error, a failed result and nothing written.

#include <filesystem>

#include "conversion_fixture.h"
#include "engine/file_convert_thread.h"

namespace vela::test {
namespace {

using BadJobs = ConversionTest;

// One job that must fail. The name only labels a failed check; the reason is searched for as a
// substring, so a row can leave out the parts of a message that change from run to run, such as
// the folder's path.
struct BadCase {
  const char* name;
  std::string commandLine;
  const char* reason;  // part of the error text
};

// All rows run in one folder against one snapshot of its entries, so a file left behind by one row
// makes the later rows fail too.
TEST_F(BadJobs, GiveAReadableErrorAndWriteNothing) {
  const std::string clip = WideClip();
  // A file whose index sits at its end, cut in half: the index is lost.
  const std::string whole = ReadFile(clip);
  const std::string truncated = folder_.File("truncated.mp4");
  WriteFile(truncated, whole.substr(0, whole.size() / 2));
  const std::string text = folder_.File("notmedia.mp4");
  // The name ends in .mp4 but the content is plain text, so the job has to fail on what the file
  // holds, not on its extension.
  WriteFile(text, "This is a shopping list, not a film.\n");
  const std::string empty = folder_.File("empty.mp4");
  WriteFile(empty, "");
  // This file is not created here, so a row that writes it shows up as a new entry in the folder.
  const std::string target = folder_.File("out.mp4");
  // A valid ending for a job. In the rows that use it, the cause of the failure lies in what
  // stands before it.
  const std::string tail = " -vcodec mpeg4 -s 320x240 -acodec aac -f mp4 " + Q(target);

  const BadCase cases[] = {
      {"missing input", "ffmpeg.exe -i " + Q(folder_.File("missing.mp4")) + tail, "Cannot open input '"},
      {"truncated input", "ffmpeg.exe -i " + Q(truncated) + tail, "Cannot open input"},
      {"not media", "ffmpeg.exe -i " + Q(text) + tail, "Cannot open input"},
      {"zero-byte input", "ffmpeg.exe -i " + Q(empty) + tail, "the file is empty"},
      {"unknown video codec", "ffmpeg.exe -i " + Q(clip) + " -vcodec foo " + Q(target), "Unknown video codec 'foo'"},
      {"unknown audio codec", "ffmpeg.exe -i " + Q(clip) + " -acodec bar " + Q(target), "Unknown audio codec 'bar'"},
      {"audio codec as video codec", "ffmpeg.exe -i " + Q(clip) + " -vcodec aac " + Q(target),
       "'aac' is not a video codec"},
      {"zero frame size", "ffmpeg.exe -i " + Q(clip) + " -s 0x0 " + Q(target), "Invalid value '0x0' for option '-s'"},
      {"unknown format", "ffmpeg.exe -i " + Q(clip) + " -f foo " + Q(target), "Unknown output format 'foo'"},
      {"streaming format", "ffmpeg.exe -i " + Q(clip) + " -f rtp " + Q(target), "'rtp' is not supported"},
      {"unknown option", "ffmpeg.exe -i " + Q(clip) + " -deinterlace " + Q(target), "Unknown option '-deinterlace'"},
      {"no output", "ffmpeg.exe -i " + Q(clip), "No output file given"},
      {"network input", "ffmpeg.exe -i http://127.0.0.1:9/film.mp4" + tail, "only local files"},
      {"protocol input", "ffmpeg.exe -i concat:" + clip + "|" + clip + tail, "only local files"},
      {"pipe output", "ffmpeg.exe -i " + Q(clip) + " -f mp4 pipe:1", "only local files"},
      {"device input", "ffmpeg.exe -i /dev/zero" + tail, "not a regular file"},
      {"h263 at a size it cannot code", "ffmpeg.exe -i " + Q(clip) + " -vcodec h263 -s 320x240 -f 3gp " + Q(target),
       "not valid for the H.263 codec"},
      {"start after the end", "ffmpeg.exe -i " + Q(clip) + " -ss 100.00 -t 2.00" + tail, "Nothing was converted"},
      {"a PSP video of sound alone", "ffmpeg.exe -i " + Q(Sound()) + " -vcodec mpeg4 -acodec aac -f psp " + Q(target),
       "The psp format needs a picture, and '"},
      {"constant quality for MPEG-4", "ffmpeg.exe -i " + Q(clip) + " -crf 20" + tail,
       "Constant quality and two passes are offered for H.264 only"},
      {"unknown subtitle way", "ffmpeg.exe -i " + Q(clip) + " -subtitles maybe" + tail,
       "Invalid value 'maybe' for option '-subtitles'"},
  };
  // Must come after the table: building the table calls Sound(), which creates an mp3 in this
  // folder. A snapshot taken earlier would count that file as a leftover.
  const auto before = EntriesOf(folder_);
  for (const BadCase& c : cases) {
    TFileConvertExThread worker(AppFolder(), c.commandLine);
    // EXPECT instead of ASSERT lets the remaining rows run after one has failed.
    EXPECT_FALSE(worker.Run()) << c.name;
    EXPECT_EQ(worker.ResultCode(), -1) << c.name;
    EXPECT_FALSE(worker.Succeeded()) << c.name;
    EXPECT_NE(worker.ErrorText().find(c.reason), std::string::npos) << c.name << ": " << worker.ErrorText();
    EXPECT_EQ(EntriesOf(folder_), before) << c.name << ": no output and no partial file remain";
  }
}

TEST_F(BadJobs, NeverWritesOverItsInput) {
  const std::string clip = WideClip();
  const std::string original = ReadFile(clip);
  // The "/./" makes the text of the path differ from the input's while it names the same file, so
  // comparing the two strings would not notice the clash. The file name has to match the one
  // WideClip() uses.
  const std::string sameFile = folder_.path().string() + "/./wide.mp4";
  TFileConvertExThread worker(AppFolder(), "ffmpeg.exe -i " + Q(clip) + " -vcodec mpeg4 -f mp4 " + Q(sameFile));
  EXPECT_FALSE(worker.Run());
  EXPECT_NE(worker.ErrorText().find("never writes over its input"), std::string::npos) << worker.ErrorText();
  EXPECT_EQ(ReadFile(clip), original);
}

// A job that fails after its output was opened leaves an older file of that name as it was.
TEST_F(BadJobs, FailedJobKeepsAnOlderFileOfTheTargetName) {
  const std::string target = folder_.File("older.mp4");
  WriteFile(target, "the user's older file");
  // The clip lasts 4 s, so the range from 100 s to 102 s holds nothing to convert, as in the
  // "start after the end" row above.
  TFileConvertExThread worker(AppFolder(), "ffmpeg.exe -i " + Q(WideClip()) +
                                               " -ss 100.00 -t 2.00 -vcodec mpeg4 -acodec aac -f mp4 " + Q(target));
  EXPECT_FALSE(worker.Run());
  // The whole content is compared, so an emptied or replaced file fails as well as a missing one.
  EXPECT_EQ(ReadFile(target), "the user's older file");
}

}  // namespace
}  // namespace vela::test
