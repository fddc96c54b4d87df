// The sound waiting for the output follows the clock: late sound is skipped, a gap before
// early sound is silence, and sound of an older seek is refused.
#include "preview/audio_feed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "preview/playback_clock.h"

namespace vela {
namespace {

// One 16-bit mono sample per millisecond, so that a sample's value can be its time.
constexpr AudioOutputFormat kFormat{1000, 1, 2, 1, 0};
constexpr MediaTime kMs = kMediaTimePerSecond / 1000;

// Samples numbered from `first`, one per millisecond.
QByteArray Samples(int first, int count) {
  QByteArray bytes(count * 2, Qt::Uninitialized);
  auto* samples = reinterpret_cast<std::int16_t*>(bytes.data());
  for (int i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(first + i);
  return bytes;
}

std::vector<std::int16_t> Pull(AudioFeed& feed, int count) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count), -1);
  EXPECT_EQ(feed.read(reinterpret_cast<char*>(samples.data()), count * 2), count * 2);
  return samples;
}

class AudioFeedTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(feed_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)); }
  // Starts the clock at `ms`; the pull right after sees the clock within a millisecond or two.
  void StartAt(int ms) {
    clock_.SetPosition(ms * kMs);
    clock_.Start();
  }

  PlaybackClock clock_;
  AudioFeed feed_{clock_, kFormat};
};

TEST_F(AudioFeedTest, PausedClockGivesSilenceAndKeepsTheSound) {
  feed_.Push(0, Samples(1, 100), 0);
  EXPECT_EQ(Pull(feed_, 50), std::vector<std::int16_t>(50, 0));
  EXPECT_EQ(feed_.Buffered(), 100 * kMs);
}

TEST_F(AudioFeedTest, SoundDueNowPlaysAtOnce) {
  feed_.Push(1000 * kMs, Samples(1000, 300), 0);
  StartAt(1000);
  const auto samples = Pull(feed_, 100);
  EXPECT_NEAR(samples[0], 1000, 5);
  for (std::size_t i = 1; i < samples.size(); ++i) ASSERT_EQ(samples[i], samples[i - 1] + 1) << i;
}

TEST_F(AudioFeedTest, LateSoundIsSkippedAndEarlySoundWaitsBehindSilence) {
  // 200 ms behind the clock: skipped up to the clock.
  feed_.Push(800 * kMs, Samples(800, 400), 0);
  StartAt(1000);
  auto samples = Pull(feed_, 10);
  EXPECT_NEAR(samples[0], 1000, 5);

  // 150 ms ahead of the clock: silence first.
  feed_.Clear(1);
  feed_.Push(1150 * kMs, Samples(1150, 100), 1);
  clock_.SetPosition(1000 * kMs);
  samples = Pull(feed_, 300);
  int silent = 0;
  while (silent < 300 && samples[static_cast<std::size_t>(silent)] == 0) ++silent;
  EXPECT_NEAR(silent, 150, 5);
  ASSERT_LT(silent, 200);
  EXPECT_EQ(samples[static_cast<std::size_t>(silent)], 1150);
  EXPECT_EQ(samples.back(), 0) << "silence once the sound ran out";
}

TEST_F(AudioFeedTest, SoundOfAnOlderSeekIsRefused) {
  feed_.Push(0, Samples(1, 100), 0);
  feed_.Clear(3);
  EXPECT_EQ(feed_.Buffered(), 0);
  feed_.Push(0, Samples(1, 100), 2);
  EXPECT_EQ(feed_.Buffered(), 0);
  feed_.Push(0, Samples(1, 100), 3);
  EXPECT_EQ(feed_.Buffered(), 100 * kMs);
  feed_.DropBefore(40 * kMs);
  EXPECT_EQ(feed_.Buffered(), 60 * kMs);
}

}  // namespace
}  // namespace vela
