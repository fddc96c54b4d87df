/*
 * Writes test movies tag by tag, and finds the red bar again in a decoded picture. Stage sets up
 * the picture and defines the bar, and BarFrames lists the tags that move it, a list that serves
 * as a clip's timeline or as the main one. Shapes, clips and sounds are defined before the tags
 * that place or start them, and a frame's script goes in before its ShowFrame. Frames are counted
 * from 0 throughout.
 */
#include "length_movies.h"

#include <map>

#include "action_writer.h"
#include "flash/format/action_code.h"
#include "movie_writer.h"
#include "sound_movies.h"

namespace vela::test {

namespace {

// In twips, 20 to a pixel: 200 x 100 pixels.
constexpr int kWidth = 4000;
constexpr int kHeight = 2000;
constexpr std::uint16_t kBar = 1;
constexpr std::uint16_t kClip = 2;

MovieWriter Stage() {
  MovieWriter movie(kWidth, kHeight, kLengthRate);
  movie.Background(kWhite);
  movie.Tag(SwfTag::DefineShape3, RectangleShape(kBar, 0, 0, 400, kHeight, kRed));
  return movie;
}

// The tags of a timeline of `frames` frames moving the bar, with `scripts` (by frame) before the
// frames' ShowFrame.
std::vector<std::pair<SwfTag, Bytes>> BarFrames(int frames, const std::map<int, Bytes>& scripts = {}) {
  std::vector<std::pair<SwfTag, Bytes>> tags;
  for (int frame = 0; frame < frames; ++frame) {
    PlaceSpec place(1);
    // Only the first frame brings the bar in; the later ones move what already stands at that
    // depth.
    if (frame == 0) {
      place.Character(kBar);
    } else {
      place.Move();
    }
    // From pixels to twips. Frame 47 puts the bar at 47 * 3 = 141 pixels, so its right edge, at
    // 161, is still inside the picture.
    place.At(SwfMatrix::Translation(frame * kBarStep * 20, 0));
    tags.emplace_back(MovieWriter::PlaceCode(place), MovieWriter::PlaceBody(place));
    if (const auto found = scripts.find(frame); found != scripts.end())
      tags.emplace_back(SwfTag::DoAction, found->second);
    tags.emplace_back(SwfTag::ShowFrame, Bytes{});
  }
  return tags;
}

Bytes StopCode() {
  ActionWriter stop;
  stop.Stop();
  return stop.Code();
}

// A movie of one frame holding a clip of the bar's `frames` frames.
Bytes OneFrameWithClip(int frames, const std::map<int, Bytes>& scripts) {
  MovieWriter movie = Stage();
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(kClip, frames, BarFrames(frames, scripts)));
  movie.Place(PlaceSpec(1).Character(kClip));
  movie.ShowFrame();
  return movie.Build();
}

}  // namespace

Bytes ClipOnOneFrame(bool stopAtEnd) {
  std::map<int, Bytes> scripts;
  // 47 is the last of the 48 frames. Without this script the clip goes round to frame 0 again.
  if (stopAtEnd) scripts[47] = StopCode();
  return OneFrameWithClip(48, scripts);
}

Bytes BarMovie() {
  MovieWriter movie = Stage();
  for (const auto& [code, body] : BarFrames(48)) {
    if (code == SwfTag::ShowFrame) {
      movie.ShowFrame();
    } else {
      movie.Tag(code, body);
    }
  }
  return movie.Build();
}

Bytes ShellLoading(const std::string& content) {
  MovieWriter movie(kWidth, kHeight, kLengthRate);
  movie.Background(kWhite);
  // An empty clip, there only to be the target of the load.
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(kClip, 1, {{SwfTag::ShowFrame, {}}}));
  movie.Tag(SwfTag::PlaceObject2, NamedPlace(1, kClip, "holder"));
  ActionWriter load;
  // GetUrl2 takes the target from the top of the stack and the address from below it, so `content`
  // is pushed first.
  load.Push({content, std::string("holder")}).GetUrl2(get_url2_flags::kLoadTarget);
  load.Stop();
  movie.Tag(SwfTag::DoAction, load.Code());
  movie.ShowFrame();
  return movie.Build();
}

Bytes PlayingVideo(const std::string& video) {
  MovieWriter movie(kWidth, kHeight, kLengthRate);
  movie.Background(kWhite);
  ByteWriter stream;
  // The size is in pixels here, not twips. The stream has no frames of its own, as its pictures
  // come from the FLV file.
  for (const std::uint16_t field : {3, 0, 200, 100}) stream.WriteU16(field);  // id, frames, size
  stream.WriteU8(0);
  stream.WriteU8(2);  // Sorenson H.263
  movie.Tag(SwfTag::DefineVideoStream, stream.Data());
  movie.Tag(SwfTag::PlaceObject2, NamedPlace(1, 3, "screen"));
  // nc = new NetConnection(); nc.connect(null); s = new NetStream(nc); screen.attachVideo(s);
  // s.play(video)
  ActionWriter w;
  // Calls take their operands from the top of the stack, so arguments are pushed first, then their
  // count, then the object and the method name. SetVariable wants the value above the name, which
  // is why "nc" lies under the new object. Pop drops results nobody uses.
  w.Push({std::string("nc"), 0.0, std::string("NetConnection")}).NewObject().SetVariable();
  w.Push({Null{}, 1.0, std::string("nc")}).GetVariable().Push({std::string("connect")}).CallMethod().Pop();
  w.Push({std::string("s"), std::string("nc")}).GetVariable().Push({1.0, std::string("NetStream")}).NewObject();
  w.SetVariable();
  w.Push({std::string("s")}).GetVariable().Push({1.0, std::string("screen")}).GetVariable();
  w.Push({std::string("attachVideo")}).CallMethod().Pop();
  w.Push({video, 1.0, std::string("s")}).GetVariable().Push({std::string("play")}).CallMethod().Pop();
  movie.Tag(SwfTag::DoAction, w.Code());
  movie.ShowFrame();
  return movie.Build();
}

Bytes ClipStartingSound(double soundSeconds) {
  MovieWriter movie = Stage();
  movie.Tag(SwfTag::DefineSound, PcmSound(9, Tone(440, soundSeconds)));
  // With a single frame the clip has nothing to loop to, so the sound is started once.
  movie.Tag(SwfTag::DefineSprite,
            MovieWriter::SpriteBody(kClip, 1, {{SwfTag::StartSound, StartSoundBody(9)}, {SwfTag::ShowFrame, {}}}));
  movie.Place(PlaceSpec(1).Character(kClip));
  movie.ShowFrame();
  return movie.Build();
}

Bytes StoppedWhileClipPlays() {
  MovieWriter movie = Stage();
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(kClip, 40, BarFrames(40)));
  movie.Place(PlaceSpec(1).Character(kClip));
  for (int frame = 0; frame < 10; ++frame) {
    // The third frame. The clip runs on its own timeline, so its 40 frames outlast the stopped
    // main one.
    if (frame == 2) movie.Tag(SwfTag::DoAction, StopCode());
    movie.ShowFrame();
  }
  return movie.Build();
}

Bytes NeverEnding() {
  ActionWriter back;
  // GotoFrame leaves the clip stopped, so Play has to follow. With this script on frame 1 the clip
  // shows 0, 1, 0, 1 and never reaches 2.
  back.GotoFrame(0).Play();
  return OneFrameWithClip(3, {{1, back.Code()}});
}

int BarLeft(const std::vector<std::uint8_t>& rgb, int width, int height) {
  // A picture that came out short, or not at all, counts as having no bar.
  if (rgb.size() < static_cast<std::size_t>(width) * height * 3) return -1;
  const std::size_t row = static_cast<std::size_t>(height / 2) * width * 3;
  for (int x = 0; x < width; ++x) {
    const std::uint8_t* p = &rgb[row + static_cast<std::size_t>(x) * 3];
    // Loose limits, since video coding shifts colours. White fails on its green and blue, black on
    // its red.
    if (p[0] > 200 && p[1] < 100 && p[2] < 100) return x;
  }
  return -1;
}

}  // namespace vela::test
