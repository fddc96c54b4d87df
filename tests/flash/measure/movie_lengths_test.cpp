// The lengths of the list's Flash movies, measured off the thread that adds them: records that
// take their length as it comes, and a run that waits for a length it needs.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "driver/movie_lengths.h"
#include "driver/source_import.h"
#include "flash/player/frame_capture_control.h"
#include "length_movies.h"
#include "media_tools.h"
#include "qt_app.h"
#include "run_fixture.h"

namespace vela {
namespace {

// Checks how a movie's length, measured in the background, reaches its record and a conversion
// run. The fixture hands one MovieLengths object to both the import and the run, so a record can
// be added with its length still pending and the run can wait for it. The tests then change
// records during a measure, start a run early, or stop a run that is waiting. Lengths and end
// points are in microseconds.
constexpr int kMp4Type = 5;
constexpr int kMp4SmallRow = 0;

class MovieLengthsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Application();
    window.CreateFlashControl();
    f.run->SetFlashPlayer(&window);
    f.run->SetMovieLengths(&lengths);
  }

  std::string Save(const std::string& name, const Bytes& bytes) {
    const std::string path = f.media.File(name);
    test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }

  // Passing lengths is what leaves the new record pending instead of measured on return.
  bool Add(const std::string& path) { return ImportSourceFile(f.app.Folder(), path, f.sources, &lengths).ok(); }

  test::RunFixture f{kMp4Type, kMp4SmallRow};
  // Built from f.sources, so it must stay declared after f; members are destroyed in reverse, so
  // it also goes before the list.
  MovieLengths lengths{f.sources};
  Tfrm09_SwfCtl window;
};

TEST_F(MovieLengthsTest, EachRecordTakesItsLengthAsItComes) {
  int measured = 0;
  lengths.SetOnMeasured([&] { ++measured; });
  ASSERT_TRUE(Add(Save("looping.swf", test::ClipOnOneFrame(false))));
  ASSERT_TRUE(Add(Save("moved.swf", test::StoppedWhileClipPlays())));
  ASSERT_TRUE(Add(Save("gone.swf", test::ClipOnOneFrame(true))));
  ASSERT_EQ(f.sources.Count(), 3);
  for (int row = 0; row < 3; ++row) {
    const TFileItem& item = f.sources.Item(row);
    EXPECT_TRUE(item.FLengthPending) << row;
    EXPECT_TRUE(lengths.Measuring(item)) << row;
  }
  // A twelfth of a second: 1,000,000 / 12, cut to 83333.
  EXPECT_EQ(f.sources.Item(0).FFileDuration, 83333) << "until measured, the one frame its header counts";
  // The user sets an end while the second is measured, and takes the third away.
  TFileItem& moved = f.sources.Item(1);
  moved.FEndPoint = 2'000'000;
  moved.StoreFields();
  // Removing the last row keeps rows 0 and 1 in place for the checks below.
  ASSERT_TRUE(f.sources.Delete(2));

  lengths.WaitForAll();
  // Three were added, but the deleted record reports nothing.
  EXPECT_EQ(measured, 2);
  const TFileItem& looping = f.sources.Item(0);
  EXPECT_FALSE(looping.FLengthPending);
  EXPECT_EQ(looping.FFileDuration, 4'000'000);
  EXPECT_EQ(looping.FEndPoint, 4'000'000);
  const TFileItem& kept = f.sources.Item(1);
  EXPECT_EQ(kept.FFileDuration, 3'333'333);
  EXPECT_EQ(kept.FEndPoint, 2'000'000) << "the end the user set stays";
  EXPECT_EQ(f.sources.Count(), 2);
}

TEST_F(MovieLengthsTest, ARunStartedBeforeAMeasureEndsWaitsForIt) {
  LengthBounds hurried;
  hurried.measureSeconds = 0;
  ASSERT_TRUE(Add(Save("looping.swf", test::ClipOnOneFrame(false))));
  // Set between the two adds, so that looping.swf still gets its full 4 seconds and only never.swf
  // runs out of time.
  lengths.SetBounds(hurried);
  ASSERT_TRUE(Add(Save("never.swf", test::NeverEnding())));
  // Started at once: no length has come yet.
  ASSERT_TRUE(lengths.Measuring());
  ASSERT_TRUE(f.RunToEnd());
  EXPECT_EQ(f.run->Results().converted, 2) << testing::PrintToString(f.console->log);
  const auto& log = f.console->log;
  EXPECT_FALSE(test::LinesFrom(log, "Waiting until the length of \"looping.swf\" is measured").empty());
  // The tolerance is just over one frame at 12 per second, 0.083 s.
  EXPECT_NEAR(test::ToNumber(test::ProbeStream(f.out.File("looping.mp4"), "v:0").at("duration")), 4, 0.09);
  // A measure that ran out of time converts as far as it got, and says so.
  EXPECT_EQ(f.sources.Item(1).FLengthCut, static_cast<int>(LengthCutState::MeasureTime));
  // rfind from position 0 matches only at the start of the line, so text after the time does not
  // matter.
  const auto said = std::count_if(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind("The movie took too long to measure; it is converted to 00:00:01", 0) == 0;
  });
  EXPECT_EQ(said, 1) << testing::PrintToString(log);
}

TEST_F(MovieLengthsTest, AStopWhileWaitingEndsTheRunAndTheLengthStillComes) {
  ASSERT_TRUE(Add(Save("looping.swf", test::ClipOnOneFrame(false))));
  f.run->StartConversion();
  ASSERT_TRUE(f.run->Active());
  // No events are processed between start and stop, so the run is still waiting here.
  f.run->StopConversion();
  EXPECT_FALSE(f.run->Active());
  EXPECT_TRUE(f.run->Aborted());
  EXPECT_EQ(f.console->log.back(), "Canceled by user.");
  lengths.WaitForAll();
  // Gives a run that wrongly went on once the length came the chance to show itself in the log or
  // the output folder.
  QCoreApplication::processEvents();
  EXPECT_EQ(f.sources.Item(0).FFileDuration, 4'000'000);
  EXPECT_EQ(f.console->log.back(), "Canceled by user.") << "the wait is over: nothing is converted";
  EXPECT_TRUE(test::EntriesOf(f.out).empty());
}

}  // namespace
}  // namespace vela
