// The workers' life: finished mark, stop requests, and jobs that never reach the engine.

#include <chrono>
#include <filesystem>
#include <future>

#include "conversion_fixture.h"
#include "engine/audio_convert_thread.h"
#include "engine/file_convert_thread.h"

namespace vela::test {
namespace {

using Workers = ConversionTest;

// A cancel request set before the first progress report stops the engine at that report; the
// output written so far is finalised and plays.
TEST_F(Workers, CancelStopsAtTheFirstReportAndKeepsAPlayableFile) {
  const std::string target = folder_.File("stopped.mp4");
  TFileConvertExThread worker(AppFolder(), "ffmpeg.exe -i " + Q(WideClip()) +
                                               " -vcodec mpeg4 -s 320x136 -b 768000 -r 25.00 -acodec aac -ab 128 "
                                               "-f mp4 " +
                                               Q(target));
  worker.Cancel();
  RunToEnd(worker);
  EXPECT_EQ(worker.ResultCode(), 1) << worker.ErrorText();
  EXPECT_TRUE(worker.Succeeded());
  EXPECT_TRUE(worker.CancelRequested.load());
  ASSERT_EQ(CountStreams(target, "v"), 1);
  ASSERT_EQ(CountStreams(target, "a"), 1);
  // The reader gets at most 2 s ahead of the picture chain, which holds at most 16 frames in its
  // decoder and 8 before its encoder.
  EXPECT_LT(ToNumber(ProbeFormat(target)["duration"]), 3.8) << "stopped before the 4 s end";
  EXPECT_TRUE(DecodesCleanly(target));
  EXPECT_GE(worker.Frame.load(), 1);
}

// An owner that destroys a running worker stops its job instead of waiting for all of it.
TEST_F(Workers, DestroyingARunningWorkerStopsItsJob) {
  const std::string target = folder_.File("dropped.mp4");
  {
    TFileConvertExThread worker(AppFolder(),
                                "ffmpeg.exe -i " + Q(WideClip()) + " -vcodec mpeg4 -acodec aac -f mp4 " + Q(target));
    worker.Resume();
  }
  EXPECT_LT(ToNumber(ProbeFormat(target)["duration"]), 4.0);
  EXPECT_TRUE(DecodesCleanly(target));
}

struct NoCallCase {
  const char* name;
  std::string appFolder;
  std::string commandLine;
  const char* reason;
};

TEST_F(Workers, JobsThatNeverReachTheEngineStillFinish) {
  TempDir noEngine;
  const NoCallCase cases[] = {
      {"unclosed quote", AppFolder(), "ffmpeg.exe -i \"a.mp4 b.mp4", "unclosed quote"},
      {"too long", AppFolder(), "ffmpeg.exe -i " + std::string(1100, 'a') + " b.mp4", "1025 bytes"},
      {"no engine in the program's folder", noEngine.path().string(), "ffmpeg.exe -i a.mp4 b.mp4",
       "Cannot load the conversion engine"},
  };
  for (const NoCallCase& c : cases) {
    TFileConvertExThread worker(c.appFolder, c.commandLine);
    // The end is announced too, and only once it can be seen.
    std::promise<bool> announced;
    std::future<bool> finishedWhenAnnounced = announced.get_future();
    worker.OnFinished = [&] { announced.set_value(worker.Finished.load()); };
    RunToEnd(worker);
    ASSERT_EQ(finishedWhenAnnounced.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.name;
    EXPECT_TRUE(finishedWhenAnnounced.get()) << c.name;
    EXPECT_FALSE(worker.ResultCode().has_value()) << c.name;
    EXPECT_FALSE(worker.CancelRequested.load()) << c.name;
    EXPECT_NE(worker.ErrorText().find(c.reason), std::string::npos) << c.name << ": " << worker.ErrorText();
  }
}

TEST_F(Workers, AudioWorkerRefusesTextsLongerThanItsBuffers) {
  const std::string longTarget = folder_.path().string() + "/" + std::string(300, 'n') + ".mp3";
  TAudioConvertThread worker(AppFolder(), WideClip(), longTarget, 64000, 44100, 2, 0, 0, "mp3");
  RunToEnd(worker);
  EXPECT_FALSE(worker.ResultCode().has_value());
  EXPECT_NE(worker.ErrorText().find("255"), std::string::npos) << worker.ErrorText();
}

TEST_F(Workers, AudioWorkerReportsTheEnginesReason) {
  TAudioConvertThread worker(AppFolder(), folder_.File("missing.swf"), folder_.File("sound.mp3"), 64000, 44100, 2, 0, 0,
                             "mp3");
  RunToEnd(worker);
  EXPECT_EQ(worker.ResultCode(), -1);
  EXPECT_NE(worker.ErrorText().find("No such file or directory"), std::string::npos) << worker.ErrorText();
  EXPECT_FALSE(std::filesystem::exists(folder_.File("sound.mp3")));
}

}  // namespace
}  // namespace vela::test
