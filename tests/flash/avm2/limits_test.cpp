// What bounds a script: instructions per tick, calls in depth, memory. A script past a limit is
// stopped with one note and the machine goes on; deep recursion is an error scripts can catch.

#include <gtest/gtest.h>

#include "machine.h"

namespace vela::avm2::test {
namespace {

TEST(LimitsTest, AnEndlessLoopIsStoppedAndTheMachineGoesOn) {
  Limits limits;
  limits.instructionsPerTick = 100000;
  Machine machine(limits);
  const Ran stopped = machine.Load(ScriptOf("top:\njump top"));
  EXPECT_FALSE(stopped.completed);
  ASSERT_EQ(stopped.notes.size(), 1u);
  EXPECT_EQ(stopped.notes[0],
            "A script was stopped: a script ran more instructions than the limit; the movie goes on.");
  // The next tick has a budget of its own.
  machine.vm().StartTick();
  const Ran next = machine.Load(ScriptOf(TraceOf("pushstring \"still running\"")));
  EXPECT_TRUE(next.completed);
  EXPECT_EQ(next.Text(), "still running\n");
}

TEST(LimitsTest, RecursionPastTheDepthIsACatchableError) {
  AbcWriter w;
  // function down(n) { return down(n + 1); }
  const std::uint32_t down = w.Function(Assemble(w, R"(
      getlocal0
      pushscope
      findpropstrict down
      getlocal1
      increment
      callproperty down, 1
      returnvalue
  )"),
                                        vela::test::AbcMethodSpec().Params({0}));
  vela::test::AbcBodySpec spec;
  const AbcCode script = Assemble(w, R"(
      getlocal0
      pushscope
    from:
      findpropstrict down
      pushbyte 0
      callpropvoid down, 1
    to:
      returnvoid
    caught:
      getlocal0
      pushscope
      setlocal1
      findpropstrict trace
      getlocal1
      callproperty toString, 0
      callpropvoid trace, 1
      returnvoid
  )");
  spec.Catch({"from", "to", "caught", vela::test::NameOperand(w, "Error"), 0});
  w.Script(w.Function(script, {}, spec), {AbcWriter::MethodTrait(w.PublicName("down"), down)});
  Limits limits;
  limits.callDepth = 200;
  Machine machine(limits);
  const Ran ran = machine.Load(w);
  ASSERT_TRUE(ran.completed) << ran.Text();
  EXPECT_EQ(ran.Text(), "Error: Error #1023: Stack overflow occurred.\n");
}

TEST(LimitsTest, MemoryAndLengthsAreBounded) {
  struct Case {
    const char* name;
    const char* code;
    Limits limits;
  };
  Limits strings;
  strings.stringUnits = 1u << 16;
  Limits memory;
  memory.memoryBytes = 8u << 20;
  memory.collectBytes = 1u << 20;
  Limits arrays;
  arrays.arrayItems = 1u << 16;
  const Case cases[] = {
      // s = "x"; loop s += s
      {"a string that doubles", "pushstring \"x\"\nsetlocal1\ntop:\ngetlocal1\ndup\nadd\nsetlocal1\njump top", strings},
      // a = []; loop a.push(new Object) — everything stays reachable
      {"objects kept in an array",
       "newarray 0\nsetlocal1\ntop:\ngetlocal1\nnewobject 0\ncallpropvoid push, 1\njump top", memory},
      {"an array that grows", "newarray 0\nsetlocal1\ntop:\ngetlocal1\npushbyte 1\ncallpropvoid push, 1\njump top",
       arrays},
  };
  for (const Case& c : cases) {
    const Ran ran = RunScript(c.code, c.limits);
    EXPECT_FALSE(ran.completed) << c.name;
    ASSERT_EQ(ran.notes.size(), 1u) << c.name;
    EXPECT_EQ(ran.notes[0].rfind("A script was stopped: ", 0), 0u) << c.name;
  }
}

TEST(LimitsTest, GarbageIsCollectedWhileAScriptRuns) {
  // A million objects made and dropped fit in a heap of a few megabytes.
  Limits limits;
  limits.memoryBytes = 16u << 20;
  limits.collectBytes = 1u << 20;
  const Ran ran = RunScript(R"(
      pushint 0
      setlocal1
    top:
      pushstring "a"
      getlocal1
      newobject 1
      pop
      inclocal_i 1
      getlocal1
      pushint 1000000
      iflt top
  )" + TraceOf("getlocal1"),
                            limits);
  ASSERT_TRUE(ran.completed) << ran.Text();
  EXPECT_EQ(ran.Text(), "1000000\n");
}

}  // namespace
}  // namespace vela::avm2::test
