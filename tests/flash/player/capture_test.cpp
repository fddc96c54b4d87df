// The frame capture with the real capture window: the range of the movie's video, which plays on
// past its last frame, the file names and sizes, the progress texts, and the Flash path of the
// batch run through the real engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <QImage>

#include "driver/frame_capture.h"
#include "driver/source_import.h"
#include "flash/player/frame_capture_control.h"
#include "feature_movies.h"
#include "media_tools.h"
#include "movie_writer.h"
#include "qt_app.h"
#include "run_fixture.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

// `frames` frames at `rate` of a stage `width` x `height` twips, with a red bar 20 pixels wide
// that moves 2 pixels to the right every frame.
Bytes MovingBar(int frames, double rate, int width = 4000, int height = 2000) {
  return test::MovingRectangle(frames, rate, width, height, 400, height, 40).Build('C');
}

// The left edge of the red bar in a captured frame, in pixels of the picture.
int BarAt(const QImage& frame) {
  for (int x = 0; x < frame.width(); ++x) {
    const QRgb p = frame.pixel(x, frame.height() / 2);
    if (qRed(p) > 200 && qGreen(p) < 100) return x;
  }
  return -1;
}

class FrameCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Application();
    window.CreateFlashControl();
  }

  // Captures `source` from `start` to `end` seconds at `rate` with an output width of `width`.
  FrameCaptureResult Capture(const std::string& source, double rate, double start, double end, int width,
                             int sourceWidth, int sourceHeight) {
    const FrameCaptureRequest request{source,
                                      {},
                                      frames.Folder(),
                                      rate,
                                      static_cast<std::int64_t>(end * 1e6),
                                      static_cast<std::int64_t>(start * 1e6),
                                      240,
                                      width,
                                      sourceHeight,
                                      sourceWidth};
    FrameCaptureHooks hooks{console, [] { return false; }, [] { QCoreApplication::processEvents(); }};
    return ExtractFrames(&window, request, hooks);
  }

  std::string Movie(const Bytes& bytes) {
    const std::string path = media.File("movie.swf");
    test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }

  test::TempDir app;
  test::TempDir media;
  test::TempDir frames;
  OutputTypePresets presets{app.Folder()};
  test::RecordingConsole console{presets, 0, ""};
  Tfrm09_SwfCtl window;
};

TEST_F(FrameCapture, RangeIsNumberedFromOneAndTheMoviePlaysOnPastItsLastFrame) {
  // 12 frames per second from 0 to 10 s is frames 0 to 119; the movie has 100, then loops.
  const std::string movie = Movie(MovingBar(100, 12));
  std::vector<std::string> progress;
  console.onProgress = [&](const std::string& line) { progress.push_back(line); };
  const FrameCaptureResult result = Capture(movie, 12, 0, 10, 200, 200, 100);
  ASSERT_EQ(result.outcome, FrameCaptureOutcome::Captured) << result.error;
  EXPECT_EQ(result.framesWritten, 120);
  EXPECT_EQ(test::EntriesOf(frames).size(), 120u);
  EXPECT_EQ(progress.front(), "Finished Frames: 10 of 120");
  EXPECT_EQ(progress.back(), "Finished Frames: 120 of 120");
  EXPECT_EQ(console.fileProgress, 100);
  for (const auto& [file, bar] : {std::pair{1, 0}, {50, 98}, {100, 198}, {101, 0}, {120, 38}}) {
    const QImage picture(QString::fromStdString(FrameFileName(frames.Folder(), file - 1)));
    ASSERT_EQ(picture.size(), QSize(200, 100)) << file;
    EXPECT_NEAR(BarAt(picture), bar, 1) << "file " << file << " holds the picture after " << file << " ticks";
  }

  // A count that is no multiple of ten still ends on every frame.
  progress.clear();
  const FrameCaptureResult odd = Capture(Movie(MovingBar(75, 25)), 25, 0, 3, 200, 200, 100);
  ASSERT_EQ(odd.outcome, FrameCaptureOutcome::Captured) << odd.error;
  EXPECT_EQ(progress.back(), "Finished Frames: 75 of 75");
  EXPECT_EQ(console.subInfo, "Finished Frames: 75 of 75");
}

TEST_F(FrameCapture, StartAtTwoAndAHalfSecondsBeginsWithFrameThirty) {
  const std::string movie = Movie(MovingBar(100, 12));
  std::vector<std::string> progress;
  console.onProgress = [&](const std::string& line) { progress.push_back(line); };
  ASSERT_EQ(Capture(movie, 12, 2.5, 10, 200, 200, 100).framesWritten, 90);
  EXPECT_NEAR(BarAt(QImage(QString::fromStdString(frames.File("swf000001.jpg")))), 60, 1);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), "Finished Frames: 10 of 90") << "shown after movie frame 39";
}

TEST_F(FrameCapture, OneFrameRangeAndAStartPastTheEnd) {
  const std::string movie = Movie(MovingBar(100, 12));
  EXPECT_EQ(Capture(movie, 12, 1, 1, 200, 200, 100).framesWritten, 1);
  EXPECT_EQ(test::EntriesOf(frames), std::vector<std::string>{"swf000001.jpg"});
  EXPECT_EQ(console.fileProgress, 100);
  // An end a hair short of a frame's start is that start: 1 s to 1.5 s at 12 a second is 6 frames.
  EXPECT_EQ(Capture(movie, 12, 1, 1.4999999, 200, 200, 100).framesWritten, 6);

  // The run cuts the end to the longest a movie is converted; a start past it captures nothing.
  console.log.clear();
  EXPECT_EQ(Capture(movie, 12, 30, 20, 200, 200, 100).framesWritten, 0);
  EXPECT_TRUE(test::EntriesOf(frames).empty()) << "earlier frames are cleared first";
  EXPECT_EQ(console.log, (std::vector<std::string>{"Extract Frame Images From Swf File.", ""}));
}

TEST_F(FrameCapture, ContentThatCannotBeDrawnIsLoggedOnce) {
  // A video stream in a codec that no decoder takes, shown over three frames.
  test::MovieWriter writer(4000, 2000, 12);
  writer.Tag(SwfTag::DefineVideoStream, Bytes{1, 0, 3, 0, 32, 0, 24, 0, 0, 15});  // id 1, 3 frames, 32 x 24, codec 15
  for (std::uint8_t frame = 0; frame < 3; ++frame) {
    writer.Tag(SwfTag::DefineVideoFrame, Bytes{1, 0, frame, 0, 0x12, 0x34});
    writer.Place(frame == 0 ? test::PlaceSpec(1).Character(1).Ratio(0) : test::PlaceSpec(1).Move().Ratio(frame));
    writer.ShowFrame();
  }
  ASSERT_EQ(Capture(Movie(writer.Build()), 12, 0, 0.25, 200, 200, 100).framesWritten, 3);
  const auto lines = std::count_if(console.log.begin(), console.log.end(), [](const std::string& line) {
    return line.starts_with("Left out of the pictures: embedded video in unknown codec 15");
  });
  EXPECT_EQ(lines, 1);
}

TEST_F(FrameCapture, PicturesKeepTheMovieShapeAtTheOutputWidth) {
  const std::string movie = Movie(MovingBar(2, 12, 11000, 8000));  // 550 x 400
  ASSERT_EQ(Capture(movie, 12, 0, 2 / 12.0, 320, 550, 400).framesWritten, 2);
  const QImage picture(QString::fromStdString(frames.File("swf000002.jpg")));
  EXPECT_EQ(picture.size(), QSize(320, 232));
  EXPECT_EQ(window.FlashCtl->Size(), QSize(320, 232));
}

TEST_F(FrameCapture, MovieWithoutWidthGetsTheOutputHeight) {
  const std::string movie = Movie(MovingBar(2, 12, 0, 0));
  ASSERT_EQ(Capture(movie, 12, 0, 2 / 12.0, 320, 0, 0).framesWritten, 2);
  EXPECT_EQ(QImage(QString::fromStdString(frames.File("swf000001.jpg"))).size(), QSize(320, 240));
}

TEST_F(FrameCapture, FrameFilesAreJpegOfQualityOneHundred) {
  const std::string movie = Movie(MovingBar(1, 12));
  ASSERT_TRUE(window.LoadMovie(movie, {}));
  window.SetPlayerSize(200, 100);
  ASSERT_TRUE(window.CaptureFrame(frames.Folder(), 0, 6));
  const std::string file = frames.File("swf000007.jpg");
  const auto stream = test::ProbeStream(file, "v:0");
  EXPECT_EQ(stream.at("codec_name"), "mjpeg");
  EXPECT_EQ(stream.at("width") + "x" + stream.at("height"), "200x100");
  // At quality 100 the colours come back almost exactly.
  const QImage picture(QString::fromStdString(file));
  const QRgb red = picture.pixel(10, 50);
  EXPECT_GE(qRed(red), 250);
  EXPECT_LE(qGreen(red), 6);
  EXPECT_FALSE(window.CaptureFrame(media.File("no/such/folder/"), 0, 0));
}

// The capture draws the next frame while earlier ones are still being compressed and written:
// every file must come out exactly as a capture of one frame at a time writes it.
TEST_F(FrameCapture, OverlappedCaptureWritesTheSameFilesAsOneFrameAtATime) {
  constexpr int kFrames = 60;
  const std::string movie = Movie(test::VectorAnimation(kFrames, 320, 240));
  const FrameCaptureResult result = Capture(movie, 25, 0, kFrames / 25.0, 320, 320, 240);
  ASSERT_EQ(result.outcome, FrameCaptureOutcome::Captured) << result.error;
  ASSERT_EQ(result.framesWritten, kFrames);

  test::TempDir serial;
  ASSERT_TRUE(window.LoadMovie(movie, {}));
  window.SetPlayerSize(320, 240);
  for (int frame = 0; frame < kFrames; ++frame) {
    ASSERT_TRUE(window.CaptureFrame(serial.Folder(), frame, frame));
    const std::string name = FrameFileName("", frame);
    ASSERT_EQ(test::ReadFile(frames.File(name)), test::ReadFile(serial.File(name))) << name;
  }
}

// A frame file that cannot be written fails the capture, even when it was written behind it.
TEST_F(FrameCapture, AFrameThatCannotBeWrittenFailsTheCapture) {
  const std::string movie = Movie(MovingBar(30, 12));
  ASSERT_TRUE(window.LoadMovie(movie, {}));
  window.SetPlayerSize(200, 100);
  // A folder in the way of one file name.
  fs::create_directory(frames.File("swf000005.jpg"));
  Status queued = Status::Ok();
  for (int frame = 0; frame < 30 && queued; ++frame) queued = window.QueueFrame(frames.Folder(), frame, frame);
  const Status finished = window.FinishFrames();
  const std::string message = !queued ? queued.message() : finished.message();
  EXPECT_NE(message.find("swf000005.jpg"), std::string::npos) << message;
  EXPECT_TRUE(window.FinishFrames()) << "the failure is reported once";
}

// ---- the Flash path of the run

constexpr int kPspType = 2;
constexpr int kPspStandardRow = 1;

class FlashRun : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Application();
    window.CreateFlashControl();
    f.run->SetFlashPlayer(&window);
  }

  bool Add(const std::string& path) { return ImportSourceFile(f.app.Folder(), path, f.sources).ok(); }

  test::RunFixture f{kPspType, kPspStandardRow};
  Tfrm09_SwfCtl window;
};

TEST_F(FlashRun, ImportMeasuresTheMovieWithThePlayer) {
  const std::string path = f.media.File("movie.swf");
  test::WriteFile(path, [] {
    const Bytes bytes = MovingBar(30, 12, 11000, 8000);
    return std::string(bytes.begin(), bytes.end());
  }());
  ASSERT_TRUE(Add(path));
  const TFileItem& item = f.sources.Item(0);
  EXPECT_EQ(item.FFileDuration, 2500000) << "30 frames at 12 per second";
  EXPECT_EQ(item.FEndPoint, 2500000);
  EXPECT_EQ(item.FVideoWidth, 550);
  EXPECT_EQ(item.FVideoHeight, 400);
}

// A damaged movie is added as far as the player plays it and converts with one line saying what
// was left out; only a file the player cannot load is refused, with the reason.
TEST_F(FlashRun, DamagedMoviesAreAddedAndConvertedAsThePlayerPlaysThem) {
  const auto bar = [](int frames) { return test::MovingRectangle(frames, 12, 4000, 2000, 400, 2000, 40); };
  const Bytes plain = bar(13).Build('F');
  const Bytes packed = bar(13).Build('C');
  const std::size_t twelveFrames = bar(12).Build('F').size() - 2;  // where the 12th ShowFrame ends
  const auto part = [](const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); };
  const auto save = [this](const std::string& name, const Bytes& bytes) {
    const std::string path = f.media.File(name);
    test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  };

  struct Added {
    std::string name;
    Bytes bytes;
    int frames;  // as the player plays it; 0: at least one, fewer than 13
  };
  std::vector<Added> added = {
      {"cut in frame 13.swf", part(plain, twelveFrames + 4), 12},
      {"without its end tag.swf", part(plain, plain.size() - 2), 13},
      {"compressed, cut in half.swf", part(packed, packed.size() / 2), 0},
  };
  // A byte flipped at points all over the tags; the headers (20 bytes at this stage size) stay whole.
  for (std::size_t at = 20; at < plain.size(); at += 9) {
    Bytes flipped = plain;
    flipped[at] ^= 0xA5;
    added.push_back({"flipped at " + std::to_string(at) + ".swf", flipped, -1});
  }
  for (const Added& movie : added) {
    SCOPED_TRACE(movie.name);
    const std::size_t before = f.sources.Count();
    const std::string path = save(movie.name, movie.bytes);
    const Status imported = ImportSourceFile(f.app.Folder(), path, f.sources);
    ASSERT_TRUE(imported) << imported.message();
    ASSERT_EQ(f.sources.Count(), before + 1);
    ASSERT_TRUE(window.LoadMovie(path, {}));
    const std::int64_t duration = f.sources.Item(static_cast<int>(before)).FFileDuration;
    EXPECT_EQ(duration, window.TotalFrames() * 1000000LL / 12) << "measured by what the player plays";
    if (movie.frames > 0) {
      EXPECT_EQ(window.TotalFrames(), movie.frames);
    } else if (movie.frames == 0) {
      EXPECT_LT(window.TotalFrames(), 13);
    }
    EXPECT_GE(window.TotalFrames(), 1);
  }

  struct Refused {
    std::string name;
    Bytes bytes;
    std::string reason;
  };
  Bytes unreadable = packed;
  std::fill(unreadable.begin() + 10, unreadable.end(), 0xFF);
  const Refused refused[] = {
      {"header only.swf", part(plain, 12), "The Flash movie cannot be read: The frame header cannot be read."},
      {"compressed, damaged from the start.swf", unreadable,
       "The Flash movie cannot be read: Compressed data is damaged."},
      {"signature only.swf", part(plain, 5),
       "The Flash movie cannot be read: Not a Flash movie: shorter than a movie "
       "header."},
  };
  for (const Refused& movie : refused) {
    TFileList list;
    const Status imported = ImportSourceFile(f.app.Folder(), save(movie.name, movie.bytes), list);
    EXPECT_FALSE(imported) << movie.name;
    EXPECT_EQ(imported.message(), movie.reason) << movie.name;
    EXPECT_EQ(list.Count(), 0) << movie.name;
  }

  // Two of them through the whole run: the one cut in frame 13, and one whose shape is cut.
  f.sources.ClearChildren();
  test::MovieWriter cutShape(4000, 2000, 12);
  const Bytes shape = test::RectangleShape(1, 0, 0, 400, 2000, test::kRed);
  cutShape.Tag(SwfTag::DefineShape3, part(shape, shape.size() - 2));
  cutShape.Place(test::PlaceSpec(1).Character(1));
  for (int frame = 0; frame < 6; ++frame) cutShape.ShowFrame();
  ASSERT_TRUE(Add(save("cut in frame 13.swf", part(plain, twelveFrames + 4))));
  ASSERT_TRUE(Add(save("cut shape.swf", cutShape.Build('C'))));
  ASSERT_TRUE(f.RunToEnd());
  const auto& log = f.console->log;
  ASSERT_EQ(f.run->Results().converted, 2) << testing::PrintToString(log);
  for (const std::string line : {"The source is damaged: the movie is cut after frame 12 of 13.",
                                 "The source is damaged: a tag could not be read: DefineShape3 in frame 1 (its body "
                                 "ends early)."}) {
    EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << line << " in " << testing::PrintToString(log);
  }
  const double seconds =
      test::ToNumber(test::ProbeFormat(f.sources.Item(0).ReadText(kDestFileAttribute)).at("duration"));
  EXPECT_NEAR(seconds, 1.0, 0.1) << "12 frames at 12 per second";
}

// A stop in each phase of a movie's step ends the run and leaves nothing of the run behind: its
// working folder (the expanded copy of the movie, the sound, the frames) goes from the temporary
// folder.
TEST_F(FlashRun, StopInEachPhaseEndsTheRunAndLeavesNothingBehind) {
  const std::string path = f.media.File("long.swf");
  const Bytes bytes = MovingBar(600, 24);
  test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(Add(path));
  struct Case {
    const char* phase;
    std::function<bool(const std::vector<std::string>& log, const std::string& line)> stopAt;
  };
  const Case cases[] = {
      {"sound",
       [](const auto& log, const auto&) { return !test::LinesFrom(log, "Extract Audio From Swf File").empty(); }},
      {"capture", [](const auto&, const auto& line) { return line == "Finished Frames: 20 of 600"; }},
  };
  for (const Case& c : cases) {
    test::TempDir temporary;
    ASSERT_EQ(setenv("TMPDIR", temporary.path().c_str(), 1), 0);
    f.console->log.clear();
    bool stopped = false;
    std::vector<std::string> working;
    f.console->onProgress = [&](const std::string& line) {
      if (!stopped && c.stopAt(f.console->log, line)) {
        stopped = true;
        working = test::EntriesOf(temporary);
        f.run->StopConversion();
      }
    };
    ASSERT_TRUE(f.RunToEnd()) << c.phase;
    unsetenv("TMPDIR");
    EXPECT_TRUE(stopped) << c.phase;
    const auto& log = f.console->log;
    EXPECT_EQ(log.back(), "Canceled by user.") << c.phase;
    EXPECT_EQ(std::count(log.begin(), log.end(), "Canceled by user."), 1) << c.phase << ": said once";
    EXPECT_TRUE(test::LinesFrom(log, "Create Output Video File.").empty()) << c.phase << ": nothing is encoded";
    EXPECT_TRUE(f.run->Aborted()) << c.phase;
    EXPECT_FALSE(fs::exists(f.out.File("long.mp4"))) << c.phase;
    ASSERT_EQ(working.size(), 1u) << c.phase << ": the run works in a folder of its own";
    EXPECT_EQ(working[0].rfind("vela-run-", 0), 0u) << working[0];
    for (const auto& entry : fs::directory_iterator(temporary.path())) {
      ADD_FAILURE() << c.phase << ": left in the temporary folder: " << entry.path();
    }
  }
}

// A program that ends during the encode (the desktop program on SIGTERM) destroys its run: the
// unfinished output and the run's working folder go with it.
TEST_F(FlashRun, ARunEndedDuringTheEncodeLeavesNothingBehind) {
  // Few pictures, but minutes of video to encode from them.
  const std::string path = f.media.File("slow.swf");
  const Bytes bytes = MovingBar(40, 0.25);
  test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(Add(path));
  test::TempDir temporary;
  ASSERT_EQ(setenv("TMPDIR", temporary.path().c_str(), 1), 0);
  f.run->StartConversion();
  bool encoding = false;
  for (int i = 0; i < 6000 && !encoding; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    encoding = !test::LinesFrom(f.console->log, "Create Output Video File.").empty() && !test::EntriesOf(f.out).empty();
  }
  ASSERT_TRUE(encoding) << testing::PrintToString(f.console->log);
  ASSERT_EQ(test::EntriesOf(temporary).size(), 1u) << "the run's working folder";
  f.run.reset();
  unsetenv("TMPDIR");
  EXPECT_TRUE(test::EntriesOf(temporary).empty()) << testing::PrintToString(test::EntriesOf(temporary));
  EXPECT_TRUE(test::EntriesOf(f.out).empty()) << testing::PrintToString(test::EntriesOf(f.out));
}

}  // namespace
}  // namespace vela
