// What the main window's preview commands compute: begin and end points from the picture's
// position, and its preview timer's step.
#include "preview/preview_commands.h"

#include <gtest/gtest.h>

#include "model/file_item.h"

namespace vela {
namespace {

// Checks plain calculations that need no window or media: range points set on a list item, the
// slider's whole seconds, and the timer step that yields a position and says whether to go on.
// Range points are in microseconds and playback positions in 100 ns units, so a factor of ten lies
// between them.
TEST(PreviewCommands, BeginAndEndKeepThePositionToTheMicrosecondAndStayInOrder) {
  struct Case {
    const char* name;
    std::int64_t begin, end;  // set in this order
    std::int64_t start, stop;
  };
  for (const Case& c : {Case{"in order", 2'340'000, 7'000'040, 2'340'000, 7'000'040},
                        Case{"reversed", 8'000'000, 3'300'000, 3'300'000, 8'000'000},
                        Case{"equal", 4'000'000, 4'000'000, 4'000'000, 4'000'000}}) {
    SCOPED_TRACE(c.name);
    TFileList list;
    for (int i = 0; i < 2; ++i) {
      TFileItem item;
      item.FFileName = "clip" + std::to_string(i) + ".mp4";
      item.FFileDuration = 10'000'000;
      item.FEndPoint = 10'000'000;
      item.StoreFields();
      list.AddChild(item);
    }
    SetRangePoint(list.Item(1), RangePoint::Begin, c.begin);
    SetRangePoint(list.Item(1), RangePoint::End, c.end);
    list.Item(0);  // the cursor moves on; the list keeps the points
    const TFileItem& stored = list.Item(1);
    EXPECT_EQ(stored.FStartPoint, c.start);
    EXPECT_EQ(stored.FEndPoint, c.stop);
    EXPECT_EQ(list.Item(0).FStartPoint, 0);
  }
}

TEST(PreviewCommands, SliderSecondsDropTheRemainder) {
  // Microseconds are cut to whole seconds, not rounded: 3,725.999999 s gives 3725.
  EXPECT_EQ(SliderSeconds(3'725'999'999), 3725);
  EXPECT_EQ(SliderSeekValue(10) * 100, 100'000'000) << "10 s in 100 ns units";
}

TEST(PreviewCommands, PlayTimerStep) {
  const PlayTimerUpdate playing = PlayTimerStep(37'255'300'000, PlaybackState::Playing, false);
  // 37,255,300,000 units of 100 ns divided by ten.
  EXPECT_EQ(playing.position, 3'725'530'000) << "microseconds, the fraction kept";
  EXPECT_FALSE(playing.stopTimer);

  const PlayTimerUpdate dragging = PlayTimerStep(37'255'000'000, PlaybackState::Playing, true);
  // During a drag the step gives no position at all, as a zero would read as the start.
  EXPECT_EQ(dragging.position, std::nullopt);

  EXPECT_TRUE(PlayTimerStep(0, PlaybackState::Stopped, false).stopTimer);
  EXPECT_TRUE(PlayTimerStep(0, PlaybackState::Idle, false).stopTimer) << "nothing open after a failed open";
}

}  // namespace
}  // namespace vela
