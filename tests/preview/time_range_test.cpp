// The preview window on generated media and with a Flash player: states, the caption, the
// end of a video, seeking from the slider, Flash movies kept away from the video player, and
// the main window's play and slider commands.
#include "preview/widgets/preview_window.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <memory>
#include <vector>

#include "core/user_dialogs.h"
#include "main_skin.h"
#include "media_fixtures.h"
#include "model/file_item.h"
#include "movie_writer.h"
#include "preview/preview_commands.h"
#include "preview/swf_preview_player.h"
#include "preview/widgets/flash_view.h"
#include "preview/widgets/preview_window_commands.h"
#include "qt_app.h"
#include "skin/widgets/trans_bg.h"
#include "temp_dir.h"
#include "wait.h"

namespace vela {
namespace {

// Runs the preview window inside a skinned main window and checks that its state, timer, caption
// and picture change together. OpenAndPlay sends a list item to the video player or, when it is a
// Flash movie, to the Flash player if one was created; Pause, Seek, Resume and Stop then act on
// the one in use. Item times are in microseconds, window positions in 100 ns units. The waits run
// the event loop, which the window's timer needs in order to notice the end of a video.
constexpr std::int64_t kSecond = 10'000'000;

// Answers each question with cancel, nothing or no, so that no test blocks on a dialog, and keeps
// the information texts for comparison.
class RecordingDialogs : public UserDialogs {
 public:
  std::optional<std::string> ChooseFolder(const std::string&) override { return std::nullopt; }
  std::vector<std::string> OpenFiles(const std::string&, int) override { return {}; }
  std::optional<std::string> InputText(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void ShowInformation(const std::string& text) override { shown.push_back(text); }
  bool AskYesNo(const std::string&) override { return false; }

  std::vector<std::string> shown;
};

class TimeRangeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<test::TempDir>();
    made_ = test::MakeVideo(folder_->File("clip.mp4"), 3, 25, true) &&
            test::MakeVideo(folder_->File("short.mp4"), 1, 25, false);
    test::WriteFile(folder_->File("broken.mp4"), std::string(4096, 'x'));
    // 50 s at 12 frames per second: a red rectangle moving right on a white stage.
    made_ = made_ && test::MovingRectangle(600, 12, 11000, 8000, 2000, 2000, 10).Save(folder_->File("intro.swf"));
    // Qt needs the application object before any widget, so it is made ahead of the skin and its
    // windows.
    test::Application();
    skin_ = std::make_unique<test::MainSkin>();
    skinLoaded_ = skin_->Load();
  }
  static void TearDownTestSuite() {
    folder_.reset();
    skin_.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(made_) << "ffmpeg could not make the fixtures";
    ASSERT_TRUE(skinLoaded_);
    owner_ = skin_->MakeWindow();
    // The fixture never deletes this bare pointer: the window is made with the owner as its parent
    // and goes with it, so it must not be used once owner_ is reset.
    window_ = new Tfrm09_TimeRange(owner_.get());
    window_->setGeometry(skin_->PreviewRect());
    owner_->show();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner_.get()));
  }
  // Resetting is harmless when a test has already let the owner go.
  void TearDown() override { owner_.reset(); }

  // A source as the list holds it.
  static void Describe(TFileItem& item, const std::string& name, std::int64_t microseconds, double rate = 25) {
    item.FFileName = name;
    item.FFileLocation = folder_->File(name);
    item.FFileDuration = microseconds;
    item.FVideoFrameRate = rate;
    item.FStartPoint = 0;
    item.FEndPoint = microseconds;
  }
  // The item lives only for this call, while the playback it starts goes on after the return.
  bool Play(const std::string& name, std::int64_t microseconds, double rate = 25) {
    TFileItem item;
    Describe(item, name, microseconds, rate);
    return window_->OpenAndPlay(item);
  }
  FlashPreviewPlayer* GiveFlashPlayer() {
    RecordingDialogs dialogs;
    FlashPreviewPlayer* made = nullptr;
    EXPECT_TRUE(window_->CreateFlashPlayer(
        [&] {
          auto player = MakeSwfPreviewPlayer();
          // The raw pointer is taken before ownership moves to the caller of the factory, so it is
          // good only as long as the window keeps the player.
          made = player.get();
          return player;
        },
        dialogs));
    EXPECT_TRUE(dialogs.shown.empty());
    return made;
  }
  // Looks along the middle row for a neutral grey brighter than 120, as the caption's letters
  // have, and wants black near the corner as well. The second condition turns down a video picture
  // that happens to contain such a grey.
  bool CaptionShows() {
    const QImage picture = window_->grab().toImage();
    bool silver = false;
    for (int x = 0; x < picture.width() && !silver; ++x) {
      const QColor c = picture.pixelColor(x, picture.height() / 2);
      silver = c.red() > 120 && c.red() == c.green() && c.green() == c.blue();
    }
    return silver && qGray(picture.pixel(2, 2)) == 0;
  }

  static inline std::unique_ptr<test::TempDir> folder_;
  static inline bool made_ = false;
  static inline std::unique_ptr<test::MainSkin> skin_;
  static inline bool skinLoaded_ = false;
  std::unique_ptr<Tfrm89_TransBg> owner_;
  Tfrm09_TimeRange* window_ = nullptr;
};

TEST_F(TimeRangeTest, StartsBlackWithTheCaption) {
  EXPECT_EQ(window_->State(), PlaybackState::Idle);
  EXPECT_EQ(window_->findChild<QLabel*>("labCaption")->text(), "Click Play to Preview");
  EXPECT_TRUE(CaptionShows());
  EXPECT_LE(window_->playTimer->interval(), 1000);
  EXPECT_FALSE(window_->playTimer->isActive());
  EXPECT_FALSE(window_->CanSeek());
}

TEST_F(TimeRangeTest, PlaysPausesSeeksAndStopsAVideo) {
  ASSERT_TRUE(Play("clip.mp4", 3'000'000));
  EXPECT_EQ(window_->State(), PlaybackState::Playing);
  EXPECT_TRUE(window_->playTimer->isActive());
  EXPECT_TRUE(window_->CanSeek());
  QWidget* video = window_->VideoPlayer().VideoWidget();
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->isVisible());
  EXPECT_EQ(video->geometry(), window_->rect());
  EXPECT_FALSE(CaptionShows()) << "the video covers the caption";

  window_->Pause();
  EXPECT_EQ(window_->State(), PlaybackState::Paused);
  EXPECT_FALSE(window_->playTimer->isActive());
  EXPECT_TRUE(window_->CanSeek());
  window_->Seek(SliderSeekValue(2));
  // Two slider seconds must come out as 20,000,000 units; the window is paused, so the value can
  // be compared exactly.
  EXPECT_EQ(window_->Position(), 2 * kSecond);
  window_->Resume();
  EXPECT_EQ(window_->State(), PlaybackState::Playing);
  EXPECT_TRUE(window_->playTimer->isActive());

  window_->Stop();
  EXPECT_EQ(window_->State(), PlaybackState::Stopped);
  EXPECT_FALSE(window_->playTimer->isActive());
  EXPECT_EQ(window_->Position(), 0);
}

TEST_F(TimeRangeTest, AVideoPlayedToItsEndIsStoppedThereWithItsLastPicture) {
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(Play("short.mp4", 1'000'000));
  // The test never calls Stop: the window's own timer has to see the completion and change the
  // state while this wait runs the event loop.
  ASSERT_TRUE(test::WaitUntil([&] { return window_->State() == PlaybackState::Stopped; }, 20000));
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_LE(window_->playTimer->interval(), 1000) << "the timer that catches the end looks every second";
  EXPECT_FALSE(window_->playTimer->isActive());
  EXPECT_TRUE(window_->KeepsPicture());
  // In a one second clip at 25 pictures a second the last picture starts at 9,600,000, so a limit
  // of 9,000,000 accepts it and refuses a rewound one.
  EXPECT_GE(window_->PicturePosition(), 9 * kSecond / 10) << "the last picture, not the first";
  EXPECT_TRUE(window_->CanSeek()) << "the slider still moves the picture";
  EXPECT_TRUE(PlayTimerStep(window_->Position(), window_->State(), false).stopTimer)
      << "the main window's timer then turns itself off";
}

TEST_F(TimeRangeTest, ASourceThatCannotBePlayedLeavesTheCaption) {
  // A good video plays first, so the failed open also has to end a running playback and bring the
  // caption back.
  ASSERT_TRUE(Play("clip.mp4", 3'000'000));
  EXPECT_FALSE(Play("broken.mp4", 3'000'000));
  // Accepts any state ordered before Playing, not one fixed state.
  EXPECT_LT(window_->State(), PlaybackState::Playing);
  EXPECT_FALSE(window_->LastError().empty());
  EXPECT_FALSE(window_->playTimer->isActive());
  EXPECT_TRUE(CaptionShows());
}

TEST_F(TimeRangeTest, FlashMoviesWithoutAPlayerShowOnlyTheCaption) {
  // An empty factory and a factory that returns no player must end alike: false, one message and
  // no player.
  for (const FlashPlayerFactory& factory :
       {FlashPlayerFactory{}, FlashPlayerFactory([] { return std::unique_ptr<FlashPreviewPlayer>(); })}) {
    RecordingDialogs dialogs;
    EXPECT_FALSE(window_->CreateFlashPlayer(factory, dialogs));
    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>{"Can not Create Flash Play Control, you can not preview swf files!"});
    EXPECT_FALSE(window_->FlashPlayerPresent());
  }
  ASSERT_TRUE(Play("clip.mp4", 3'000'000));
  TFileItem movie;
  Describe(movie, "intro.swf", 50'000'000, 12);
  // The upper case name shows that the movie is recognised whatever the case of its extension; the
  // location still points to the real file.
  movie.FFileName = "INTRO.SWF";
  EXPECT_FALSE(window_->OpenAndPlay(movie));
  EXPECT_TRUE(window_->FlashMode());
  EXPECT_EQ(window_->State(), window_->VideoPlayer().State());
  EXPECT_LT(window_->State(), PlaybackState::Playing) << "the video player does not get the movie";
  EXPECT_FALSE(window_->CanSeek());
  EXPECT_EQ(window_->Position(), 0);
  EXPECT_FALSE(window_->playTimer->isActive());
  EXPECT_TRUE(CaptionShows());
}

TEST_F(TimeRangeTest, FlashMoviesPlayThroughTheFlashPlayer) {
  FlashPreviewPlayer* player = GiveFlashPlayer();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(Play("clip.mp4", 3'000'000));
  ASSERT_TRUE(Play("intro.swf", 50'000'000, 12));
  EXPECT_TRUE(window_->FlashMode());
  EXPECT_EQ(player->FrameCount(), 600);
  EXPECT_EQ(window_->State(), PlaybackState::Playing);
  EXPECT_NE(window_->VideoPlayer().State(), PlaybackState::Playing) << "the video player stopped";
  EXPECT_FALSE(window_->VideoPlayer().VideoWidget()->isVisible());
  EXPECT_FALSE(window_->playTimer->isActive());
  EXPECT_TRUE(window_->CanSeek()) << "the slider seeks Flash movies";

  window_->Pause();
  EXPECT_EQ(window_->State(), PlaybackState::Paused);
  window_->Seek(SliderSeekValue(10));
  // 10 s at 12 frames a second is frame 120, and frame 120 converts back to exactly 10 s.
  EXPECT_EQ(player->CurrentFrame(), 120);
  EXPECT_EQ(window_->Position(), 10 * kSecond);
  EXPECT_EQ(window_->State(), PlaybackState::Playing) << "a seek plays on";
  auto* view = window_->findChild<FlashView*>("FlashView");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  // At least, not exactly, 120: the seek plays on, so later frames may be painted before the view
  // is looked at.
  EXPECT_TRUE(test::WaitUntil([&] { return view->PaintedFrame() >= 120; }, 2000));
  window_->Pause();
  EXPECT_EQ(window_->State(), PlaybackState::Paused);
  window_->Resume();
  EXPECT_EQ(window_->State(), PlaybackState::Playing);
  window_->Stop();
  EXPECT_EQ(window_->State(), PlaybackState::Stopped);
  EXPECT_FALSE(player->IsPlaying());

  // Back to a video: the movie stops and its view goes.
  ASSERT_TRUE(Play("intro.swf", 50'000'000, 0));
  EXPECT_EQ(window_->MovieFrameRate(), 12) << "the player's rate when the source has none";
  ASSERT_TRUE(Play("clip.mp4", 3'000'000));
  EXPECT_FALSE(window_->FlashMode());
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(window_->State(), PlaybackState::Playing);
}

TEST_F(TimeRangeTest, MainWindowPlayAndSliderCommands) {
  TFileItem item;
  Describe(item, "clip.mp4", 3'600'000);
  // 3,600,000 microseconds give a slider range of 3; the remaining 0.6 s is dropped.
  EXPECT_EQ(PlayCommand(*window_, item, 0), 3) << "the slider runs over whole seconds";
  EXPECT_EQ(window_->State(), PlaybackState::Playing);
  SliderMoved(*window_, &item, 2, false);
  EXPECT_LT(window_->Position(), kSecond) << "only a drag seeks";
  SliderMoved(*window_, &item, 2, true);
  EXPECT_GE(window_->Position(), 2 * kSecond);
  window_->Pause();
  // Resuming from a pause returns no range, which tells the caller that no new playback began and
  // the slider can stay as it is.
  EXPECT_EQ(PlayCommand(*window_, item, 0), std::nullopt);
  EXPECT_EQ(window_->State(), PlaybackState::Playing) << "resumed";

  // Stopped, a drag shows the picture under the slider, paused there.
  window_->Stop();
  SliderMoved(*window_, &item, 1, true);
  EXPECT_EQ(window_->State(), PlaybackState::Paused);
  ASSERT_TRUE(test::WaitUntil([&] { return window_->PicturePosition() >= kSecond; }, 5000));
  // The player is paused at 1 s, so the picture must stay within that second however long the wait
  // took.
  EXPECT_LT(window_->PicturePosition(), 2 * kSecond);
  EXPECT_TRUE(window_->VideoPlayer().VideoWidget()->isVisible());

  // Play starts where the slider is, not at the start.
  window_->Stop();
  EXPECT_EQ(PlayCommand(*window_, item, 2'500'000), 3);
  // The slider position of 2,500,000 microseconds is 25,000,000 units. Only a lower limit is
  // checked, as playback may already have moved on.
  EXPECT_GE(window_->Position(), 25 * kSecond / 10);
  // At the end, from the begin point.
  window_->Stop();
  item.FStartPoint = 1'000'000;
  // The position equals the clip's end, so playback begins at the begin point instead: 1,000,000
  // microseconds, or 10,000,000 units. The upper limit of 2 s leaves room for the time played
  // since.
  EXPECT_EQ(PlayCommand(*window_, item, 3'600'000), 3);
  EXPECT_GE(window_->Position(), kSecond);
  EXPECT_LT(window_->Position(), 2 * kSecond);
}

TEST_F(TimeRangeTest, ClosingDuringPlaybackEndsTheThreads) {
  ASSERT_TRUE(Play("clip.mp4", 3'000'000));
  // Gives playback time to get going, so that the owner is destroyed in the middle of it.
  QTest::qWait(200);
  owner_.reset();
}

}  // namespace
}  // namespace vela
