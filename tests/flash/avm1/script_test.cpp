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
using test::MovieWriter;
using test::NewGeom;
using test::Null;
using test::Played;
using test::Register;
using test::TraceMember;

std::vector<std::string> Strings(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

// A movie whose frames run the given scripts.
Bytes FramesMovie(const std::vector<ActionWriter>& frames, std::uint8_t version = 8, double rate = 10) {
  MovieWriter movie(4000, 3000, rate, version);
  for (const ActionWriter& frame : frames) {
    movie.Tag(SwfTag::DoAction, frame.Code());
    movie.ShowFrame();
  }
  return movie.Build();
}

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
  Played stopped(
      FramesMovie({ActionWriter().Trace("0"), ActionWriter().Trace("1").Op(0x07), ActionWriter().Trace("2")}));
  stopped.PlayTo(6);
  EXPECT_EQ(stopped.traces, Strings({"0", "1"}));
  EXPECT_EQ(stopped.Stage().CurrentFrame(), 1);

  // gotoAndPlay(3) in the first frame: the third frame's script runs in the same tick.
  Played jumping(FramesMovie({ActionWriter().Trace("0").GotoFrame(2).Op(0x06), ActionWriter().Trace("1"),
                              ActionWriter().Trace("2"), ActionWriter().Trace("3")}));
  jumping.PlayTo(4);
  EXPECT_EQ(jumping.traces, Strings({"0", "2", "3", "0", "2", "3"}));
}

TEST(Timeline, CounterInAVariableStopsTheMovie) {
  // n = n + 1 (undefined counts as 0 before version 7); the second frame stops once n is 3.
  const ActionWriter count = ActionWriter()
                                 .Push({std::string("n"), std::string("n")})
                                 .Op(0x1C)
                                 .Op(0x50)
                                 .Op(0x1D)
                                 .Push({std::string("n")})
                                 .Op(0x1C)
                                 .Op(0x26);
  const ActionWriter check =
      ActionWriter().Push({std::string("n")}).Op(0x1C).Push({3.0}).Op(0x48).If("go").Op(0x07).Label("go");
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

TEST(Timeline, LockRootMakesAClipTheRootOfTheScriptsBelowIt) {
  MovieWriter movie = WithSprite();
  const auto traceRootTarget = [](ActionWriter& w) {
    w.Push({std::string("_root")}).Op(0x1C).Push({std::string("_target")}).Op(0x4E).Op(0x26);
  };
  ActionWriter w;
  w.Push({std::string("s")}).Op(0x1C).Push({std::string("_lockroot"), true}).Op(0x4F);
  w.SetTarget("s");
  traceRootTarget(w);
  w.SetTarget("");
  traceRootTarget(w);
  // A string sets it by what it says as a boolean: "" is false.
  w.Push({std::string("s")}).Op(0x1C).Push({std::string("_lockroot"), std::string("")}).Op(0x4F);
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
  movie.Tag(SwfTag::DoAction, ActionWriter().Trace("root").Op(0x07).Code());
  movie.Tag(SwfTag::PlaceObject2, test::NamedPlace(1, 2, "s"));
  movie.ShowFrame();
  Played first(movie.Build());
  EXPECT_EQ(first.traces, Strings({"root", "s0"}));

  MovieWriter after = WithSprite();
  after.Tag(SwfTag::DoAction, ActionWriter().Trace("root").Op(0x07).Code());
  after.ShowFrame();
  Played second(after.Build());
  EXPECT_EQ(second.traces, Strings({"s0", "root"}));
}

TEST(Timeline, FrameLabelsAreGoneTo) {
  MovieWriter movie(4000, 3000, 10, 8);
  movie.Tag(SwfTag::DoAction, ActionWriter().GotoLabel("END").Op(0x07).Code());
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
                                  .Op(0x23)
                                  .Push({std::string("s"), 0.0})
                                  .Op(0x22)
                                  .Op(0x26)
                                  .Push({std::string("s")})
                                  .Op(0x1C)
                                  .Push({std::string("_xscale")})
                                  .Op(0x4E)
                                  .Op(0x26)
                                  .Op(0x07)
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
    w.Push({std::string("s")}).Op(0x1C).Push({std::string(property), value}).Op(0x4F);
  };
  auto trace = [&w](const char* property) {
    w.Push({std::string("s")}).Op(0x1C).Push({std::string(property)}).Op(0x4E).Op(0x26);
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
  movie.Tag(SwfTag::DoAction, w.Op(0x07).Code());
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
    w.Push({delay, std::string(function)}).Op(0x1C).Push({2.0, std::string(timer)}).Op(0x3D);
  };
  start("setTimeout", "once", 150);
  w.Op(0x17);
  start("setInterval", "again", 150);
  w.Op(0x17);
  w.Push({std::string("id")});
  start("setTimeout", "never", 100);
  w.Op(0x1D);
  w.Push({std::string("id")}).Op(0x1C).Push({1.0, std::string("clearTimeout")}).Op(0x3D).Op(0x17);
  movie.Tag(SwfTag::DoAction, w.Op(0x07).Code());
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
                                  .Op(0x24)
                                  .Push({std::string("t._name")})
                                  .Op(0x1C)
                                  .Op(0x26)
                                  .Code());
  movie.ShowFrame();
  // t.onUnload = function () { trace("t unloaded"); }; removeMovieClip("t")
  ActionWriter remove;
  remove.Push({std::string("t")}).Op(0x1C).Push({std::string("onUnload")});
  remove.DefineFunction("", {}, ActionWriter().Trace("t unloaded")).Op(0x4F);
  movie.Tag(SwfTag::DoAction, remove.Push({std::string("t")}).Op(0x25).Op(0x07).Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_NE(played.Child("t"), nullptr);
  EXPECT_EQ(played.Child("t")->depth, kScriptDepthOffset + 5);
  EXPECT_EQ(played.traces, Strings({"s0", "t", "s0"})) << "the copy's first frame runs after the script that made it";
  played.PlayTo(2);
  EXPECT_EQ(played.Child("t"), nullptr);
  EXPECT_NE(played.Child("s"), nullptr);
  EXPECT_EQ(std::count(played.traces.begin(), played.traces.end(), "t unloaded"), 1) << "the clip hears it leave";
}

TEST(Clips, OnEnterFrameRunsEveryTick) {
  MovieWriter movie = WithSprite();
  // s.onEnterFrame = function () { this._x = this._x + 10; }; stop();
  const ActionWriter body = ActionWriter()
                                .Push({std::string("this")})
                                .Op(0x1C)
                                .Push({std::string("_x"), std::string("this")})
                                .Op(0x1C)
                                .Push({std::string("_x")})
                                .Op(0x4E)
                                .Push({10.0})
                                .Op(0x47)
                                .Op(0x4F);
  movie.Tag(SwfTag::DoAction, ActionWriter()
                                  .DefineFunction("", {}, body)
                                  .StoreRegister(1)
                                  .Op(0x17)
                                  .Push({std::string("s")})
                                  .Op(0x1C)
                                  .Push({std::string("onEnterFrame"), Register{1}})
                                  .Op(0x4F)
                                  .Op(0x07)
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
                                 .Op(0x43)
                                 .Op(0x55)
                                 .Label("loop")
                                 .StoreRegister(0)
                                 .Push({Null{}})
                                 .Op(0x49)
                                 .If("done")
                                 .Push({Register{0}})
                                 .Op(0x26)
                                 .Jump("loop")
                                 .Label("done")
                                 .Op(0x07)}));
  EXPECT_EQ(played.traces, Strings({"a", "b", "c"}));
}

TEST(Scripts, NumbersPrintAsThePlayerPrintsThem) {
  // trace(a / b) for pairs whose quotients need every formatting rule.
  ActionWriter frame;
  const std::vector<std::pair<double, double>> pairs = {{1, 3}, {1e21, 1}, {-1, 0}, {0, 0}, {1, 1e6}, {5, 2}};
  for (const auto& [a, b] : pairs) frame.Push({a, b}).Op(0x0D).Op(0x26);
  frame.Push({test::Undefined{}}).Op(0x26).Push({std::string("x"), test::Undefined{}}).Op(0x47).Op(0x26).Op(0x07);
  Played v7(FramesMovie({frame}, 7));
  EXPECT_EQ(v7.traces,
            Strings({"0.333333333333333", "1e+21", "-Infinity", "NaN", "1e-6", "2.5", "undefined", "xundefined"}));
  Played v6(FramesMovie({frame}, 6));
  EXPECT_EQ(v6.traces.back(), "x") << "undefined is empty as a string before version 7";
}

// name = {}; name[method] = function () { trace(name); return result; }
void ObjectWithMethod(ActionWriter& w, const std::string& name, const std::string& method, test::PushItem result,
                      bool traced = true) {
  w.Push({name, 0.0}).Op(0x43).Op(0x1D);
  ActionWriter body;
  if (traced) body.Trace(name);
  body.Push({result}).Op(0x3E);
  w.Push({name}).Op(0x1C).Push({method}).DefineFunction("", {}, body).Op(0x4F);
}

TEST(Scripts, ConversionsAndComparisonsFollowThePlayer) {
  ActionWriter w;
  // _global has no prototype, so it converts to undefined: equal to null.
  w.Push({std::string("_global")}).Op(0x1C).Push({std::string("__proto__")}).Op(0x4E).Op(0x26);
  w.Push({std::string("_global")}).Op(0x1C).Push({test::Null{}}).Op(0x49).Op(0x26);
  // An object whose toString gives no string is named by its kind.
  ObjectWithMethod(w, "o", "toString", 5.0, false);
  w.Push({std::string("o")}).Op(0x1C).Op(0x26);
  // a - b converts b first, a * b converts a first; a < b with a valueOf giving an object is false.
  ObjectWithMethod(w, "a", "valueOf", 1.0);
  ObjectWithMethod(w, "b", "valueOf", 2.0);
  w.Push({std::string("a")}).Op(0x1C).Push({std::string("b")}).Op(0x1C).Op(0x0B).Op(0x26);
  w.Push({std::string("a")}).Op(0x1C).Push({std::string("b")}).Op(0x1C).Op(0x0C).Op(0x26);
  w.Push({0.0}).Op(0x43).Push({0.0}).Op(0x43).Op(0x48).Op(0x26);
  // A number against an object whose valueOf gives that number.
  w.Push({2.0, std::string("b")}).Op(0x1C).Op(0x49).Op(0x26).Op(0x07);
  Played v8(FramesMovie({w}, 8));
  EXPECT_EQ(v8.traces,
            Strings({"undefined", "true", "[type Object]", "b", "a", "-1", "a", "b", "2", "false", "b", "true"}));

  // Version 4 prints the results of comparisons as 1 and 0.
  Played v4(FramesMovie({ActionWriter()
                             .Push({1.0, 1.0})
                             .Op(0x0E)
                             .Op(0x26)
                             .Push({1.0, 2.0})
                             .Op(0x0F)
                             .Op(0x26)
                             .Push({2.0, 1.0})
                             .Op(0x0F)
                             .Op(0x26)},
                        4));
  EXPECT_EQ(v4.traces, Strings({"1", "1", "0"}));
}

TEST(Scripts, PropertyFlagsHideFromSomeVersions) {
  // o = {p: "x"}; ASSetPropFlags(o, "p", 256); trace(o.p); trace(o.hasOwnProperty("p"));
  // o.p = "y"; trace(o.p)
  ActionWriter w;
  w.Push({std::string("o"), std::string("p"), std::string("x"), 1.0}).Op(0x43).Op(0x1D);
  w.Push({0.0, 256.0, std::string("p"), std::string("o")}).Op(0x1C);
  w.Push({4.0, std::string("ASSetPropFlags")}).Op(0x3D).Op(0x17);
  TraceMember(w, "o", "p");
  CallOn(w, "o", "hasOwnProperty", {std::string("p")}).Op(0x26);
  w.Push({std::string("o")}).Op(0x1C).Push({std::string("p"), std::string("y")}).Op(0x4F);
  TraceMember(w, "o", "p").Op(0x07);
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
  first.Push({std::string("e"), 0.0, std::string("Error")}).Op(0x40).Op(0x1D);
  first.Push({std::string("e")}).Op(0x1C).Op(0x26);
  TraceMember(first, "e", "name");
  first.Push({std::string("a%zzb%4"), 1.0, std::string("unescape")}).Op(0x3D).Op(0x26);
  // throw new Error("Oh no"): the log names it, the frame stops, the movie goes on.
  first.Push({std::string("Oh no"), 1.0, std::string("Error")}).Op(0x40).Op(0x2A).Trace("unreached");
  ActionWriter second;
  second.Trace("next").Op(0x07);
  Played played(FramesMovie({first, second}));
  played.PlayTo(2);
  EXPECT_EQ(played.traces, Strings({"Error", "Error", "azb", "Warning: Uncaught exception, Oh no", "next"}));

  // Version 5 names ignore case, "this" among them.
  Played v5(FramesMovie({ActionWriter().Push({std::string("THIS")}).Op(0x1C).Op(0x26).Op(0x07)}, 5));
  EXPECT_EQ(v5.traces, Strings({"_level0"}));
}

TEST(Scripts, BroadcastersCallEachListenerOnce) {
  ActionWriter w;
  // o = {}; AsBroadcaster.initialize(o); l = {ping: function (a) { trace("ping " + a); }}
  w.Push({std::string("o"), 0.0}).Op(0x43).Op(0x1D);
  w.Push({std::string("o")}).Op(0x1C).Push({1.0, std::string("AsBroadcaster")}).Op(0x1C);
  w.Push({std::string("initialize")}).Op(0x52).Op(0x17);
  ActionWriter ping;
  ping.Push({std::string("ping "), std::string("a")}).Op(0x1C).Op(0x47).Op(0x26);
  w.Push({std::string("l"), std::string("ping")}).DefineFunction("", {"a"}, ping).Push({1.0}).Op(0x43).Op(0x1D);
  for (int i = 0; i < 2; ++i) {
    w.Push({std::string("l")}).Op(0x1C).Push({1.0, std::string("o")}).Op(0x1C);
    w.Push({std::string("addListener")}).Op(0x52).Op(0x17);
  }
  CallOn(w, "o", "broadcastMessage", {std::string("ping"), 5.0}).Op(0x26);
  for (int i = 0; i < 2; ++i) {
    w.Push({std::string("l")}).Op(0x1C).Push({1.0, std::string("o")}).Op(0x1C);
    w.Push({std::string("removeListener")}).Op(0x52).Op(0x26);
  }
  // Key shares the methods.
  w.Push({std::string("Key")}).Op(0x1C).Push({std::string("addListener")}).Op(0x4E);
  w.Push({std::string("o")}).Op(0x1C).Push({std::string("addListener")}).Op(0x4E).Op(0x66).Op(0x26).Op(0x07);
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"ping 5", "true", "true", "false", "true"}));
}

TEST(Scripts, WatchersSeeAndChangeWrites) {
  ActionWriter w;
  // o = {}; o.watch("v", function (n, old, nv) { trace(n + ":" + old + ">" + nv); return nv * 2; })
  w.Push({std::string("o"), 0.0}).Op(0x43).Op(0x1D);
  ActionWriter watcher;
  watcher.Push({std::string("n")}).Op(0x1C).Push({std::string(":")}).Op(0x47);
  watcher.Push({std::string("old")}).Op(0x1C).Op(0x47).Push({std::string(">")}).Op(0x47);
  watcher.Push({std::string("nv")}).Op(0x1C).Op(0x47).Op(0x26);
  watcher.Push({std::string("nv")}).Op(0x1C).Push({2.0}).Op(0x0C).Op(0x3E);
  w.DefineFunction("", {"n", "old", "nv"}, watcher).Push({std::string("v"), 2.0, std::string("o")}).Op(0x1C);
  w.Push({std::string("watch")}).Op(0x52).Op(0x26);
  // o.v = 3; trace(o.v); trace(o.unwatch("v")); o.v = 1; trace(o.v)
  w.Push({std::string("o")}).Op(0x1C).Push({std::string("v"), 3.0}).Op(0x4F);
  TraceMember(w, "o", "v");
  CallOn(w, "o", "unwatch", {std::string("v")}).Op(0x26);
  w.Push({std::string("o")}).Op(0x1C).Push({std::string("v"), 1.0}).Op(0x4F);
  TraceMember(w, "o", "v").Op(0x07);
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"true", "v:undefined>3", "6", "true", "1"}));
}

TEST(Scripts, StringsCountUtf16Units) {
  // s = "añ😀b": four characters, five UTF-16 units.
  const std::string text =
      "a\xC3\xB1\xF0\x9F\x98\x80"
      "b";
  ActionWriter w;
  w.Push({std::string("s"), text}).Op(0x1D);
  TraceMember(w, "s", "length");
  CallOn(w, "s", "charAt", {1.0}).Op(0x26);
  CallOn(w, "s", "charCodeAt", {1.0}).Op(0x26);
  CallOn(w, "s", "indexOf", {std::string("b")}).Op(0x26);
  CallOn(w, "s", "substr", {1.0, 3.0}).Op(0x26);
  // The string actions count the same way: length and substring (from 1) of version 6.
  w.Push({std::string("s")}).Op(0x1C).Op(0x14).Op(0x26);
  w.Push({std::string("s")}).Op(0x1C).Push({5.0, 1.0}).Op(0x15).Op(0x26).Op(0x07);
  Played played(FramesMovie({w}, 6));
  EXPECT_EQ(played.traces,
            std::vector<std::string>({"5", "\xC3\xB1", "241", "4", "\xC3\xB1\xF0\x9F\x98\x80", "5", "b"}));
}

TEST(Scripts, BuiltInsTakeTheirArgumentsAsThePlayerDoes) {
  ActionWriter w;
  // Math.min(1) compares with a missing number; Math.max() has nothing to compare.
  CallOn(w, "Math", "min", {1.0}).Op(0x26);
  CallOn(w, "Math", "max").Op(0x26);
  // o = {}: it holds __proto__ itself; asked about nothing it holds nothing.
  w.Push({std::string("o"), 0.0}).Op(0x43).Op(0x1D);
  CallOn(w, "o", "hasOwnProperty", {std::string("__proto__")}).Op(0x26);
  CallOn(w, "o", "hasOwnProperty").Op(0x26).Op(0x07);
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"NaN", "-Infinity", "true", "false"}));
}

// flash.geom's Matrix and Point do the player's arithmetic on whatever their members hold, and
// only movies of version 8 on see them.
TEST(Scripts, GeometryClassesOfVersion8) {
  ActionWriter w;
  // m = new Matrix(2, 3, 5, 7, 9, 11); m.invert(); trace(m)
  w.Push({std::string("m")});
  NewGeom(w, "Matrix", {2.0, 3.0, 5.0, 7.0, 9.0, 11.0}).Op(0x1D);
  CallOn(w, "m", "invert").Op(0x17);
  w.Push({std::string("m")}).Op(0x1C).Op(0x26);
  // trace(m.transformPoint(new Point(1, 1))) with m = new Matrix(2, 3, 5, 7, 11, 13)
  w.Push({std::string("m")});
  NewGeom(w, "Matrix", {2.0, 3.0, 5.0, 7.0, 11.0, 13.0}).Op(0x1D);
  NewGeom(w, "Point", {1.0, 1.0}).Push({1.0, std::string("m")}).Op(0x1C).Push({std::string("transformPoint")});
  w.Op(0x52).Op(0x26);
  // m.createGradientBox(200, 300); trace(m)
  CallOn(w, "m", "createGradientBox", {200.0, 300.0}).Op(0x17);
  w.Push({std::string("m")}).Op(0x1C).Op(0x26);
  // trace(Point.interpolate(new Point(-100, -200), new Point(100, 200), 2))
  w.Push({2.0});
  NewGeom(w, "Point", {100.0, 200.0});
  NewGeom(w, "Point", {-100.0, -200.0});
  w.Push({3.0, std::string("flash")}).Op(0x1C).Push({std::string("geom")}).Op(0x4E).Push({std::string("Point")});
  w.Op(0x4E).Push({std::string("interpolate")}).Op(0x52).Op(0x26);
  // trace(new Point(3, 4).length); trace(typeof flash)
  NewGeom(w, "Point", {3.0, 4.0}).Push({std::string("length")}).Op(0x4E).Op(0x26);
  w.Push({std::string("flash")}).Op(0x1C).Op(0x44).Op(0x26);

  Played eight(FramesMovie({w}, 8));
  EXPECT_EQ(eight.traces, Strings({"(a=-7, b=3, c=5, d=-2, tx=8, ty=-5)", "(x=18, y=23)",
                                   "(a=0.1220703125, b=0, c=0, d=0.18310546875, tx=100, ty=150)", "(x=-300, y=-600)",
                                   "5", "object"}));
  Played seven(FramesMovie({ActionWriter().Push({std::string("flash")}).Op(0x1C).Op(0x44).Op(0x26)}, 7));
  EXPECT_EQ(seven.traces, Strings({"undefined"}));
}

TEST(Scripts, ClockAndRandomNumbersRepeatOnEveryRun) {
  const ActionWriter frame =
      ActionWriter().Push({0.0, std::string("getTimer")}).Op(0x3D).Op(0x26).Push({1000.0}).Op(0x30).Op(0x26);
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
  return w.Record(0x8F, {0x00, size, high, 0, 0, 0, 0, 0});
}

TEST(Limits, AStoppedScriptNeverStopsTheMovie) {
  ActionWriter recursion;
  recursion.DefineFunction("r", {}, ActionWriter().Push({0.0, std::string("r")}).Op(0x3D).Op(0x3E))
      .Push({0.0, std::string("r")})
      .Op(0x3D);
  // Each try block nests the interpreter once more, with no call in between; a block holding
  // just the next try record is enough.
  constexpr std::size_t kTryRecord = 11;
  ActionWriter nestedTries;
  for (int level = 0; level < 100000; ++level) TryBlock(nestedTries, kTryRecord);
  // with (_root) { with (_root) { ... } }, each block holding just the next level.
  ActionWriter nestedWiths;
  const ActionWriter root = ActionWriter().Push({std::string("_root")}).Op(0x1C);
  const std::size_t level = root.Code().size() - 1 + 5;
  for (int i = 0; i < 100000; ++i) {
    nestedWiths.Push({std::string("_root")}).Op(0x1C);
    nestedWiths.Record(0x94, {static_cast<std::uint8_t>(level), 0});
  }
  // function r() { try { r(); } }
  const ActionWriter call = ActionWriter().Push({0.0, std::string("r")}).Op(0x3D).Op(0x17);
  ActionWriter tryingBody;
  TryBlock(tryingBody, call.Code().size() - 1);
  tryingBody.Push({0.0, std::string("r")}).Op(0x3D).Op(0x17);
  ActionWriter tryingRecursion;
  tryingRecursion.DefineFunction("r", {}, tryingBody).Push({0.0, std::string("r")}).Op(0x3D).Op(0x17);
  const std::vector<LimitCase> cases = {
      {"endless loop", ActionWriter().Label("l").Jump("l"), "actions in one frame"},
      {"endless recursion", recursion, "256 calls"},
      {"try blocks nested without end", nestedTries, "nested too deeply"},
      {"with blocks nested without end", nestedWiths, "nested too deeply"},
      {"recursion inside try blocks", tryingRecursion, "256 calls"},
      // call(1) in frame 1's own script: frame scripts calling each other without end.
      {"frame script calling itself", ActionWriter().Push({1.0}).Record(0x9E, {}), "256 calls"},
      // s = "x"; while (true) s = s + s;
      {"huge string",
       ActionWriter()
           .Push({std::string("s"), std::string("x")})
           .Op(0x1D)
           .Label("l")
           .Push({std::string("s"), std::string("s")})
           .Op(0x1C)
           .Push({std::string("s")})
           .Op(0x1C)
           .Op(0x47)
           .Op(0x1D)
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
      ActionWriter().Push({std::string("arguments")}).Op(0x1C).Push({std::string("length")}).Op(0x4E).Op(0x26));
  w.Push({7.0, 60000.0, std::string("f")}).Op(0x3D).Op(0x17);
  w.Push({1.0, 2.0, 40000.0}).Op(0x42).Push({std::string("length")}).Op(0x4E).Op(0x26);
  w.Push({std::string("k"), 1.0, 50000.0}).Op(0x43).Push({std::string("k")}).Op(0x4E).Op(0x26);
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"1", "2", "1"}));
}

TEST(Safety, LinksAndLoadsOpenNothing) {
  // getURL("file:///etc/passwd"); loadVariables("/etc/passwd", this); loadMovie("http://example.com/a.swf", _root)
  Played played(FramesMovie({ActionWriter()
                                 .GetUrl("file:///etc/passwd", "")
                                 .Push({std::string("/etc/passwd"), std::string("")})
                                 .Record(0x9A, {0xC0})
                                 .Push({std::string("http://example.com/a.swf"), std::string("_root")})
                                 .Record(0x9A, {0x40})
                                 .Push({std::string("/etc/passwd"), std::string("0"), 0.0, std::string("_level0")})
                                 .Push({2.0, std::string("loadVariablesNum")})
                                 .Op(0x3D)
                                 .Trace("after"),
                             ActionWriter().Trace("1")}));
  played.PlayTo(2);
  EXPECT_EQ(played.traces, Strings({"after", "1"}));
  EXPECT_TRUE(played.Noted("nothing was opened"));
  std::size_t properties = 0;
  avm1::ScriptObjectOf(played.Stage().RootClip())->ForEachOwn([&](avm1::Property&) { ++properties; });
  EXPECT_EQ(properties, 0u) << "no variables were loaded into the timeline";
}

TEST(Frames, FrameNIsThePictureAfterNPlusOneTicks) {
  Played played(FramesMovie({ActionWriter().Trace("0"), ActionWriter().Trace("1").Op(0x07), ActionWriter()}));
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
  w.Push({std::string("c"), std::string("s"), 1.0, std::string("Color")}).Op(0x40).Op(0x1D);
  CallOn(w, "c", "setRGB", {double(0x336699)}).Op(0x17);
  CallOn(w, "c", "getRGB").Op(0x26);
  TraceMember(w, "c", "target");
  w.Push({std::string("t")});
  CallOn(w, "c", "getTransform").Op(0x1D);
  for (const char* member : {"ra", "rb", "aa"}) TraceMember(w, "t", member);
  // A Color made for the clip object itself: setTransform({ra: 50, ab: -10, ga: 12800,
  // rb: 65546, gb: -25}) changes only those, and values past 16 bits wrap round (12800 % is
  // 32768 256ths); getRGB joins the offsets bit by bit, signs and all.
  w.Push({std::string("d"), std::string("s")}).Op(0x1C).Push({1.0, std::string("Color")}).Op(0x40).Op(0x1D);
  w.Push({std::string("ra"), 50.0, std::string("ab"), -10.0, std::string("ga"), 12800.0, std::string("rb"), 65546.0,
          std::string("gb"), -25.0, 5.0});
  w.Op(0x43).Push({1.0, std::string("d")}).Op(0x1C);
  w.Push({std::string("setTransform")}).Op(0x52).Op(0x17);
  CallOn(w, "d", "getRGB").Op(0x26);
  // A Color of a clip that does not exist does nothing.
  w.Push({std::string("e"), std::string("nowhere"), 1.0, std::string("Color")}).Op(0x40).Op(0x1D);
  CallOn(w, "e", "setRGB", {255.0}).Op(0x17);
  CallOn(w, "e", "getRGB").Op(0x26).Op(0x07);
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
// left or up; _y set by a script drops what is finer than a twip.
TEST(PlayerObjects, CreateTextFieldTakesItsBoxAsThePlayerDoes) {
  ActionWriter w;
  CallOn(w, "_root", "createTextField", {std::string("n"), 2.0, -2.9, std::string("x"), -2.0, 3.94}).Op(0x17);
  for (const char* member : {"_x", "_y", "_width", "_height"}) TraceMember(w, "n", member);
  w.Push({std::string("n")}).Op(0x1C).Push({std::string("_y"), 3.94}).Op(0x4F);
  TraceMember(w, "n", "_y");
  w.Op(0x07);
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"-2", "0", "2", "3", "3.9"}));
}

// A TextFormat given to a whole field sets the format of all of its text, and getTextFormat gives
// it back; one given to part of the text sets the font, size, colour and style of those
// characters (its paragraph members are noted, not shown), until the text is set again.
TEST(PlayerObjects, TextFormatsSetTheFieldsFormat) {
  ActionWriter w;
  CallOn(w, "_root", "createTextField", {std::string("f"), 1.0, 0.0, 0.0, 200.0, 100.0}).Op(0x17);
  w.Push({std::string("f")}).Op(0x1C).Push({std::string("text"), std::string("Hi!")}).Op(0x4F);
  // fmt = new TextFormat("_sans", 40, 0xFF0000, true); fmt.leading = 5
  w.Push({std::string("fmt"), true, double(0xFF0000), 40.0, std::string("_sans"), 4.0, std::string("TextFormat")});
  w.Op(0x40).Op(0x1D);
  w.Push({std::string("fmt")}).Op(0x1C).Push({std::string("leading"), 5.0}).Op(0x4F);
  CallOn(w, "f", "setTextFormat", {std::string("ignored")}).Op(0x17);  // not a format: nothing
  w.Push({std::string("fmt")}).Op(0x1C).Push({1.0, std::string("f")}).Op(0x1C);
  w.Push({std::string("setTextFormat")}).Op(0x52).Op(0x17);
  w.Push({std::string("g")});
  CallOn(w, "f", "getTextFormat").Op(0x1D);
  for (const char* member : {"font", "size", "color", "bold", "italic", "leading"}) TraceMember(w, "g", member);
  // part = new TextFormat("_serif", 20, 0x0000FF); part.align = "right"; f.setTextFormat(1, 2, part)
  w.Push({std::string("part"), double(0x0000FF), 20.0, std::string("_serif"), 3.0, std::string("TextFormat")});
  w.Op(0x40).Op(0x1D);
  w.Push({std::string("part")}).Op(0x1C).Push({std::string("align"), std::string("right")}).Op(0x4F);
  w.Push({std::string("part")}).Op(0x1C).Push({2.0, 1.0, 3.0, std::string("f")}).Op(0x1C);
  w.Push({std::string("setTextFormat")}).Op(0x52).Op(0x17);
  ActionWriter again;
  again.Push({std::string("f")}).Op(0x1C).Push({std::string("text"), std::string("New")}).Op(0x4F).Op(0x07);
  Played played(FramesMovie({w, again}));
  EXPECT_EQ(played.traces, Strings({"_sans", "40", "16711680", "true", "false", "5"}));
  const std::vector<TextSpan> spans = played.Child("f")->textField->Spans();
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].text, U"H");
  EXPECT_EQ(spans[0].format.face, "_sans");
  EXPECT_DOUBLE_EQ(spans[0].format.size, 800);
  EXPECT_TRUE(spans[0].format.bold);
  EXPECT_EQ(spans[0].format.colour.r, 255);
  EXPECT_EQ(spans[1].text, U"i");
  EXPECT_EQ(spans[1].format.face, "_serif");
  EXPECT_DOUBLE_EQ(spans[1].format.size, 400);
  EXPECT_TRUE(spans[1].format.bold);
  EXPECT_EQ(spans[1].format.colour, (SwfRgba{0, 0, 255, 255}));
  EXPECT_EQ(spans[2].text, U"!");
  EXPECT_EQ(spans[2].format.colour.r, 255);
  EXPECT_EQ(spans[0].format.align, TextAlign::Left);
  EXPECT_DOUBLE_EQ(played.Child("f")->textField->Definition().leading, 100);
  EXPECT_TRUE(played.Noted("Paragraph formats"));
  played.PlayTo(2);
  const std::vector<TextSpan> renewed = played.Child("f")->textField->Spans();
  ASSERT_EQ(renewed.size(), 1u);
  EXPECT_EQ(renewed[0].format.face, "_sans");
}

// Margins, indent and leading are whole pixels, rounded half to even as the player rounds them.
TEST(PlayerObjects, ParagraphFormatsAreWholePixels) {
  ActionWriter w;
  CallOn(w, "_root", "createTextField", {std::string("f"), 1.0, 0.0, 0.0, 200.0, 100.0}).Op(0x17);
  for (const auto& [member, value] : std::vector<std::pair<std::string, double>>{
           {"indent", 0.5}, {"indent", 1.5}, {"indent", 0.6}, {"indent", -10}, {"leftMargin", 2.5}, {"leading", 3.4}}) {
    // fmt = new TextFormat(); fmt[member] = value; f.setNewTextFormat(fmt); trace(f.getNewTextFormat()[member])
    w.Push({std::string("fmt"), 0.0, std::string("TextFormat")}).Op(0x40).Op(0x1D);
    w.Push({std::string("fmt")}).Op(0x1C).Push({member, value}).Op(0x4F);
    w.Push({std::string("fmt")}).Op(0x1C).Push({1.0, std::string("f")}).Op(0x1C);
    w.Push({std::string("setNewTextFormat")}).Op(0x52).Op(0x17);
    w.Push({std::string("g")});
    CallOn(w, "f", "getNewTextFormat").Op(0x1D);
    TraceMember(w, "g", member.c_str());
  }
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"0", "2", "1", "-10", "2", "3"}));
}

TEST(PlayerObjects, TextFieldsTakeColoursBorderAndBackground) {
  ActionWriter w;
  // _root.createTextField("t", 1, 0, 0, 100, 20); t.text = "hi"; t.textColor = 0xFF0000;
  // t.border = true; t.backgroundColor = 0x00FF00
  CallOn(w, "_root", "createTextField", {std::string("t"), 1.0, 0.0, 0.0, 100.0, 20.0}).Op(0x17);
  w.Push({std::string("t")}).Op(0x1C).Push({std::string("text"), std::string("hi")}).Op(0x4F);
  TraceMember(w, "t", "textColor");
  w.Push({std::string("t")}).Op(0x1C).Push({std::string("textColor"), double(0xFF0000)}).Op(0x4F);
  w.Push({std::string("t")}).Op(0x1C).Push({std::string("border"), true}).Op(0x4F);
  w.Push({std::string("t")}).Op(0x1C).Push({std::string("backgroundColor"), double(0x00FF00)}).Op(0x4F);
  for (const char* member : {"textColor", "border", "background", "backgroundColor"}) TraceMember(w, "t", member);
  w.Op(0x07);
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"0", "16711680", "true", "false", "65280"}));
  const DisplayObject* field = played.Child("t");
  ASSERT_NE(field, nullptr);
  const std::vector<TextSpan> spans = field->textField->Spans();
  ASSERT_FALSE(spans.empty());
  EXPECT_EQ(spans.front().format.colour, (SwfRgba{255, 0, 0, 255}));
  EXPECT_TRUE(field->textField->Border());
}

TEST(PlayerObjects, StageKeyAndSystemReportAFixedWorld) {
  ActionWriter w;
  TraceMember(w, "Stage", "width");
  TraceMember(w, "Stage", "height");
  // Stage.width = 5 is ignored; Stage.scaleMode = "noScale" is kept.
  w.Push({std::string("Stage")}).Op(0x1C).Push({std::string("width"), 5.0}).Op(0x4F);
  w.Push({std::string("Stage")}).Op(0x1C).Push({std::string("scaleMode"), std::string("noScale")}).Op(0x4F);
  TraceMember(w, "Stage", "width");
  TraceMember(w, "Stage", "scaleMode");
  TraceMember(w, "Stage", "align");
  // Key.isDown(Key.LEFT); Key.getCode()
  w.Push({std::string("Key")}).Op(0x1C).Push({std::string("LEFT")}).Op(0x4E).Push({1.0, std::string("Key")}).Op(0x1C);
  w.Push({std::string("isDown")}).Op(0x52).Op(0x26);
  CallOn(w, "Key", "getCode").Op(0x26);
  TraceMember(w, "Key", "LEFT");
  // System.capabilities.os, before and after a script writes it.
  w.Push({std::string("caps"), std::string("System")}).Op(0x1C).Push({std::string("capabilities")}).Op(0x4E).Op(0x1D);
  TraceMember(w, "caps", "os");
  w.Push({std::string("caps")}).Op(0x1C).Push({std::string("os"), std::string("Windows")}).Op(0x4F);
  TraceMember(w, "caps", "os");
  TraceMember(w, "caps", "version");
  w.Op(0x07);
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
  CallOn(w, "_root", "getInstanceAtDepth", {2.0 - 16384}).Op(0x26);
  CallOn(w, "_root", "getInstanceAtDepth", {7.0}).Op(0x26);
  CallOn(w, "_root", "getSWFVersion").Op(0x26).Op(0x07);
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
  CallOn(w, "_root", "attachMovie", {std::string("cLiP"), std::string("a"), 2130690044.0}).Op(0x26);
  CallOn(w, "_root", "attachMovie", {std::string("Clip"), std::string("b"), 2130690045.0}).Op(0x26).Op(0x07);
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
  const ActionWriter inSprite =
      ActionWriter().Push({std::string("in "), std::string("this")}).Op(0x1C).Push({std::string("_name")}).Op(0x4E);
  movie.Tag(
      SwfTag::DefineSprite,
      MovieWriter::SpriteBody(
          2, 1, {{SwfTag::DoAction, ActionWriter(inSprite).Op(0x47).Op(0x26).Code()}, {SwfTag::ShowFrame, Bytes()}}));
  movie.Tag(SwfTag::ExportAssets, test::ExportAssetsBody(2, "S"));
}

Bytes ClassInitActions() {
  ActionWriter made = ActionWriter().Push({std::string("made "), std::string("this")}).Op(0x1C);
  made.Push({std::string("_name")}).Op(0x4E).Op(0x47).Push({std::string(" ")}).Op(0x47);
  made.Push({std::string("this")}).Op(0x1C).Push({std::string("n")}).Op(0x4E).Op(0x47).Op(0x26);
  ActionWriter init;
  init.DefineFunction("C", {}, made);
  init.Push({std::string("C")}).Op(0x1C).Push({std::string("prototype")}).Op(0x4E).Push({std::string("hello")});
  init.DefineFunction("", {}, ActionWriter().Trace("hello")).Op(0x4F);
  init.Push({std::string("C")}).Op(0x1C).Push({std::string("S"), 2.0, std::string("Object")}).Op(0x1C);
  init.Push({std::string("registerClass")}).Op(0x52).Op(0x26);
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
  w.Push({std::string("n"), 1.0, 1.0}).Op(0x43);
  w.Push({5.0, std::string("a"), std::string("S"), 4.0, std::string("_root")}).Op(0x1C);
  w.Push({std::string("attachMovie")}).Op(0x52).Op(0x17);
  CallOn(w, "a", "hello").Op(0x17);
  movie.Tag(SwfTag::DoAction, w.Code());
  movie.ShowFrame();
  // Frame 2 places sprite 2 as "p".
  movie.Tag(SwfTag::PlaceObject2, test::NamedPlace(1, 2, "p"));
  movie.Tag(SwfTag::DoAction, ActionWriter().Op(0x07).Code());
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
  CallOn(w, "p", "hello").Op(0x17);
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
  CallOn(w, "t", "hitTest", {140.0, 10.0, true}).Op(0x26);
  CallOn(w, "t", "hitTest", {160.0, 10.0, true}).Op(0x26).Op(0x07);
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
    CallOn(w, "s", "hitTest", {x, 5.0}).Op(0x26);
    CallOn(w, "s", "hitTest", {x, 5.0, true}).Op(0x26);
  }
  w.Push({std::string("u")})
      .Op(0x1C)
      .Push({1.0, std::string("s")})
      .Op(0x1C)
      .Push({std::string("hitTest")})
      .Op(0x52)
      .Op(0x26);
  // Paths name the other clip from s: "../u" is its sibling u, "u" a child it does not have.
  for (const char* path : {"../v", "../u", "u", ""}) CallOn(w, "s", "hitTest", {std::string(path)}).Op(0x26);
  w.Op(0x07);
  movie.Tag(SwfTag::DoAction, w.Code());
  movie.ShowFrame();
  Played played(movie.Build());
  EXPECT_EQ(played.traces, Strings({"true", "true", "true", "false", "true", "true", "false", "false", "true", "false",
                                    "true", "false", "false"}));
}

}  // namespace
}  // namespace vela
