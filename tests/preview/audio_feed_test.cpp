// The sound waiting for the output follows the clock: what a pull takes is the sound due once
// the output has played what it holds, late sound is skipped, a gap before early sound is
// silence, an output that starts late holds the clock back instead of losing its first sound,
// and sound of an older seek is refused.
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

void ExpectRunFrom(const std::vector<std::int16_t>& samples, int first) {
  EXPECT_NEAR(samples.front(), first, 5);
  for (std::size_t i = 1; i < samples.size(); ++i) ASSERT_EQ(samples[i], samples[i - 1] + 1) << i;
}

class AudioFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(feed_.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    feed_.StartOutput([this] { return played_ * kMs; });
  }
  // Starts the clock at `ms`; the pull right after sees the clock within a millisecond or two.
  void StartAt(int ms) {
    clock_.SetPosition(ms * kMs);
    clock_.Start();
  }

  PlaybackClock clock_;
  AudioFeed feed_{clock_, kFormat};
  MediaTime played_ = 0;  // what the output says it has played, in milliseconds
};

TEST_F(AudioFeedTest, SoundDueNowPlaysAtOnce) {
  feed_.Push(1000 * kMs, Samples(1000, 300), 0);
  StartAt(1000);
  ExpectRunFrom(Pull(feed_, 100), 1000);
}

TEST_F(AudioFeedTest, WhatTheOutputStillHoldsPutsTheNextSoundLater) {
  feed_.Push(0, Samples(0, 1000), 0);
  StartAt(0);
  ExpectRunFrom(Pull(feed_, 100), 0);
  // The output has played 30 of its 100 ms; the clock went on 30 ms: the sound goes on without
  // a gap or a skip.
  played_ = 30;
  clock_.SetPosition(30 * kMs);
  ExpectRunFrom(Pull(feed_, 100), 100);
}

TEST_F(AudioFeedTest, AnOutputThatBeginsLateHoldsTheClockBackForItsFirstSound) {
  feed_.Push(0, Samples(0, 1000), 0);
  StartAt(0);
  ExpectRunFrom(Pull(feed_, 100), 0);
  // 200 ms later the output has played nothing of it yet.
  clock_.SetPosition(200 * kMs);
  ExpectRunFrom(Pull(feed_, 100), 100);
  EXPECT_LT(clock_.Position(), 50 * kMs) << "the clock waits for the sound heard";
  EXPECT_TRUE(clock_.Running());
}

TEST_F(AudioFeedTest, LateSoundIsSkippedOnceTheOutputRunsAndEarlySoundWaitsBehindSilence) {
  // An output playing for a while, everything it was handed heard.
  feed_.Push(0, Samples(0, 1000), 0);
  StartAt(0);
  for (int pulled = 0; pulled < 1000; pulled += 100) {
    played_ = pulled;
    clock_.SetPosition(pulled * kMs);
    (void)Pull(feed_, 100);
  }
  // 200 ms behind the clock: skipped up to the clock.
  feed_.Clear(1);
  feed_.Push(800 * kMs, Samples(800, 400), 1);
  played_ = 1000;
  clock_.SetPosition(1000 * kMs);
  ExpectRunFrom(Pull(feed_, 10), 1000);
  EXPECT_GE(clock_.Position(), 1000 * kMs);

  // 150 ms ahead of the clock: silence first.
  feed_.Clear(2);
  feed_.Push(1150 * kMs, Samples(1150, 100), 2);
  played_ = 1010;
  clock_.SetPosition(1000 * kMs);
  const auto samples = Pull(feed_, 300);
  int silent = 0;
  while (silent < 300 && samples[static_cast<std::size_t>(silent)] == 0) ++silent;
  EXPECT_NEAR(silent, 150, 5);
  ASSERT_LT(silent, 200);
  EXPECT_EQ(samples[static_cast<std::size_t>(silent)], 1150);
  EXPECT_EQ(samples.back(), 0) << "silence once the sound ran out";
}

TEST_F(AudioFeedTest, AHeldClockGetsNoSoundAheadOfIt) {
  // Playing is about to start at 500 ms: the output is handed the sound from there on.
  feed_.Push(500 * kMs, Samples(500, 300), 0);
  clock_.SetPosition(500 * kMs);
  ExpectRunFrom(Pull(feed_, 100), 500);
  ExpectRunFrom(Pull(feed_, 100), 600);
  // The output plays before the clock runs: the sound waits for the clock, behind silence.
  played_ = 100;
  EXPECT_EQ(Pull(feed_, 100), std::vector<std::int16_t>(100, 0));
  EXPECT_EQ(feed_.Buffered(), 100 * kMs);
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
