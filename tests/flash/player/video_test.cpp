// Embedded video: a movie made by the ffmpeg program (its swf output holds DefineVideoStream and
// VideoFrame tags) shows the colours of its frames, frame by frame, forward and back; H.264, which
// that program does not put in a movie, comes from its FLV output in a movie of our own. VP6 with
// alpha, which no encoder here writes, is checked on a decoded frame built by hand. FLV files
// beside a movie play in its video objects through NetStream.
#include <gtest/gtest.h>

#include <map>

#include <QImage>

#include "action_writer.h"
#include "flash/format/byte_stream.h"
#include "flash/player/movie_files.h"
#include "flash/player/swf_player.h"
#include "flash/player/video_pictures.h"
#include "flash/runtimes/script_runtimes.h"
#include "media_tools.h"
#include "movie_writer.h"
#include "temp_dir.h"

namespace vela {
namespace {

// The picture of `frame`, at the 64x48 that the movies here have.
QImage Picture(TSwfPlayer& player, int frame) {
  player.GotoFrame(frame);
  return player.Render(QSize(64, 48));
}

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
  const auto at = [&](int frame) { return Picture(player, frame); };
  EXPECT_TRUE(Near(at(0).pixel(32, 24), 255, 0, 0));
  EXPECT_TRUE(Near(at(2).pixel(32, 24), 255, 0, 0));
  EXPECT_TRUE(Near(at(7).pixel(32, 24), 0, 0, 255));
  const QImage halves = at(12);
  EXPECT_TRUE(Near(halves.pixel(10, 24), 0, 128, 0));
  EXPECT_TRUE(Near(halves.pixel(54, 24), 255, 255, 0));
  // Back to a frame before: decoded again from the start (one key frame only).
  EXPECT_TRUE(Near(at(3).pixel(32, 24), 255, 0, 0));
}

// The AVC packets (packet type, composition time, data) of the video tags of an FLV file.
std::vector<Bytes> FlvVideoPackets(const std::string& flv) {
  std::vector<Bytes> packets;
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(flv[at]); };
  std::size_t at = 9 + 4;  // header, first previous-tag size
  while (at + 11 <= flv.size()) {
    const std::size_t size = (std::size_t{byte(at + 1)} << 16) | (std::size_t{byte(at + 2)} << 8) | byte(at + 3);
    if (at + 11 + size > flv.size()) break;
    // Video tags: a byte of frame type and codec, then what a VideoFrame tag carries.
    if (byte(at) == 9 && size > 1) packets.emplace_back(flv.begin() + at + 12, flv.begin() + at + 11 + size);
    at += 11 + size + 4;
  }
  return packets;
}

// A 64x48 movie of one video stream in `codec` whose frame i shows packet i. For H.264 the first
// packet is the configuration, which comes with the first picture.
bool SaveVideoMovie(const std::string& path, const std::vector<Bytes>& packets, std::uint8_t codec) {
  const std::size_t firstPicture = codec == 7 ? 1 : 0;
  test::MovieWriter movie(64 * 20, 48 * 20, 10);
  ByteWriter stream;
  stream.WriteU16(1);  // character id
  stream.WriteU16(static_cast<std::uint16_t>(packets.size()));
  stream.WriteU16(64);
  stream.WriteU16(48);
  stream.WriteU8(0);  // no deblocking or smoothing
  stream.WriteU8(codec);
  movie.Tag(SwfTag::DefineVideoStream, stream.Data());
  for (std::size_t i = 0; i < packets.size(); ++i) {
    ByteWriter frame;
    frame.WriteU16(1);
    frame.WriteU16(static_cast<std::uint16_t>(i));
    frame.Write(packets[i]);
    movie.Tag(SwfTag::DefineVideoFrame, frame.Data());
    if (i < firstPicture) continue;
    // The picture number is the placement's ratio.
    test::PlaceSpec place(1);
    if (i == firstPicture) {
      place.Character(1);
    } else {
      place.Move();
    }
    movie.Place(place.Ratio(static_cast<std::uint16_t>(i)));
    movie.ShowFrame();
  }
  return movie.Save(path);
}

TEST(EmbeddedVideo, H264FramesShowTheirColours) {
  test::TempDir folder;
  const std::string flv = folder.File("video.flv");
  // Four red frames, then four blue ones, one key frame.
  ASSERT_TRUE(
      test::MakeMedia("-filter_complex \"color=red:s=64x48:r=10:d=0.4[a];color=blue:s=64x48:r=10:d=0.4[b];"
                      "[a][b]concat=n=2:v=1:a=0\" -c:v libx264 -bf 0 -g 100 -pix_fmt yuv420p -f flv \"" +
                      flv + "\""));
  const std::vector<Bytes> packets = FlvVideoPackets(test::ReadFile(flv));
  ASSERT_GE(packets.size(), 9u) << "the configuration and eight pictures";
  const std::string path = folder.File("h264.swf");
  ASSERT_TRUE(SaveVideoMovie(path, packets, 7));

  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovie(path).ok());
  ASSERT_GE(player.TotalFrames(), 8);
  const auto at = [&](int frame) { return Picture(player, frame).pixel(32, 24); };
  EXPECT_TRUE(Near(at(0), 255, 0, 0));
  EXPECT_TRUE(Near(at(6), 0, 0, 255));
  EXPECT_TRUE(Near(at(2), 255, 0, 0)) << "back to an earlier picture";
}

// Frames that do not decode keep the last good picture; the log is told once, and the decoder's
// own complaints do not reach the terminal.
TEST(EmbeddedVideo, DamagedFramesKeepTheLastGoodPictureAndAreNoted) {
  test::TempDir folder;
  const std::string flv = folder.File("video.flv");
  ASSERT_TRUE(test::MakeMedia("-f lavfi -i color=red:s=64x48:r=10:d=0.8 -c:v flv1 -g 100 -f flv \"" + flv + "\""));
  std::vector<Bytes> packets = FlvVideoPackets(test::ReadFile(flv));
  ASSERT_GE(packets.size(), 8u);
  for (std::size_t i = 2; i < packets.size(); ++i) std::fill(packets[i].begin(), packets[i].end(), 0xAB);
  const std::string path = folder.File("damaged.swf");
  ASSERT_TRUE(SaveVideoMovie(path, packets, 2));

  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovie(path).ok());
  testing::internal::CaptureStderr();
  player.GotoFrame(6);
  const QImage picture = player.Render(QSize(64, 48));
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Near(picture.pixel(32, 24), 255, 0, 0));
  EXPECT_EQ(printed, "");
  const std::vector<std::string> leftOut = player.LeftOutContent();
  ASSERT_EQ(leftOut.size(), 1u);
  EXPECT_NE(leftOut[0].find("Sorenson H.263 video that do not decode"), std::string::npos) << leftOut[0];
}

// A frame larger than players draw (more than 16777215 pixels) is not decoded at all: the
// decoder would make a picture of hundreds of megabytes for every frame.
TEST(EmbeddedVideo, FramesLargerThanPlayersDrawAreLeftOut) {
  test::TempDir folder;
  const std::string flv = folder.File("huge.flv");
  ASSERT_TRUE(test::MakeMedia("-f lavfi -i color=red:s=4200x4100:r=10:d=0.1 -c:v flv1 -f flv \"" + flv + "\""));
  const std::vector<Bytes> packets = FlvVideoPackets(test::ReadFile(flv));
  ASSERT_FALSE(packets.empty());
  const std::string path = folder.File("huge.swf");
  ASSERT_TRUE(SaveVideoMovie(path, packets, 2));

  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovie(path).ok());
  const QImage picture = player.Render(QSize(64, 48));
  EXPECT_FALSE(Near(picture.pixel(32, 24), 255, 0, 0));
  const std::vector<std::string> leftOut = player.LeftOutContent();
  ASSERT_EQ(leftOut.size(), 1u);
  EXPECT_NE(leftOut[0].find("Sorenson H.263 video"), std::string::npos) << leftOut[0];
}

// A video with alpha carries colours already multiplied by their alpha: a grey of 128 under an
// alpha of 200 stays 128 (scaling it by the alpha again would darken it to about 100), and a
// colour above its alpha is held to it.
TEST(EmbeddedVideo, ColoursOfAVideoWithAlphaAreTakenAsPremultiplied) {
  FramePtr frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_YUVA420P;
  frame->width = 4;
  frame->height = 2;
  frame->color_range = AVCOL_RANGE_MPEG;
  ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
  struct Case {
    int luma;
    int alpha;
    int expected;
  };
  // Limited-range luma: 126 is a grey of about 128, 235 white.
  const Case cases[] = {{126, 200, 128}, {235, 100, 100}, {126, 255, 128}, {16, 0, 0}};
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 2; ++y) {
      frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(cases[x].luma);
      frame->data[3][y * frame->linesize[3] + x] = static_cast<std::uint8_t>(cases[x].alpha);
    }
  }
  for (int x = 0; x < 2; ++x) {
    frame->data[1][x] = 128;
    frame->data[2][x] = 128;
  }
  ScalerPtr scaler;
  const QImage picture = PictureOfVideoFrame(*frame, scaler);
  ASSERT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
  for (int x = 0; x < 4; ++x) {
    SCOPED_TRACE("case " + std::to_string(x));
    // The stored bytes, not pixel(), which would give the colour back unmultiplied.
    const QRgb stored = reinterpret_cast<const QRgb*>(picture.constScanLine(1))[x];
    EXPECT_EQ(qAlpha(stored), cases[x].alpha);
    EXPECT_NEAR(qRed(stored), cases[x].expected, 3);
    EXPECT_NEAR(qGreen(stored), cases[x].expected, 3);
    EXPECT_NEAR(qBlue(stored), cases[x].expected, 3);
  }
}

// nc = new NetConnection(); nc.connect(null); then for each stream and file:
// s = new NetStream(nc); s.onStatus = function(info) { trace(info.code); }; s.play(file)
// and screen.attachVideo(shown), shown.onMetaData = function(data) { trace("width " + data.width); }
// With `loop`, each stream goes back to its start when it stops: seek(0) in onStatus. With
// `smooth`, screen.smoothing = true and trace(screen.smoothing) first.
Bytes StreamScript(const std::vector<std::pair<std::string, std::string>>& streams, const std::string& shown,
                   bool loop = false, bool smooth = false) {
  test::ActionWriter w;
  if (smooth) {
    w.Push({std::string("screen")}).GetVariable().Push({std::string("smoothing"), true}).SetMember();
    w.Push({std::string("screen")}).GetVariable().Push({std::string("smoothing")}).GetMember().Trace();
  }
  w.Push({std::string("nc"), 0.0, std::string("NetConnection")}).NewObject().SetVariable();
  w.Push({test::Null{}, 1.0, std::string("nc")}).GetVariable().Push({std::string("connect")}).CallMethod().Pop();
  for (const auto& [name, file] : streams) {
    w.Push({name, std::string("nc")}).GetVariable().Push({1.0, std::string("NetStream")}).NewObject().SetVariable();
    test::ActionWriter onStatus;
    onStatus.Push({std::string("info")}).GetVariable().Push({std::string("code")}).GetMember().Trace();
    if (loop) {
      onStatus.Push({std::string("info")}).GetVariable().Push({std::string("code")}).GetMember();
      onStatus.Push({std::string("NetStream.Play.Stop")}).Equals2().Not().If("on");
      onStatus.Push({0.0, 1.0, std::string("this")}).GetVariable().Push({std::string("seek")}).CallMethod().Pop();
      onStatus.Label("on");
    }
    w.Push({name}).GetVariable().Push({std::string("onStatus")}).DefineFunction("", {"info"}, onStatus).SetMember();
    if (name == shown) {
      test::ActionWriter onMetaData;
      onMetaData.Push({std::string("width "), std::string("data")}).GetVariable().Push({std::string("width")});
      onMetaData.GetMember().Add2().Trace();
      w.Push({name})
          .GetVariable()
          .Push({std::string("onMetaData")})
          .DefineFunction("", {"data"}, onMetaData)
          .SetMember();
      w.Push({name}).GetVariable().Push({1.0, std::string("screen")}).GetVariable();
      w.Push({std::string("attachVideo")}).CallMethod().Pop();
    }
    w.Push({file, 1.0, name}).GetVariable().Push({std::string("play")}).CallMethod().Pop();
  }
  return w.Code();
}

// A 64x48 movie of 20 frames at 10 a second: an empty 64x48 video object named "screen" and the
// script, and scripts of later frames by frame number.
bool SaveStreamMovie(const std::string& path, const Bytes& script, const std::map<int, Bytes>& later = {}) {
  test::MovieWriter movie(64 * 20, 48 * 20, 10);
  ByteWriter stream;
  for (const std::uint16_t field : {1, 0, 64, 48}) stream.WriteU16(field);  // id, frames, size
  stream.WriteU8(0);
  stream.WriteU8(2);  // Sorenson H.263
  movie.Tag(SwfTag::DefineVideoStream, stream.Data());
  ByteWriter place;
  place.WriteU8(0x22);  // a name and a character
  place.WriteU16(1);    // depth
  place.WriteU16(1);
  for (const char c : std::string("screen")) place.WriteU8(static_cast<std::uint8_t>(c));
  place.WriteU8(0);
  movie.Tag(SwfTag::PlaceObject2, place.Data());
  movie.Tag(SwfTag::DoAction, script);
  for (int i = 0; i < 20; ++i) {
    if (const auto found = later.find(i); found != later.end()) movie.Tag(SwfTag::DoAction, found->second);
    movie.ShowFrame();
  }
  return movie.Save(path);
}

// screen.<method>(arguments...) or, without a method,
// trace(screen.width + "x" + screen.height + " in " + screen._width).
Bytes OnScreen(const std::string& object, const std::string& method = {},
               const std::vector<test::PushItem>& args = {}) {
  test::ActionWriter w;
  if (method.empty()) {
    w.Push({object}).GetVariable().Push({std::string("width")}).GetMember().Push({std::string("x")}).Add2();
    w.Push({object}).GetVariable().Push({std::string("height")}).GetMember().Add2().Push({std::string(" in ")}).Add2();
    w.Push({object}).GetVariable().Push({std::string("_width")}).GetMember().Add2().Trace();
    return w.Code();
  }
  std::vector<test::PushItem> pushed(args.rbegin(), args.rend());
  pushed.emplace_back(std::in_place_type<double>, static_cast<double>(args.size()));
  pushed.push_back(object);
  w.Push(pushed).GetVariable().Push({method}).CallMethod().Pop();
  return w.Code();
}

TEST(StreamedVideo, AnFlvBesideTheMoviePlaysInItsVideoObject) {
  test::TempDir folder;
  // Half a second of red, half a second of blue, with sound.
  ASSERT_TRUE(test::MakeMedia(
      "-filter_complex \"color=red:s=64x48:r=10:d=0.5[a];color=blue:s=64x48:r=10:d=0.5[b];"
      "[a][b]concat=n=2:v=1:a=0\" -f lavfi -i sine=d=1:r=22050 -c:v flv1 -g 100 -c:a adpcm_swf -f flv \"" +
      folder.File("clip.flv") + "\""));
  test::WriteFile(folder.File("not a video.flv"), "FLX");
  const std::string movie = folder.File("movie.swf");
  ASSERT_TRUE(SaveStreamMovie(
      movie, StreamScript({{"shown", "clip.flv"}, {"missing", "../clip.flv"}, {"other", "not a video.flv"}}, "shown")));

  SwfMovie loaded;
  ASSERT_TRUE(loaded.LoadFromFile(movie));
  std::vector<std::string> traces;
  std::vector<std::string> notes;
  ScriptHost host;
  host.trace = [&](const std::string& line) { traces.push_back(line); };
  host.note = [&](const std::string& note) { notes.push_back(note); };
  host.loadFile = [&](const std::string& url) { return LoadFileBesideMovie(movie, url); };
  const std::unique_ptr<ScriptRuntime> scripts = StartScriptRuntime(loaded, host);
  // The streams tell of their start once the tick's scripts have run, and of their end when the
  // clock passes it.
  const std::vector<std::string> started = {"NetStream.Play.Start", "NetStream.Buffer.Full", "width 64",
                                            "NetStream.Play.StreamNotFound", "NetStream.Play.StreamNotFound"};
  EXPECT_EQ(traces, started);
  for (int tick = 0; tick < 15; ++tick) scripts->Stage().NextFrame();
  std::vector<std::string> ended = started;
  ended.insert(ended.end(), {"NetStream.Buffer.Flush", "NetStream.Play.Stop", "NetStream.Buffer.Empty"});
  EXPECT_EQ(traces, ended);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(notes[0].find("../clip.flv"), std::string::npos) << notes[0];

  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovie(movie).ok());
  const auto at = [&](int frame) { return Picture(player, frame).pixel(32, 24); };
  EXPECT_TRUE(Near(at(2), 255, 0, 0));
  EXPECT_TRUE(Near(at(8), 0, 0, 255));
  EXPECT_TRUE(Near(at(15), 0, 0, 255)) << "after its end the last picture stays";
  EXPECT_TRUE(Near(at(3), 255, 0, 0)) << "played again from the start";

  // Sent back to its start when it stops, the video plays again.
  ASSERT_TRUE(SaveStreamMovie(movie, StreamScript({{"shown", "clip.flv"}}, "shown", true)));
  ASSERT_TRUE(player.LoadMovie(movie).ok());
  EXPECT_TRUE(Near(at(8), 0, 0, 255));
  EXPECT_TRUE(Near(at(13), 255, 0, 0)) << "the second time round";
  EXPECT_TRUE(Near(at(18), 0, 0, 255));
}

// A 16x8 video of a red left half and a blue right half, four times as large in the video object:
// sharp at the middle, or smoothed there once a script sets smoothing.
TEST(StreamedVideo, ScriptsSmoothTheVideoWhenItIsScaled) {
  test::TempDir folder;
  ASSERT_TRUE(
      test::MakeMedia("-filter_complex \"color=red:s=8x8:r=10:d=0.5[l];color=blue:s=8x8:r=10:d=0.5[r];[l][r]hstack\" "
                      "-c:v flv1 -g 100 -f flv \"" +
                      folder.File("clip.flv") + "\""));
  const std::string movie = folder.File("movie.swf");
  TSwfPlayer player;
  std::vector<int> middle;  // how far the pixels either side of the middle are from red and from blue
  for (const bool smooth : {false, true}) {
    ASSERT_TRUE(SaveStreamMovie(movie, StreamScript({{"shown", "clip.flv"}}, "shown", false, smooth)));
    ASSERT_TRUE(player.LoadMovie(movie).ok());
    const QImage picture = Picture(player, 2);
    const QRgb left = picture.pixel(30, 24);
    const QRgb right = picture.pixel(33, 24);
    middle.push_back(255 - qRed(left) + qBlue(left) + qRed(right) + 255 - qBlue(right));
    EXPECT_TRUE(Near(picture.pixel(4, 24), 255, 0, 0));
    EXPECT_TRUE(Near(picture.pixel(60, 24), 0, 0, 255));
  }
  EXPECT_LT(middle[0], 40) << "sharp without smoothing: " << middle[0];
  EXPECT_GT(middle[1], 90) << "blended with it: " << middle[1];
}

// Video objects tell the size their pictures declare, in every codec whose frames say it, and
// show files of another size than their own box, scaled to fill it; their own _width is the box's.
TEST(StreamedVideo, VideoObjectsTellThePictureSizeAndFillTheirBox) {
  test::TempDir folder;
  const std::string movie = folder.File("movie.swf");
  struct Case {
    const char* encoder;  // the ffmpeg program's encoder options
    const char* size;
    const char* expected;
  };
  const Case cases[] = {{"flv1 -pix_fmt yuv420p", "40x30", "40x30"},      // a size of its own in the frame header
                        {"flv1 -pix_fmt yuv420p", "320x240", "320x240"},  // one of the header's fixed sizes
                        {"flashsv -pix_fmt bgr24", "40x30", "40x30"},
                        {"flashsv2 -pix_fmt bgr24", "40x30", "40x30"},
                        {"libx264 -pix_fmt yuv420p", "40x30", "40x30"},  // cropped from whole macroblocks
                        // Interlaced: its rows count in pairs of fields.
                        {"libx264 -pix_fmt yuv420p -x264-params interlaced=1", "40x36", "40x36"}};
  TSwfPlayer player;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.encoder) + " " + c.size);
    const std::string flv = folder.File("clip.flv");
    ASSERT_TRUE(test::MakeMedia(std::string("-f lavfi -i color=red:s=") + c.size + ":r=10:d=2 -c:v " + c.encoder +
                                " -f flv \"" + flv + "\""));
    // The size before the stream plays, then the stream's script.
    Bytes script = OnScreen("screen");
    script.pop_back();  // its end byte
    const Bytes stream = StreamScript({{"shown", "clip.flv"}}, "shown");
    script.insert(script.end(), stream.begin(), stream.end());
    ASSERT_TRUE(SaveStreamMovie(movie, script, {{3, OnScreen("screen")}}));
    SwfMovie loaded;
    ASSERT_TRUE(loaded.LoadFromFile(movie));
    std::vector<std::string> traces;
    ScriptHost host;
    host.trace = [&](const std::string& line) {
      if (line.find('x') != std::string::npos) traces.push_back(line);
    };
    host.loadFile = [&](const std::string& url) { return LoadFileBesideMovie(movie, url); };
    const std::unique_ptr<ScriptRuntime> scripts = StartScriptRuntime(loaded, host);
    for (int tick = 0; tick < 3; ++tick) scripts->Stage().NextFrame();
    EXPECT_EQ(traces, std::vector<std::string>({"0x0 in 64", std::string(c.expected) + " in 64"}));

    ASSERT_TRUE(player.LoadMovie(movie).ok());
    const QImage picture = Picture(player, 5);
    EXPECT_TRUE(Near(picture.pixel(2, 2), 255, 0, 0));
    EXPECT_TRUE(Near(picture.pixel(61, 45), 255, 0, 0));
  }
}

// clear() takes the picture away until the stream shows its next frame.
TEST(StreamedVideo, ClearHidesThePictureUntilTheNextFrame) {
  test::TempDir folder;
  ASSERT_TRUE(
      test::MakeMedia("-f lavfi -i color=red:s=64x48:r=10:d=2 -c:v flv1 -f flv \"" + folder.File("clip.flv") + "\""));
  const std::string movie = folder.File("movie.swf");
  ASSERT_TRUE(SaveStreamMovie(movie, StreamScript({{"shown", "clip.flv"}}, "shown"),
                              {{4, OnScreen("shown", "pause", {true})},
                               {5, OnScreen("screen", "clear")},
                               {8, OnScreen("shown", "pause", {false})}}));
  TSwfPlayer player;
  ASSERT_TRUE(player.LoadMovie(movie).ok());
  const auto at = [&](int frame) { return Picture(player, frame).pixel(32, 24); };
  EXPECT_TRUE(Near(at(4), 255, 0, 0));
  EXPECT_TRUE(Near(at(5), 255, 255, 255)) << "cleared";
  EXPECT_TRUE(Near(at(7), 255, 255, 255)) << "still cleared while the stream is paused";
  EXPECT_TRUE(Near(at(10), 255, 0, 0)) << "the next frame shows";
}

}  // namespace
}  // namespace vela
