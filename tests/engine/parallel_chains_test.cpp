// The sound and the picture of a job are converted side by side: they must stay in step, stop
// together and fail together.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "conversion_fixture.h"
#include "engine/file_convert_thread.h"

namespace vela::test {
namespace {

class ParallelChains : public ConversionTest {
 protected:
  // A one-frame white flash and a 0.1 s beep together at 0.48 s, 1.48 s and so on: 640x480 at
  // 25 fps with 48 kHz sound, 120 s. Long enough that a stop lands in the middle: a fast
  // machine converts it at over 60 times its speed, and progress comes every quarter second.
  std::string FlashAndBeep() {
    return Made("sync.mp4",
                "-f lavfi -i \"color=c=black:s=640x480:r=25:d=120,"
                "drawbox=c=white:t=fill:enable='lt(mod(t-0.46\\,1)\\,0.04)'\" "
                "-f lavfi -i \"aevalsrc='if(lt(mod(t-0.48\\,1)\\,0.1)\\,0.8*sin(2*PI*1000*t)\\,0)':s=48000:d=120\" "
                "-c:v libx264 -preset ultrafast -c:a aac -b:a 128k");
  }

  // Every flash has its beep within one picture of it and the other way round, up to where the
  // shorter stream ends.
  static void ExpectInStep(const std::string& target, double frameSeconds, std::size_t expected,
                           const std::string& name) {
    const double end =
        std::min(ToNumber(ProbeStream(target, "v:0")["duration"]), ToNumber(ProbeStream(target, "a:0")["duration"])) -
        0.15;
    const auto flashes = FlashTimes(target);
    const auto beeps = BeepTimes(target);
    const auto expectPartners = [&](const std::vector<double>& times, const std::vector<double>& partners,
                                    const char* what) {
      std::size_t count = 0;
      for (double time : times) {
        if (time > end) continue;
        ++count;
        double nearest = 1e9;
        for (double partner : partners) nearest = std::min(nearest, std::abs(partner - time));
        EXPECT_LE(nearest, frameSeconds + 0.002) << name << ": " << what << " at " << time << " s stands alone";
      }
      EXPECT_EQ(count, expected) << name << ": " << what << "es";
    };
    expectPartners(flashes, beeps, "flash");
    expectPartners(beeps, flashes, "beep");
  }
};

struct SyncCase {
  const char* name;
  const char* options;
  double fps;
  std::size_t flashes;
};

TEST_F(ParallelChains, FlashAndBeepStayTogether) {
  const std::string source = FlashAndBeep();
  const SyncCase cases[] = {
      {"from the start, MPEG-4 and 44.1 kHz",
       "  -ss 0.00 -t 8.00  -vcodec mpeg4 -padtop 0 -padbottom 0 -s 320x240 -b 768000 -r 25.00 "
       " -acodec aac -ac 2 -ar 44100 -ab 128 -vol 255 -f mp4 ",
       25, 8},
      {"from 1 s, other rates",
       "  -ss 1.00 -t 4.00  -vcodec mpeg4 -padtop 16 -padbottom 16 -s 320x208 -b 512000 "
       "-r 29.97  -acodec aac -ac 2 -ar 24000 -ab 64 -vol 255 -f psp ",
       29.97, 4},
  };
  for (const SyncCase& c : cases) {
    const std::string target = folder_.File("sync-out.mp4");
    TFileConvertExThread worker(AppFolder(), "ffmpeg.exe  -i " + Q(source) + c.options + Q(target));
    ASSERT_TRUE(worker.Run()) << c.name << ": " << worker.ErrorText();
    ExpectInStep(target, 1 / c.fps, c.flashes, c.name);
  }
}

// A stop in the middle ends both streams where the reading stopped, still in step, in a file
// that plays.
TEST_F(ParallelChains, StopInTheMiddleFinalisesTheOutput) {
  const std::string source = FlashAndBeep();
  const std::string target = folder_.File("stopped.mp4");
  TFileConvertExThread worker(AppFolder(), "ffmpeg.exe  -i " + Q(source) +
                                               "  -vcodec mpeg4 -s 640x480 -b 2000000 -r 25.00  -acodec aac -ac 2 "
                                               "-ar 44100 -ab 128 -vol 255 -f mp4 " +
                                               Q(target));
  worker.Resume();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (worker.TimeSeconds.load() < 1.0 && !worker.Finished.load() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  worker.Cancel();
  RunToEnd(worker);
  EXPECT_EQ(worker.ResultCode(), 1) << worker.ErrorText();
  EXPECT_TRUE(DecodesCleanly(target));
  const double video = ToNumber(ProbeStream(target, "v:0")["duration"]);
  const double audio = ToNumber(ProbeStream(target, "a:0")["duration"]);
  EXPECT_GT(video, 1.0);
  EXPECT_LT(video, 100.0) << "stopped long before the end";
  EXPECT_NEAR(audio, video, 0.3) << "the streams end together";
  ExpectInStep(target, 1 / 25.0, static_cast<std::size_t>(std::min(audio, video) - 0.15 - 0.48) + 1, "stopped");
}

// Sound that an encoder refuses (infinite samples from 2 s on) fails the job with the encoder's
// reason; the picture chain stops with it and nothing is left at the target.
TEST_F(ParallelChains, FailingSoundEncoderStopsThePictureChain) {
  const std::string source = Made("infinite.mkv",
                                  "-f lavfi -i testsrc2=size=640x480:rate=25:d=10 "
                                  "-f lavfi -i \"aevalsrc='if(gt(t\\,2)\\,1/0\\,sin(2*PI*440*t))':s=44100:d=10\" "
                                  "-c:v libx264 -preset ultrafast -c:a pcm_f32le");
  const std::string target = folder_.File("refused.mp4");
  const auto before = EntriesOf(folder_);
  TFileConvertExThread worker(AppFolder(), "ffmpeg.exe  -i " + Q(source) +
                                               "  -vcodec mpeg4 -s 320x240 -b 768000 -r 25.00  -acodec aac -ac 2 "
                                               "-ar 44100 -ab 128 -vol 255 -f mp4 " +
                                               Q(target));
  EXPECT_FALSE(worker.Run());
  EXPECT_EQ(worker.ResultCode(), -1);
  EXPECT_NE(worker.ErrorText().find("Cannot encode with 'aac'"), std::string::npos) << worker.ErrorText();
  EXPECT_LT(worker.TimeSeconds.load(), 9.0) << "the picture did not go on to the end";
  EXPECT_EQ(EntriesOf(folder_), before);
}

}  // namespace
}  // namespace vela::test
