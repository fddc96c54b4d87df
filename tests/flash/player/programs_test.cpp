// The programs end to end: vela-convert turning Flash movies (with and without a sound stream)
// into PSP videos judged by ffprobe, and vela-swfrender writing one frame as a picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include <QImage>

#include "flash/format/control_tags.h"
#include "flash/format/swf_file.h"
#include "media_tools.h"
#include "movie_writer.h"
#include "sound_movies.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

using test::kRed;
using test::kWhite;
using test::MovieWriter;
using test::PlaceSpec;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  quoted += text;
  quoted += "'";
  return quoted;
}

struct Outcome {
  int status = -1;
  std::string output;
  std::string errors;
};

Outcome RunCommand(const std::string& command, const test::TempDir& scratch) {
  const std::string errors = scratch.File("stderr.txt");
  FILE* pipe = popen((command + " 2>'" + errors + "'").c_str(), "r");
  Outcome outcome;
  char buffer[4096];
  while (const std::size_t read = fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, read);
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.errors = test::ReadFile(errors);
  return outcome;
}

// A red bar 40 pixels wide on white that moves a pixel every frame, at 320 x 240, added to the
// frames of `movie`. Returns the number of frames.
int AddMovingBar(TSWFFile& movie) {
  std::vector<std::unique_ptr<TSWF_TAG>> tags;
  auto raw = [&](std::uint16_t code, const Bytes& body) {
    auto tag = std::make_unique<TSWF_TAG_DUMP>();
    tag->SetTagCode(code);
    tag->Body = body;
    tag->SetLength(static_cast<std::int32_t>(body.size()));
    tags.push_back(std::move(tag));
  };
  raw(9, {255, 255, 255});
  raw(32, test::RectangleShape(1, 0, 0, 800, 4800, kRed));
  raw(26, MovieWriter::PlaceBody(PlaceSpec(1).Character(1).At(SwfMatrix())));
  int frame = 0;
  for (auto& tag : movie.Tags) {
    if (dynamic_cast<TSWF_TAG_ShowFrame*>(tag.get()) != nullptr) {
      raw(26, MovieWriter::PlaceBody(PlaceSpec(1).Move().At(SwfMatrix::Translation(frame * 20, 0))));
      ++frame;
    }
    tags.push_back(std::move(tag));
  }
  movie.Tags = std::move(tags);
  TSWF_RECT& size = movie.FrameInfo.FrameSize;
  size.NBits = 14;
  size.XMin = size.YMin = 0;
  size.XMax = 6400;
  size.YMax = 4800;
  movie.FrameInfo.FrameCount = static_cast<std::uint16_t>(frame);
  return frame;
}

class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"vela-convert", "vela-swfrender"}) {
      fs::copy_file(test::AppFolder() + program, app.File(program));
    }
    fs::create_symlink(test::AppFolder() + "libVelaMMConvert.so", app.File("libVelaMMConvert.so"));
    fs::copy(test::AppFolder() + "Preset", app.File("Preset"), fs::copy_options::recursive);
  }

  Outcome Convert(const std::string& arguments) {
    return RunCommand("cd '" + media.path().string() + "' && TMPDIR='" + home.path().string() + "' HOME='" +
                          home.path().string() + "' '" + app.File("vela-convert") + "' " + arguments,
                      home);
  }

  // The movie frame at `seconds` of a converted video: whether the red bar shows on white.
  bool ShowsTheBar(const std::string& video, double seconds) {
    const std::vector<std::uint8_t> grey = test::GreyFrame(video, 320, 240, seconds);
    if (grey.empty()) return false;
    const auto [darkest, lightest] = std::minmax_element(grey.begin(), grey.end());
    return *darkest < 120 && *lightest > 200;
  }

  test::TempDir app;
  test::TempDir media;
  test::TempDir home;
  test::TempDir out;
};

TEST_F(Programs, ConvertsAFlashMovieWithItsSoundToAPspVideo) {
  // The sound stream of a movie the ffmpeg program writes: a frame for every MP3 frame of 576
  // samples at 22050 Hz, so the movie plays at 22050 / 576 = 38.28 frames per second. Our
  // pictures are added to its frames.
  const std::string sound = media.File("sound.swf");
  ASSERT_TRUE(
      test::MakeMedia("-f lavfi -i sine=frequency=440:sample_rate=22050 -t 3 -c:a libmp3lame -ar 22050 "
                      "-f swf " +
                      sound));
  TSWFFile movie;
  ASSERT_TRUE(movie.LoadFromFile(sound));
  const int frames = AddMovingBar(movie);
  movie.FrameInfo.FrameRate = 9800;  // 38.28 in 8.8 fixed point
  const double seconds = frames / (9800 / 256.0);
  ASSERT_NEAR(seconds, 3, 0.2);
  movie.Signature = {'C', 'W', 'S'};
  const Result<Bytes> bytes = movie.SaveToMemory();
  ASSERT_TRUE(bytes.ok());
  test::WriteFile(media.File("talking.swf"), std::string(bytes.value().begin(), bytes.value().end()));

  // A silent one of 36 frames at 12 per second.
  ASSERT_TRUE(test::MovingRectangle(36, 12, 6400, 4800, 800, 4800, 100).Save(media.File("silent.swf")));

  const Outcome outcome = Convert("--type 2 --preset 2 --out '" + out.path().string() + "' talking.swf silent.swf");
  ASSERT_EQ(outcome.status, 0) << outcome.errors << outcome.output;
  EXPECT_NE(outcome.output.find("Extract Frame Images From Swf File."), std::string::npos) << outcome.output;
  EXPECT_EQ(outcome.output.find("Can not create flash play control"), std::string::npos);

  const std::string talking = out.File("talking.mp4");
  const auto video = test::ProbeStream(talking, "v:0");
  EXPECT_EQ(video.at("width") + "x" + video.at("height"), "320x240");
  EXPECT_NEAR(test::ToNumber(video.at("duration")), seconds, 0.15) << "every frame at the movie's rate\n"
                                                                   << outcome.output;
  EXPECT_EQ(test::CountStreams(talking, "a"), 1) << "the movie's sound";
  EXPECT_TRUE(ShowsTheBar(talking, 1.0));
  EXPECT_TRUE(test::DecodesCleanly(talking));
  EXPECT_NEAR(test::ToneHz(test::DecodedSound(talking, 16000), 16000, 0.5, 2.5), 440, 5) << "the MP3 stream";

  const std::string quiet = out.File("silent.mp4");
  EXPECT_NEAR(test::ToNumber(test::ProbeStream(quiet, "v:0").at("duration")), 3.0, 0.2);
  EXPECT_EQ(test::CountStreams(quiet, "a"), 0) << "no sound in, none out";
  EXPECT_TRUE(ShowsTheBar(quiet, 1.5));
  for (const auto& entry : fs::directory_iterator(app.File("SwfImgTemp"))) {
    ADD_FAILURE() << "frame left behind: " << entry.path();
  }
}

TEST_F(Programs, EventSoundsKeepTheirTimeInPspAndIpodVideos) {
  // A 440 Hz tone of half a second started at frame 24 of 60 at 12 per second (2.0 s), then an
  // 880 Hz one at frame 42 (3.5 s).
  test::SoundMovie sounds(12, 60);
  sounds.Define(test::PcmSound(1, test::Tone(440, 0.5)));
  sounds.Define(test::PcmSound(2, test::Tone(880, 0.5)));
  sounds.At(24, 15, test::StartSoundBody(1));
  sounds.At(42, 15, test::StartSoundBody(2));
  TSWFFile movie;
  ASSERT_TRUE(movie.LoadFromMemory(sounds.Build()));
  ASSERT_EQ(AddMovingBar(movie), 60);
  movie.Signature = {'Z', 'W', 'S'};
  const Result<Bytes> bytes = movie.SaveToMemory();
  ASSERT_TRUE(bytes.ok());
  test::WriteFile(media.File("effects.swf"), std::string(bytes.value().begin(), bytes.value().end()));

  struct Output {
    const char* name;
    int type;
  };
  for (const Output output : {Output{"PSP", 2}, Output{"iPod", 1}}) {
    const test::TempDir folder;
    const Outcome outcome = Convert("--type " + std::to_string(output.type) + " --preset 1 --out '" +
                                    folder.path().string() + "' effects.swf");
    ASSERT_EQ(outcome.status, 0) << output.name << outcome.errors << outcome.output;
    const std::string video = folder.File("effects.mp4");
    const std::vector<float> sound = test::DecodedSound(video, 16000);
    std::string heard;
    for (const double level : test::LevelsDb(sound, 16000)) heard += level > -30 ? 'x' : level < -60 ? '.' : '?';
    EXPECT_EQ(heard, "....x..x..") << output.name;
    EXPECT_NEAR(test::ToneHz(sound, 16000, 2.05, 2.45), 440, 5) << output.name;
    EXPECT_NEAR(test::ToneHz(sound, 16000, 3.55, 3.95), 880, 5) << output.name;
    EXPECT_NEAR(test::ToNumber(test::ProbeStream(video, "a:0").at("duration")),
                test::ToNumber(test::ProbeStream(video, "v:0").at("duration")), 0.1)
        << output.name << ": the sound is as long as the picture";
    EXPECT_TRUE(ShowsTheBar(video, 1.0)) << output.name;
  }
}

// A movie whose embedded video claims a picture far larger than any decoder takes: the log says
// what was left out, and nothing of FFmpeg's own reaches the terminal.
TEST_F(Programs, DecoderMessagesStayOffTheTerminal) {
  MovieWriter movie(4000, 2000, 12);
  movie.Background(kWhite);
  // DefineVideoStream: id 1, 2 frames, 40000 x 30000, no flags, Sorenson H.263.
  movie.Tag(60, {1, 0, 2, 0, 0x40, 0x9C, 0x30, 0x75, 0, 2});
  movie.Place(PlaceSpec(1).Character(1).At(SwfMatrix()));
  for (std::uint8_t frame = 0; frame < 2; ++frame) {
    movie.Tag(61, {1, 0, frame, 0, 0, 0, 0x84, 0, 0, 0, 0, 0});
    movie.ShowFrame();
  }
  ASSERT_TRUE(movie.Save(media.File("huge video.swf")));
  const Outcome outcome = Convert("--type 2 --out '" + out.path().string() + "' 'huge video.swf'");
  EXPECT_EQ(outcome.status, 0) << outcome.errors << outcome.output;
  EXPECT_NE(outcome.output.find("Left out of the pictures: embedded video"), std::string::npos) << outcome.output;
  EXPECT_EQ(outcome.errors.find(" @ 0x"), std::string::npos) << outcome.errors;
  EXPECT_EQ(outcome.output.find(" @ 0x"), std::string::npos) << outcome.output;
}

TEST_F(Programs, SwfRenderWritesOneFrame) {
  MovieWriter movie(4000, 2000, 12);
  movie.Background(kWhite);
  movie.Tag(32, test::RectangleShape(1, 0, 0, 400, 400, kRed));
  movie.Place(PlaceSpec(1).Character(1).At(SwfMatrix()));
  movie.ShowFrame();
  movie.Place(PlaceSpec(1).Move().At(SwfMatrix::Translation(2000, 1000)));
  movie.ShowFrame();
  const std::string path = media.File("two.swf");
  ASSERT_TRUE(movie.Save(path, 'Z'));
  const std::string program = Quote(app.File("vela-swfrender")) + " ";

  const std::string picture = out.File("frame.png");
  const Outcome rendered = RunCommand(program + Quote(path) + " --frame 1 --width 400 -o " + Quote(picture), home);
  ASSERT_EQ(rendered.status, 0) << rendered.errors;
  const QImage image(QString::fromStdString(picture));
  EXPECT_EQ(image.size(), QSize(400, 200)) << "the height follows the movie's shape";
  EXPECT_EQ(image.pixel(220, 120), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));

  EXPECT_EQ(RunCommand(program + Quote(path) + " -o " + Quote(picture), home).status, 2) << "no frame given";
  EXPECT_EQ(RunCommand(program + Quote(path) + " --frame 2 -o " + Quote(picture), home).status, 1) << "past the end";
  const Outcome missing = RunCommand(program + Quote(media.File("none.swf")) + " --frame 0 -o " + Quote(picture), home);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("none.swf"), std::string::npos) << missing.errors;
}

}  // namespace
}  // namespace vela
