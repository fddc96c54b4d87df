// Parts of a source, and sources whose timestamps break: the output starts with the picture at
// the begin time, has every stream the source has there, and lasts as long as the recording.

#include <numeric>

#include "conversion_fixture.h"
#include "engine/file_convert_thread.h"

namespace vela::test {
namespace {

using Timing = ConversionTest;

// Brightness that rises 40 steps a second, so a picture tells its time, with sound; key frames
// far apart, as broadcasts and DVDs have them.
std::string RampArguments(double seconds) {
  return "-f lavfi -i color=black:size=320x240:rate=25 -f lavfi -i sine=sample_rate=48000 -t " +
         std::to_string(seconds) + " -vf geq=lum='16+40*T':cb=128:cr=128 -g 250 ";
}

std::string CutLine(const std::string& source, const std::string& begin, const std::string& length,
                    const std::string& target) {
  return "ffmpeg.exe -i \"" + source + "\" -ss " + begin + " -t " + length +
         " -vcodec h264 -padtop 0 -padbottom 0 -s 320x240 -b 2000000 -r 25.00 -acodec aac -ac 2 -ar 48000 -ab 128 "
         "-vol 255 -f mp4 \"" +
         target + "\"";
}

TEST_F(Timing, CutsStartAtTheBeginPictureInEveryContainer) {
  const struct {
    const char* name;
    std::string source;
  } cases[] = {
      {"H.264 in MPEG-TS",
       Made("ramp.ts", RampArguments(5) + "-c:v libx264 -preset ultrafast -qp 0 -c:a aac -f mpegts")},
      {"MPEG-2 in MPEG-PS", Made("ramp.mpg", RampArguments(5) + "-c:v mpeg2video -q:v 2 -c:a mp2 -f mpeg")},
      {"H.264 in Matroska", Made("ramp.mkv", RampArguments(5) + "-c:v libx264 -preset ultrafast -qp 0 -c:a aac")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = folder_.File("cut.mp4");
    TFileConvertExThread worker(AppFolder(), CutLine(c.source, "2.00", "2.00", target));
    ASSERT_TRUE(worker.Run()) << worker.ErrorText();
    ASSERT_EQ(CountStreams(target, "v"), 1);
    ASSERT_EQ(CountStreams(target, "a"), 1);
    const auto video = ProbeStream(target, "v:0");
    EXPECT_NEAR(ToNumber(video.at("start_time")), 0, 0.001) << "no empty edit before the picture";
    ExpectDuration(video, 2.0, 0.081);
    ExpectDuration(ProbeStream(target, "a:0"), 2.0, 0.05);
    // The picture of 2.00 s: 16 + 40 x 2 in video levels, as grey from 0 to 255; one frame
    // earlier or later is 1.9 steps away. (The ffmpeg program cannot be asked: its own cut of
    // these files finds no picture.)
    EXPECT_NEAR(MeanOf(GreyFrame(target, 320, 240, 0)), 40 * 2.0 * 255 / 219, 1.2);
  }
}

TEST_F(Timing, AnOutputWithoutAStreamOfTheSourceIsAFailure) {
  // The sound stops after 2 s; the picture goes on to 6 s.
  const std::string source = Made("early-silence.mkv",
                                  "-f lavfi -i testsrc2=size=320x240:rate=25:duration=6 -f lavfi -i "
                                  "sine=sample_rate=48000:duration=2 -c:v libx264 -preset ultrafast -c:a aac");
  const std::string target = folder_.File("part.mp4");
  TFileConvertExThread worker(AppFolder(), CutLine(source, "4.00", "2.00", target));
  EXPECT_FALSE(worker.Run());
  EXPECT_NE(worker.ErrorText().find("Nothing of the source's sound lies in the part to convert from 4 s to 6 s"),
            std::string::npos)
      << worker.ErrorText();
  EXPECT_FALSE(std::filesystem::exists(target));
}

// Two recordings joined into one file: the timestamps restart, or jump ten minutes ahead.
TEST_F(Timing, JoinedRecordingsInTransportStreamsLastTheirWholeLength) {
  const std::string part = Made("part.ts",
                                "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=sample_rate=48000 -t 10 "
                                "-c:v libx264 -preset ultrafast -c:a aac -f mpegts");
  const std::string later = Made("later.ts", "-i '" + part + "' -c copy -output_ts_offset 600 -f mpegts");
  const std::string restart = folder_.File("restart.ts");
  const std::string jump = folder_.File("jump.ts");
  WriteFile(restart, ReadFile(part) + ReadFile(part));
  WriteFile(jump, ReadFile(part) + ReadFile(later));
  for (const std::string& source : {restart, jump}) {
    SCOPED_TRACE(source);
    // The run asks for the length the report gives, which the timestamps declare.
    const std::string declared = ProbeFormat(source).at("duration");
    const std::string target = folder_.File("joined.mp4");
    TFileConvertExThread worker(AppFolder(), CutLine(source, "0.00", declared, target));
    ASSERT_TRUE(worker.Run()) << worker.ErrorText();
    ExpectDuration(ProbeStream(target, "v:0"), 20.0, 0.1);
    ExpectDuration(ProbeStream(target, "a:0"), 20.0, 0.1);
    EXPECT_NEAR(std::stoi(ProbeStream(target, "v:0").at("nb_frames")), 500, 1);
    EXPECT_EQ(worker.DamageNote(), "") << "a joined recording is not a damaged one";
  }
}

}  // namespace
}  // namespace vela::test
