// The Flash path of the batch run with the movie's own sound and that of the video files it
// plays: the converted video's sound is judged by what the ffmpeg program decodes of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "driver/source_import.h"
#include "flash/player/frame_capture_control.h"
#include "media_tools.h"
#include "qt_app.h"
#include "run_fixture.h"
#include "sound_movies.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

constexpr int kPspType = 2;
constexpr int kPspStandardRow = 1;
constexpr int kJudgeRate = 16000;

class SoundConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run's working files go to a folder of the test's own.
    setenv("TMPDIR", temp.path().c_str(), 1);
    test::Application();
    window.CreateFlashControl();
    f.run->SetFlashPlayer(&window);
  }

  bool Add(const std::string& name, const Bytes& movie) {
    const std::string path = f.media.File(name);
    test::WriteFile(path, std::string(movie.begin(), movie.end()));
    return static_cast<bool>(ImportSourceFile(f.app.Folder(), path, f.sources));
  }

  // "x" for a loud half second, "." for a quiet one, "?" between.
  static std::string Pattern(const std::string& video) {
    std::string pattern;
    for (const double level : test::LevelsDb(test::DecodedSound(video, kJudgeRate), kJudgeRate)) {
      pattern += level > -30 ? 'x' : level < -60 ? '.' : '?';
    }
    return pattern;
  }

  test::TempDir temp;
  test::RunFixture f{kPspType, kPspStandardRow};
  Tfrm09_SwfCtl window;
};

TEST_F(SoundConversion, EventSoundIsHeardAtItsFrameAndMovesWithTheBegin) {
  // A half-second 440 Hz tone started at frame 24 of 60 at 12 per second (2.0 s).
  const Bytes tone = test::Tone(440, 0.5);
  const auto build = [&](char compression) {
    test::SoundMovie movie(12, 60);
    movie.Define(test::PcmSound(1, tone));
    movie.At(24, SwfTag::StartSound, test::StartSoundBody(1));
    return movie.Build(compression);
  };
  ASSERT_TRUE(Add("whole.swf", build('F')));
  // The same movie compressed with LZMA, converted from 1.0 s on.
  ASSERT_TRUE(Add("later.swf", build('Z')));
  TFileItem& later = f.sources.Item(1);
  later.FStartPoint = 1000000;
  later.StoreFields();

  ASSERT_TRUE(f.RunToEnd());
  ASSERT_TRUE(f.run->AllConverted()) << f.console->log.back();

  const std::string whole = f.out.File("whole.mp4");
  EXPECT_EQ(Pattern(whole), "....x.....");
  EXPECT_NEAR(test::ToneHz(test::DecodedSound(whole, kJudgeRate), kJudgeRate, 2.05, 2.45), 440, 5);
  const double picture = test::ToNumber(test::ProbeStream(whole, "v:0").at("duration"));
  const double sound = test::ToNumber(test::ProbeStream(whole, "a:0").at("duration"));
  EXPECT_NEAR(picture, 5.0, 0.1);
  EXPECT_NEAR(sound, picture, 0.1) << "the sound is as long as the picture";

  const std::string shifted = f.out.File("later.mp4");
  EXPECT_EQ(Pattern(shifted), "..x.....") << "the begin moves the tone to 1.0 s";
  EXPECT_NEAR(test::ToNumber(test::ProbeStream(shifted, "a:0").at("duration")), 4.0, 0.1);

  for (const std::string& left : test::EntriesOf(temp)) {
    EXPECT_EQ(left.find(".wav"), std::string::npos) << left << ": the sound track is removed";
    EXPECT_EQ(left.find(".swf"), std::string::npos) << left << ": the expanded copy is removed";
  }
}

TEST_F(SoundConversion, VideoFilesThatTheMovieStreamsAreHeard) {
  // The run converts an expanded copy of a compressed movie: the video file is found beside the
  // user's movie.
  ASSERT_TRUE(test::MakeMedia("-f lavfi -i sine=f=440:d=1.5:r=22050 -c:a adpcm_swf -f flv \"" +
                              f.media.File("clip.flv") + "\""));
  ASSERT_TRUE(Add("streaming.swf", test::StreamingMovie("clip.flv", 'C')));
  ASSERT_TRUE(f.RunToEnd());
  ASSERT_TRUE(f.run->AllConverted()) << f.console->log.back();
  // Playing, paused a second, and played again from the start (see StreamingMovie).
  const std::string pattern = Pattern(f.out.File("streaming.mp4"));
  ASSERT_EQ(pattern.size(), 10u);
  EXPECT_EQ(pattern.substr(0, 5), "xx..x") << pattern;
  EXPECT_EQ(pattern.substr(6, 3), "xxx") << pattern;
}

}  // namespace
}  // namespace vela
