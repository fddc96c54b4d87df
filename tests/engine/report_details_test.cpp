// What the media report tells of a source beyond its streams' sizes and rates, as the import
// puts it into the source record the desktop program shows in its details.

#include "conversion_fixture.h"
#include "driver/source_import.h"
#include "engine/media_report_parser.h"
#include "engine/media_report_request.h"

namespace vela::test {
namespace {

using ReportDetails = ConversionTest;

// Each clip is generated, imported through ImportSourceFile and compared field by field with its
// row, so generation and import are both exercised.
TEST_F(ReportDetails, PicturesAreDescribedAsTheyAreShown) {
  // A phone's picture stored sideways, with the turn that shows it upright (its display matrix).
  const std::string stored = Made("phone-stored.mp4", "-f lavfi -i testsrc2=size=640x360:rate=30 -t 1 -c:v libx264");
  // Stream copy leaves the coded picture at 640x360 and changes only the turn stored with it. The
  // tag's 270 is expected back as 90 in the record.
  const std::string phone = Made("phone.mp4", "-i '" + stored + "' -c copy -metadata:s:v:0 rotate=270");
  // Pixels of 64:45 widen the shown picture: 720 * 64 / 45 = 1024, while the coded size stays
  // 720x576.
  const std::string dvd =
      Made("dvd.mkv", "-f lavfi -i testsrc2=size=720x576:rate=25 -t 1 -vf setsar=64/45 -c:v libx264 -preset ultrafast");
  // Encoded as interlaced with the top field first, which the record is expected to give as "tt".
  const std::string interlaced = Made("interlaced.mp4",
                                      "-f lavfi -i testsrc2=size=720x576:rate=25 -t 1 -c:v libx264 -preset ultrafast "
                                      "-flags +ildct+ilme -x264opts tff=1");
  const struct {
    const char* name;
    std::string file;
    int width, height;  // as shown
    const char* coded;
    int rotation;
    const char* aspect;
    const char* fields;
  } cases[] = {
      {"phone", phone, 360, 640, "640x360", 90, "1:1", "progressive"},
      {"anamorphic DVD", dvd, 1024, 576, "720x576", 0, "64:45", "progressive"},
      {"interlaced", interlaced, 720, 576, "720x576", 0, "1:1", "tt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh list for each case makes Item(0) the file just imported.
    TFileList list;
    ASSERT_TRUE(ImportSourceFile(AppFolder(), c.file, list, nullptr));
    const TFileItem& item = list.Item(0);
    // Width and height are those after turn and pixel shape, so the phone's 640x360 must come out
    // as 360x640.
    EXPECT_EQ(item.FVideoWidth, c.width);
    EXPECT_EQ(item.FVideoHeight, c.height);
    EXPECT_EQ(item.FVideoCodedSize, c.coded);
    EXPECT_EQ(item.FVideoRotation, c.rotation);
    EXPECT_EQ(item.FVideoPixelAspect, c.aspect);
    EXPECT_EQ(item.FVideoFieldOrder, c.fields);
  }
}

TEST_F(ReportDetails, TracksLanguagesAndTagsAreListed) {
  const std::string subtitles = folder_.File("cues.srt");
  // The cue ends at 1.0 s, within the one second that -t 1 keeps.
  WriteFile(subtitles, "1\n00:00:00,500 --> 00:00:01,000\nHi\n");
  // The second sound track is mixed up to six channels and the first stays mono, so the two can be
  // told apart. The colon inside the title must survive the reading of the report.
  const std::string film =
      Made("languages.mkv",
           "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=sample_rate=48000 -f lavfi "
           "-i sine=sample_rate=44100 -i '" +
               subtitles +
               "' -t 1 -map 0 -map 1 -map 2 -map 3 -c:v libx264 -preset ultrafast -c:a aac -c:s srt -ac:a:1 "
               "6 -metadata title='A: film' -metadata:s:a:0 language=eng -metadata:s:a:1 "
               "language=fre -metadata:s:s:0 language=ger");
  const auto report = ReadMediaReport(AppFolder(), film);
  ASSERT_TRUE(report) << report.message();
  TFileInfo info;
  ASSERT_TRUE(info.Parse(report.value()).ok());
  // One picture and two sound streams.
  EXPECT_EQ(info.StreamCount(), 3) << "subtitles are kept apart from the streams of the record";
  ASSERT_EQ(info.SubtitleCount(), 1) << report.value();

  TFileList list;
  ASSERT_TRUE(ImportSourceFile(AppFolder(), film, list, nullptr));
  const TFileItem& item = list.Item(0);
  EXPECT_EQ(item.FTitle, "A: film");
  EXPECT_EQ(item.FAudioTracks, "eng aac 1ch, fre aac 6ch");
  // The codec is listed by the name subrip, though the encoder was chosen as srt.
  EXPECT_EQ(item.FSubtitleTracks, "ger subrip");
  EXPECT_EQ(item.FAudio_AudioChannel, 6) << "the last sound stream, as before";
}

}  // namespace
}  // namespace vela::test
