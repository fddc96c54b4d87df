// Functions, methods and classes as the player calls them: how deep calls may nest, where super
// starts, what DefineFunction2 preloads, what every function of a tick shares, and the built-ins
// that call back (getters and setters, broadcasters).

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "action_writer.h"
#include "played_movie.h"

namespace vela {
namespace {

using test::ActionWriter;
using test::FramesMovie;
using test::MovieWriter;
using test::Played;
using test::PushItem;
using test::Register;
using test::Strings;
namespace flags = function2_flags;

// function r() { trace("in"); r(); } r();
ActionWriter EndlessRecursion() {
  ActionWriter w;
  w.DefineFunction("r", {}, ActionWriter().Trace("in").Push({0.0, std::string("r")}).CallFunction().Pop());
  return w.Push({0.0, std::string("r")}).CallFunction().Pop();
}

TEST(Calls, TheMovieSetsHowDeepFunctionsNestUpToThePlayersBound) {
  struct Case {
    int maxRecursion;  // 0: no ScriptLimits tag
    std::size_t calls;
  };
  // The call that reaches the limit is the one stopped; the player's own bound of 256 holds
  // whatever the movie asks for.
  for (const Case& limit : {Case{0, 255}, Case{5, 4}, Case{1000, 255}}) {
    MovieWriter movie(4000, 3000, 10, 8);
    if (limit.maxRecursion > 0) {
      // The deepest recursion, then a timeout of 10 seconds.
      const auto depth = static_cast<std::uint16_t>(limit.maxRecursion);
      movie.Tag(SwfTag::ScriptLimits,
                {static_cast<std::uint8_t>(depth & 0xFF), static_cast<std::uint8_t>(depth >> 8), 10, 0});
    }
    movie.Tag(SwfTag::DoAction, EndlessRecursion().Trace("after").Code());
    movie.ShowFrame();
    movie.Tag(SwfTag::DoAction, ActionWriter().Trace("next").Code());
    movie.ShowFrame();
    Played played(movie.Build());
    played.PlayTo(2);
    ASSERT_EQ(played.traces.size(), limit.calls + 1) << limit.maxRecursion;
    EXPECT_EQ(played.traces.back(), "next") << limit.maxRecursion;
    EXPECT_TRUE(
        played.Noted(std::to_string(limit.maxRecursion > 0 ? std::min(limit.maxRecursion, 256) : 256) + " calls deep"))
        << limit.maxRecursion;
  }
}

// Runs `body` on a thread whose stack has `bytes`, and waits for it.
void OnStackOf(std::size_t bytes, const std::function<void()>& body) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  auto run = [](void* job) -> void* {
    (*static_cast<const std::function<void()>*>(job))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)), 0);
  pthread_attr_destroy(&attributes);
  pthread_join(thread, nullptr);
}

TEST(Calls, AllTheCallsTheLimitAllowsFitOnAShortNativeStack) {
  // A player thread with little stack still runs 255 nested calls before the 256th is stopped.
  std::vector<std::string> traces;
  std::vector<std::string> notes;
  OnStackOf(768u << 10, [&] {
    Played played(FramesMovie({EndlessRecursion().Trace("after"), ActionWriter().Trace("next")}));
    played.PlayTo(2);
    traces = played.traces;
    notes = played.notes;
  });
  ASSERT_EQ(traces.size(), 256u);
  EXPECT_EQ(traces.back(), "next");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("256 calls deep"), std::string::npos) << notes[0];
}

// name = function () { trace(name); super(); }; name extends base; and
// name.prototype.f = function () { trace(name + ".f"); super.f(); };
// without a base, neither calls super.
ActionWriter& DefineClass(ActionWriter& w, const std::string& name, const std::string& base) {
  const auto callSuper = [&](ActionWriter body, const std::string& method) {
    if (!base.empty()) body.Push({0.0, std::string("super")}).GetVariable().Push({method}).CallMethod().Pop();
    return body;
  };
  w.Push({name}).DefineFunction("", {}, callSuper(ActionWriter().Trace(name), "")).SetVariable();
  if (!base.empty()) w.Push({name}).GetVariable().Push({base}).GetVariable().Op(SwfAction::Extends);
  w.Push({name}).GetVariable().Push({std::string("prototype")}).GetMember().Push({std::string("f")});
  return w.DefineFunction("", {}, callSuper(ActionWriter().Trace(name + ".f"), "f")).SetMember();
}

TEST(Calls, SuperStartsAboveThePrototypeTheMethodWasFoundOn) {
  // C extends B extends A, and D extends C adds nothing: each constructor and each f runs once,
  // super in B's being A's even when B's runs for a C or a D.
  ActionWriter w;
  DefineClass(w, "A", "");
  DefineClass(w, "B", "A");
  DefineClass(w, "C", "B");
  w.Push({std::string("D")}).DefineFunction("", {}, ActionWriter()).SetVariable();
  w.Push({std::string("D")}).GetVariable().Push({std::string("C")}).GetVariable().Op(SwfAction::Extends);
  w.Push({std::string("c"), 0.0, std::string("C")}).NewObject().SetVariable();
  w.Push({0.0, std::string("c")}).GetVariable().Push({std::string("f")}).CallMethod().Pop();
  w.Push({std::string("d"), 0.0, std::string("D")}).NewObject().SetVariable();
  w.Push({0.0, std::string("d")}).GetVariable().Push({std::string("f")}).CallMethod().Pop();
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"C", "B", "A", "C.f", "B.f", "A.f", "C.f", "B.f", "A.f"}));
  EXPECT_TRUE(played.notes.empty());
}

TEST(Calls, DefineFunction2PreloadsThisArgumentsSuperRootParentAndGlobalInOrder) {
  // Every preload asked for takes the next register from 1; parameters take theirs after.
  const std::uint16_t all = flags::kPreloadThis | flags::kPreloadArguments | flags::kPreloadSuper |
                            flags::kPreloadRoot | flags::kPreloadParent | flags::kPreloadGlobal;
  ActionWriter body;
  for (std::uint8_t r = 1; r <= 7; ++r) body.Push({Register{r}}).TypeOf().Trace();
  body.Push({Register{4}, std::string("_root")}).GetVariable().StrictEquals().Trace();
  body.Push({Register{5}, std::string("_global")}).GetVariable().StrictEquals().Trace();
  body.Push({Register{7}}).Trace();
  ActionWriter w;
  w.DefineFunction2("f", 8, all, {{7, "x"}}, body);
  // o = {}; o.f = f; o.f("x");
  w.Push({std::string("o"), 0.0}).InitObject().SetVariable();
  w.Push({std::string("o")}).GetVariable().Push({std::string("f"), std::string("f")}).GetVariable().SetMember();
  w.Push({std::string("px"), 1.0, std::string("o")}).GetVariable().Push({std::string("f")}).CallMethod().Pop();
  Played played(FramesMovie({w}));
  // The root has no _parent: it takes no register, and _global moves up into its one.
  EXPECT_EQ(played.traces, Strings({"object", "object", "object", "movieclip", "object", "undefined", "string", "true",
                                    "true", "px"}));
}

TEST(Calls, FunctionsOfOneTickShareTheFourGlobalRegisters) {
  // function f() { register 2 = "set in f"; } f(); trace(register 2); and one DefineFunction2
  // with a register of its own keeps it to itself.
  ActionWriter w;
  w.DefineFunction("f", {}, ActionWriter().Push({std::string("set in f")}).StoreRegister(2).Pop());
  w.DefineFunction2("g", 3, 0, {},
                    ActionWriter().Push({std::string("own")}).StoreRegister(2).Pop().Push({Register{2}}).Trace());
  w.Push({0.0, std::string("f")}).CallFunction().Pop();
  w.Push({Register{2}}).Trace();
  w.Push({0.0, std::string("g")}).CallFunction().Pop();
  w.Push({Register{2}}).Trace();
  Played played(FramesMovie({w}));
  EXPECT_EQ(played.traces, Strings({"set in f", "own", "set in f"}));
}

struct BuiltinCase {
  const char* name;
  ActionWriter script;
  std::vector<std::string> traces;
};

TEST(Calls, BuiltinsTakeTheirArgumentsAsThePlayerDoes) {
  // o = {}; function g() { return 10; }
  ActionWriter properties;
  properties.Push({std::string("o"), 0.0}).InitObject().SetVariable();
  properties.DefineFunction("g", {}, ActionWriter().Push({10.0}).Return());
  // o.addProperty("p", g): no setter given, so nothing is added.
  properties.Push({std::string("g")}).GetVariable().Push({std::string("p"), 2.0, std::string("o")}).GetVariable();
  properties.Push({std::string("addProperty")}).CallMethod().Trace();
  properties.Push({std::string("o")}).GetVariable().Push({std::string("p")}).GetMember().Trace();
  // o.addProperty("p", g, null): a property that cannot be set.
  properties.Push({test::Null{}, std::string("g")}).GetVariable();
  properties.Push({std::string("p"), 3.0, std::string("o")}).GetVariable().Push({std::string("addProperty")});
  properties.CallMethod().Trace();
  properties.Push({std::string("o")}).GetVariable().Push({std::string("p"), 5.0}).SetMember();
  properties.Push({std::string("o")}).GetVariable().Push({std::string("p")}).GetMember().Trace();

  // b = {}; AsBroadcaster.initialize(b); l = {}; l["undefined"] = function () { trace(...) };
  // b.addListener(l); b.broadcastMessage(undefined); b.broadcastMessage();
  ActionWriter broadcast;
  broadcast.Push({std::string("b"), 0.0}).InitObject().SetVariable();
  broadcast.Push({std::string("b")}).GetVariable().Push({1.0, std::string("AsBroadcaster")}).GetVariable();
  broadcast.Push({std::string("initialize")}).CallMethod().Pop();
  broadcast.Push({std::string("l"), 0.0}).InitObject().SetVariable();
  broadcast.Push({std::string("l")}).GetVariable().Push({std::string("undefined")});
  broadcast.DefineFunction("", {}, ActionWriter().Trace("undefined called")).SetMember();
  broadcast.Push({std::string("l")}).GetVariable().Push({1.0, std::string("b")}).GetVariable();
  broadcast.Push({std::string("addListener")}).CallMethod().Pop();
  broadcast.Push({test::Undefined{}, 1.0, std::string("b")}).GetVariable().Push({std::string("broadcastMessage")});
  broadcast.CallMethod().Trace();
  broadcast.Push({0.0, std::string("b")}).GetVariable().Push({std::string("broadcastMessage")}).CallMethod().Trace();

  // System.IME is a broadcaster too, with no input method behind it.
  ActionWriter ime;
  const auto imeMember = [&](const std::string& name) -> ActionWriter& {
    return ime.Push({std::string("System")}).GetVariable().Push({std::string("IME")}).GetMember().Push({name});
  };
  imeMember("addListener").GetMember().Push({std::string("AsBroadcaster")}).GetVariable();
  ime.Push({std::string("addListener")}).GetMember().StrictEquals().Trace();
  ime.Push({0.0});
  imeMember("getEnabled").CallMethod().Trace();

  // Object.registerClass("foo", g) with no symbol of that name yet, then with a number, then
  // null; and with too few arguments.
  ActionWriter registration;
  registration.DefineFunction("g", {}, ActionWriter());
  const auto registerClass = [&](const PushItem& constructor) {
    registration.Push({constructor}).Push({std::string("foo"), 2.0, std::string("Object")}).GetVariable();
    registration.Push({std::string("registerClass")}).CallMethod().Trace();
  };
  registration.Push({std::string("g")}).GetVariable().Push({std::string("foo"), 2.0, std::string("Object")});
  registration.GetVariable().Push({std::string("registerClass")}).CallMethod().Trace();
  registerClass(12.0);
  registerClass(test::Null{});
  registration.Push({std::string("foo"), 1.0, std::string("Object")}).GetVariable();
  registration.Push({std::string("registerClass")}).CallMethod().Trace();

  // Function(g) === g; typeof Function(); Function().__proto__
  ActionWriter function;
  function.DefineFunction("g", {}, ActionWriter());
  function.Push({std::string("g")}).GetVariable().Push({1.0, std::string("Function")}).CallFunction();
  function.Push({std::string("g")}).GetVariable().StrictEquals().Trace();
  function.Push({0.0, std::string("Function")}).CallFunction().TypeOf().Trace();
  function.Push({0.0, std::string("Function")}).CallFunction().Push({std::string("__proto__")}).GetMember().Trace();

  const std::vector<BuiltinCase> cases = {
      {"Object.registerClass", registration, {"true", "false", "true", "false"}},
      {"Function", function, {"true", "object", "undefined"}},
      {"addProperty", properties, {"false", "undefined", "true", "10"}},
      {"broadcastMessage", broadcast, {"undefined called", "true", "undefined"}},
      {"System.IME", ime, {"true", "false"}},
  };
  for (const BuiltinCase& builtin : cases) {
    Played played(FramesMovie({builtin.script}));
    EXPECT_EQ(played.traces, builtin.traces) << builtin.name;
  }
}

}  // namespace
}  // namespace vela
