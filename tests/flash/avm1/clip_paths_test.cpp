// Clips as scripts name and hold them: references to clips that left the stage, tellTarget to
// nothing, scripts whose clip leaves, frames past the last, and the stage settings clips read.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "action_writer.h"
#include "played_movie.h"
#include "movie_writer.h"

namespace vela {
namespace {

using test::ActionWriter;
using test::CallOn;
using test::MovieWriter;
using test::Played;
using test::TraceMember;

std::vector<std::string> Strings(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

// Sprite 2 of one frame that runs `frame`, placed as "s" at depth 1.
MovieWriter WithSprite(const ActionWriter& frame, std::uint8_t version = 8) {
  MovieWriter movie(4000, 3000, 10, version);
  movie.Tag(SwfTag::DefineSprite,
            MovieWriter::SpriteBody(2, 1, {{SwfTag::DoAction, frame.Code()}, {SwfTag::ShowFrame, Bytes()}}));
  movie.Tag(SwfTag::PlaceObject2, test::NamedPlace(1, 2, "s"));
  return movie;
}

// duplicateMovieClip("s", name, depth) at a depth scripts place at.
ActionWriter& Duplicate(ActionWriter& w, const std::string& name, double depth) {
  return w.Push({std::string("s"), name, 16384.0 + depth}).CloneSprite();
}

// A variable that holds a clip holds its place: once the clip has left, it names whatever clip
// is at that path, and nothing while none is.
TEST(ClipReferences, FollowTheClipsPathOnceItHasLeft) {
  MovieWriter movie = WithSprite(ActionWriter());
  ActionWriter w;
  Duplicate(w, "c", 1);
  // r = c; c.v = "old"; removeMovieClip("c")
  w.Push({std::string("r"), std::string("c")}).GetVariable().SetVariable();
  w.Push({std::string("c")}).GetVariable().Push({std::string("v"), std::string("old")}).SetMember();
  w.Push({std::string("c")}).RemoveSprite();
  // trace("[" + r + "]"); trace(typeof r)
  w.Push({std::string("["), std::string("r")}).GetVariable().Add2().Push({std::string("]")}).Add2().Trace();
  w.Push({std::string("r")}).GetVariable().TypeOf().Trace();
  // A new clip of that name: r.v is its variable, and r is its path.
  Duplicate(w, "c", 2);
  w.Push({std::string("c")}).GetVariable().Push({std::string("v"), std::string("new")}).SetMember();
  TraceMember(w, "r", "v");
  w.Push({std::string("r")}).GetVariable().Trace();
  TraceMember(w, "r", "_name");
  movie.Tag(SwfTag::DoAction, w.Stop().Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_EQ(played.traces, Strings({"[]", "movieclip", "new", "_level0.c", "c"}));
}

// tellTarget of a path that names nothing: frame actions act on nothing, and variables go to
// the root's timeline, also from a script of another clip.
TEST(TellTarget, ANameOfNothingLeavesVariablesToTheRoot) {
  ActionWriter frame;
  frame.SetTarget("nothing").Push({std::string("x"), std::string("set")}).SetVariable().Stop().SetTarget("");
  MovieWriter movie = WithSprite(frame);
  ActionWriter w;
  TraceMember(w, "_root", "x");
  TraceMember(w, "s", "x");
  movie.Tag(SwfTag::DoAction, w.Stop().Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_EQ(played.traces, Strings({"set", "undefined"}));
}

// A script whose own clip leaves the stage stops after the call that removed it.
TEST(RemovedClips, TheirScriptsStopAfterTheCall) {
  ActionWriter frame;
  // this.removeMovieClip(); trace(_name + " goes on")
  CallOn(frame, "this", "removeMovieClip").Pop();
  frame.Push({std::string("_name")}).GetVariable().Push({std::string(" goes on")}).Add2().Trace();
  MovieWriter movie = WithSprite(frame);
  ActionWriter w;
  Duplicate(w, "copy", 1);
  movie.Tag(SwfTag::DoAction, w.Stop().Code());
  movie.ShowFrame();
  Played played(movie.Build());
  played.PlayTo(2);
  EXPECT_EQ(played.traces, Strings({"s goes on"})) << "the copy, at a script depth, removed itself";
  EXPECT_EQ(played.Child("copy"), nullptr);
}

// gotoAndStop past the last frame shows the last one without running its script.
TEST(Goto, PastTheLastFrameShowsItWithoutItsScript) {
  MovieWriter movie(4000, 3000, 10, 8);
  ActionWriter first;
  // gotoAndStop(99)
  first.Trace("frame 1").Push({99.0}).Record(SwfAction::GotoFrame2, {0});
  first.Push({std::string("_currentframe")}).GetVariable().Trace();
  movie.Tag(SwfTag::DoAction, first.Code());
  movie.ShowFrame();
  movie.Tag(SwfTag::DoAction, ActionWriter().Trace("frame 2").Code());
  movie.ShowFrame();
  movie.Tag(SwfTag::DoAction, ActionWriter().Trace("frame 3").Code());
  movie.ShowFrame();
  Played played(movie.Build());
  played.PlayTo(3);
  EXPECT_EQ(played.traces, Strings({"frame 1", "3"})) << "at frame 3, stopped, its script not run";
  EXPECT_EQ(played.Stage().CurrentFrame(), 2);
}

// The stage settings and the focus rectangle, as each version's scripts see them.
TEST(ClipProperties, StageSettingsAndTheFocusRectangleByVersion) {
  struct Case {
    std::uint8_t version;
    std::vector<std::string> traces;
  };
  const Case cases[] = {
      {5, {"undefined", "number", "0", "0", "LOW", "0"}},
      {6, {"string", "null", "false", "true", "LOW", "0"}},
  };
  for (const Case& c : cases) {
    MovieWriter movie = WithSprite(ActionWriter(), c.version);
    ActionWriter w;
    w.Push({std::string("s")}).GetVariable().Push({std::string("_droptarget")}).GetMember().TypeOf().Trace();
    w.Push({std::string("s")}).GetVariable().Push({std::string("_focusrect")}).GetMember().TypeOf().Trace();
    // s._focusrect = false; trace(s._focusrect); trace(_root._focusrect): a clip's own from
    // version 6, the stage's before.
    w.Push({std::string("s")}).GetVariable().Push({std::string("_focusrect"), false}).SetMember();
    TraceMember(w, "s", "_focusrect");
    TraceMember(w, "_root", "_focusrect");
    // _quality = "low"; trace(_quality); trace(_highquality)
    w.Push({std::string("_quality"), std::string("low")}).SetVariable();
    w.Push({std::string("_quality")}).GetVariable().Trace();
    w.Push({std::string("_highquality")}).GetVariable().Trace();
    movie.Tag(SwfTag::DoAction, w.Stop().Code());
    movie.ShowFrame();
    Played played(movie.Build());
    EXPECT_EQ(played.traces, c.traces) << "version " << int(c.version);
  }
}

}  // namespace
}  // namespace vela
