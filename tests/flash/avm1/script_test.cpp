// Movies with scripts, written by our own writer, played by the runtime: timeline control,
// clips, handlers, limits and what a movie may not reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "action_writer.h"
#include "played_movie.h"
#include "flash/avm1/movie_scripts.h"
#include "flash/avm1/vm.h"
#include "movie_writer.h"

namespace vela {
namespace {

using avm1::MovieScripts;
using test::ActionWriter;
using test::CallOn;
using test::FramesMovie;
using test::MovieWriter;
using test::NewGeom;
using test::Null;
using test::Played;
using test::Register;
using test::Strings;
using test::TraceMember;

// Sprite 2 of three frames that trace "s0", "s1", "s2", placed as "s" at depth 1 before the root
// frames run their scripts.
MovieWriter WithSprite(std::uint8_t version = 8) {
  MovieWriter movie(4000, 3000, 10, version);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 200, 200, test::kRed));
  std::vector<std::pair<SwfTag, Bytes>> tags;
  for (int i = 0; i < 3; ++i) {
    tags.emplace_back(SwfTag::DoAction, ActionWriter().Trace(std::string("s").append(std::to_string(i))).Code());
    if (i == 0) tags.emplace_back(SwfTag::PlaceObject2, MovieWriter::PlaceBody(test::PlaceSpec(1).Character(1)));
    tags.emplace_back(SwfTag::ShowFrame, Bytes());
  }
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(2, 3, tags));
  movie.Tag(SwfTag::PlaceObject2, test::NamedPlace(1, 2, "s"));
  return movie;
}

TEST(Timeline, StopHoldsTheFrameAndGotoPlaysOnFromTheTarget) {
  Played stopped(FramesMovie({ActionWriter().Trace("0"), ActionWriter().Trace("1").Stop(), ActionWriter().Trace("2")}));
  stopped.PlayTo(6);
  EXPECT_EQ(stopped.traces, Strings({"0", "1"}));
  EXPECT_EQ(stopped.Stage().CurrentFrame(), 1);

  // gotoAndPlay(3) in the first frame: the third frame's script runs in the same tick.
  Played jumping(FramesMovie({ActionWriter().Trace("0").GotoFrame(2).Play(), ActionWriter().Trace("1"),
                              ActionWriter().Trace("2"), ActionWriter().Trace("3")}));
  jumping.PlayTo(4);
  EXPECT_EQ(jumping.traces, Strings({"0", "2", "3", "0", "2", "3"}));
}

TEST(Timeline, CounterInAVariableStopsTheMovie) {
  // n = n + 1 (undefined counts as 0 before version 7); the second frame stops once n is 3.
  const ActionWriter count = ActionWriter()
                                 .Push({std::string("n"), std::string("n")})
                                 .GetVariable()
                                 .Increment()
                                 .SetVariable()
                                 .Push({std::string("n")})
                                 .GetVariable()
                                 .Trace();
  const ActionWriter check =
      ActionWriter().Push({std::string("n")}).GetVariable().Push({3.0}).Less2().If("go").Stop().Label("go");
  Played played(FramesMovie({count, check}, 6));
  played.PlayTo(12);
  EXPECT_EQ(played.traces, Strings({"1", "2", "3"}));
  EXPECT_EQ(played.Stage().CurrentFrame(), 1);

  // Going back to the start plays the movie afresh, variables included.
  played.Stage().GotoFrame(0);
  EXPECT_EQ(played.traces.back(), "1");
  EXPECT_EQ(played.Stage().Tick(), 0);
}

TEST(Timeline, TellTargetReachesTheSpriteInEveryPathSyntax) {
  for (const char* path : {"s", "/s", "_root.s", "_level0.s"}) {
    MovieWriter movie = WithSprite(6);
    movie.Tag(SwfTag::DoAction, ActionWriter().SetTarget(path).GotoFrame(2).SetTarget("").Code());
    movie.ShowFrame();
    movie.ShowFrame();
    Played played(movie.Build());
    played.PlayTo(3);
    DisplayObject* sprite = played.Child("s");
    ASSERT_NE(sprite, nullptr) << path;
    EXPECT_EQ(sprite->children->frame, 2) << path;
    EXPECT_FALSE(sprite->children->playing) << path;
    EXPECT_EQ(played.traces, Strings({"s0", "s2"})) << path;
  }
}

// Frame numbers far out of range wrap round as the Flash Player's 32-bit integers do (its
// recorded traces: 2147483648 and -2147483648 show the last frame, 4294967298 the second), in
// numbers and in text alike, and a sanitizer build finds no overflow on the way.
TEST(Timeline, FrameNumbersOutOfRangeWrapAsThePlayersDo) {
  struct Case {
    test::PushItem frame;
    std::string shown;  // _currentframe after gotoAndStop(1), then gotoAndStop(frame)
  };
  const std::vector<Case> cases = {
      {2147483648.0, "3"},
      {4294967298.0, "2"},
      {-2147483648.0, "3"},
      {-2147483647.0, "1"},
      {std::string("-2147483648"), "3"},
      {std::string("4294967298"), "2"},
  };
  ActionWriter script;
  const auto gotoAndStop = [&script](const test::PushItem& frame) {
    script.Push({frame, 1.0, std::string("s")}).GetVariable().Push({std::string("gotoAndStop")}).CallMethod().Pop();
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    gotoAndStop(1.0);
    gotoAndStop(c.frame);
    script.Push({std::string("s")}).GetVariable().Push({std::string("_currentframe")}).GetMember().Trace();
    expected.push_back(c.shown);
  }
  MovieWriter movie = WithSprite();
  movie.ShowFrame();
  movie.Tag(SwfTag::DoAction, script.Code());
  movie.ShowFrame();
  Played played(movie.Build());
  played.PlayTo(2);
  played.traces.erase(std::remove_if(played.traces.begin(), played.traces.end(),
                                     [](const std::string& line) { return line.starts_with("s"); }),
                      played.traces.end());
  EXPECT_EQ(played.traces, expected);
}

TEST(Timeline, LockRootMakesAClipTheRootOfTheScriptsBelowIt) {
  MovieWriter movie = WithSprite();
  const auto traceRootTarget = [](ActionWriter& w) {
    w.Push({std::string("_root")}).GetVariable().Push({std::string("_target")}).GetMember().Trace();
  };
  ActionWriter w;
  w.Push({std::string("s")}).GetVariable().Push({std::string("_lockroot"), true}).SetMember();
  w.SetTarget("s");
  traceRootTarget(w);
  w.SetTarget("");
  traceRootTarget(w);
  // A string sets it by what it says as a boolean: "" is false.
  w.Push({std::string("s")}).GetVariable().Push({std::string("_lockroot"), std::string("")}).SetMember();
  w.SetTarget("s");
  traceRootTarget(w);
  w.SetTarget("");
  TraceMember(w, "s", "_lockroot");
  movie.Tag(SwfTag::DoAction, w.Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_EQ(played.traces, Strings({"s0", "/s", "/", "/", "false"}));
}

TEST(Timeline, AFrameScriptBeforeItsPlacementsRunsBeforeThePlacedSprites) {
  // The root's script comes before the tag that places the sprite: it runs first. After it,
  // as WithSprite writes it, the sprite's first frame runs first.
  MovieWriter movie(4000, 3000, 10, 8);
  std::vector<std::pair<SwfTag, Bytes>> tags = {{SwfTag::DoAction, ActionWriter().Trace("s0").Code()},
                                                {SwfTag::ShowFrame, Bytes()}};
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(2, 1, tags));
  movie.Tag(SwfTag::DoAction, ActionWriter().Trace("root").Stop().Code());
  movie.Tag(SwfTag::PlaceObject2, test::NamedPlace(1, 2, "s"));
  movie.ShowFrame();
  Played first(movie.Build());
  EXPECT_EQ(first.traces, Strings({"root", "s0"}));

  MovieWriter after = WithSprite();
  after.Tag(SwfTag::DoAction, ActionWriter().Trace("root").Stop().Code());
  after.ShowFrame();
  Played second(after.Build());
  EXPECT_EQ(second.traces, Strings({"s0", "root"}));
}

TEST(Timeline, FrameLabelsAreGoneTo) {
  MovieWriter movie(4000, 3000, 10, 8);
  movie.Tag(SwfTag::DoAction, ActionWriter().GotoLabel("END").Stop().Code());
  movie.ShowFrame();
  movie.Tag(SwfTag::DoAction, ActionWriter().Trace("1").Code());
  movie.ShowFrame();
  movie.Tag(SwfTag::FrameLabel, test::LabelBody("end"));
  movie.Tag(SwfTag::DoAction, ActionWriter().Trace("2").Code());
  movie.ShowFrame();
  Played played(movie.Build());
  played.PlayTo(3);
  EXPECT_EQ(played.traces, Strings({"2"}));
  EXPECT_EQ(played.Stage().CurrentFrame(), 2);
}

TEST(Clips, SetPropertyMovesTheSpriteAndTheTimelineLeavesIt) {
  MovieWriter movie = WithSprite();
  // setProperty("s", _x, 100); trace(getProperty("s", _x)); trace(s._xscale)
  movie.Tag(SwfTag::DoAction, ActionWriter()
                                  .Push({std::string("s"), 0.0, 100.0})
                                  .SetProperty()
                                  .Push({std::string("s"), 0.0})
                                  .GetProperty()
                                  .Trace()
                                  .Push({std::string("s")})
                                  .GetVariable()
                                  .Push({std::string("_xscale")})
                                  .GetMember()
                                  .Trace()
                                  .Stop()
                                  .Code());
  movie.ShowFrame();
  Played played(movie.Build());
  played.PlayTo(3);
  EXPECT_EQ(played.traces, Strings({"s0", "100", "100", "s1", "s2"}));
  EXPECT_DOUBLE_EQ(played.Child("s")->matrix.tx, 2000);
}

// _xscale, _yscale and _rotation read back as a script set them: a flip by _xscale = -100 is not
// read back as a turn, and setting it again leaves the clip flipped.
TEST(Clips, ScalesAndRotationReadBackAsScriptsSetThem) {
  MovieWriter movie = WithSprite();
  ActionWriter w;
  auto set = [&w](const char* property, double value) {
    w.Push({std::string("s")}).GetVariable().Push({std::string(property), value}).SetMember();
  };
  auto trace = [&w](const char* property) {
    w.Push({std::string("s")}).GetVariable().Push({std::string(property)}).GetMember().Trace();
  };
  set("_xscale", -100);
  trace("_xscale");
  trace("_yscale");
  trace("_rotation");
  set("_xscale", -100);
  trace("_xscale");
  set("_rotation", 90);
  trace("_xscale");
  trace("_rotation");
  movie.Tag(SwfTag::DoAction, w.Stop().Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_EQ(played.traces, Strings({"s0", "-100", "100", "0", "-100", "-100", "90"}));
  const SwfMatrix& m = played.Child("s")->matrix;
  EXPECT_NEAR(m.a, 0, 1e-9);
  EXPECT_NEAR(m.b, -1, 1e-9);  // flipped, then turned a quarter
  EXPECT_NEAR(m.c, -1, 1e-9);
}

// setTimeout runs its function once, setInterval again and again, by the movie's clock (100 ms a
// tick here); clearTimeout takes a timeout back before it runs.
TEST(Clips, TimeoutsRunOnceAndIntervalsRepeat) {
  MovieWriter movie(4000, 3000, 10, 8);
  ActionWriter w;
  w.DefineFunction("once", {}, ActionWriter().Trace("timeout"));
  w.DefineFunction("again", {}, ActionWriter().Trace("interval"));
  w.DefineFunction("never", {}, ActionWriter().Trace("cleared"));
  auto start = [&w](const char* timer, const char* function, double delay) {
    w.Push({delay, std::string(function)}).GetVariable().Push({2.0, std::string(timer)}).CallFunction();
  };
  start("setTimeout", "once", 150);
  w.Pop();
  start("setInterval", "again", 150);
  w.Pop();
  w.Push({std::string("id")});
  start("setTimeout", "never", 100);
  w.SetVariable();
  w.Push({std::string("id")}).GetVariable().Push({1.0, std::string("clearTimeout")}).CallFunction().Pop();
  movie.Tag(SwfTag::DoAction, w.Stop().Code());
  movie.ShowFrame();
  Played played(movie.Build());
  played.PlayTo(7);
  EXPECT_EQ(played.traces, Strings({"timeout", "interval", "interval", "interval"}));
}

TEST(Clips, DuplicatedClipsComeAndGo) {
  MovieWriter movie = WithSprite();
  // duplicateMovieClip("s", "t", 5); trace(t._name)
  movie.Tag(SwfTag::DoAction, ActionWriter()
                                  .Push({std::string("s"), std::string("t"), 16384.0 + 5})
                                  .CloneSprite()
                                  .Push({std::string("t._name")})
                                  .GetVariable()
                                  .Trace()
                                  .Code());
  movie.ShowFrame();
  // t.onUnload = function () { trace("t unloaded"); }; removeMovieClip("t")
  ActionWriter remove;
  remove.Push({std::string("t")}).GetVariable().Push({std::string("onUnload")});
  remove.DefineFunction("", {}, ActionWriter().Trace("t unloaded")).SetMember();
  movie.Tag(SwfTag::DoAction, remove.Push({std::string("t")}).RemoveSprite().Stop().Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_NE(played.Child("t"), nullptr);
  EXPECT_EQ(played.Child("t")->depth, kScriptDepthOffset + 5);
  EXPECT_EQ(played.traces, Strings({"s0", "t", "s0"})) << "the copy's first frame runs after the script that made it";
  played.PlayTo(2);
  EXPECT_NE(played.Child("s"), nullptr);
  EXPECT_EQ(std::count(played.traces.begin(), played.traces.end(), "t unloaded"), 1) << "the clip hears it leave";
  // A clip with an unload handler stays below every depth until the next tick.
  ASSERT_NE(played.Child("t"), nullptr);
  EXPECT_EQ(played.Child("t")->depth, -(kScriptDepthOffset + 5) - 1);
  played.PlayTo(3);
  EXPECT_EQ(played.Child("t"), nullptr);
  EXPECT_EQ(std::count(played.traces.begin(), played.traces.end(), "t unloaded"), 1) << "told once";
}

TEST(Clips, OnEnterFrameRunsEveryTick) {
  MovieWriter movie = WithSprite();
  // s.onEnterFrame = function () { this._x = this._x + 10; }; stop();
  const ActionWriter body = ActionWriter()
                                .Push({std::string("this")})
                                .GetVariable()
                                .Push({std::string("_x"), std::string("this")})
                                .GetVariable()
                                .Push({std::string("_x")})
                                .GetMember()
                                .Push({10.0})
                                .Add2()
                                .SetMember();
  movie.Tag(SwfTag::DoAction, ActionWriter()
                                  .DefineFunction("", {}, body)
                                  .StoreRegister(1)
                                  .Pop()
                                  .Push({std::string("s")})
                                  .GetVariable()
                                  .Push({std::string("onEnterFrame"), Register{1}})
                                  .SetMember()
                                  .Stop()
                                  .Code());
  movie.ShowFrame();
  Played played(movie.Build());
  played.PlayTo(5);
  EXPECT_DOUBLE_EQ(played.Child("s")->matrix.tx, 4 * 10 * 20) << "four enterFrame events after the first tick";
}

TEST(Scripts, ForInVisitsEveryProperty) {
  // for (k in {a: 1, b: 2, c: 3}) trace(k);
  Played played(FramesMovie({ActionWriter()
                                 .Push({std::string("a"), 1.0, std::string("b"), 2.0, std::string("c"), 3.0, 3.0})
                                 .InitObject()
                                 .Enumerate2()
                                 .Label("loop")
                                 .StoreRegister(0)
                                 .Push({Null{}})
                                 .Equals2()
                                 .If("done")
                                 .Push({Register{0}})
                                 .Trace()
                                 .Jump("loop")
                                 .Label("done")
                                 .Stop()}));
  EXPECT_EQ(played.traces, Strings({"a", "b", "c"}));
}

TEST(Scripts, NumbersPrintAsThePlayerPrintsThem) {
  // trace(a / b) for pairs whose quotients need every formatting rule.
  ActionWriter frame;
  const std::vector<std::pair<double, double>> pairs = {{1, 3}, {1e21, 1}, {-1, 0}, {0, 0}, {1, 1e6}, {5, 2}};
  for (const auto& [a, b] : pairs) frame.Push({a, b}).Divide().Trace();
  frame.Push({test::Undefined{}}).Trace().Push({std::string("x"), test::Undefined{}}).Add2().Trace().Stop();
  Played v7(FramesMovie({frame}, 7));
  EXPECT_EQ(v7.traces,
            Strings({"0.333333333333333", "1e+21", "-Infinity", "NaN", "1e-6", "2.5", "undefined", "xundefined"}));
  Played v6(FramesMovie({frame}, 6));
  EXPECT_EQ(v6.traces.back(), "x") << "undefined is empty as a string before version 7";
}

// name = {}; name[method] = function () { trace(name); return result; }
void ObjectWithMethod(ActionWriter& w, const std::string& name, const std::string& method, test::PushItem result,
                      bool traced = true) {
  w.Push({name, 0.0}).InitObject().SetVariable();
  ActionWriter body;
  if (traced) body.Trace(name);
  body.Push({result}).Return();
  w.Push({name}).GetVariable().Push({method}).DefineFunction("", {}, body).SetMember();
}

TEST(Scripts, ConversionsAndComparisonsFollowThePlayer) {
  ActionWriter w;
  // _global has no prototype, so it converts to undefined: equal to null.
  w.Push({std::string("_global")}).GetVariable().Push({std::string("__proto__")}).GetMember().Trace();
  w.Push({std::string("_global")}).GetVariable().Push({test::Null{}}).Equals2().Trace();
  // An object whose toString gives no string is named by its kind.
  ObjectWithMethod(w, "o", "toString", 5.0, false);
  w.Push({std::string("o")}).GetVariable().Trace();
  // a - b converts b first, a * b converts a first; a < b with a valueOf giving an object is false.
  ObjectWithMethod(w, "a", "valueOf", 1.0);
  ObjectWithMethod(w, "b", "valueOf", 2.0);
  w.Push({std::string("a")}).GetVariable().Push({std::string("b")}).GetVariable().Subtract().Trace();
  w.Push({std::string("a")}).GetVariable().Push({std::string("b")}).GetVariable().Multiply().Trace();
  w.Push({0.0}).InitObject().Push({0.0}).InitObject().Less2().Trace();
  // A number against an object whose valueOf gives that number.
  w.Push({2.0, std::string("b")}).GetVariable().Equals2().Trace().Stop();
  Played v8(FramesMovie({w}, 8));
  EXPECT_EQ(v8.traces,
            Strings({"undefined", "true", "[type Object]", "b", "a", "-1", "a", "b", "2", "false", "b", "true"}));

  // Version 4 prints the results of comparisons as 1 and 0.
  Played v4(FramesMovie({ActionWriter()
                             .Push({1.0, 1.0})
                             .Equals()
                             .Trace()
                             .Push({1.0, 2.0})
                             .Less()
                             .Trace()
                             .Push({2.0, 1.0})
                             .Less()
                             .Trace()},
                        4));
  EXPECT_EQ(v4.traces, Strings({"1", "1", "0"}));
}

TEST(Scripts, PropertyFlagsHideFromSomeVersions) {
  // o = {p: "x"}; ASSetPropFlags(o, "p", 256); trace(o.p); trace(o.hasOwnProperty("p"));
  // o.p = "y"; trace(o.p)
  ActionWriter w;
  w.Push({std::string("o"), std::string("p"), std::string("x"), 1.0}).InitObject().SetVariable();
  w.Push({0.0, 256.0, std::string("p"), std::string("o")}).GetVariable();
  w.Push({4.0, std::string("ASSetPropFlags")}).CallFunction().Pop();
  TraceMember(w, "o", "p");
  CallOn(w, "o", "hasOwnProperty", {std::string("p")}).Trace();
  w.Push({std::string("o")}).GetVariable().Push({std::string("p"), std::string("y")}).SetMember();
  TraceMember(w, "o", "p").Stop();
  // Bit 8 hides from version 6 alone.
  for (const auto& [version, first] :
       std::vector<std::pair<std::uint8_t, const char*>>{{5, "x"}, {6, "undefined"}, {7, "x"}}) {
    Played played(FramesMovie({w}, version));
    EXPECT_EQ(played.traces, Strings({first, "true", "y"})) << "version " << int(version);
  }
}

TEST(Scripts, ErrorsEscapesAndThis) {
  ActionWriter first;
  // e = new Error(); trace(e); trace(e.name); trace(unescape("a%zzb%4"));
  first.Push({std::string("e"), 0.0, std::string("Error")}).NewObject().SetVariable();
  first.Push({std::string("e")}).GetVariable().Trace();
  TraceMember(first, "e", "name");
  first.Push({std::string("a%zzb%4"), 1.0, std::string("unescape")}).CallFunction().Trace();
  // throw new Error("Oh no"): the log names it, the frame stops, the movie goes on.
  first.Push({std::string("Oh no"), 1.0, std::string("Error")}).NewObject().Throw().Trace("unreached");
  ActionWriter second;
  second.Trace("next").Stop();
  Played played(FramesMovie({first, second}));
  played.PlayTo(2);
  EXPECT_EQ(played.traces, Strings({"Error", "Error", "azb", "Warning: Uncaught exception, Oh no", "next"}));

  // Version 5 names ignore case, "this" among them.
  Played v5(FramesMovie({ActionWriter().Push({std::string("THIS")}).GetVariable().Trace().Stop()}, 5));
  EXPECT_EQ(v5.traces, Strings({"_level0"}));
}

TEST(Scripts, BroadcastersCallEachListenerOnce) {
  ActionWriter w;
  // o = {}; AsBroadcaster.initialize(o); l = {ping: function (a) { trace("ping " + a); }}
  w.Push({std::string("o"), 0.0}).InitObject().SetVariable();
  w.Push({std::string("o")}).GetVariable().Push({1.0, std::string("AsBroadcaster")}).GetVariable();
  w.Push({std::string("initialize")}).CallMethod().Pop();
  ActionWriter ping;
  ping.Push({std::string("ping "), std::string("a")}).GetVariable().Add2().Trace();
  w.Push({std::string("l"), std::string("ping")})
      .DefineFunction("", {"a"}, ping)
      .Push({1.0})
      .InitObject()
      .SetVariable();
  for (int i = 0; i < 2; ++i) {
    w.Push({std::string("l")}).GetVariable().Push({1.0, std::string("o")}).GetVariable();
    w.Push({std::string("addListener")}).CallMethod().Pop();
  }
  CallOn(w, "o", "broadcastMessage", {std::string("ping"), 5.0}).Trace();
  for (int i = 0; i < 2; ++i) {
    w.Push({std::string("l")}).GetVariable().Push({1.0, std::string("o")}).GetVariable();
    w.Push({std::string("removeListener")}).CallMethod().Trace();
  }
  // Key shares the methods.
  w.Push({std::string("Key")}).GetVariable().Push({std::string("addListener")}).GetMember();
  w.Push({std::string("o")}).GetVariable().Push({std::string("addListener")}).GetMember().StrictEquals().Trace().Stop();
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"ping 5", "true", "true", "false", "true"}));
}

TEST(Scripts, WatchersSeeAndChangeWrites) {
  ActionWriter w;
  // o = {}; o.watch("v", function (n, old, nv) { trace(n + ":" + old + ">" + nv); return nv * 2; })
  w.Push({std::string("o"), 0.0}).InitObject().SetVariable();
  ActionWriter watcher;
  watcher.Push({std::string("n")}).GetVariable().Push({std::string(":")}).Add2();
  watcher.Push({std::string("old")}).GetVariable().Add2().Push({std::string(">")}).Add2();
  watcher.Push({std::string("nv")}).GetVariable().Add2().Trace();
  watcher.Push({std::string("nv")}).GetVariable().Push({2.0}).Multiply().Return();
  w.DefineFunction("", {"n", "old", "nv"}, watcher).Push({std::string("v"), 2.0, std::string("o")}).GetVariable();
  w.Push({std::string("watch")}).CallMethod().Trace();
  // o.v = 3; trace(o.v); trace(o.unwatch("v")); o.v = 1; trace(o.v)
  w.Push({std::string("o")}).GetVariable().Push({std::string("v"), 3.0}).SetMember();
  TraceMember(w, "o", "v");
  CallOn(w, "o", "unwatch", {std::string("v")}).Trace();
  w.Push({std::string("o")}).GetVariable().Push({std::string("v"), 1.0}).SetMember();
  TraceMember(w, "o", "v").Stop();
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"true", "v:undefined>3", "6", "true", "1"}));
}

TEST(Scripts, AccessorsThatReachThemselvesStopAfter65Calls) {
  ActionWriter w;
  // o = {}; n = 0; o.addProperty("k", function () { n++; return this.k; }, function (v) { n++; this.k = v; })
  w.Push({std::string("o"), 0.0}).InitObject().SetVariable();
  w.Push({std::string("n"), 0.0}).SetVariable();
  ActionWriter count;
  count.Push({std::string("n"), std::string("n")}).GetVariable().Increment().SetVariable();
  ActionWriter getter = count;
  getter.Push({std::string("this")}).GetVariable().Push({std::string("k")}).GetMember().Return();
  ActionWriter setter = count;
  setter.Push({std::string("this")}).GetVariable().Push({std::string("k"), std::string("v")}).GetVariable().SetMember();
  w.DefineFunction("", {"v"}, setter).DefineFunction("", {}, getter);
  w.Push({std::string("k"), 3.0, std::string("o")}).GetVariable().Push({std::string("addProperty")}).CallMethod().Pop();
  // trace(o.k); trace(n); n = 0; o.k = 1; trace(n); trace("end")
  TraceMember(w, "o", "k");
  w.Push({std::string("n")}).GetVariable().Trace();
  w.Push({std::string("n"), 0.0}).SetVariable();
  w.Push({std::string("o")}).GetVariable().Push({std::string("k"), 1.0}).SetMember();
  w.Push({std::string("n")}).GetVariable().Trace();
  w.Trace("end").Stop();
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"undefined", "65", "65", "end"}));
  EXPECT_TRUE(played.notes.empty());
}

TEST(Scripts, StringsCountUtf16Units) {
  // s = "añ😀b": four characters, five UTF-16 units.
  const std::string text =
      "a\xC3\xB1\xF0\x9F\x98\x80"
      "b";
  ActionWriter w;
  w.Push({std::string("s"), text}).SetVariable();
  TraceMember(w, "s", "length");
  CallOn(w, "s", "charAt", {1.0}).Trace();
  CallOn(w, "s", "charCodeAt", {1.0}).Trace();
  CallOn(w, "s", "indexOf", {std::string("b")}).Trace();
  CallOn(w, "s", "substr", {1.0, 3.0}).Trace();
  // The string actions count the same way: length and substring (from 1) of version 6.
  w.Push({std::string("s")}).GetVariable().StringLength().Trace();
  w.Push({std::string("s")}).GetVariable().Push({5.0, 1.0}).StringExtract().Trace().Stop();
  Played played(FramesMovie({w}, 6));
  EXPECT_EQ(played.traces,
            std::vector<std::string>({"5", "\xC3\xB1", "241", "4", "\xC3\xB1\xF0\x9F\x98\x80", "5", "b"}));
}

TEST(Scripts, BuiltInsTakeTheirArgumentsAsThePlayerDoes) {
  ActionWriter w;
  // Math.min(1) compares with a missing number; Math.max() has nothing to compare.
  CallOn(w, "Math", "min", {1.0}).Trace();
  CallOn(w, "Math", "max").Trace();
  // o = {}: it holds __proto__ itself; asked about nothing it holds nothing.
  w.Push({std::string("o"), 0.0}).InitObject().SetVariable();
  CallOn(w, "o", "hasOwnProperty", {std::string("__proto__")}).Trace();
  CallOn(w, "o", "hasOwnProperty").Trace().Stop();
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"NaN", "-Infinity", "true", "false"}));
}

// flash.geom's Matrix and Point do the player's arithmetic on whatever their members hold, and
// only movies of version 8 on see them.
TEST(Scripts, GeometryClassesOfVersion8) {
  ActionWriter w;
  // m = new Matrix(2, 3, 5, 7, 9, 11); m.invert(); trace(m)
  w.Push({std::string("m")});
  NewGeom(w, "Matrix", {2.0, 3.0, 5.0, 7.0, 9.0, 11.0}).SetVariable();
  CallOn(w, "m", "invert").Pop();
  w.Push({std::string("m")}).GetVariable().Trace();
  // trace(m.transformPoint(new Point(1, 1))) with m = new Matrix(2, 3, 5, 7, 11, 13)
  w.Push({std::string("m")});
  NewGeom(w, "Matrix", {2.0, 3.0, 5.0, 7.0, 11.0, 13.0}).SetVariable();
  NewGeom(w, "Point", {1.0, 1.0}).Push({1.0, std::string("m")}).GetVariable().Push({std::string("transformPoint")});
  w.CallMethod().Trace();
  // m.createGradientBox(200, 300); trace(m)
  CallOn(w, "m", "createGradientBox", {200.0, 300.0}).Pop();
  w.Push({std::string("m")}).GetVariable().Trace();
  // trace(Point.interpolate(new Point(-100, -200), new Point(100, 200), 2))
  w.Push({2.0});
  NewGeom(w, "Point", {100.0, 200.0});
  NewGeom(w, "Point", {-100.0, -200.0});
  w.Push({3.0, std::string("flash")})
      .GetVariable()
      .Push({std::string("geom")})
      .GetMember()
      .Push({std::string("Point")});
  w.GetMember().Push({std::string("interpolate")}).CallMethod().Trace();
  // trace(new Point(3, 4).length); trace(typeof flash)
  NewGeom(w, "Point", {3.0, 4.0}).Push({std::string("length")}).GetMember().Trace();
  w.Push({std::string("flash")}).GetVariable().TypeOf().Trace();

  Played eight(FramesMovie({w}, 8));
  EXPECT_EQ(eight.traces, Strings({"(a=-7, b=3, c=5, d=-2, tx=8, ty=-5)", "(x=18, y=23)",
                                   "(a=0.1220703125, b=0, c=0, d=0.18310546875, tx=100, ty=150)", "(x=-300, y=-600)",
                                   "5", "object"}));
  Played seven(FramesMovie({ActionWriter().Push({std::string("flash")}).GetVariable().TypeOf().Trace()}, 7));
  EXPECT_EQ(seven.traces, Strings({"undefined"}));
}

// Constructors of built-ins make objects of their first prototype, which must outlive a script
// that replaces it and the collection of everything unreachable that follows.
TEST(Scripts, BuiltInConstructorsKeepTheirPrototypesThroughACollection) {
  ActionWriter replace;
  for (const auto& [package, type] : {std::pair{"geom", "ColorTransform"}, std::pair{"filters", "BlurFilter"}}) {
    // flash.<package>.<type>.prototype = {}
    replace.Push({std::string("flash")}).GetVariable().Push({std::string(package)}).GetMember();
    replace.Push({std::string(type)}).GetMember().Push({std::string("prototype"), 0.0}).InitObject().SetMember();
  }
  // Enough garbage that the heap is collected at the end of the tick.
  replace.Push({std::string("i"), 0.0}).SetVariable().Label("loop");
  replace.Push({0.0}).InitObject().Pop();
  replace.Push({std::string("i"), std::string("i")}).GetVariable().Increment().SetVariable();
  replace.Push({std::string("i")}).GetVariable().Push({60000.0}).Less2().If("loop");

  ActionWriter use;
  use.Push({std::string("c")});
  NewGeom(use, "ColorTransform", {}).SetVariable();
  TraceMember(use, "c", "redMultiplier");
  use.Push({std::string("b")});
  test::NewFlash(use, "filters", "BlurFilter", {}).SetVariable();
  use.Push({std::string("b")}).GetVariable().Push({std::string("clone")}).GetMember().TypeOf().Trace();

  Played played(FramesMovie({replace, use}));
  played.PlayTo(2);
  EXPECT_EQ(played.traces, Strings({"1", "function"}));
}

TEST(Scripts, ClockAndRandomNumbersRepeatOnEveryRun) {
  const ActionWriter frame =
      ActionWriter().Push({0.0, std::string("getTimer")}).CallFunction().Trace().Push({1000.0}).RandomNumber().Trace();
  Played first(FramesMovie({frame, frame, frame}, 8, 10));
  first.PlayTo(3);
  Played second(FramesMovie({frame, frame, frame}, 8, 10));
  second.PlayTo(3);
  ASSERT_EQ(first.traces.size(), 6u);
  EXPECT_EQ(first.traces[0], "0");
  EXPECT_EQ(first.traces[2], "100");
  EXPECT_EQ(first.traces[4], "200");
  EXPECT_EQ(first.traces, second.traces);
}

struct LimitCase {
  const char* name;
  ActionWriter script;
  const char* note;
};

// A Try record without catch or finally whose block is the next `blockSize` bytes.
ActionWriter& TryBlock(ActionWriter& w, std::size_t blockSize) {
  const auto size = static_cast<std::uint8_t>(blockSize & 0xFF);
  const auto high = static_cast<std::uint8_t>(blockSize >> 8);
  return w.Record(SwfAction::Try, {0x00, size, high, 0, 0, 0, 0, 0});
}

TEST(Limits, AStoppedScriptNeverStopsTheMovie) {
  ActionWriter recursion;
  recursion.DefineFunction("r", {}, ActionWriter().Push({0.0, std::string("r")}).CallFunction().Return())
      .Push({0.0, std::string("r")})
      .CallFunction();
  // Each try block nests the interpreter once more, with no call in between; a block holding
  // just the next try record is enough.
  constexpr std::size_t kTryRecord = 11;
  ActionWriter nestedTries;
  for (int level = 0; level < 100000; ++level) TryBlock(nestedTries, kTryRecord);
  // with (_root) { with (_root) { ... } }, each block holding just the next level.
  ActionWriter nestedWiths;
  const ActionWriter root = ActionWriter().Push({std::string("_root")}).GetVariable();
  const std::size_t level = root.Code().size() - 1 + 5;
  for (int i = 0; i < 100000; ++i) {
    nestedWiths.Push({std::string("_root")}).GetVariable();
    nestedWiths.Record(SwfAction::With, {static_cast<std::uint8_t>(level), 0});
  }
  // function r() { try { r(); } }
  const ActionWriter call = ActionWriter().Push({0.0, std::string("r")}).CallFunction().Pop();
  ActionWriter tryingBody;
  TryBlock(tryingBody, call.Code().size() - 1);
  tryingBody.Push({0.0, std::string("r")}).CallFunction().Pop();
  ActionWriter tryingRecursion;
  tryingRecursion.DefineFunction("r", {}, tryingBody).Push({0.0, std::string("r")}).CallFunction().Pop();
  const std::vector<LimitCase> cases = {
      {"endless loop", ActionWriter().Label("l").Jump("l"), "actions in one frame"},
      {"endless recursion", recursion, "256 calls"},
      {"try blocks nested without end", nestedTries, "nested too deeply"},
      {"with blocks nested without end", nestedWiths, "nested too deeply"},
      {"recursion inside try blocks", tryingRecursion, "256 calls"},
      // call(1) in frame 1's own script: frame scripts calling each other without end.
      {"frame script calling itself", ActionWriter().Push({1.0}).Call(), "256 calls"},
      // s = "x"; while (true) s = s + s;
      {"huge string",
       ActionWriter()
           .Push({std::string("s"), std::string("x")})
           .SetVariable()
           .Label("l")
           .Push({std::string("s"), std::string("s")})
           .GetVariable()
           .Push({std::string("s")})
           .GetVariable()
           .Add2()
           .SetVariable()
           .Jump("l"),
       "string"},
  };
  ScriptLimits limits;
  limits.actionsPerTick = 200000;
  limits.stringBytes = 1 << 20;
  for (const LimitCase& limit : cases) {
    Played played(FramesMovie({ActionWriter(limit.script).Trace("not reached"), ActionWriter().Trace("1"),
                               ActionWriter().Trace("2")}),
                  limits);
    played.PlayTo(3);
    EXPECT_EQ(played.traces, Strings({"1", "2"})) << limit.name;
    EXPECT_EQ(played.Stage().CurrentFrame(), 2) << limit.name;
    ASSERT_EQ(played.notes.size(), 1u) << limit.name;
    EXPECT_TRUE(played.Noted(limit.note)) << limit.name << ": " << played.notes[0];
    played.PlayTo(6);
    EXPECT_EQ(played.notes.size(), 1u) << limit.name << ": the log says it once";
  }
}

// A damaged count of arguments or items takes what the stack holds instead of making up
// thousands of undefined values on every action.
TEST(Limits, CountsPastTheStackTakeWhatItHolds) {
  ActionWriter w;
  w.DefineFunction(
      "f", {},
      ActionWriter().Push({std::string("arguments")}).GetVariable().Push({std::string("length")}).GetMember().Trace());
  w.Push({7.0, 60000.0, std::string("f")}).CallFunction().Pop();
  w.Push({1.0, 2.0, 40000.0}).InitArray().Push({std::string("length")}).GetMember().Trace();
  w.Push({std::string("k"), 1.0, 50000.0}).InitObject().Push({std::string("k")}).GetMember().Trace();
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"1", "2", "1"}));
}

TEST(Safety, LinksAndLoadsOpenNothing) {
  // getURL("file:///etc/passwd"); loadVariables("/etc/passwd", this); loadMovie("http://example.com/a.swf", _root)
  Played played(FramesMovie({ActionWriter()
                                 .GetUrl("file:///etc/passwd", "")
                                 .Push({std::string("/etc/passwd"), std::string("")})
                                 .GetUrl2(get_url2_flags::kLoadTarget | get_url2_flags::kLoadVariables)
                                 .Push({std::string("http://example.com/a.swf"), std::string("_root")})
                                 .GetUrl2(get_url2_flags::kLoadTarget)
                                 .Push({std::string("/etc/passwd"), std::string("0"), 0.0, std::string("_level0")})
                                 .Push({2.0, std::string("loadVariablesNum")})
                                 .CallFunction()
                                 .Trace("after"),
                             ActionWriter().Trace("1")}));
  played.PlayTo(2);
  EXPECT_EQ(played.traces, Strings({"after", "1"}));
  EXPECT_TRUE(played.Noted("nothing was opened"));
  std::size_t properties = 0;
  avm1::ScriptObjectOf(played.Stage().RootClip())->ForEachOwn([&](avm1::Property&) { ++properties; });
  EXPECT_EQ(properties, 0u) << "no variables were loaded into the timeline";
}

// FSCommands (fscommand("quit") and the like) are for the player that shows the movie: they are
// said to be ignored, once each, and never taken for a file to load, whatever their target.
TEST(Safety, HostCommandsAreIgnoredAndNeverLoaded) {
  const std::string quit = "The movie sent its player the command \"quit\"; it was ignored.";
  struct Case {
    const char* name;
    ActionWriter script;
    std::vector<std::string> notes;
  };
  const std::vector<Case> cases = {
      {"fscommand(\"quit\") twice",
       ActionWriter().GetUrl("FSCommand:quit", "").GetUrl("FSCommand:quit", "").Trace("after"),
       {quit}},
      {"a level as the target",
       ActionWriter().GetUrl("fscommand:QUIT", "_level0").Trace("after"),
       {"The movie sent its player the command \"QUIT\"; it was ignored."}},
      {"loadMovie's form",
       ActionWriter()
           .Push({std::string("FSCommand:quit"), std::string("_root")})
           .GetUrl2(get_url2_flags::kLoadTarget)
           .Trace("after"),
       {quit}},
      {"a clip's getURL",
       ActionWriter()
           .Push({std::string("true"), std::string("FSCommand:fullscreen"), 2.0, std::string("_root")})
           .GetVariable()
           .Push({std::string("getURL")})
           .CallMethod()
           .Pop()
           .Trace("after"),
       {"The movie sent its player the command \"fullscreen\"; it was ignored."}},
      {"a web address is still no host command",
       ActionWriter().GetUrl("fscommand.html", "").Trace("after"),
       {"The movie asked to open a web address or load a file; nothing was opened."}},
  };
  for (const Case& c : cases) {
    Played played(FramesMovie({c.script, ActionWriter().Trace("1")}));
    played.PlayTo(2);
    EXPECT_EQ(played.traces, Strings({"after", "1"})) << c.name << ": the movie plays on, its root in place";
    EXPECT_EQ(played.notes, c.notes) << c.name;
  }
}

TEST(Frames, FrameNIsThePictureAfterNPlusOneTicks) {
  Played played(FramesMovie({ActionWriter().Trace("0"), ActionWriter().Trace("1").Stop(), ActionWriter()}));
  played.Stage().GotoFrame(2);
  EXPECT_EQ(played.Stage().Tick(), 2);
  EXPECT_EQ(played.Stage().CurrentFrame(), 1) << "the movie stopped at its second frame";
  EXPECT_EQ(played.traces, Strings({"0", "1"}));
}

}  // namespace
}  // namespace vela

namespace vela {
namespace {

TEST(PlayerObjects, ColorSetsAndReadsTheClipsColourTransform) {
  MovieWriter movie = WithSprite();
  ActionWriter w;
  // c = new Color("s"); c.setRGB(0x336699); trace(c.getRGB()); t = c.getTransform();
  // trace(t.ra); trace(t.rb); trace(t.aa)
  w.Push({std::string("c"), std::string("s"), 1.0, std::string("Color")}).NewObject().SetVariable();
  CallOn(w, "c", "setRGB", {double(0x336699)}).Pop();
  CallOn(w, "c", "getRGB").Trace();
  TraceMember(w, "c", "target");
  w.Push({std::string("t")});
  CallOn(w, "c", "getTransform").SetVariable();
  for (const char* member : {"ra", "rb", "aa"}) TraceMember(w, "t", member);
  // A Color made for the clip object itself: setTransform({ra: 50, ab: -10, ga: 12800,
  // rb: 65546, gb: -25}) changes only those, and values past 16 bits wrap round (12800 % is
  // 32768 256ths); getRGB joins the offsets bit by bit, signs and all.
  w.Push({std::string("d"), std::string("s")})
      .GetVariable()
      .Push({1.0, std::string("Color")})
      .NewObject()
      .SetVariable();
  w.Push({std::string("ra"), 50.0, std::string("ab"), -10.0, std::string("ga"), 12800.0, std::string("rb"), 65546.0,
          std::string("gb"), -25.0, 5.0});
  w.InitObject().Push({1.0, std::string("d")}).GetVariable();
  w.Push({std::string("setTransform")}).CallMethod().Pop();
  CallOn(w, "d", "getRGB").Trace();
  // A Color of a clip that does not exist does nothing.
  w.Push({std::string("e"), std::string("nowhere"), 1.0, std::string("Color")}).NewObject().SetVariable();
  CallOn(w, "e", "setRGB", {255.0}).Pop();
  CallOn(w, "e", "getRGB").Trace().Stop();
  movie.Tag(SwfTag::DoAction, w.Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_EQ(played.traces, Strings({"s0", "3368601", "s", "0", "51", "100", "-6247", "undefined"}));
  const ColorTransform& cx = played.Child("s")->colourTransform;
  EXPECT_DOUBLE_EQ(cx.mult[0], 0.5);
  EXPECT_DOUBLE_EQ(cx.mult[1], -128);
  EXPECT_DOUBLE_EQ(cx.add[0], 10);
  EXPECT_DOUBLE_EQ(cx.add[1], -25);
  EXPECT_DOUBLE_EQ(cx.add[2], 0x99);
  EXPECT_DOUBLE_EQ(cx.mult[3], 1);
  EXPECT_DOUBLE_EQ(cx.add[3], -10);
}

// createTextField takes whole pixels, 0 for what is not a number, and a negative size reaching
// left or up (a field's _x is where its box starts); _y set by a script drops what is finer than a
// twip.
TEST(PlayerObjects, CreateTextFieldTakesItsBoxAsThePlayerDoes) {
  ActionWriter w;
  CallOn(w, "_root", "createTextField", {std::string("n"), 2.0, -2.9, std::string("x"), -2.0, 3.94}).Pop();
  for (const char* member : {"_x", "_y", "_width", "_height"}) TraceMember(w, "n", member);
  w.Push({std::string("n")}).GetVariable().Push({std::string("_y"), 3.94}).SetMember();
  TraceMember(w, "n", "_y");
  w.Stop();
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"-4", "0", "2", "3", "3.9"}));
}

// A TextFormat given to a whole field sets the format of all of its text, and getTextFormat gives
// it back; one given to part of the text sets the font, size, colour and style of those
// characters and their paragraph members. Text set again takes the format for
// new text, which neither changed.
TEST(PlayerObjects, TextFormatsSetTheFieldsFormat) {
  ActionWriter w;
  CallOn(w, "_root", "createTextField", {std::string("f"), 1.0, 0.0, 0.0, 200.0, 100.0}).Pop();
  w.Push({std::string("f")}).GetVariable().Push({std::string("text"), std::string("Hi!")}).SetMember();
  // fmt = new TextFormat("_sans", 40, 0xFF0000, true); fmt.leading = 5
  w.Push({std::string("fmt"), true, double(0xFF0000), 40.0, std::string("_sans"), 4.0, std::string("TextFormat")});
  w.NewObject().SetVariable();
  w.Push({std::string("fmt")}).GetVariable().Push({std::string("leading"), 5.0}).SetMember();
  CallOn(w, "f", "setTextFormat", {std::string("ignored")}).Pop();  // not a format: nothing
  w.Push({std::string("fmt")}).GetVariable().Push({1.0, std::string("f")}).GetVariable();
  w.Push({std::string("setTextFormat")}).CallMethod().Pop();
  w.Push({std::string("g")});
  CallOn(w, "f", "getTextFormat").SetVariable();
  for (const char* member : {"font", "size", "color", "bold", "italic", "leading"}) TraceMember(w, "g", member);
  // part = new TextFormat("_serif", 20, 0x0000FF); part.align = "right"; f.setTextFormat(1, 2, part)
  w.Push({std::string("part"), double(0x0000FF), 20.0, std::string("_serif"), 3.0, std::string("TextFormat")});
  w.NewObject().SetVariable();
  w.Push({std::string("part")}).GetVariable().Push({std::string("align"), std::string("right")}).SetMember();
  w.Push({std::string("part")}).GetVariable().Push({2.0, 1.0, 3.0, std::string("f")}).GetVariable();
  w.Push({std::string("setTextFormat")}).CallMethod().Pop();
  ActionWriter again;
  again.Push({std::string("f")}).GetVariable().Push({std::string("text"), std::string("New")}).SetMember().Stop();
  Played played(FramesMovie({w, again}));
  EXPECT_EQ(played.traces, Strings({"_sans", "40", "16711680", "true", "false", "5"}));
  const std::vector<FormatRun>& runs = played.Child("f")->textField->Formatted().Runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].length, 1u);
  EXPECT_EQ(runs[0].format.face, "_sans");
  EXPECT_DOUBLE_EQ(runs[0].format.size, 40);
  EXPECT_TRUE(runs[0].format.bold);
  EXPECT_EQ(runs[0].format.colour.r, 255);
  EXPECT_DOUBLE_EQ(runs[0].format.leading, 5);
  EXPECT_EQ(runs[1].length, 1u);
  EXPECT_EQ(runs[1].format.face, "_serif");
  EXPECT_DOUBLE_EQ(runs[1].format.size, 20);
  EXPECT_TRUE(runs[1].format.bold);
  EXPECT_EQ(runs[1].format.colour.b, 255);
  EXPECT_EQ(runs[1].format.colour.r, 0);
  EXPECT_EQ(runs[1].format.align, TextAlign::Right);
  EXPECT_EQ(runs[2].length, 1u);
  EXPECT_EQ(runs[2].format.colour.r, 255);
  played.PlayTo(2);
  const std::vector<FormatRun>& renewed = played.Child("f")->textField->Formatted().Runs();
  ASSERT_EQ(renewed.size(), 1u);
  EXPECT_EQ(renewed[0].format.face, "Times New Roman");
  EXPECT_FALSE(renewed[0].format.bold);
}

// Margins, indent and leading are whole pixels, rounded half to even as the player rounds them.
TEST(PlayerObjects, ParagraphFormatsAreWholePixels) {
  ActionWriter w;
  CallOn(w, "_root", "createTextField", {std::string("f"), 1.0, 0.0, 0.0, 200.0, 100.0}).Pop();
  for (const auto& [member, value] : std::vector<std::pair<std::string, double>>{
           {"indent", 0.5}, {"indent", 1.5}, {"indent", 0.6}, {"indent", -10}, {"leftMargin", 2.5}, {"leading", 3.4}}) {
    // fmt = new TextFormat(); fmt[member] = value; f.setNewTextFormat(fmt); trace(f.getNewTextFormat()[member])
    w.Push({std::string("fmt"), 0.0, std::string("TextFormat")}).NewObject().SetVariable();
    w.Push({std::string("fmt")}).GetVariable().Push({member, value}).SetMember();
    w.Push({std::string("fmt")}).GetVariable().Push({1.0, std::string("f")}).GetVariable();
    w.Push({std::string("setNewTextFormat")}).CallMethod().Pop();
    w.Push({std::string("g")});
    CallOn(w, "f", "getNewTextFormat").SetVariable();
    TraceMember(w, "g", member.c_str());
  }
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"0", "2", "1", "-10", "2", "3"}));
}

TEST(PlayerObjects, TextFieldsTakeColoursBorderAndBackground) {
  ActionWriter w;
  // _root.createTextField("t", 1, 0, 0, 100, 20); t.text = "hi"; t.textColor = 0xFF0000;
  // t.border = true; t.backgroundColor = 0x00FF00
  CallOn(w, "_root", "createTextField", {std::string("t"), 1.0, 0.0, 0.0, 100.0, 20.0}).Pop();
  w.Push({std::string("t")}).GetVariable().Push({std::string("text"), std::string("hi")}).SetMember();
  TraceMember(w, "t", "textColor");
  w.Push({std::string("t")}).GetVariable().Push({std::string("textColor"), double(0xFF0000)}).SetMember();
  w.Push({std::string("t")}).GetVariable().Push({std::string("border"), true}).SetMember();
  w.Push({std::string("t")}).GetVariable().Push({std::string("backgroundColor"), double(0x00FF00)}).SetMember();
  for (const char* member : {"textColor", "border", "background", "backgroundColor"}) TraceMember(w, "t", member);
  w.Stop();
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"0", "16711680", "true", "false", "65280"}));
  const DisplayObject* field = played.Child("t");
  ASSERT_NE(field, nullptr);
  const std::vector<FormatRun>& runs = field->textField->Formatted().Runs();
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().format.colour.r, 255);
  EXPECT_EQ(runs.front().format.colour.g, 0);
  EXPECT_TRUE(field->textField->Border());
}

TEST(PlayerObjects, StageKeyAndSystemReportAFixedWorld) {
  ActionWriter w;
  TraceMember(w, "Stage", "width");
  TraceMember(w, "Stage", "height");
  // Stage.width = 5 is ignored; Stage.scaleMode = "noScale" is kept.
  w.Push({std::string("Stage")}).GetVariable().Push({std::string("width"), 5.0}).SetMember();
  w.Push({std::string("Stage")}).GetVariable().Push({std::string("scaleMode"), std::string("noScale")}).SetMember();
  TraceMember(w, "Stage", "width");
  TraceMember(w, "Stage", "scaleMode");
  TraceMember(w, "Stage", "align");
  // Key.isDown(Key.LEFT); Key.getCode()
  w.Push({std::string("Key")})
      .GetVariable()
      .Push({std::string("LEFT")})
      .GetMember()
      .Push({1.0, std::string("Key")})
      .GetVariable();
  w.Push({std::string("isDown")}).CallMethod().Trace();
  CallOn(w, "Key", "getCode").Trace();
  TraceMember(w, "Key", "LEFT");
  // System.capabilities.os, before and after a script writes it.
  w.Push({std::string("caps"), std::string("System")})
      .GetVariable()
      .Push({std::string("capabilities")})
      .GetMember()
      .SetVariable();
  TraceMember(w, "caps", "os");
  w.Push({std::string("caps")}).GetVariable().Push({std::string("os"), std::string("Windows")}).SetMember();
  TraceMember(w, "caps", "os");
  TraceMember(w, "caps", "version");
  w.Stop();
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces,
            Strings({"200", "150", "200", "noScale", "", "false", "0", "37", "Linux", "Linux", "LNX 8,0,24,0"}));
}

TEST(Clips, UnnamedSpritesAreNumberedAndFoundByDepth) {
  // A shape at depth 1 and an unnamed sprite at depth 2: only the sprite takes a number.
  MovieWriter movie(4000, 3000, 10, 8);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 200, 200, test::kRed));
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(2, 1, {{SwfTag::ShowFrame, Bytes()}}));
  movie.Tag(SwfTag::PlaceObject2, MovieWriter::PlaceBody(test::PlaceSpec(1).Character(1)));
  movie.Tag(SwfTag::PlaceObject2, MovieWriter::PlaceBody(test::PlaceSpec(2).Character(2)));
  ActionWriter w;
  TraceMember(w, "_root", "_name");
  CallOn(w, "_root", "getInstanceAtDepth", {2.0 - 16384}).Trace();
  CallOn(w, "_root", "getInstanceAtDepth", {7.0}).Trace();
  CallOn(w, "_root", "getSWFVersion").Trace().Stop();
  movie.Tag(SwfTag::DoAction, w.Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_EQ(played.traces, Strings({"", "_level0.instance1", "undefined", "8"}));
}

TEST(Clips, AttachMovieFindsLinkageNamesInAnyCaseAtValidDepths) {
  // Sprite 2 exported as "Clip"; attachMovie("cLiP", ...) finds it, past the last depth it fails.
  MovieWriter movie(4000, 3000, 10, 8);
  movie.Tag(SwfTag::DefineSprite, MovieWriter::SpriteBody(2, 1, {{SwfTag::ShowFrame, Bytes()}}));
  movie.Tag(SwfTag::ExportAssets, test::ExportAssetsBody(2, "Clip"));
  ActionWriter w;
  CallOn(w, "_root", "attachMovie", {std::string("cLiP"), std::string("a"), 2130690044.0}).Trace();
  CallOn(w, "_root", "attachMovie", {std::string("Clip"), std::string("b"), 2130690045.0}).Trace().Stop();
  movie.Tag(SwfTag::DoAction, w.Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_EQ(played.traces, Strings({"_level0.a", "undefined"}));
}

// Sprite 2, exported as "S", traces "in <name>" in its first frame; the init actions of its
// DoInitAction tag make it the symbol of class C:
// function C() { trace("made " + this._name + " " + this.n); }
// C.prototype.hello = function () { trace("hello"); }; Object.registerClass("S", C)
void DefineClassSymbol(MovieWriter& movie) {
  const ActionWriter inSprite = ActionWriter()
                                    .Push({std::string("in "), std::string("this")})
                                    .GetVariable()
                                    .Push({std::string("_name")})
                                    .GetMember();
  movie.Tag(
      SwfTag::DefineSprite,
      MovieWriter::SpriteBody(
          2, 1, {{SwfTag::DoAction, ActionWriter(inSprite).Add2().Trace().Code()}, {SwfTag::ShowFrame, Bytes()}}));
  movie.Tag(SwfTag::ExportAssets, test::ExportAssetsBody(2, "S"));
}

Bytes ClassInitActions() {
  ActionWriter made = ActionWriter().Push({std::string("made "), std::string("this")}).GetVariable();
  made.Push({std::string("_name")}).GetMember().Add2().Push({std::string(" ")}).Add2();
  made.Push({std::string("this")}).GetVariable().Push({std::string("n")}).GetMember().Add2().Trace();
  ActionWriter init;
  init.DefineFunction("C", {}, made);
  init.Push({std::string("C")}).GetVariable().Push({std::string("prototype")}).GetMember().Push({std::string("hello")});
  init.DefineFunction("", {}, ActionWriter().Trace("hello")).SetMember();
  init.Push({std::string("C")}).GetVariable().Push({std::string("S"), 2.0, std::string("Object")}).GetVariable();
  init.Push({std::string("registerClass")}).CallMethod().Trace();
  Bytes initAction = {2, 0};
  const Bytes initCode = init.Code();
  initAction.insert(initAction.end(), initCode.begin(), initCode.end());
  return initAction;
}

// Object.registerClass: clips of the symbol become objects of the class. The constructor runs
// inside attachMovie, after the initial members are set, and before a placed clip's first frame
// script; the class's methods are the clip's.
TEST(Clips, RegisteredClassesMakeAndConstructTheSymbolsClips) {
  MovieWriter movie(4000, 3000, 10, 8);
  DefineClassSymbol(movie);
  movie.Tag(SwfTag::DoInitAction, ClassInitActions());
  // attachMovie("S", "a", 5, {n: 1}); a.hello()
  ActionWriter w;
  w.Push({std::string("n"), 1.0, 1.0}).InitObject();
  w.Push({5.0, std::string("a"), std::string("S"), 4.0, std::string("_root")}).GetVariable();
  w.Push({std::string("attachMovie")}).CallMethod().Pop();
  CallOn(w, "a", "hello").Pop();
  movie.Tag(SwfTag::DoAction, w.Code());
  movie.ShowFrame();
  // Frame 2 places sprite 2 as "p".
  movie.Tag(SwfTag::PlaceObject2, test::NamedPlace(1, 2, "p"));
  movie.Tag(SwfTag::DoAction, ActionWriter().Stop().Code());
  movie.ShowFrame();
  Played played(movie.Build());
  played.PlayTo(2);
  EXPECT_EQ(played.traces, Strings({"true", "made a 1", "hello", "in a", "made p undefined", "in p"}));
}

// Components place their symbol before the init actions that define its class, in the same
// frame: the init actions still run first, so the placed clip is made of the class.
TEST(Clips, InitActionsComeBeforeTheObjectsTheirFramePlaces) {
  MovieWriter movie(4000, 3000, 10, 8);
  DefineClassSymbol(movie);
  movie.Tag(SwfTag::PlaceObject2, test::NamedPlace(1, 2, "p"));
  movie.Tag(SwfTag::DoInitAction, ClassInitActions());
  ActionWriter w;
  CallOn(w, "p", "hello").Pop();
  movie.Tag(SwfTag::DoAction, w.Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_EQ(played.traces, Strings({"true", "made p undefined", "in p", "hello"}));
}

// Static text measures by the bounds its tag gives: a clip that holds only a title has the
// title's size, and a point on it hits it. Text whose tag gives bounds of no area adds nothing.
TEST(Clips, StaticTextCountsInTheBoundsOfItsClip) {
  MovieWriter movie(8000, 3000, 10, 8);
  test::ShapeWriter square(1);
  square.Styles(-1, 1, -1);
  square.Rectangle(0, -1024, 1024, 0);
  movie.Tag(SwfTag::DefineFont2, test::FontBody(1, {square}));
  // 100 x 20 pixels of text at x = 50 px in sprite 4, placed as "t"; text 3 at the sprite's
  // origin gives no bounds.
  movie.Tag(SwfTag::DefineText2,
            test::TextBody(2, 1, test::kRed, 0, 400, 400, {{0, 500}, {0, 500}}, {0, 0, 2000, 400}));
  movie.Tag(SwfTag::DefineText2, test::TextBody(3, 1, test::kRed, 0, 400, 400, {{0, 500}}));
  movie.Tag(SwfTag::DefineSprite,
            MovieWriter::SpriteBody(4, 1,
                                    {{SwfTag::PlaceObject2, MovieWriter::PlaceBody(test::PlaceSpec(1).Character(2).At(
                                                                SwfMatrix::Translation(1000, 0)))},
                                     {SwfTag::PlaceObject2, MovieWriter::PlaceBody(test::PlaceSpec(2).Character(3))},
                                     {SwfTag::ShowFrame, Bytes()}}));
  movie.Tag(SwfTag::PlaceObject2, test::NamedPlace(1, 4, "t"));
  ActionWriter w;
  TraceMember(w, "t", "_width");
  TraceMember(w, "t", "_height");
  CallOn(w, "t", "hitTest", {140.0, 10.0, true}).Trace();
  CallOn(w, "t", "hitTest", {160.0, 10.0, true}).Trace().Stop();
  movie.Tag(SwfTag::DoAction, w.Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_EQ(played.traces, Strings({"100", "20", "true", "false"}));
}

TEST(Clips, HitTestByBoundsAndByShape) {
  // Sprite 3: two 10-pixel squares 40 pixels apart, placed as "s" at x = 100 px, as "u" where
  // it overlaps s, and as "v" clear of it.
  MovieWriter movie(8000, 3000, 10, 8);
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(1, 0, 0, 200, 200, test::kRed));
  movie.Tag(SwfTag::DefineShape3, test::RectangleShape(4, 1000, 0, 1200, 200, test::kRed));
  movie.Tag(SwfTag::DefineSprite,
            MovieWriter::SpriteBody(3, 1,
                                    {{SwfTag::PlaceObject2, MovieWriter::PlaceBody(test::PlaceSpec(1).Character(1))},
                                     {SwfTag::PlaceObject2, MovieWriter::PlaceBody(test::PlaceSpec(2).Character(4))},
                                     {SwfTag::ShowFrame, Bytes()}}));
  movie.Tag(SwfTag::PlaceObject2, test::NamedPlace(1, 3, "s", 2000, 0));
  movie.Tag(SwfTag::PlaceObject2, test::NamedPlace(2, 3, "u", 3100, 100));
  movie.Tag(SwfTag::PlaceObject2, test::NamedPlace(3, 3, "v", 4000, 0));
  ActionWriter w;
  // Points in stage pixels: on the first square, in the gap, on the second square, left of both.
  for (const double x : {105.0, 130.0, 155.0, 90.0}) {
    CallOn(w, "s", "hitTest", {x, 5.0}).Trace();
    CallOn(w, "s", "hitTest", {x, 5.0, true}).Trace();
  }
  w.Push({std::string("u")})
      .GetVariable()
      .Push({1.0, std::string("s")})
      .GetVariable()
      .Push({std::string("hitTest")})
      .CallMethod()
      .Trace();
  // Paths name the other clip from s: "../u" is its sibling u, "u" a child it does not have.
  for (const char* path : {"../v", "../u", "u", ""}) CallOn(w, "s", "hitTest", {std::string(path)}).Trace();
  w.Stop();
  movie.Tag(SwfTag::DoAction, w.Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_EQ(played.traces, Strings({"true", "true", "true", "false", "true", "true", "false", "false", "true", "false",
                                    "true", "false", "false"}));
}

}  // namespace
}  // namespace vela
