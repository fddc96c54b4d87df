// The movie player's operations: loading, frame count and rate, going to frames, playing at the
// movie's rate with the Qt event loop, pausing and stopping.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>

#include "flash/player/swf_player.h"
#include "movie_writer.h"
#include "qt_app.h"
#include "temp_dir.h"

namespace vela {
namespace {

using test::MovieWriter;

// `frames` frames of a red square 20 pixels wide that moves 20 pixels right every frame.
MovieWriter MovingSquare(int frames, double rate, int width = 4000, int height = 2000) {
  // Sizes are in twips, 20 to a pixel: the default stage of 4000 x 2000 is 200 x 100 pixels, and
  // the three 400s are the square's sides and its step, 20 pixels each.
  return test::MovingRectangle(frames, rate, width, height, 400, 400, 400);
}

// Where the square is in the picture of the player's current frame: its left edge in pixels.
int SquareAt(const TSwfPlayer& player) {
  // At 200 x 100 the default stage is drawn one to one, so frame n is expected to give n * 20. Row
  // 10 cuts through the middle of the square.
  const QImage image = player.Render({200, 100});
  for (int x = 0; x < image.width(); ++x) {
    // Red has a green value of 0 and white one of 255, so 128 splits them even where an edge is
    // blended. The first hit from the left is the edge.
    if (qGreen(image.pixel(x, 10)) < 128) return x;
  }
  return -1;
}

class Player : public ::testing::Test {
 protected:
  void SetUp() override { test::Application(); }

  // Runs the event loop for `milliseconds`.
  static void Wait(int milliseconds) {
    // Events are handled in slices of at most about 5 ms instead of sleeping, because the player's
    // timer can only tick while the event loop runs.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  test::TempDir folder;
};

TEST_F(Player, LoadsEveryCompressionAndKnowsItsMovie) {
  // The letter is the first of the file's signature: F is uncompressed, C is zlib and Z is LZMA.
  for (const char compression : {'F', 'C', 'Z'}) {
    const std::string path = folder.File(std::string(1, compression) + ".swf");
    ASSERT_TRUE(MovingSquare(7, 15, 11000, 8000).Save(path, compression));
    TSwfPlayer player;
    ASSERT_TRUE(player.LoadMovie(path)) << compression;
    EXPECT_EQ(player.MoviePath(), path);
    EXPECT_EQ(player.TotalFrames(), 7);
    EXPECT_DOUBLE_EQ(player.FrameRate(), 15);
    // 11000 / 20 = 550 and 8000 / 20 = 400.
    EXPECT_EQ(player.MovieSize(), QSize(550, 400));
    EXPECT_EQ(player.CurrentFrame(), 0);
    EXPECT_FALSE(player.IsPlaying());
  }
}

TEST_F(Player, RefusesWhatIsNoMovieAndLetsTheOldOneGo) {
  const std::string movie = folder.File("movie.swf");
  ASSERT_TRUE(MovingSquare(3, 12).Save(movie));
  test::WriteFile(folder.File("notes.swf"), "not a movie at all");
  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovie(movie));
  EXPECT_FALSE(player.LoadMovie(folder.File("notes.swf")));
  EXPECT_FALSE(player.LoadMovie(folder.File("missing.swf")));
  EXPECT_FALSE(player.HasMovie());
  EXPECT_EQ(player.TotalFrames(), 0);
  EXPECT_EQ(player.Render({20, 10}).pixel(5, 5), qRgb(255, 255, 255)) << "no movie, a blank picture";
}

TEST_F(Player, GoesToFramesCountedFromZeroAndClamped) {
  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovieFromMemory(MovingSquare(5, 12).Build()));
  std::vector<int> shown;
  // Collects every notification, so the later comparison also catches a missing or doubled call.
  player.SetOnFrameChanged([&](int frame) { shown.push_back(frame); });
  // The order goes back as well as forward: a frame must look the same however it was reached.
  for (const int frame : {3, 1, 4, 0}) {
    player.GotoFrame(frame);
    EXPECT_EQ(player.CurrentFrame(), frame);
    EXPECT_EQ(SquareAt(player), frame * 20) << "frame " << frame;
  }
  EXPECT_EQ(shown, (std::vector<int>{3, 1, 4, 0}));
  // Five frames are numbered 0 to 4, so 99 ends at 4 and -3 at 0.
  player.GotoFrame(99);
  EXPECT_EQ(player.CurrentFrame(), 4);
  player.GotoFrame(-3);
  EXPECT_EQ(player.CurrentFrame(), 0);
}

TEST_F(Player, PlaysAtTheMovieRatePausesAndStops) {
  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovieFromMemory(MovingSquare(8, 50).Build()));
  player.GotoFrame(2);
  player.Play();
  EXPECT_TRUE(player.IsPlaying());
  // 50 frames per second: five frames on take 100 ms (80 ms allows for timer jitter).
  // Ticks may come late on a busy machine, never early, so only the lower bound is firm.
  QElapsedTimer clock;
  clock.start();
  // The 30 seconds only keep a player that never advances from hanging the test; the check for
  // frame 7 then reports it. Frame 7 is the last of eight.
  while (player.CurrentFrame() < 7 && clock.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  const qint64 elapsed = clock.elapsed();
  // StopPlay keeps the current frame, while Stop further down also goes back to frame 0.
  player.StopPlay();
  EXPECT_FALSE(player.IsPlaying());
  const int paused = player.CurrentFrame();
  EXPECT_EQ(paused, 7) << "the player did not advance";
  EXPECT_GE(elapsed, 80) << "five frames came faster than 50 frames per second";
  // Three frame times of 20 ms, enough for a timer still running to show.
  Wait(60);
  EXPECT_EQ(player.CurrentFrame(), paused) << "a paused player stays where it is";

  player.Play();
  Wait(400);  // past the last frame it starts again
  EXPECT_TRUE(player.IsPlaying());
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.CurrentFrame(), 0);
  EXPECT_EQ(SquareAt(player), 0);
}

TEST_F(Player, LoopsBackToTheFirstFrame) {
  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovieFromMemory(MovingSquare(3, 12).Build()));
  std::vector<int> frames;
  // Steps by hand, without timer or event loop: from frame 0 the third step wraps from 2 to 0.
  for (int step = 0; step < 5; ++step) {
    player.AdvanceFrame();
    frames.push_back(player.CurrentFrame());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2}));
  EXPECT_EQ(SquareAt(player), 40);
}

TEST_F(Player, MovieWithoutRateOrAreaStillPlaysAndDraws) {
  MovieWriter noRate = MovingSquare(2, 0);
  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovieFromMemory(noRate.Build()));
  EXPECT_EQ(player.FrameRate(), 0);
  // FrameRate reports the header's 0 as it is; playing falls back to 12.
  EXPECT_EQ(player.PlaybackRate(), 12);

  // A stage without area gives no scale to work out, so the picture is drawn pixel for pixel: the
  // square covers 0 to 20, which holds (5, 5) but not (40, 40).
  MovieWriter flat = MovingSquare(2, 12, 0, 0);
  ASSERT_TRUE(player.LoadMovieFromMemory(flat.Build()));
  EXPECT_EQ(player.MovieSize(), QSize(0, 0));
  const QImage picture = player.Render({64, 48});
  EXPECT_EQ(picture.size(), QSize(64, 48));
  EXPECT_EQ(picture.pixel(5, 5), qRgb(255, 0, 0)) << "unscaled from the top left";
  EXPECT_EQ(picture.pixel(40, 40), qRgb(255, 255, 255));
}

TEST_F(Player, ScaleModesShowAllOrNothingScaled) {
  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovieFromMemory(MovingSquare(1, 12).Build()));
  EXPECT_EQ(player.ScaleMode(), TSwfPlayer::kShowAll);
  // Twice the stage of 200 x 100, so the square covers 0 to 40 and holds (30, 30).
  player.SetSize({400, 200});
  EXPECT_EQ(player.Render().size(), QSize(400, 200));
  EXPECT_EQ(player.Render().pixel(30, 30), qRgb(255, 0, 0)) << "shown twice as large";
  player.SetScaleMode(TSwfPlayer::kNoScale);
  EXPECT_EQ(player.Render().pixel(30, 30), qRgb(255, 255, 255));
  // Centring the stage leaves a margin of 100 pixels at the left and 50 at the top, so the square
  // lies at 100 to 120 by 50 to 70.
  EXPECT_EQ(player.Render().pixel(110, 60), qRgb(255, 0, 0)) << "unscaled in the middle";
  // The number 2 is not kept as a mode: the player goes back to showing all.
  player.SetScaleMode(2);
  EXPECT_EQ(player.ScaleMode(), TSwfPlayer::kShowAll);
}

}  // namespace
}  // namespace vela
