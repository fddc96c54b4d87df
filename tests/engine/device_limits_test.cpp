// What a player takes: peak rates within its buffer, profile and level labels that fit the
// size, rate and bit rate, and bit rates spent as asked in one pass or two.

#include <algorithm>

#include "conversion_fixture.h"
#include "engine/file_convert_thread.h"
#include "preset_line.h"

namespace vela::test {
namespace {

using DeviceLimits = ConversionTest;

// The most bits the packets decoded within any `window` seconds carry.
double MostBitsWithin(const std::vector<std::pair<double, int>>& packets, double window) {
  double most = 0;
  std::size_t end = 0;
  double bits = 0;
  for (std::size_t start = 0; start < packets.size(); ++start) {
    while (end < packets.size() && packets[end].first < packets[start].first + window)
      bits += packets[end++].second * 8.0;
    most = std::max(most, bits);
    bits -= packets[start].second * 8.0;
  }
  return most;
}

TEST_F(DeviceLimits, PeakRateStaysWithinThePlayersBuffer) {
  // Three calm seconds, then film grain that no bit rate is enough for.
  const std::string grain = Made("grain.mp4",
                                 "-f lavfi -i \"color=gray:s=640x480:r=30:d=3[a];color=gray:s=640x480:r=30:d=5,"
                                 "noise=alls=40:allf=t+u[b];[a][b]concat=n=2:v=1:a=0\" -c:v libx264 -preset ultrafast "
                                 "-qp 5");
  const std::string target = folder_.File("peak.mp4");
  // The iPod's VGA preset: 1500 kbit/s at most, from a buffer of 1500 kbit.
  const PresetLine line = LineFor(grain, 1, 4, target, 0, 8);
  ASSERT_NE(line.commandLine.find("-maxrate 1500000 -bufsize 1500000"), std::string::npos) << line.commandLine;
  TFileConvertExThread worker(AppFolder(), line.commandLine);
  ASSERT_TRUE(worker.Run()) << worker.ErrorText();
  const auto packets = VideoPackets(target);
  ASSERT_GT(packets.size(), 200u);
  for (const double window : {1.0, 2.0, 4.0}) {
    SCOPED_TRACE(window);
    // What a buffer of 1500 kbit filled at 1500 kbit/s can give out, and 2 % for the headers.
    EXPECT_LE(MostBitsWithin(packets, window), (1500e3 * window + 1500e3) * 1.02);
  }
}

TEST_F(DeviceLimits, ProfileAndLevelFitSizeRateAndBitRate) {
  const std::string source = Made("dvd.mp4",
                                  "-f lavfi -i testsrc2=size=720x480:rate=30 -t 1 -c:v libx264 "
                                  "-preset ultrafast");
  const struct {
    const char* name;
    const char* codec;
    const char* size;
    const char* rate;
    const char* bits;
    const char* format;
    int level;
  } cases[] = {
      {"MPEG-4 VGA at 2 Mbit/s", "mpeg4", "640x480", "29.97", "2000000", "mp4", 4},
      {"Xvid 720x480 at 3 Mbit/s", "xvid", "720x480", "29.97", "3000000", "mp4", 5},
      {"MPEG-4 CIF at 384 kbit/s", "mpeg4", "352x288", "15.00", "384000", "3gp", 3},
      {"H.263 sub-QCIF", "h263", "128x96", "10.00", "64000", "3gp", 10},
      {"H.263 QCIF at 128 kbit/s", "h263", "176x144", "15.00", "128000", "3gp", 20},
      {"H.263 CIF at 384 kbit/s", "h263", "352x288", "25.00", "384000", "3gp", 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = folder_.File(std::string("level.") + c.format);
    TFileConvertExThread worker(AppFolder(), "ffmpeg.exe -i " + Q(source) + " -vcodec " + c.codec + " -s " + c.size +
                                                 " -b " + c.bits + " -r " + c.rate + " -f " + c.format + " " +
                                                 Q(target));
    ASSERT_TRUE(worker.Run()) << worker.ErrorText();
    const auto video = ProbeStream(target, "v:0");
    if (std::string(c.codec) == "h263") {
      EXPECT_EQ(H263BoxLevel(target), c.level);
    } else {
      EXPECT_EQ(video.at("profile"), "Simple Profile");
      EXPECT_EQ(video.at("level"), std::to_string(c.level));
    }
  }
}

TEST_F(DeviceLimits, TwoPassesMeetTheBitRateAndQualityIgnoresIt) {
  const std::string source = Made("busy.mp4",
                                  "-f lavfi -i testsrc2=size=640x360:rate=25 -t 10 -c:v libx264 "
                                  "-preset ultrafast -qp 10");
  const std::string line = "ffmpeg.exe -i " + Q(source) + " -vcodec h264 -s 640x360 -r 25 ";
  const std::string target = folder_.File("passes.mp4");
  TFileConvertExThread twoPasses(AppFolder(), line + "-b 1000000 -passes 2 -f mp4 " + Q(target));
  twoPasses.Resume();
  RunToEnd(twoPasses);
  ASSERT_TRUE(twoPasses.Succeeded()) << twoPasses.ErrorText();
  EXPECT_NEAR(ToNumber(ProbeStream(target, "v:0").at("bit_rate")), 1000000, 20000);
  EXPECT_NEAR(twoPasses.TimeSeconds.load(), 10.0, 0.1) << "the progress of both passes is one run to the end";
  EXPECT_EQ(EntriesOf(folder_).size(), 2u) << "the first pass's statistics are gone";
  // Sound alone needs but one pass.
  TFileConvertExThread sound(AppFolder(), "ffmpeg.exe -i " + Q(Sound()) +
                                              " -vcodec h264 -b 1000000 -passes 2 "
                                              "-acodec aac -f mp4 " +
                                              Q(folder_.File("sound.m4a")));
  ASSERT_TRUE(sound.Run()) << sound.ErrorText();

  // Constant quality spends what the pictures need, whatever the bit rate says.
  double sizes[2] = {};
  for (const int quality : {18, 36}) {
    TFileConvertExThread worker(AppFolder(),
                                line + "-b 1000000 -crf " + std::to_string(quality) + " -f mp4 " + Q(target));
    ASSERT_TRUE(worker.Run()) << worker.ErrorText();
    sizes[quality == 36] = ToNumber(ProbeStream(target, "v:0").at("bit_rate"));
  }
  EXPECT_GT(sizes[0], 3 * sizes[1]) << "the same bit rate asked for both";
}

}  // namespace
}  // namespace vela::test
