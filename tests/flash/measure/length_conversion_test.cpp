// Movies that play on past their main timeline, each converted by vela-convert and judged by
// ffprobe and the ffmpeg program: the video is as long as the movie plays (within a frame), and
// what moves in it has moved by the end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "length_movies.h"
#include "media_tools.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

// The MP4 type's first preset (up to 320 x 240): the 200 x 100 movies keep their size.
constexpr const char* kMp4Small = "--type 5 --preset 1";
constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr double kFrame = 1 / test::kLengthRate;

struct Outcome {
  int status = -1;
  std::string output;
  std::string errors;
};

class LengthConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(test::AppFolder() + "vela-convert", app.File("vela-convert"));
    fs::create_symlink(test::AppFolder() + "libVelaMMConvert.so", app.File("libVelaMMConvert.so"));
    fs::copy(test::AppFolder() + "Preset", app.File("Preset"), fs::copy_options::recursive);
  }

  void Save(const std::string& name, const Bytes& bytes) {
    test::WriteFile(media.File(name), std::string(bytes.begin(), bytes.end()));
  }

  Outcome Convert(const std::string& arguments) {
    const std::string command = "cd '" + media.path().string() + "' && TMPDIR='" + home.path().string() + "' HOME='" +
                                home.path().string() + "' '" + app.File("vela-convert") + "' " + kMp4Small +
                                " --out '" + out.path().string() + "' " + arguments + " 2>'" + home.File("stderr.txt") +
                                "'";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (const std::size_t read = fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, read);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.errors = test::ReadFile(home.File("stderr.txt"));
    return outcome;
  }

  double VideoSeconds(const std::string& name) {
    return test::ToNumber(test::ProbeStream(out.File(name + ".mp4"), "v:0")["duration"]);
  }

  // Where the red bar stands at `seconds` of a converted video, in pixels of the movie.
  int BarAt(const std::string& name, double seconds) {
    const int left = test::BarLeft(test::DecodedFrame(out.File(name + ".mp4"), kWidth, kHeight, seconds, "rgb24", 3),
                                   kWidth, kHeight);
    return left;
  }

  test::TempDir app;
  test::TempDir media;
  test::TempDir home;
  test::TempDir out;
};

TEST_F(LengthConversion, EachMovieConvertsForAsLongAsItPlays) {
  // 6 s of a red bar moving 20 pixels a second at 25 pictures a second.
  ASSERT_TRUE(
      test::MakeMedia("-f lavfi -i \"color=white:s=200x100:r=25:d=6[bg];color=red:s=20x100:r=25[bar];"
                      "[bg][bar]overlay=x='t*20':y=0:shortest=1\" -c:v flv1 -q:v 2 -f flv \"" +
                      media.File("bar.flv") + "\""));
  Save("content.swf", test::BarMovie());
  struct Case {
    const char* name;
    Bytes movie;
    double seconds;
    double barAtTheEnd;  // pixels of the movie; negative: nothing moves
  };
  const Case cases[] = {
      {"looping", test::ClipOnOneFrame(false), 4, 47 * test::kBarStep},
      {"stopping", test::ClipOnOneFrame(true), 4, 47 * test::kBarStep},
      {"shell", test::ShellLoading("content.swf"), 48 * kFrame, 47 * test::kBarStep},
      // The last picture shows the video's time at the last tick, 5.92 s: its picture of 5.88 s.
      {"video", test::PlayingVideo("bar.flv"), 6, 118},
      {"sound", test::ClipStartingSound(5), 5, -1},
      {"stopped", test::StoppedWhileClipPlays(), 40 * kFrame, 39 * test::kBarStep},
  };
  std::string files;
  for (const Case& c : cases) {
    Save(std::string(c.name) + ".swf", c.movie);
    files += std::string(" ") + c.name + ".swf";
  }
  const Outcome outcome = Convert(files);
  ASSERT_EQ(outcome.status, 0) << outcome.errors << outcome.output;

  for (const Case& c : cases) {
    EXPECT_NEAR(VideoSeconds(c.name), c.seconds, kFrame) << c.name;
    if (c.barAtTheEnd < 0) continue;
    // Within the last frame of the movie, and clear of the video's end.
    EXPECT_NEAR(BarAt(c.name, c.seconds - 0.06), c.barAtTheEnd, 4) << c.name << ": the last picture";
    EXPECT_LT(BarAt(c.name, 0.5), c.barAtTheEnd / 2) << c.name << ": it moved on the way";
  }
  const auto sound = test::ProbeStream(out.File("sound.mp4"), "a:0");
  EXPECT_NEAR(test::ToNumber(sound.at("duration")), 5, 0.1) << "the whole event sound";
}

TEST_F(LengthConversion, AMovieThatNeverEndsIsCutAtTheLongestAndTheLogSaysSo) {
  Save("never.swf", test::NeverEnding());
  const Outcome outcome = Convert("--longest-movie 3 never.swf");
  ASSERT_EQ(outcome.status, 0) << outcome.errors << outcome.output;
  EXPECT_NEAR(VideoSeconds("never"), 3, kFrame);
  const std::string said = "The movie plays on past 00:00:03, the longest a movie is converted, and is cut there.";
  std::size_t times = 0;
  for (std::size_t at = outcome.output.find(said); at != std::string::npos; at = outcome.output.find(said, at + 1)) {
    ++times;
  }
  EXPECT_EQ(times, 1u) << outcome.output;
  EXPECT_NE(outcome.output.find("--longest-movie SECONDS"), std::string::npos) << "how to ask for more";
}

TEST_F(LengthConversion, AnEndPastTheMeasuredLengthPlaysOnAsAPlayerWould) {
  Save("looping.swf", test::ClipOnOneFrame(false));
  Save("stopping.swf", test::ClipOnOneFrame(true));
  const Outcome outcome = Convert("--end 6 looping.swf stopping.swf");
  ASSERT_EQ(outcome.status, 0) << outcome.errors << outcome.output;
  for (const char* name : {"looping", "stopping"}) EXPECT_NEAR(VideoSeconds(name), 6, kFrame) << name;
  // The picture at 5.5 s is frame 66: the clip loops to its frame 18, or holds its last.
  EXPECT_NEAR(BarAt("looping", 5.5 + kFrame / 2), 18 * test::kBarStep, 4);
  EXPECT_NEAR(BarAt("stopping", 5.5 + kFrame / 2), 47 * test::kBarStep, 4);

  // Up to the longest a movie is converted, and no further.
  fs::remove_all(out.path() / "looping.mp4");
  const Outcome capped = Convert("--end 700 --longest-movie 5 looping.swf");
  ASSERT_EQ(capped.status, 0) << capped.errors << capped.output;
  EXPECT_NEAR(VideoSeconds("looping"), 5, kFrame);
  EXPECT_NE(capped.errors.find("--end is past the longest a Flash movie is converted (5 s)"), std::string::npos)
      << capped.errors;
}

}  // namespace
}  // namespace vela
