/*
 * Feeds hand-written report texts to TFileInfo::Parse and checks the fields, streams and subtitles
 * it leaves behind. A report opens with key:value header lines up to stream_count, followed by
 * [stream:n] sections whose first line describes the stream. Two outcomes are told apart: ok()
 * says whether the text could be parsed, and value() is false when it breaks off right after a
 * stream line. The last test covers SplitFirst, which cuts a text at the first separator.
 */
#include "engine/media_report_parser.h"

#include <gtest/gtest.h>

namespace vela {
namespace {

TEST(FileInfoTest, ReadsHeaderAndStreamsOfAReport) {
  TFileInfo info;
  // The text mixes CRLF, LF and a lone CR as line ends, indents its first key and has a space
  // after some colons; the numbers must survive all that, and the unknown key must not stop the
  // parse.
  const auto parsed = info.Parse(
      "  duration:95200000\r\nbit_rate: 640000\r\nstart_time:4294967297\r\nunknown:x\r\nstream_count:2\r\n"
      "[stream:0]\r\nvideo:mpeg4||320|240|29.97|512000\n\n[stream:1]\raudio: mp3|44100|2|128000\r\n");
  ASSERT_TRUE(parsed.ok());
  EXPECT_TRUE(parsed.value());
  EXPECT_EQ(info.Duration, 95200000);
  EXPECT_EQ(info.BitRate, 640000);
  // 4294967297 is 2^32 + 1, so 1 is what remains.
  EXPECT_EQ(info.StartTime, 1);  // low 32 bits
  ASSERT_EQ(info.StreamCount(), 2);
  const TStreamInfo video = info.Stream(0);
  EXPECT_EQ(video.Kind, 0);
  EXPECT_EQ(video.Codec, "mpeg4");
  EXPECT_EQ(video.SubFormat, "");
  EXPECT_EQ(video.Width, 320);
  EXPECT_EQ(video.Height, 240);
  EXPECT_EQ(video.FrameRate, "29.97");
  EXPECT_EQ(video.VideoBitRate, 512000);
  const TStreamInfo audio = info.Stream(1);
  EXPECT_EQ(audio.Kind, 1);
  EXPECT_EQ(audio.Codec, " mp3");  // fields are not trimmed
  EXPECT_EQ(audio.SampleRate, 44100);
  EXPECT_EQ(audio.Channels, 2);
  EXPECT_EQ(audio.AudioBitRate, 128000);
}

struct StreamCase {
  const char* name;
  const char* description;
  int streams;
};

TEST(FileInfoTest, SkipsStreamLinesWithMissingOrBadFields) {
  // Audio fields are codec, sample rate, channels and bit rate; video fields are codec,
  // sub-format, width, height, frame rate and bit rate. Of the fields left empty here, only the
  // sub-format is tolerated.
  const StreamCase cases[] = {
      {"audio with three fields", "audio:mp3|44100|2", 0},
      {"audio without codec", "audio:|44100|2|128000", 0},
      {"audio with text rate", "audio:mp3|fast|2|128000", 0},
      {"video without frame rate", "video:h264|yuv420p|320|240||0", 0},
      {"video with empty width", "video:h264|yuv420p||240|25.00|0", 0},
      {"video with empty sub-format", "video:h264||320|240|25.00|0", 1},
      {"neither kind", "subtitle:srt", 0},
  };
  for (const StreamCase& c : cases) {
    TFileInfo info;
    const auto parsed = info.Parse(std::string("stream_count:1\n[stream:0]\n") + c.description + "\n");
    ASSERT_TRUE(parsed.ok()) << c.name;
    // A bad description drops its stream without failing the parse, so the count is of streams
    // kept, not the one announced.
    EXPECT_EQ(info.StreamCount(), c.streams) << c.name;
  }
}

// The lines after a description tell more about its stream; subtitle sections are kept apart.
TEST(FileInfoTest, DetailLinesBelongToTheirStream) {
  TFileInfo info;
  // The extra fifth field, oops, spoils [stream:1], and its language:fre must go with it rather
  // than land on a neighbouring stream.
  const auto parsed = info.Parse(
      "duration:1000\ntitle:A: film\nchapters:3\ncover:1\nstream_count:4\n"
      "[stream:0]\nvideo:h264|yuv420p|360|640|29.97|0\ncoded_size:640x360\nrotation:90\npixel_aspect:1:1\n"
      "field_order:tt\n[stream:1]\naudio:aac|48000|2|0|oops\nlanguage:fre\n"
      "[stream:2]\naudio:aac|48000|6|0\nlanguage:eng\n[stream:3]\nsubtitle:subrip|ger\n");
  ASSERT_TRUE(parsed.ok() && parsed.value());
  EXPECT_EQ(info.Title, "A: film");
  EXPECT_EQ(info.Chapters, 3);
  EXPECT_TRUE(info.Cover);
  ASSERT_EQ(info.StreamCount(), 2) << "the bad sound stream and its details are skipped";
  const TStreamInfo video = info.Stream(0);
  EXPECT_EQ(video.Width, 360);
  EXPECT_EQ(video.CodedWidth, 640);
  EXPECT_EQ(video.CodedHeight, 360);
  EXPECT_EQ(video.Rotation, 90);
  EXPECT_EQ(video.PixelAspect, "1:1");
  EXPECT_EQ(video.FieldOrder, "tt");
  // Indexes count the kept streams: Stream(1) is the report's [stream:2], and [stream:3] becomes
  // Subtitle(0).
  EXPECT_EQ(info.Stream(1).Channels, 6);
  EXPECT_EQ(info.Stream(1).Language, "eng");
  ASSERT_EQ(info.SubtitleCount(), 1);
  EXPECT_EQ(info.Subtitle(0).Codec, "subrip");
  EXPECT_EQ(info.Subtitle(0).Language, "ger");
}

TEST(FileInfoTest, HeaderRulesAndEndings) {
  TFileInfo late;
  ASSERT_TRUE(late.Parse("stream_count:0\nduration:123\nDuration:5\n").ok());
  EXPECT_EQ(late.Duration, 0) << "keys after stream_count are not read";

  TFileInfo capital;
  ASSERT_TRUE(capital.Parse("Duration:123\nstream_count:0\n").ok());
  EXPECT_EQ(capital.Duration, 0) << "keys are compared exactly";

  TFileInfo truncated;
  const auto parsed = truncated.Parse("stream_count:2\n[stream:0]\naudio:aac|48000|2|96000\n[stream:1]\n");
  ASSERT_TRUE(parsed.ok());
  EXPECT_FALSE(parsed.value()) << "a report ending with a stream line";
  EXPECT_EQ(truncated.StreamCount(), 1) << "streams read before it remain";

  TFileInfo bad;
  // A malformed header number is an error, unlike a malformed stream field, which only loses its
  // stream.
  EXPECT_FALSE(bad.Parse("duration:12x\nstream_count:0\n").ok());

  TFileInfo empty;
  const auto nothing = empty.Parse("");
  ASSERT_TRUE(nothing.ok());
  EXPECT_TRUE(nothing.value());
  EXPECT_EQ(empty.StreamCount(), 0);
}

TEST(FileInfoTest, ParseAddsAndClearEmpties) {
  TFileInfo info;
  ASSERT_TRUE(info.Parse("duration:5\nstream_count:1\n[stream:0]\naudio:aac|48000|2|96000\n").ok());
  // Without a duration line the second report leaves the 5 in place, and its stream joins the
  // first, so an object reused for another file needs Clear first.
  ASSERT_TRUE(info.Parse("stream_count:1\n[stream:0]\naudio:mp3|44100|1|64000\n").ok());
  EXPECT_EQ(info.StreamCount(), 2);
  EXPECT_EQ(info.Duration, 5);
  info.Clear();
  EXPECT_EQ(info.StreamCount(), 0);
  EXPECT_EQ(info.Duration, 0);
}

TEST(FileInfoTest, SplitFirst) {
  EXPECT_EQ(SplitFirst("|", "a|b|c").before, "a");
  EXPECT_EQ(SplitFirst("|", "a|b|c").after, "b|c");
  const SplitText none = SplitFirst("|", "abc");
  EXPECT_EQ(none.before, "abc");
  EXPECT_EQ(none.after, "");
  EXPECT_FALSE(none.found);
}

}  // namespace
}  // namespace vela
