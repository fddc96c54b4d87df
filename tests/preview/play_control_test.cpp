// The playback control on generated media: real-time positions, pause, stop, seeking, the
// end of the media, replacing and failing opens, and ending while playing.
#include "preview/widgets/play_control.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "media_fixtures.h"
#include "preview/media_decoder.h"
#include "qt_app.h"
#include "temp_dir.h"
#include "wait.h"

namespace vela {
namespace {

// Drives a TPlayControl1 against clips generated once for the whole suite, in the order Open,
// AttachVideo, Stop, then Play, Seek and Pause. The checks rest on two readings: Position, which
// is the clock, and ShownFramePosition, which is the start of the picture on screen and may lag
// behind it. State and position are therefore checked right after a call, while pictures are
// waited for with the event loop running. Upper bounds catch a clock that runs ahead, and long
// timeouts leave room for a slow machine.
constexpr std::int64_t kSecond = 10'000'000;
// At 25 pictures a second one picture lasts 10,000,000 / 25 = 400,000 units, or 40 ms.
constexpr std::int64_t kFrame = kSecond / 25;

class PlayControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<test::TempDir>();
    // The chain ends at the first clip that cannot be made. SetUp asserts the stored result, so a
    // failure here keeps each test body from running.
    made_ = test::MakeVideo(Video(), 3, 25, true) && test::MakeVideo(ShortVideo(), 1, 25, false) &&
            test::MakeSound(Sound(), 1);
    // A file that exists but holds no media, so that opening it fails differently from opening a
    // missing one.
    test::WriteFile(Garbage(), std::string(4096, 'x'));
  }
  static void TearDownTestSuite() { folder_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(made_) << "ffmpeg could not make the fixtures";
    owner_.resize(227, 127);
    player_.SetOwner(&owner_);
    player_.SetHeight(127);
    player_.SetWidth(227);
  }

  // Opens as the preview window does: open, attach, stop.
  void Prepare(const std::string& path) {
    // A failed assertion returns from this helper only; the calling test still goes on with its
    // next line.
    ASSERT_TRUE(player_.Open(path).ok());
    player_.AttachVideo();
    player_.Stop();
  }
  // Waits until the picture on screen is the one whose span holds the position. For 5,200,000 a
  // picture starting at 5,200,000 fits, and one starting at 5,600,000 is too late. A negative
  // value means that no picture is up yet.
  bool ShowsFrameAt(std::int64_t position) {
    return test::WaitUntil(
        [&] {
          const std::int64_t shown = player_.ShownFramePosition();
          return shown >= 0 && shown <= position && position < shown + kFrame;
        },
        3000);
  }

  static std::string Video() { return folder_->File("clip.mp4"); }
  static std::string ShortVideo() { return folder_->File("short.mp4"); }
  static std::string Sound() { return folder_->File("tone.m4a"); }
  static std::string Garbage() { return folder_->File("garbage.mp4"); }

  static inline std::unique_ptr<test::TempDir> folder_;
  static inline bool made_ = false;
  // Members are built in this order and destroyed in reverse: the widget needs the application
  // first, and the player goes while its owner still exists.
  QApplication& application_ = test::Application();
  QWidget owner_;
  TPlayControl1 player_;
};

TEST_F(PlayControlTest, NothingHappensBeforeAFileIsOpen) {
  player_.Play();
  player_.Pause();
  player_.Stop();
  player_.Seek(0);
  player_.AttachVideo();
  EXPECT_EQ(player_.State(), PlaybackState::Idle);
  EXPECT_EQ(player_.Position(), 0);
  EXPECT_FALSE(player_.Completed());
  EXPECT_EQ(player_.VideoWidget(), nullptr);
}

TEST_F(PlayControlTest, PlaysInRealTimePausesAndStopsAtTheStart) {
  ASSERT_TRUE(player_.Open(Video()).ok());
  EXPECT_EQ(player_.State(), PlaybackState::Idle) << "opening keeps the state";
  EXPECT_NEAR(player_.Duration(), 3 * kSecond, kSecond / 10);
  player_.AttachVideo();
  ASSERT_NE(player_.VideoWidget(), nullptr);
  EXPECT_EQ(player_.VideoWidget()->parentWidget(), &owner_);
  EXPECT_EQ(player_.VideoWidget()->geometry(), QRect(0, 0, 227, 127));
  player_.Stop();
  EXPECT_EQ(player_.State(), PlaybackState::Stopped);
  ASSERT_TRUE(ShowsFrameAt(0)) << "the first picture shows before playing";

  QElapsedTimer clock;
  clock.start();
  player_.Play();
  EXPECT_EQ(player_.State(), PlaybackState::Playing);
  // The bound on waiting pictures differs with sound, so it is picked once and then sampled about
  // every 20 ms while playing.
  const int frameLimit = player_.HasSound() ? MediaDecoder::kMaxQueuedFrames : MediaDecoder::kQueuedFrames;
  while (clock.elapsed() < 1200) {
    EXPECT_LE(player_.QueuedFrames(), frameLimit);
    QTest::qWait(20);
  }
  // The clock follows real time; the pictures follow the clock, however busy the machine is.
  const std::int64_t position = player_.Position();
  // Milliseconds times 10,000 give position units, plus 0.1 s of slack: after 1200 ms the limit is
  // 13,000,000. The position was read before the clock, so a delay between the two only loosens
  // the limit.
  EXPECT_LE(position, clock.elapsed() * (kSecond / 1000) + kSecond / 10) << "the clock runs ahead of real time";
  EXPECT_GT(position, 0);
  EXPECT_TRUE(test::WaitUntil([&] { return player_.ShownFramePosition() >= position - 3 * kFrame; }, 10000))
      << "the pictures do not follow the clock";
  auto* surface = player_.VideoWidget();
  const QImage picture = surface->grab().toImage();
  // The centre of the 227x127 widget; a sum above 60 rules out a black surface.
  const QColor middle = picture.pixelColor(113, 63);
  EXPECT_GT(middle.red() + middle.green() + middle.blue(), 60) << "a picture is on screen";

  player_.Pause();
  EXPECT_EQ(player_.State(), PlaybackState::Paused);
  const std::int64_t held = player_.Position();
  QTest::qWait(400);
  EXPECT_EQ(player_.Position(), held);

  player_.Play();
  EXPECT_TRUE(test::WaitUntil([&] { return player_.Position() > held + kSecond / 5; }, 10000)) << "it plays on";

  player_.Stop();
  EXPECT_EQ(player_.State(), PlaybackState::Stopped);
  EXPECT_EQ(player_.Position(), 0);
  EXPECT_TRUE(ShowsFrameAt(0));
  // Leaves time for a clock that kept running after Stop to show itself.
  QTest::qWait(200);
  EXPECT_EQ(player_.Position(), 0);
}

TEST_F(PlayControlTest, SeekLandsOnTheFrameOfThePosition) {
  Prepare(Video());
  // Between key frames, just before one, on one, and back to the start.
  for (const std::int64_t target :
       {52 * kSecond / 100, 198 * kSecond / 100, 2 * kSecond, 25 * kSecond / 10, std::int64_t{0}}) {
    SCOPED_TRACE(target);
    player_.Seek(target);
    EXPECT_EQ(player_.Position(), target);
    // The position is the exact target at once, but the picture is the one that covers it:
    // 19,800,000 falls in the picture from 19,600,000 to 20,000,000.
    EXPECT_TRUE(ShowsFrameAt(target));
  }
  // Also while playing.
  player_.Play();
  player_.Seek(kSecond);
  EXPECT_GE(player_.Position(), kSecond);
  EXPECT_TRUE(test::WaitUntil([&] { return player_.ShownFramePosition() >= kSecond - kFrame; }, 3000));
  EXPECT_LT(player_.ShownFramePosition(), kSecond + 10 * kFrame);
  player_.Pause();

  // The picture keeps the video's 4:3 inside 227x127.
  auto* surface = player_.VideoWidget();
  ASSERT_NE(surface, nullptr);
  const QImage shown = surface->grab().toImage();
  // At a height of 127 a 4:3 picture is about 169 wide, which leaves some 29 black columns on each
  // side; column 10 is well inside the left one.
  EXPECT_EQ(qGray(shown.pixel(10, 63)), 0) << "black beside a 4:3 picture";

  const std::int64_t before = player_.Position();
  // Seeks outside the range are ignored, not clamped to the nearest end. The player is paused
  // here, so the position cannot move by itself.
  for (const std::int64_t outside : {std::int64_t{-1}, player_.Duration() + 1}) {
    player_.Seek(outside);
    EXPECT_EQ(player_.Position(), before) << outside;
  }
  player_.Seek(player_.Duration());
  EXPECT_EQ(player_.Position(), player_.Duration()) << "the end itself is in range";
}

// The clock of a play from a new place starts with the place's picture, never while the picture
// of the place left is still up; a seek while playing starts again the same way.
TEST_F(PlayControlTest, PlayingFromANewPlaceStartsWithItsPicture) {
  Prepare(Video());
  ASSERT_TRUE(ShowsFrameAt(0));
  const auto StartsWithPictureOf = [&](std::int64_t target) {
    bool pictureOfThePlace = true;
    const bool moved = test::WaitUntil(
        [&] {
          // The picture is judged once, at the first reading where the clock has passed the
          // target, because returning true ends the wait. For 19,600,000 it must start at
          // 19,200,000 or later, which the opening picture at 0 does not.
          if (player_.Position() <= target) return false;
          pictureOfThePlace = player_.ShownFramePosition() >= target - kFrame;
          return true;
        },
        10000);
    return moved && pictureOfThePlace;
  };
  // Just before a key frame: the most to decode after the seek.
  const std::int64_t late = 196 * kSecond / 100;
  player_.Seek(late);
  player_.Play();
  EXPECT_EQ(player_.State(), PlaybackState::Playing);
  EXPECT_TRUE(StartsWithPictureOf(late));
  player_.Seek(kSecond / 2);
  EXPECT_EQ(player_.State(), PlaybackState::Playing);
  EXPECT_TRUE(StartsWithPictureOf(kSecond / 2));
  player_.Pause();
}

TEST_F(PlayControlTest, CompletionIsDetectedAtTheEnd) {
  for (const std::string& path : {ShortVideo(), Sound()}) {
    SCOPED_TRACE(path);
    Prepare(path);
    QElapsedTimer clock;
    clock.start();
    player_.Play();
    EXPECT_FALSE(player_.Completed());
    ASSERT_TRUE(test::WaitUntil([&] { return player_.Completed(); }, 20000));
    // The lower limit of 900 ms allows for a clip slightly shorter than its nominal second, yet
    // catches media that is rushed through.
    EXPECT_GE(clock.elapsed(), 900) << "a second of media takes a second";
    EXPECT_EQ(player_.Position(), player_.Duration());
    EXPECT_EQ(player_.State(), PlaybackState::Playing) << "the caller stops it";
    player_.Stop();
    EXPECT_FALSE(player_.Completed()) << "rewound";
  }
}

TEST_F(PlayControlTest, ASecondOpenReplacesTheFirst) {
  Prepare(Video());
  player_.Play();
  QTest::qWait(300);
  ASSERT_TRUE(player_.Open(ShortVideo()).ok());
  EXPECT_EQ(player_.State(), PlaybackState::Playing) << "the state stays until the next play, pause or stop";
  EXPECT_NEAR(player_.Duration(), kSecond, kSecond / 10);
  EXPECT_EQ(player_.Position(), 0);
  // The new file needs its own attach and Play although the state already reads Playing, since
  // Open has set the position back to 0.
  player_.AttachVideo();
  player_.Play();
  EXPECT_TRUE(test::WaitUntil([&] { return player_.Completed(); }, 4000)) << "the new file plays";
}

TEST_F(PlayControlTest, AFileThatCannotBePlayedLeavesNothingOpen) {
  for (const std::string& path : {Garbage(), folder_->File("missing.mp4")}) {
    SCOPED_TRACE(path);
    // Each pass opens a good file again, because the failed open of the pass before has closed it.
    Prepare(Video());
    player_.Play();
    const Status opened = player_.Open(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.message().find(path), std::string::npos) << opened.message();
    EXPECT_EQ(player_.State(), PlaybackState::Idle);
    EXPECT_FALSE(player_.IsOpen());
    player_.Play();
    player_.Seek(0);
    EXPECT_EQ(player_.State(), PlaybackState::Idle);
    EXPECT_EQ(player_.Position(), 0);
    EXPECT_FALSE(player_.Completed());
  }
}

TEST_F(PlayControlTest, EndingWhilePlayingStopsTheThreads) {
  // The player first, then the owner with the video in it; and the other way round.
  for (const bool ownerFirst : {false, true}) {
    auto owner = std::make_unique<QWidget>();
    auto player = std::make_unique<TPlayControl1>();
    player->SetOwner(owner.get());
    player->SetWidth(227);
    player->SetHeight(127);
    ASSERT_TRUE(player->Open(Video()).ok());
    player->AttachVideo();
    player->Play();
    QTest::qWait(150);
    // Here the owner goes first and takes its child, the video widget, while the player is still
    // playing; the later reset of the empty pointer does nothing.
    if (ownerFirst) owner.reset();
    player.reset();
    owner.reset();
    // Runs the event loop once more, so that events still queued from playback are handled after
    // both objects are gone.
    QTest::qWait(20);
  }
}

}  // namespace
}  // namespace vela
