// The preview plays a Flash movie's own sound from the frame where playing starts.
#include <gtest/gtest.h>

#include "preview/swf_preview_player.h"
#include "qt_app.h"
#include "sound_movies.h"
#include "temp_dir.h"

namespace vela {
namespace {

// The queued 16-bit stereo sound as one channel of floats.
std::vector<float> Mono(const QByteArray& bytes) {
  std::vector<float> mono;
  const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.constData());
  for (qsizetype i = 0; i + 1 < bytes.size() / 2; i += 2) mono.push_back((samples[i] + samples[i + 1]) / 65536.0f);
  return mono;
}

TEST(FlashPreviewSound, PlayingStartsTheSoundOfTheCurrentFrame) {
  test::Application();
  // A half-second 440 Hz tone at frame 24 of 60 at 12 per second (2.0 s).
  test::SoundMovie movie(12, 60);
  movie.Define(test::PcmSound(1, test::Tone(440, 0.5)));
  movie.At(24, SwfTag::StartSound, test::StartSoundBody(1));
  const Bytes bytes = movie.Build('C');
  test::TempDir folder;
  const std::string path = folder.File("movie.swf");
  test::WriteFile(path, std::string(bytes.begin(), bytes.end()));

  SwfPreviewPlayer player;
  ASSERT_TRUE(player.LoadMovie(path));
  player.GotoFrame(12);
  player.Play();
  const FlashSoundOutput& sound = player.Sound();
  // A minute from frame 12 on: the movie plays on past its last frame, as its pictures do.
  EXPECT_EQ(sound.EndFrame(), 12 + 720);
  const std::vector<float> heard = Mono(sound.Queued());
  const int rate = sound.SampleRate();
  ASSERT_EQ(heard.size(), static_cast<std::size_t>(60 * rate)) << "frames 12 to 731";
  const std::vector<double> levels = test::LevelsDb(heard, rate);
  EXPECT_LT(levels[1], -60) << "silent until the tone's frame";
  EXPECT_GT(levels[2], -30) << "the tone a second after frame 12";
  EXPECT_LT(levels[3], -60);
  EXPECT_NEAR(test::ToneHz(heard, rate, 1.05, 1.45), 440, 5);
  EXPECT_LT(levels[11], -60);
  EXPECT_GT(levels[12], -30) << "the tone again once the movie has looped to its frame 24 (frame 84)";

  player.Pause();
  EXPECT_EQ(sound.EndFrame(), -1) << "pausing stops the sound";
  player.GotoFrame(30);
  player.Play();
  EXPECT_LT(test::LevelsDb(Mono(sound.Queued()), rate)[0], -60) << "after the tone there is nothing to hear";
  player.Stop();
}

}  // namespace
}  // namespace vela
