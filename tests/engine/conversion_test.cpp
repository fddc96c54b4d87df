// Real conversions through the worker and the engine library, judged by ffprobe.

#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <numeric>

#include "conversion_fixture.h"
#include "engine/audio_convert_thread.h"
#include "engine/file_convert_thread.h"
#include "engine/media_report_request.h"

namespace vela::test {
namespace {

// Average brightness of a band of rows. The buffer holds one byte per pixel, row after row; both
// row numbers are inclusive and must lie within the picture, or the iterators run past the buffer.
// Rows 0 to 49 at width 320 add up 16000 bytes and divide by 320 x 50.
double MeanOfRows(const std::vector<std::uint8_t>& grey, int width, int firstRow, int lastRow) {
  double sum = 0;
  for (int row = firstRow; row <= lastRow; ++row) {
    sum += std::accumulate(grey.begin() + row * width, grey.begin() + (row + 1) * width, 0.0);
  }
  return sum / (width * (lastRow - firstRow + 1));
}

using ConversionJobs = ConversionTest;

// The batch run's line for a letterboxed PSP file: range, both option groups, "-f psp".
TEST_F(ConversionJobs, LetterboxedPspJob) {
  // The size given with -s is that of the picture without its bars: 136 rows plus 52 above and 52
  // below make the 240 rows checked further down.
  const std::string target = folder_.File("clip.mp4");
  TFileConvertExThread worker(AppFolder(),
                              "ffmpeg.exe  -i " + Q(WideClip()) +
                                  "  -ss 0.00 -t 3.00  -vcodec mpeg4 -padtop 52 -padbottom 52 -s 320x136 "
                                  "-b 768000 -r 29.97  -acodec aac -ac 2 -ar 24000 -ab 128 -vol 255 -f psp " +
                                  Q(target));
  // Goes through Resume() and waits for Finished, unlike the tests that call Run() directly. An
  // ASSERT inside the helper only leaves the helper, so the check of Succeeded() on the next line
  // is what ends this test.
  RunToEnd(worker);
  ASSERT_TRUE(worker.Succeeded()) << worker.ErrorText();
  EXPECT_EQ(worker.ResultCode(), 0);

  const auto video = ProbeStream(target, "v:0");
  EXPECT_EQ(video.at("codec_name"), "mpeg4");
  EXPECT_EQ(video.at("width"), "320");
  EXPECT_EQ(video.at("height"), "240");
  // The rate is kept as the exact decimal 29.97, not turned into the broadcast fraction
  // 30000/1001.
  EXPECT_EQ(video.at("r_frame_rate"), "2997/100");
  ExpectDuration(video, 3.0, 1 / 29.97 + 0.001);
  const auto audio = ProbeStream(target, "a:0");
  EXPECT_EQ(audio.at("codec_name"), "aac");
  EXPECT_EQ(audio.at("sample_rate"), "24000");
  EXPECT_EQ(audio.at("channels"), "2");
  // An AAC frame holds 1024 samples, about 43 ms at 24000 Hz, so the sound may miss the requested
  // end by one frame.
  ExpectDuration(audio, 3.0, 1024.0 / 24000 + 0.001);
  EXPECT_EQ(ProbeFormat(target)["TAG:major_brand"], "MSNV") << "written by the PSP muxer";

  // 52 black rows above and below the picture.
  const auto grey = GreyFrame(target, 320, 240, 1.0);
  // MeanOfRows() reads without checking the buffer's size, so an empty frame has to end the test
  // here.
  ASSERT_FALSE(grey.empty());
  // The bars fill rows 0 to 51 and 188 to 239, the picture rows 52 to 187. The bands measured stop
  // two or three rows short of each edge, where lossy coding can mix black and picture.
  EXPECT_LT(MeanOfRows(grey, 320, 0, 49), 8);
  EXPECT_GT(MeanOfRows(grey, 320, 55, 184), 40);
  EXPECT_LT(MeanOfRows(grey, 320, 190, 239), 8);

  // The last progress report describes the finished output.
  EXPECT_EQ(worker.Frame.load(), std::stoi(video.at("nb_frames")));
  // A loose lower bound: 768000 bits a second for 3 s ask for about 288000 bytes of picture alone.
  EXPECT_GT(worker.SizeBytes.load(), 100000);
  EXPECT_NEAR(worker.TimeSeconds.load(), 3.0, 0.1);
  EXPECT_GT(worker.BitrateKbps.load(), 100);
}

// "-ss" and "-t" after the input: the output starts at the picture of 1.00 s and lasts 2.00 s.
TEST_F(ConversionJobs, RangeStartsAtTheRequestedPictureAndLastsTheRequestedTime) {
  const std::string source = RampClip();
  const std::string target = folder_.File("part.mp4");
  TFileConvertExThread worker(AppFolder(), "ffmpeg.exe  -i " + Q(source) +
                                               "  -ss 1.00 -t 2.00  -vcodec mpeg4 -padtop 0 -padbottom 0 -s 320x240 "
                                               "-b 4000000 -r 25.00  -acodec aac -ac 2 -ar 44100 -ab 128 -vol 255 "
                                               "-f mp4 " +
                                               Q(target));
  ASSERT_TRUE(worker.Run()) << worker.ErrorText();
  const auto video = ProbeStream(target, "v:0");
  // 2.00 s at 25 frames a second.
  EXPECT_EQ(video.at("nb_frames"), "50");
  ExpectDuration(video, 2.0, 0.041);
  ExpectDuration(ProbeStream(target, "a:0"), 2.0, 1024.0 / 44100 + 0.001);

  // One frame of the ramp is 2 brightness steps; the first picture is that of 1.00 s.
  const double first = MeanOf(GreyFrame(target, 320, 240, 0));
  EXPECT_NEAR(first, MeanOf(GreyFrame(source, 320, 240, 1.0)), 1.5);
  // The picture at 0.96 s is one frame too early. It must differ by more than the tolerance of the
  // check above, which proves that the check can tell neighbouring frames apart.
  EXPECT_GT(std::abs(first - MeanOf(GreyFrame(source, 320, 240, 0.96))), 1.5);
  // The last of the 50 pictures starts at 49 x 0.04 = 1.96 s, which is 1.00 + 1.96 = 2.96 s in the
  // source.
  const double last = MeanOf(GreyFrame(target, 320, 240, 1.96));
  EXPECT_NEAR(last, MeanOf(GreyFrame(source, 320, 240, 2.96)), 1.5);
}

// The Flash path's encode: the extracted sound plus the captured pictures read at 12 fps.
TEST_F(ConversionJobs, ImageSequenceWithSound) {
  const std::string target = folder_.File("movie.mp4");
  // Options belong to the file that follows them: "-f image2 -r 12.00" describes the pictures, the
  // second input, while the later "-r 25.00" sets the rate of the output. The 232 rows and two
  // bars of 4 give a height of 240.
  TFileConvertExThread worker(AppFolder(), "ffmpeg.exe -i " + Q(Sound()) + " -f image2 -r 12.00 -i " +
                                               Q(FramePattern()) +
                                               " -vcodec mpeg4 -padtop 4 -padbottom 4 -s 320x232 -b 400000 "
                                               "-r 25.00  -acodec aac -ac 2 -ar 44100 -ab 128 -vol 255 " +
                                               Q(target));
  RunToEnd(worker);
  ASSERT_TRUE(worker.Succeeded()) << worker.ErrorText();
  const auto video = ProbeStream(target, "v:0");
  EXPECT_EQ(video.at("codec_name"), "mpeg4");
  EXPECT_EQ(video.at("width"), "320");
  EXPECT_EQ(video.at("height"), "240");
  EXPECT_EQ(video.at("r_frame_rate"), "25/1");
  EXPECT_EQ(video.at("nb_frames"), "75") << "36 pictures at 12 fps last 3 s";
  const auto audio = ProbeStream(target, "a:0");
  EXPECT_EQ(audio.at("codec_name"), "aac");
  EXPECT_EQ(audio.at("channels"), "2");
  ExpectDuration(audio, 3.0, 0.05);
}

// The audio options stay on the line although no input has sound. They must neither fail the job
// nor create an empty audio stream.
TEST_F(ConversionJobs, ImageSequenceWithoutSound) {
  const std::string target = folder_.File("silent.mp4");
  TFileConvertExThread worker(AppFolder(), "ffmpeg.exe -f image2 -r 12.00 -i " + Q(FramePattern()) +
                                               " -vcodec mpeg4 -padtop 0 -padbottom 0 -s 320x240 -b 400000 "
                                               "-r 14.985  -acodec aac -ac 2 -ar 44100 -ab 128 -vol 255 " +
                                               Q(target));
  ASSERT_TRUE(worker.Run()) << worker.ErrorText();
  EXPECT_EQ(CountStreams(target, "a"), 0);
  const auto video = ProbeStream(target, "v:0");
  // 14.985 as an exact fraction, 2997/200.
  EXPECT_EQ(video.at("r_frame_rate"), "2997/200");
  ExpectDuration(video, 3.0, 1 / 14.985 + 0.001);
}

// Pictures that last less than half a frame of the output rate (a Flash movie of one frame at
// 30 fps, two at 60, into 14.985) still give a video of one frame.
TEST_F(ConversionJobs, PicturesShorterThanAnOutputFrameGiveOne) {
  // Both cases last 33.33 ms. An output frame at 14.985 lasts 66.73 ms and half of it is 33.37 ms,
  // so rounding the length to whole frames would give none.
  for (const auto& [rate, count] : {std::pair{30, 1}, std::pair{60, 2}}) {
    const std::string label = std::to_string(count) + " at " + std::to_string(rate);
    // The worker is given "%6d" while the pictures are written with "%06d", as in FramePattern(),
    // so the engine has to find the names padded with zeros.
    const std::string pattern = folder_.File("short" + std::to_string(rate) + "-%6d.jpg");
    // The test source has no end of its own; -frames:v stops it after the wanted number of
    // pictures.
    ASSERT_TRUE(MakeMedia("-f lavfi -i testsrc2=size=160x120:rate=" + std::to_string(rate) + " -frames:v " +
                          std::to_string(count) + " -start_number 1 '" +
                          folder_.File("short" + std::to_string(rate) + "-%06d.jpg") + "'"));
    const std::string target = folder_.File("short" + std::to_string(rate) + ".mp4");
    TFileConvertExThread worker(AppFolder(), "ffmpeg.exe -f image2 -r " + std::to_string(rate) + ".00 -i " +
                                                 Q(pattern) + " -vcodec mpeg4 -s 320x240 -b 400000 -r 14.985 " +
                                                 Q(target));
    ASSERT_TRUE(worker.Run()) << label << ": " << worker.ErrorText();
    EXPECT_EQ(ProbeStream(target, "v:0").at("nb_frames"), "1") << label;
  }
}

// The audio worker as the Flash path uses it, with a range in microseconds.
TEST_F(ConversionJobs, AudioWorkerConvertsTheRange) {
  const std::string target = folder_.File("sound.mp3");
  // The last two numbers are the begin and the length, not the end: from 1 s for 2 s. Read as an
  // end, 2'000'000 would leave only one second, and the duration check below would fail.
  TAudioConvertThread worker(AppFolder(), WideClip(), target, 64000, 22050, 1, 1'000'000, 2'000'000, "mp3");
  RunToEnd(worker);
  ASSERT_TRUE(worker.Succeeded()) << worker.ErrorText();
  // The source has a picture, so this shows that the worker leaves it out.
  EXPECT_EQ(CountStreams(target, "v"), 0);
  const auto audio = ProbeStream(target, "a:0");
  EXPECT_EQ(audio.at("codec_name"), "mp3");
  EXPECT_EQ(audio.at("sample_rate"), "22050");
  EXPECT_EQ(audio.at("channels"), "1");
  // The MP3 encoder's own delay and padding add to the length, as with ffmpeg.
  ExpectDuration(audio, 2.0, 2 * 1152.0 / 22050);
  EXPECT_GT(worker.TimeSeconds.load(), 1.9);
  EXPECT_EQ(worker.Frame.load(), 0) << "no video frames";
}

// The Flash path's sound stage on a movie whose format cannot seek: the range is still cut.
TEST_F(ConversionJobs, SoundOfAFlashMovie) {
  const std::string movie = Made("movie.swf",
                                 "-f lavfi -i testsrc2=size=320x240:rate=12 -f lavfi -i sine=sample_rate=44100 "
                                 "-t 3 -c:v flv1 -c:a libmp3lame -ar 44100");
  const std::string target = folder_.File("swftovideo.mp3");
  // Takes 2 s from 0.5 s on out of a movie of 3 s. If the begin were skipped but the length
  // ignored, 2.5 s would remain, far outside the tolerance of about 52 ms.
  TAudioConvertThread worker(AppFolder(), movie, target, 128000, 44100, 2, 500'000, 2'000'000, "mp3");
  ASSERT_TRUE(worker.Run()) << worker.ErrorText();
  const auto audio = ProbeStream(target, "a:0");
  EXPECT_EQ(audio.at("channels"), "2");
  ExpectDuration(audio, 2.0, 2 * 1152.0 / 44100);
}

// The audio-only command line has no video options, so the file holds sound only.
TEST_F(ConversionJobs, AudioOnlyCommandLine) {
  const std::string target = folder_.File("sound.m4a");
  TFileConvertExThread worker(AppFolder(), "ffmpeg.exe  -i " + Q(WideClip()) +
                                               "  -ss 1.00 -t 2.00  -acodec aac -ac 1 -ar 22050 -ab 64 -vol 255 "
                                               "-f mp4 " +
                                               Q(target));
  ASSERT_TRUE(worker.Run()) << worker.ErrorText();
  EXPECT_EQ(CountStreams(target, "v"), 0);
  const auto audio = ProbeStream(target, "a:0");
  EXPECT_EQ(audio.at("sample_rate"), "22050");
  EXPECT_EQ(audio.at("channels"), "1");
  ExpectDuration(audio, 2.0, 1024.0 / 22050 + 0.001);
}

// One conversion. The codec, size and format texts go onto the command line as they are, while the
// expected names are those ffprobe reports, which can differ: "xvid" gives "mpeg4" and
// "libmp3lame" gives "mp3".
struct FormatCase {
  const char* name;
  const char* videoCodec;
  const char* size;
  const char* audioCodec;
  const char* format;
  const char* target;
  const char* expectedVideo;  // null: no video stream
  const char* expectedAudio;
};

// Every encoder name and container the presets use.
TEST_F(ConversionJobs, PresetCodecsAndFormats) {
  const std::string source = Made("short.mp4",
                                  "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=sample_rate=44100 "
                                  "-t 1 -c:v mpeg4 -c:a aac");
  // H.263 codes only certain frame sizes, hence 176x144 in its row; 320x240 is refused, as the bad
  // input tests show. The mp3 row still names a video codec, and the picture has to be dropped
  // without an error.
  const FormatCase cases[] = {
      {"mp4", "mpeg4", "320x240", "aac", "mp4", "a.mp4", "mpeg4", "aac"},
      {"avi with xvid and mp3", "xvid", "320x240", "mp3", "avi", "b.avi", "mpeg4", "mp3"},
      {"ipod with h264", "h264", "320x240", "aac", "ipod", "c.m4v", "h264", "aac"},
      {"mov with libx264 and libmp3lame", "libx264", "320x240", "libmp3lame", "mov", "d.mov", "h264", "mp3"},
      {"3gp with h263", "h263", "176x144", "aac", "3gp", "e.3gp", "h263", "aac"},
      {"mp3 has no picture", "mpeg4", "320x240", "mp3", "mp3", "f.mp3", nullptr, "mp3"},
  };
  for (const FormatCase& c : cases) {
    // The target names differ from row to row, so no result can be mistaken for that of an earlier
    // row.
    const std::string target = folder_.File(c.target);
    TFileConvertExThread worker(AppFolder(), std::string("ffmpeg.exe  -i ") + Q(source) + "  -vcodec " + c.videoCodec +
                                                 " -padtop 0 -padbottom 0 -s " + c.size +
                                                 " -b 300000 -r 25.00  -acodec " + c.audioCodec +
                                                 " -ac 2 -ar 44100 -ab 96 -vol 255 -f " + c.format + " " + Q(target));
    // ASSERT ends the whole test at the first failed row, since the probes below would have no
    // output to read.
    ASSERT_TRUE(worker.Run()) << c.name << ": " << worker.ErrorText();
    if (c.expectedVideo) {
      // With [] a missing entry becomes an empty string and so a mismatch labelled with the row's
      // name, where at() would throw.
      EXPECT_EQ(ProbeStream(target, "v:0")["codec_name"], c.expectedVideo) << c.name;
    } else {
      EXPECT_EQ(CountStreams(target, "v"), 0) << c.name;
    }
    EXPECT_EQ(ProbeStream(target, "a:0")["codec_name"], c.expectedAudio) << c.name;
  }
}

// The program runs under the user's locale; the dialect's decimals are always written with ".".
TEST_F(ConversionJobs, DecimalPointWhateverTheLocale) {
  const std::string locales = folder_.File("locales");
  std::filesystem::create_directories(locales);
  // Builds the locale inside the test's folder, so it need not be installed on the machine. Where
  // localedef is missing or fails, the test is skipped, not failed.
  if (std::system(("localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << "cannot build a German locale here";
  }
  // Has to be set before setlocale(), which looks in this folder for the locale just built.
  setenv("LOCPATH", locales.c_str(), 1);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "German locale not available";
  char probe[16];
  // Makes sure that the decimal comma really is in effect; without it the conversion would pass
  // and prove nothing.
  std::snprintf(probe, sizeof probe, "%.2f", 3.5);
  ASSERT_STREQ(probe, "3,50") << "the locale is in effect";

  const std::string source = RampClip();
  const std::string target = folder_.File("locale.mp4");
  // A reader that follows the locale stops at the point: "0.50" would become 0, "1.50" would
  // become 1 and "29.97" would become 29. The rate and duration checks below would catch that.
  TFileConvertExThread worker(AppFolder(), "ffmpeg.exe -i " + Q(source) +
                                               " -ss 0.50 -t 1.50 -vcodec mpeg4 -s 320x240 -r 29.97 -acodec aac "
                                               "-vol 200 -f mp4 " +
                                               Q(target));
  // The result is only stored here. An ASSERT at this point could leave the test with the German
  // locale still set for the tests that follow in the same process.
  const Status status = worker.Run();
  const auto report = ReadMediaReport(AppFolder(), source);
  // Back to the decimal point before any probed number is parsed or compared, and after both the
  // conversion and the report have run under the comma.
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_TRUE(status) << worker.ErrorText();
  const auto video = ProbeStream(target, "v:0");
  EXPECT_EQ(video.at("r_frame_rate"), "2997/100");
  ExpectDuration(video, 1.5, 1 / 29.97 + 0.001);
  ASSERT_TRUE(report.ok()) << report.message();
  // The report has to write the clip's 25 frames a second with a point as well; printed by the
  // locale it would read "25,00".
  EXPECT_NE(report.value().find("|25.00|"), std::string::npos) << report.value();
}

}  // namespace
}  // namespace vela::test
