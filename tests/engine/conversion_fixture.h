#pragma once
// Media made once per test on first use, and running a command line through the real worker.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "engine/convert_worker.h"
#include "media_tools.h"

namespace vela::test {

class ConversionTest : public ::testing::Test {
 protected:
  // 720x304 at 25 fps with stereo 44100 Hz sound, 4 s: a wide film for letterboxing.
  std::string WideClip() {
    return Made("wide.mp4",
                "-f lavfi -i testsrc2=size=720x304:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 "
                "-t 4 -c:v libx264 -preset ultrafast -c:a aac -ac 2");
  }
  // The same picture without any sound, 4 s.
  std::string SilentWideClip() {
    return Made("wide-silent.mkv", "-f lavfi -i testsrc2=size=720x304:rate=25 -t 4 -c:v libx264 -preset ultrafast");
  }
  // 320x240 whose brightness rises 50 steps a second, so a picture tells its time; 4 s.
  std::string RampClip() {
    return Made("ramp.mp4",
                "-f lavfi -i color=black:size=320x240:rate=25 -f lavfi -i sine=frequency=300:sample_rate=44100 "
                "-t 4 -vf geq=lum='16+50*T':cb=128:cr=128 -c:v libx264 -preset ultrafast -qp 0 "
                "-pix_fmt yuv420p -c:a aac");
  }
  // 36 numbered JPEG pictures of 320x232, as the frame capture writes them (3 s at 12 fps).
  std::string FramePattern() {
    const std::string pattern = folder_.File("swf%6d.jpg");
    if (!framesMade_) {
      framesMade_ = MakeMedia("-f lavfi -i testsrc2=size=320x232:rate=12 -t 3 -q:v 2 -start_number 1 '" +
                              folder_.File("swf%06d.jpg") + "'");
      EXPECT_TRUE(framesMade_);
    }
    return pattern;
  }
  std::string Sound() {
    return Made("swftovideo.mp3", "-f lavfi -i sine=frequency=300:sample_rate=44100 -t 3 -c:a libmp3lame -b:a 128k");
  }

  std::string Made(const std::string& name, const std::string& arguments) {
    const std::string path = folder_.File(name);
    if (!std::ifstream(path).good()) {
      EXPECT_TRUE(MakeMedia(arguments + " '" + path + "'")) << name;
    }
    return path;
  }

  static void RunToEnd(TConvertWorker& worker) {
    worker.Resume();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!worker.Finished.load() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(worker.Finished.load()) << "the worker did not finish";
  }

  static std::string Q(const std::string& path) { return "\"" + path + "\""; }

  TempDir folder_;
  bool framesMade_ = false;
};

// Frame length tolerance: a duration is right when it is within one frame of the request.
inline void ExpectDuration(const std::map<std::string, std::string>& stream, double seconds, double tolerance) {
  EXPECT_NEAR(ToNumber(stream.at("duration")), seconds, tolerance);
}

}  // namespace vela::test
