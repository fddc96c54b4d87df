// How long a movie plays, measured headless: each way a movie keeps playing past its main
// timeline, the bounds, and measures side by side on threads of their own.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "flash/measure/movie_length.h"
#include "length_movies.h"
#include "media_tools.h"
#include "movie_writer.h"

namespace vela {
namespace {

// `movie` is a function so that each movie is built only when its turn comes; `frames` is the
// length expected at 12 frames a second.
struct LengthCase {
  const char* name;
  std::function<Bytes()> movie;
  std::int64_t frames;
  LengthCut cut = LengthCut::None;
};

// Each test gets a folder of its own. Movies and the files they load are saved side by side in it,
// so that the bare file names inside the movies can be found.
class MovieLengthTest : public ::testing::Test {
 protected:
  std::string Save(const std::string& name, const Bytes& bytes) {
    const std::string path = folder.File(name);
    test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }

  test::TempDir folder;
};

TEST_F(MovieLengthTest, AMoviePlaysUntilEverythingInItHasEnded) {
  // Has to be in place before the shell that loads it is measured.
  Save("content.swf", test::BarMovie());
  // 6 s of pictures at 25 a second: the last shows from 5.96 s to 6 s.
  ASSERT_TRUE(test::MakeMedia("-f lavfi -i color=white:s=200x100:r=25:d=6 -c:v flv1 -f flv \"" +
                              folder.File("clip.flv") + "\""));
  // The part that ends last sets the length. Six seconds of video make 6 * 12 = 72 frames and a
  // five-second tone 5 * 12 = 60, although the movies holding them have one frame. A failed load
  // leaves just that one frame.
  const LengthCase cases[] = {
      {"the main timeline alone ends at its last frame",
       [] { return test::MovingRectangle(100, 12, 4000, 2000, 400, 2000, 60).Build(); }, 100},
      {"a looping clip on one frame counts once round", [] { return test::ClipOnOneFrame(false); }, 48},
      {"a clip that stops on its last frame", [] { return test::ClipOnOneFrame(true); }, 48},
      {"a shell that loads its content beside it: it arrives within the asking tick and plays its 48 frames",
       [] { return test::ShellLoading("content.swf"); }, 48},
      {"a video played through NetStream, to the end of its last picture",
       [] { return test::PlayingVideo("clip.flv"); }, 72},
      {"an event sound started by a clip", [] { return test::ClipStartingSound(5); }, 60},
      {"a main timeline stopped at frame 3 while a clip plays 40 frames", [] { return test::StoppedWhileClipPlays(); },
       40},
      {"a load of a file that is not there ends at once", [] { return test::ShellLoading("missing.swf"); }, 1},
  };
  for (const LengthCase& c : cases) {
    // The cases share one file name, so each movie takes the place of the one before, next to the
    // content and the video.
    const Result<MovieLength> length = MeasureMovieLength(Save("movie.swf", c.movie()), {}, LengthBounds{});
    ASSERT_TRUE(length.ok()) << c.name << ": " << length.message();
    EXPECT_EQ(length->frames, c.frames) << c.name;
    EXPECT_EQ(length->cut, LengthCut::None) << c.name;
    EXPECT_EQ(length->frameRate, 12) << c.name;
  }
}

TEST_F(MovieLengthTest, AMovieThatNeverEndsIsCutAtTheBounds) {
  const std::string movie = Save("never.swf", test::NeverEnding());
  LengthBounds bounds;
  // At 12 frames a second the cut falls at 2.5 * 12 = 30 frames, which is 2,500,000 microseconds
  // again.
  bounds.movieSeconds = 2.5;
  const Result<MovieLength> longest = MeasureMovieLength(movie, {}, bounds);
  ASSERT_TRUE(longest.ok()) << longest.message();
  EXPECT_EQ(longest->frames, 30);
  EXPECT_EQ(longest->cut, LengthCut::MovieTime);
  EXPECT_EQ(longest->Microseconds(), 2'500'000);

  // A measure that may take no time at all stops at its first look at the clock.
  bounds.movieSeconds = 600;
  // The movie bound now lies at 600 * 12 = 7200 frames, so a shorter result shows that the clock
  // made the cut. Some frames are still counted before that first look.
  bounds.measureSeconds = 0;
  const Result<MovieLength> hurried = MeasureMovieLength(movie, {}, bounds);
  ASSERT_TRUE(hurried.ok()) << hurried.message();
  EXPECT_EQ(hurried->cut, LengthCut::MeasureTime);
  EXPECT_GT(hurried->frames, 1);
  EXPECT_LT(hurried->frames, 7200);

  // A stop asked for by the caller is a failure, not a cut length. So is a missing main movie,
  // unlike the missing file a shell asks for.
  const Result<MovieLength> stopped = MeasureMovieLength(movie, {}, LengthBounds{}, [] { return true; });
  EXPECT_FALSE(stopped.ok());
  EXPECT_FALSE(MeasureMovieLength(folder.File("none.swf"), {}, LengthBounds{}).ok());
}

TEST_F(MovieLengthTest, MeasuresSideBySideOnThreadsOfTheirOwn) {
  const std::vector<std::pair<Bytes, std::int64_t>> movies = {
      {test::ClipOnOneFrame(false), 48}, {test::StoppedWhileClipPlays(), 40}, {test::ClipStartingSound(2), 24}};
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < movies.size(); ++i) paths.push_back(Save(std::to_string(i) + ".swf", movies[i].first));
  // Four measures of each movie, twelve in all. The vector has its full size before the threads
  // start and each thread writes only its own element, so no lock is needed.
  std::vector<std::int64_t> frames(paths.size() * 4, 0);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // `i` is copied because the loop changes it while the threads run. The rest is shared by
    // reference and outlives them, as they are joined below.
    threads.emplace_back([&, i] {
      const Result<MovieLength> length = MeasureMovieLength(paths[i % paths.size()], {}, LengthBounds{});
      // -1 is no possible length, so a failed measure shows up in the comparison after the join.
      frames[i] = length ? length->frames : -1;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], movies[i % movies.size()].second) << i;
}

}  // namespace
}  // namespace vela
