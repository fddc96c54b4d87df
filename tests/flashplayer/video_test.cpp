// Embedded video: a movie made by the ffmpeg program (its swf output holds DefineVideoStream and
// VideoFrame tags) shows the colours of its frames, frame by frame, forward and back.
#include <gtest/gtest.h>

#include <QImage>

#include "flash/player/swf_player.h"
#include "media_tools.h"
#include "temp_dir.h"

namespace vela {
namespace {

::testing::AssertionResult Near(QRgb pixel, int r, int g, int b, int tolerance = 24) {
  if (std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
      std::abs(qBlue(pixel) - b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel " << qRed(pixel) << "," << qGreen(pixel) << "," << qBlue(pixel)
                                       << ", expected " << r << "," << g << "," << b;
}

TEST(EmbeddedVideo, FramesOfAnFfmpegMovieShowTheirColours) {
  test::TempDir folder;
  const std::string movie = folder.File("video.swf");
  // Five red frames, then five blue ones, then five whose left half is green and right half yellow.
  ASSERT_TRUE(
      test::MakeMedia("-filter_complex \"color=red:s=64x48:r=10:d=0.5[a];color=blue:s=64x48:r=10:d=0.5[b];"
                      "color=green:s=32x48:r=10:d=0.5[l];color=yellow:s=32x48:r=10:d=0.5[r];[l][r]hstack[c];"
                      "[a][b][c]concat=n=3:v=1:a=0\" -c:v flv1 -g 100 -f swf \"" +
                      movie + "\""));
  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovie(movie).ok());
  ASSERT_GE(player.TotalFrames(), 15);
  const QSize size(64, 48);
  auto at = [&](int frame) {
    player.GotoFrame(frame);
    return player.Render(size);
  };
  EXPECT_TRUE(Near(at(0).pixel(32, 24), 255, 0, 0));
  EXPECT_TRUE(Near(at(2).pixel(32, 24), 255, 0, 0));
  EXPECT_TRUE(Near(at(7).pixel(32, 24), 0, 0, 255));
  const QImage halves = at(12);
  EXPECT_TRUE(Near(halves.pixel(10, 24), 0, 128, 0));
  EXPECT_TRUE(Near(halves.pixel(54, 24), 255, 255, 0));
  // Back to a frame before: decoded again from the start (one key frame only).
  EXPECT_TRUE(Near(at(3).pixel(32, 24), 255, 0, 0));
}

}  // namespace
}  // namespace vela
