// The sound track of a movie, written by our mixer and judged by what the ffmpeg program
// decodes of it: each sound at its frame, overlapping sounds, loops, SoundInfo, stream sounds
// of sprites, the codecs, and the sound of video files that scripts play and of movies they load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "action_writer.h"
#include "flash/player/movie_files.h"
#include "flash/sound/movie_sound_track.h"
#include "media_tools.h"
#include "movie_writer.h"
#include "sound_movies.h"
#include "temp_dir.h"

namespace vela {
namespace {

using test::ActionWriter;
using test::MovieWriter;
using test::PcmSound;
using test::PlaceSpec;
using test::SoundInfoSpec;
using test::SoundMovie;
using test::Tone;

constexpr int kJudgeRate = 16000;
constexpr int kAdpcm = 1;
constexpr int kMp3 = 2;
constexpr double kLoud = -30;  // a tone of half the full level is near -9 dB
constexpr double kQuiet = -60;

class SoundTrackTest : public ::testing::Test {
 protected:
  // The track of frames first..last, decoded by the ffmpeg program.
  std::vector<float> Track(const Bytes& movie, double rate, int first, int last, int channels = 2) {
    const std::string path = folder.File("movie.swf");
    test::WriteFile(path, std::string(movie.begin(), movie.end()));
    SoundTrackRequest request{path, folder.File("track.wav"), first, last, rate, 44100, channels, loadFile, {}};
    const Result<SoundTrack> track = WriteMovieSoundTrack(request, {});
    EXPECT_TRUE(track.ok()) << track.message();
    if (!track.ok()) return {};
    EXPECT_EQ(track->outcome, SoundTrackOutcome::Written);
    EXPECT_TRUE(track->problems.empty());
    return test::DecodedSound(folder.File("track.wav"), kJudgeRate);
  }

  // "x" for a loud half second, "." for a quiet one, "?" between.
  static std::string Pattern(const std::vector<float>& sound) {
    std::string pattern;
    for (const double level : test::LevelsDb(sound, kJudgeRate)) {
      pattern += level > kLoud ? 'x' : level < kQuiet ? '.' : '?';
    }
    return pattern;
  }

  static bool Matches(const std::string& pattern, const std::string& expected) {
    if (pattern.size() != expected.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      if (expected[i] != '*' && expected[i] != pattern[i]) return false;
    }
    return true;
  }

  test::TempDir folder;
  FileLoader loadFile;
};

TEST_F(SoundTrackTest, EventSoundIsHeardFromItsFrameWithinTheRange) {
  // A half-second tone started at frame 24 of 60 at 12 per second: at 2.0 s.
  SoundMovie movie(12, 60);
  movie.Define(PcmSound(1, Tone(440, 0.5)));
  movie.At(24, SwfTag::StartSound, test::StartSoundBody(1));
  const Bytes bytes = movie.Build();

  const std::vector<float> whole = Track(bytes, 12, 0, 59);
  EXPECT_EQ(whole.size(), 5u * kJudgeRate) << "as long as the 60 frames";
  EXPECT_EQ(Pattern(whole), "....x.....");
  EXPECT_NEAR(test::ToneHz(whole, kJudgeRate, 2.05, 2.45), 440, 5);
  // The level rises within a few milliseconds of 2.0 s.
  EXPECT_LT(test::LevelsDb({whole.begin() + 31900, whole.begin() + 31990}, kJudgeRate, 0.005)[0], kQuiet);
  EXPECT_GT(test::LevelsDb({whole.begin() + 32010, whole.begin() + 32100}, kJudgeRate, 0.005)[0], kLoud);

  // From frame 12 on (1.0 s) the tone moves a second earlier; a range before it is silent.
  EXPECT_EQ(Pattern(Track(bytes, 12, 12, 59)), "..x.....");
  EXPECT_EQ(Pattern(Track(bytes, 12, 0, 23)), "....");
  // A range that starts while the tone plays hears the rest of it.
  EXPECT_EQ(Pattern(Track(bytes, 12, 27, 59)), "x....");
}

TEST_F(SoundTrackTest, OverlappingSoundsAreBothHeard) {
  // 440 Hz from 1.0 s to 2.0 s and 880 Hz from 1.5 s to 2.5 s, at 10 frames per second.
  SoundMovie movie(10, 30);
  movie.Define(PcmSound(1, Tone(440, 1)));
  movie.Define(PcmSound(2, Tone(880, 1)));
  movie.At(10, SwfTag::StartSound, test::StartSoundBody(1));
  movie.At(15, SwfTag::StartSound, test::StartSoundBody(2));
  const std::vector<float> track = Track(movie.Build(), 10, 0, 29);
  EXPECT_EQ(Pattern(track), "..xxx.");
  const auto levels = test::LevelsDb(track, kJudgeRate);
  EXPECT_GT(levels[3], levels[2] + 2) << "both at once are louder than one";
  EXPECT_NEAR(test::ToneHz(track, kJudgeRate, 1.05, 1.45), 440, 5);
  EXPECT_NEAR(test::ToneHz(track, kJudgeRate, 2.05, 2.45), 880, 5);
}

TEST_F(SoundTrackTest, SoundInfoShapesWhatIsHeard) {
  // A 2-second tone started at frame 0, at 10 frames per second over 3 seconds, and at frame 5 a
  // second StartSound of the same sound.
  struct Case {
    const char* name;
    SoundInfoSpec first;
    std::optional<SoundInfoSpec> second;
    const char* heard;
  };
  SoundInfoSpec stop;
  stop.stop = true;
  SoundInfoSpec noMultiple;
  noMultiple.noMultiple = true;
  SoundInfoSpec outPoint;
  outPoint.outPoint = 44100;
  SoundInfoSpec inPoint;
  inPoint.inPoint = 44100;
  SoundInfoSpec looped;
  looped.outPoint = 22050;
  looped.loops = 3;
  SoundInfoSpec envelope;
  envelope.envelope = {{0, 32768, 32768}, {44100, 32768, 32768}, {44101, 0, 0}};
  const std::vector<Case> cases = {
      {"plays whole", {}, std::nullopt, "xxxx.."},
      {"a second start overlaps", {}, SoundInfoSpec{}, "xxxxx."},
      {"stop at 0.5 s", {}, stop, "x....."},
      {"no-multiple while it plays", {}, noMultiple, "xxxx.."},
      {"out point at 1 s", outPoint, std::nullopt, "xx...."},
      {"in point at 1 s", inPoint, std::nullopt, "xx...."},
      {"half a second three times", looped, std::nullopt, "xxx..."},
      {"envelope to silence at 1 s", envelope, std::nullopt, "xx...."},
  };
  for (const Case& c : cases) {
    SoundMovie movie(10, 30);
    movie.Define(PcmSound(1, Tone(440, 2)));
    movie.At(0, SwfTag::StartSound, test::StartSoundBody(1, c.first));
    if (c.second) movie.At(5, SwfTag::StartSound, test::StartSoundBody(1, *c.second));
    EXPECT_EQ(Pattern(Track(movie.Build(), 10, 0, 29)), c.heard) << c.name;
  }
}

TEST_F(SoundTrackTest, AtMostThirtyTwoSoundsPlayAtOnce) {
  // A quiet tone started 40 times in the first frame: the copies add up in step, and the eight
  // beyond the limit stay silent (32 copies are 30.1 dB above one, 40 would be 32.0 dB).
  Bytes quiet = Tone(440, 1);
  for (std::size_t i = 0; i + 1 < quiet.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(quiet[i] | (quiet[i + 1] << 8)) / 100;
    quiet[i] = static_cast<std::uint8_t>(sample & 0xFF);
    quiet[i + 1] = static_cast<std::uint8_t>((sample >> 8) & 0xFF);
  }
  const auto levelOf = [&](int copies) {
    SoundMovie movie(10, 10);
    movie.Define(PcmSound(1, quiet));
    for (int i = 0; i < copies; ++i) movie.At(0, SwfTag::StartSound, test::StartSoundBody(1));
    return test::LevelsDb(Track(movie.Build(), 10, 0, 9), kJudgeRate)[0];
  };
  const double one = levelOf(1);
  EXPECT_NEAR(levelOf(40) - one, 30.1, 0.5);
}

TEST_F(SoundTrackTest, StreamSoundOfASpritePlaysWhileTheSpriteIsOnTheStage) {
  // A sprite of 20 frames with a stream block of 2205 samples (a tenth of a second at 22 kHz) in
  // each, placed at frame 10 (1.0 s) and removed at frame 35 (3.5 s); it loops after 20 frames.
  const Bytes pcm = Tone(660, 2);
  std::vector<std::pair<SwfTag, Bytes>> tags{
      {SwfTag::SoundStreamHead2,
       test::StreamHeadBody(test::SoundFormatByte(test::kPcmCodec, test::kRate22k, true, false), 2205)}};
  for (int frame = 0; frame < 20; ++frame) {
    tags.push_back({SwfTag::SoundStreamBlock, Bytes(pcm.begin() + frame * 4410, pcm.begin() + (frame + 1) * 4410)});
    tags.push_back({SwfTag::ShowFrame, {}});
  }
  SoundMovie movie(10, 50);
  movie.At(0, SwfTag::DefineSprite, MovieWriter::SpriteBody(5, 20, tags));
  movie.At(10, SwfTag::PlaceObject2, MovieWriter::PlaceBody(PlaceSpec(1).Character(5)));
  movie.At(35, SwfTag::RemoveObject2, Bytes{1, 0});
  const std::vector<float> track = Track(movie.Build(), 10, 0, 49);
  EXPECT_EQ(Pattern(track), "..xxxxx...");
  EXPECT_NEAR(test::ToneHz(track, kJudgeRate, 2.5, 3.4), 660, 5) << "after its loop too";
}

TEST_F(SoundTrackTest, AdpcmAndMp3Sounds) {
  // An ADPCM event sound at 0.5 s, an MP3 event sound at 1.5 s, and an MP3 stream from 3.0 s on
  // the root timeline, at 10 frames per second.
  const Bytes pcm = Tone(660, 0.8);
  SoundMovie movie(10, 60);
  movie.Define(test::DefineSoundBody(1, test::SoundFormatByte(kAdpcm, test::kRate22k, true, false),
                                     static_cast<std::uint32_t>(pcm.size() / 2), test::AdpcmEncode(pcm)));
  const test::Mp3Sound event = test::Mp3Tone("sine=frequency=880", 22050, 0.8);
  ASSERT_FALSE(event.frameSizes.empty());
  Bytes eventData = event.data;
  eventData.insert(eventData.begin(), 2, 0);  // no samples to skip
  movie.Define(test::DefineSoundBody(2, test::SoundFormatByte(kMp3, test::kRate22k, true, false),
                                     static_cast<std::uint32_t>(0.8 * 22050), eventData));
  movie.At(5, SwfTag::StartSound, test::StartSoundBody(1));
  movie.At(15, SwfTag::StartSound, test::StartSoundBody(2));

  // The stream: each frame gets the MP3 frames (576 samples each) that begin before its end.
  const test::Mp3Sound stream = test::Mp3Tone("sine=frequency=440", 22050, 2);
  movie.At(0, SwfTag::SoundStreamHead2,
           test::StreamHeadBody(test::SoundFormatByte(kMp3, test::kRate22k, true, false), 2205));
  std::size_t next = 0;
  std::size_t offset = 0;
  for (int frame = 30; next < stream.frameSizes.size(); ++frame) {
    Bytes frames;
    int samples = 0;
    while (next < stream.frameSizes.size() && static_cast<int>(next * 576) < (frame - 29) * 2205) {
      frames.insert(frames.end(), stream.data.begin() + offset, stream.data.begin() + offset + stream.frameSizes[next]);
      offset += stream.frameSizes[next++];
      samples += 576;
    }
    movie.At(frame, SwfTag::SoundStreamBlock, test::Mp3StreamBlockBody(static_cast<std::uint16_t>(samples), 0, frames));
  }
  const std::vector<float> track = Track(movie.Build(), 10, 0, 59);
  // MP3 adds its coding delay of a few hundredths of a second; "*" is either.
  EXPECT_TRUE(Matches(Pattern(track), ".x*x*.xxxx*.")) << Pattern(track);
  EXPECT_NEAR(test::ToneHz(track, kJudgeRate, 0.55, 1.25), 660, 8) << "ADPCM";
  EXPECT_NEAR(test::ToneHz(track, kJudgeRate, 1.55, 2.25), 880, 8) << "MP3 event";
  EXPECT_NEAR(test::ToneHz(track, kJudgeRate, 3.1, 4.9), 440, 5) << "MP3 stream";
}

TEST_F(SoundTrackTest, NellymoserAndSpeexSounds) {
  struct Case {
    const char* codec;
    int formatCodec;
    int rate;
    int rateBits;
  };
  for (const Case c : {Case{"nellymoser", 6, 22050, 2}, Case{"nellymoser", 5, 8000, 0}, Case{"nellymoser", 4, 16000, 0},
                       Case{"libspeex", 11, 16000, 0}}) {
    const std::string label = std::string(c.codec) + " format " + std::to_string(c.formatCodec);
    const Bytes coded = test::CodedTone("sine=frequency=500", c.rate, 1, c.codec);
    ASSERT_FALSE(coded.empty()) << label;
    SoundMovie movie(10, 30);
    movie.Define(test::DefineSoundBody(1, test::SoundFormatByte(c.formatCodec, c.rateBits, true, false),
                                       static_cast<std::uint32_t>(c.rate), coded));
    movie.At(10, SwfTag::StartSound, test::StartSoundBody(1));
    const std::vector<float> track = Track(movie.Build(), 10, 0, 29);
    EXPECT_EQ(Pattern(track), "..xx..") << label;
    EXPECT_NEAR(test::ToneHz(track, kJudgeRate, 1.1, 1.9), 500, 8) << label;
  }
}

// Sound objects of the movie's scripts, on a 1-second tone exported as "beep": the script of
// frame 5 (0.5 s) attaches and starts it, the script of frame 15 (1.5 s) may change it.
TEST_F(SoundTrackTest, ScriptsStartAndStopSoundsAtTheirTick) {
  // s.<method>(args...), the result dropped; arguments are numbers, or one string.
  const auto call = [](ActionWriter& code, const std::string& method, const std::vector<double>& numbers,
                       const char* text = nullptr) {
    if (text) {
      code.Push({std::string(text), 1.0});
    } else {
      for (auto at = numbers.rbegin(); at != numbers.rend(); ++at) code.Push({*at});
      code.Push({static_cast<double>(numbers.size())});
    }
    code.Push({std::string("s")}).GetVariable().Push({method}).CallMethod().Pop();
  };
  struct Case {
    const char* name;
    std::vector<double> startArgs;
    const char* later;  // method called at 1.5 s, with no argument unless "stop beep"
    const char* heard;
    const char* attach = "beep";
  };
  const std::vector<Case> cases = {
      {"start", {}, nullptr, ".xx..."},
      {"start half a second in", {0.5}, nullptr, ".x...."},
      {"start twice over", {0.0, 2.0}, nullptr, ".xxxx."},
      {"volume 0 at 1.5 s", {0.0, 2.0}, "setVolume", ".xx..."},
      {"every sound stopped at 1.5 s", {0.0, 2.0}, "stop", ".xx..."},
      {"beep stopped at 1.5 s", {0.0, 2.0}, "stop beep", ".xx..."},
      {"an unknown name attaches nothing", {}, nullptr, "......", "boop"},
  };
  for (const Case& c : cases) {
    SoundMovie movie(10, 30);
    movie.Define(PcmSound(1, Tone(440, 1)));
    movie.At(0, SwfTag::ExportAssets, test::ExportAssetsBody(1, "beep"));
    ActionWriter start;
    start.Push({std::string("s"), 0.0, std::string("Sound")}).NewObject().SetVariable();
    call(start, "attachSound", {}, c.attach);
    call(start, "start", c.startArgs);
    movie.At(5, SwfTag::DoAction, start.Code());
    if (c.later) {
      ActionWriter later;
      if (std::string(c.later) == "setVolume") {
        call(later, "setVolume", {0.0});
      } else if (std::string(c.later) == "stop") {
        call(later, "stop", {});
      } else {
        call(later, "stop", {}, "beep");
      }
      movie.At(15, SwfTag::DoAction, later.Code());
    }
    EXPECT_EQ(Pattern(Track(movie.Build(), 10, 0, 29)), c.heard) << c.name;
  }

  // The track follows the timeline as the scripts steer it: a stop() in the first frame keeps
  // the sound of frame 5 from ever starting.
  SoundMovie stopped(10, 30);
  stopped.Define(PcmSound(1, Tone(440, 1)));
  stopped.At(0, SwfTag::DoAction, ActionWriter().Stop().Code());
  stopped.At(5, SwfTag::StartSound, test::StartSoundBody(1));
  EXPECT_EQ(Pattern(Track(stopped.Build(), 10, 0, 29)), "......");
}

TEST_F(SoundTrackTest, VideoFilesThatScriptsPlayAreHeardWhileTheyPlay) {
  loadFile = [this](const std::string& url) { return LoadFileBesideMovie(folder.File("movie.swf"), url); };
  // Playing at 0 s, paused from 1 s to 2 s, and played again from the start at 3 s, after the
  // file's 1.5 s ran out. Encoders put silence before the first samples (AAC and MP3 a few tens
  // of milliseconds), so the half second after each end may still hear the last of the tone.
  for (const char* codec : {"adpcm_swf", "libmp3lame", "aac"}) {
    ASSERT_TRUE(test::MakeMedia(std::string("-f lavfi -i sine=f=440:d=1.5:r=22050 -c:a ") + codec + " -f flv \"" +
                                folder.File("clip.flv") + "\""));
    const std::vector<float> heard = Track(test::StreamingMovie("clip.flv"), 10, 0, 49);
    EXPECT_TRUE(Matches(Pattern(heard), "xx..x*xxx*")) << codec << ": " << Pattern(heard);
    EXPECT_NEAR(test::ToneHz(heard, kJudgeRate, 3.1, 3.9), 440, 5) << codec;
  }

  // A file that is not there sounds as nothing, and no track is made.
  const Bytes missing = test::StreamingMovie("gone.flv");
  const std::string path = folder.File("missing.swf");
  test::WriteFile(path, std::string(missing.begin(), missing.end()));
  const Result<SoundTrack> track =
      WriteMovieSoundTrack({path, folder.File("none.wav"), 0, 49, 10, 44100, 2, loadFile, {}}, {});
  ASSERT_TRUE(track.ok()) << track.message();
  EXPECT_EQ(track->outcome, SoundTrackOutcome::NoSound);
  EXPECT_FALSE(std::filesystem::exists(folder.File("none.wav")));
}

TEST_F(SoundTrackTest, MoviesThatScriptsLoadAreHeardWithTheirOwnSounds) {
  loadFile = [this](const std::string& url) { return LoadFileBesideMovie(folder.File("movie.swf"), url); };
  // The loaded movie starts its sound 1, 440 Hz, at its frame 9: at 0.9 s, as it comes in at the
  // end of the loading movie's first frame, and again at 2.9 s, once round its 20 frames. The
  // loading movie's own sound 1 is 880 Hz, at 2.0 s.
  SoundMovie child(10, 20);
  child.Define(PcmSound(1, Tone(440, 0.5)));
  child.At(9, SwfTag::StartSound, test::StartSoundBody(1));
  const Bytes childBytes = child.Build();
  test::WriteFile(folder.File("child.swf"), std::string(childBytes.begin(), childBytes.end()));
  ActionWriter load;
  load.Push({1.0, std::string("child.swf"), 2.0, std::string("loadMovieNum")}).CallFunction().Pop();
  for (const bool ownSound : {true, false}) {
    SoundMovie movie(10, 30);
    movie.At(0, SwfTag::DoAction, load.Code());
    if (ownSound) {
      movie.Define(PcmSound(1, Tone(880, 0.5)));
      movie.At(20, SwfTag::StartSound, test::StartSoundBody(1));
    }
    const std::vector<float> track = Track(movie.Build(), 10, 0, 29);
    EXPECT_EQ(Pattern(track), ownSound ? ".xx.xx" : ".xx..x") << ownSound;
    EXPECT_NEAR(test::ToneHz(track, kJudgeRate, 0.95, 1.35), 440, 5) << ownSound;
    if (ownSound) {
      EXPECT_NEAR(test::ToneHz(track, kJudgeRate, 2.05, 2.45), 880, 5);
    }
  }
}

TEST_F(SoundTrackTest, MonoTrackAndMoviesWithoutSound) {
  SoundMovie movie(10, 20);
  movie.Define(PcmSound(1, Tone(440, 0.5)));
  movie.At(10, SwfTag::StartSound, test::StartSoundBody(1));
  EXPECT_EQ(Pattern(Track(movie.Build('Z'), 10, 0, 19, 1)), "..x.") << "a ZWS movie, mixed to one channel";
  EXPECT_EQ(test::ProbeStream(folder.File("track.wav"), "a:0").at("channels"), "1");

  // A sound that is defined but never started makes no track.
  SoundMovie silent(10, 20);
  silent.Define(PcmSound(1, Tone(440, 0.5)));
  const Bytes bytes = silent.Build();
  const std::string path = folder.File("silent.swf");
  test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  const Result<SoundTrack> track =
      WriteMovieSoundTrack({path, folder.File("none.wav"), 0, 19, 10, 44100, 2, {}, {}}, {});
  ASSERT_TRUE(track.ok());
  EXPECT_EQ(track->outcome, SoundTrackOutcome::NoSound);
  EXPECT_FALSE(std::filesystem::exists(folder.File("none.wav")));
}

}  // namespace
}  // namespace vela
