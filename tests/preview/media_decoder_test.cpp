// Playing from a new place waits until the decoder is primed: once it says so, the picture of
// that place is queued and the sound from that place waits for the output's first pull, or the
// file has nothing more to give.
#include "preview/media_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "media_tools.h"
#include "preview/audio_feed.h"
#include "preview/playback_clock.h"
#include "qt_app.h"
#include "temp_dir.h"
#include "wait.h"

namespace vela {
namespace {

constexpr MediaTime kMs = kMediaTimePerSecond / 1000;
constexpr int kRate = 48000;
constexpr AudioOutputFormat kFormat{kRate, 1, 2, 1, 0};

// A beep during the first 100 ms of every second, silence between: where a pull starts in the
// sound can be told from where its beep begins.
const std::string kBeeps = "aevalsrc='if(lt(mod(t,1),0.1),0.5*sin(2*PI*1000*t),0)':s=48000:d=3";

// The milliseconds of a pull of `ms` that are not silent: the first and the last, or -1.
struct Loud {
  int first = -1;
  int last = -1;
};
Loud LoudPart(AudioFeed& feed, int ms) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(ms * kRate / 1000), 0);
  const auto bytes = static_cast<qint64>(samples.size() * 2);
  EXPECT_EQ(feed.read(reinterpret_cast<char*>(samples.data()), bytes), bytes);
  Loud loud;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) < 1000) continue;
    const int at = static_cast<int>(i * 1000 / kRate);
    if (loud.first < 0) loud.first = at;
    loud.last = at;
  }
  return loud;
}

class MediaDecoderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<test::TempDir>();
    const std::string pictures = "-f lavfi -i testsrc2=size=320x240:rate=25:duration=3 ";
    made_ = test::MakeMedia(pictures + "-f lavfi -i \"" + kBeeps + "\" -c:v mpeg4 -q:v 4 -g 50 -c:a aac -shortest '" +
                            Clip() + "'") &&
            test::MakeMedia("-f lavfi -i \"" + kBeeps + "\" -c:a aac '" + Beeps() + "'") &&
            test::MakeMedia(pictures + "-c:v mpeg4 -q:v 4 -g 50 '" + Silent() + "'");
  }
  static void TearDownTestSuite() { folder_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(made_) << "ffmpeg could not make the fixtures";
    ASSERT_TRUE(feed_.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
  }

  // Opens `path` and moves to `position` with the clock held there, as Play does before it
  // starts the clock; whether the decoder became primed.
  bool PrimeAt(const std::string& path, MediaTime position) {
    decoder_.reset();  // its thread pushes no more sound
    auto opened = MediaDecoder::Open(path);
    EXPECT_TRUE(opened) << path;
    if (!opened) return false;
    decoder_ = std::move(opened.value());
    decoder_->SetPictureSize(QSize(160, 120));
    decoder_->Start(clock_, &feed_);
    clock_.SetPosition(position);
    decoder_->Seek(position);
    // A sound output started anew, that has played nothing yet.
    feed_.StartOutput([] { return MediaTime{0}; });
    return test::WaitUntil([&] { return decoder_->Primed(); }, 20000);
  }

  static std::string Clip() { return folder_->File("beeps.mp4"); }
  static std::string Beeps() { return folder_->File("beeps.m4a"); }
  static std::string Silent() { return folder_->File("silent.mp4"); }

  static inline std::unique_ptr<test::TempDir> folder_;
  static inline bool made_ = false;
  QApplication& application_ = test::Application();
  PlaybackClock clock_;
  AudioFeed feed_{clock_, kFormat};
  std::unique_ptr<MediaDecoder> decoder_;
};

TEST_F(MediaDecoderTest, PrimedMeansThePictureAndTheSoundOfThePlaceAreWaiting) {
  // A place between key frames whose sound starts in silence, 40 ms before a beep; one on a beep;
  // and the same in a file of sound alone.
  const struct {
    bool pictures;
    MediaTime position;
    int beepFrom;  // ms into the first pull
  } places[] = {{true, 1960 * kMs, 40}, {true, 2000 * kMs, 0}, {false, 1960 * kMs, 40}};
  for (const auto& place : places) {
    SCOPED_TRACE(testing::Message() << place.pictures << " " << place.position);
    ASSERT_TRUE(PrimeAt(place.pictures ? Clip() : Beeps(), place.position));
    if (place.pictures) {
      const auto frame = decoder_->TakeDue(place.position, true);
      ASSERT_TRUE(frame) << "no picture of the place";
      EXPECT_LE(frame->position, place.position);
      EXPECT_GT(frame->end, place.position) << "a picture of another place";
      EXPECT_FALSE(frame->picture.isNull());
    }
    const Loud loud = LoudPart(feed_, 250);
    EXPECT_NEAR(loud.first, place.beepFrom, 5) << "the first pull starts with the place's sound";
    EXPECT_NEAR(loud.last, place.beepFrom + 99, 5);
  }
}

TEST_F(MediaDecoderTest, AFileWithLessLeftThanTheSoundAheadIsPrimedByItsEnd) {
  // 100 ms of sound are left: less than playing waits for, and all there is.
  ASSERT_TRUE(PrimeAt(Beeps(), 2900 * kMs));
  EXPECT_LE(feed_.Buffered(), 150 * kMs);
}

TEST_F(MediaDecoderTest, WithoutSoundThePictureOfThePlaceIsEnough) {
  ASSERT_TRUE(PrimeAt(Silent(), 1500 * kMs));
  const auto frame = decoder_->TakeDue(1500 * kMs, true);
  ASSERT_TRUE(frame);
  EXPECT_LE(frame->position, 1500 * kMs);
  EXPECT_GT(frame->end, 1500 * kMs);
  EXPECT_EQ(feed_.Buffered(), 0);
}

}  // namespace
}  // namespace vela
