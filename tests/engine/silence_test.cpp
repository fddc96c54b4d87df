// Sources without sound into a format that insists on a sound stream get silence as long as
// the picture; other formats stay picture-only.

#include "conversion_fixture.h"
#include "engine/file_convert_thread.h"

namespace vela::test {
namespace {

using SilentSources = ConversionTest;

struct SilenceCase {
  const char* name;
  std::string inputAndVideo;  // the line up to the sound options
  const char* target;
  double seconds;  // expected length of the picture
  double frameSeconds;
};

// The batch run's line (with a range) and the Flash path's image-sequence line, both "-f psp".
TEST_F(SilentSources, PspFileGetsSilenceAsLongAsThePicture) {
  const SilenceCase cases[] = {
      {"video without sound, trimmed",
       "ffmpeg.exe  -i " + Q(SilentWideClip()) +
           "  -ss 1.00 -t 2.00  -vcodec mpeg4 -padtop 52 -padbottom 52 -s 320x136 -b 768000 -r 29.97",
       "trimmed.mp4", 2.0, 1 / 29.97},
      {"captured pictures without sound",
       "ffmpeg.exe -f image2 -r 12.00 -i " + Q(FramePattern()) +
           " -vcodec mpeg4 -padtop 4 -padbottom 4 -s 320x232 -b 400000 -r 25.00",
       "pictures.mp4", 3.0, 1 / 25.0},
  };
  for (const SilenceCase& c : cases) {
    const std::string target = folder_.File(c.target);
    TFileConvertExThread worker(AppFolder(),
                                c.inputAndVideo + "  -acodec aac -ac 1 -ar 22050 -ab 64 -vol 255 -f psp " + Q(target));
    RunToEnd(worker);
    ASSERT_TRUE(worker.Succeeded()) << c.name << ": " << worker.ErrorText();

    EXPECT_EQ(ProbeFormat(target)["TAG:major_brand"], "MSNV") << c.name;
    ASSERT_EQ(CountStreams(target, "v"), 1) << c.name;
    ASSERT_EQ(CountStreams(target, "a"), 1) << c.name;
    const auto video = ProbeStream(target, "v:0");
    const auto audio = ProbeStream(target, "a:0");
    EXPECT_EQ(audio.at("codec_name"), "aac") << c.name;
    EXPECT_EQ(audio.at("sample_rate"), "22050") << c.name;
    EXPECT_EQ(audio.at("channels"), "1") << c.name;
    EXPECT_NEAR(ToNumber(video.at("duration")), c.seconds, c.frameSeconds + 0.001) << c.name;
    EXPECT_NEAR(ToNumber(audio.at("duration")), ToNumber(video.at("duration")), c.frameSeconds) << c.name;
    const auto peak = PeakLevelDb(target);
    ASSERT_TRUE(peak.has_value()) << c.name;
    EXPECT_LT(*peak, -80) << c.name << ": the added sound is silence";
    EXPECT_TRUE(DecodesCleanly(target)) << c.name;
  }
}

// A stop request ends the silence with the picture written so far.
TEST_F(SilentSources, StoppedPspFileKeepsBothStreams) {
  const std::string target = folder_.File("stopped.mp4");
  TFileConvertExThread worker(AppFolder(), "ffmpeg.exe -i " + Q(SilentWideClip()) +
                                               " -vcodec mpeg4 -s 320x136 -b 768000 -r 25.00 -acodec aac -ac 2 "
                                               "-ar 44100 -ab 128 -f psp " +
                                               Q(target));
  worker.Cancel();
  RunToEnd(worker);
  EXPECT_EQ(worker.ResultCode(), 1) << worker.ErrorText();
  ASSERT_EQ(CountStreams(target, "v"), 1);
  ASSERT_EQ(CountStreams(target, "a"), 1);
  const double video = ToNumber(ProbeStream(target, "v:0").at("duration"));
  // The reader gets at most 2 s ahead of the picture chain, which holds at most 16 frames in its
  // decoder and 8 before its encoder.
  EXPECT_LT(video, 3.8) << "stopped before the 4 s end";
  EXPECT_NEAR(ToNumber(ProbeStream(target, "a:0").at("duration")), video, 1 / 25.0);
  EXPECT_TRUE(DecodesCleanly(target));
}

// Formats that take a picture alone are not given sound the source does not have.
TEST_F(SilentSources, OtherFormatsStayPictureOnly) {
  for (const char* format : {"mp4", "ipod", "3gp"}) {
    const std::string target = folder_.File(std::string("alone.") + format);
    TFileConvertExThread worker(AppFolder(), "ffmpeg.exe -i " + Q(SilentWideClip()) +
                                                 " -t 1.00 -vcodec mpeg4 -s 176x144 -b 300000 -r 25.00 -acodec aac "
                                                 "-ac 2 -ar 44100 -ab 128 -vol 255 -f " +
                                                 format + " " + Q(target));
    ASSERT_TRUE(worker.Run()) << format << ": " << worker.ErrorText();
    EXPECT_EQ(CountStreams(target, "v"), 1) << format;
    EXPECT_EQ(CountStreams(target, "a"), 0) << format;
  }
}

}  // namespace
}  // namespace vela::test
