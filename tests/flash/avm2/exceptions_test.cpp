// Exceptions through the exception tables: handlers chosen by type and range, the scope of the
// catch variable, errors thrown by the machine with the player's numbers, errors that leave the
// frame they were thrown in, and what the log shows for those nothing catches.

#include <gtest/gtest.h>

#include "machine.h"

namespace vela::avm2::test {
namespace {

// Assembles small AVM2 bodies from text, attaches exception-table entries to them, loads the
// program into a new Machine and compares the traced log with the expected text. An entry names
// labels of the assembled code for its range and its target, so the labels in the text and in the
// table must agree. Control reaches a handler with the thrown value on the operand stack, and the
// handlers push the global object as a scope again before they look up a name. Methods are written
// before the script whose traits refer to them by number.
struct Handler {
  std::string from, to, target;
  std::string type;  // "" catches anything
};

// Wraps the body so that it starts with the global object as its scope and ends in returnvoid. A
// body may therefore end with a bare label, such as `done:`, which then lands on that returnvoid.
Ran RunWithHandlers(const std::string& body, const std::vector<Handler>& handlers,
                    std::vector<vela::test::AbcTrait> traits = {}) {
  AbcWriter w;
  const AbcCode code = Assemble(w, std::string("getlocal0\npushscope\n").append(body).append("\nreturnvoid"));
  vela::test::AbcBodySpec spec;
  for (const Handler& h : handlers) {
    // Name 0 stands for any type, and the last 0 leaves the catch variable without a name. The
    // entries keep the order of the vector, which decides between handlers that both match.
    spec.Catch({h.from, h.to, h.target, h.type.empty() ? 0 : vela::test::NameOperand(w, h.type), 0});
  }
  w.Script(w.Function(code, {}, spec), std::move(traits));
  Machine machine;
  return machine.Load(w);
}

// The three handlers cover the same range, so type and order alone tell them apart. A RangeError
// is also an Error and would match the first two; it must land in the first. A TypeError passes
// over the first, and a thrown string is no Error at all and falls to the last.
TEST(ExceptionsTest, TheFirstHandlerOfTheRightTypeCatches) {
  struct Case {
    const char* thrown;
    const char* expected;
  };
  const Case cases[] = {
      {"findpropstrict RangeError\npushstring \"r\"\nconstructprop RangeError, 1", "range r"},
      {"findpropstrict TypeError\npushstring \"t\"\nconstructprop TypeError, 1", "error TypeError: t"},
      {"pushstring \"text\"", "anything text"},
      // The machine's own errors are caught as their classes.
      {"pushnull\ngetproperty x",
       "error TypeError: Error #1009: Cannot access a property or method of a null object reference."},
  };
  for (const Case& c : cases) {
    // The null access raises its error before the throw below it is reached. In each handler
    // setlocal1 takes the caught value off the stack after the scope is pushed, so all paths meet
    // at `done` with an empty stack and one scope.
    const Ran ran = RunWithHandlers(
        std::string("from:\n").append(c.thrown).append(R"(
        throw
      to:
      range:
        getlocal0
        pushscope
        setlocal1
        findpropstrict trace
        pushstring "range"
        getlocal1
        getproperty message
        callpropvoid trace, 2
        jump done
      error:
        getlocal0
        pushscope
        setlocal1
        findpropstrict trace
        pushstring "error"
        getlocal1
        callpropvoid trace, 2
        jump done
      any:
        getlocal0
        pushscope
        setlocal1
        findpropstrict trace
        pushstring "anything"
        getlocal1
        callpropvoid trace, 2
      done:
    )"),
        {{"from", "to", "range", "RangeError"}, {"from", "to", "error", "Error"}, {"from", "to", "any", ""}});
    ASSERT_TRUE(ran.completed) << c.thrown << "\n" << ran.Text();
    EXPECT_EQ(ran.Text(), std::string(c.expected) + "\n") << c.thrown;
  }
}

// The error starts in fail, crosses middle, which has no table, and is caught in the script. The
// script's second call of middle stands outside the range, so the same error then ends the run.
TEST(ExceptionsTest, ErrorsLeaveTheMethodsThatDoNotCatchThem) {
  AbcWriter w;
  // function fail() { null.x; }  function middle() { fail(); trace("not here"); }
  const std::uint32_t fail = w.Function(Assemble(w, "pushnull\ngetproperty x\npop\nreturnvoid"));
  // The trace after the call must not run: an error that passes through abandons the rest of this
  // frame, and "not here" is absent from the expected log.
  const std::uint32_t middle = w.Function(Assemble(w, R"(
      getlocal0
      pushscope
      findpropstrict fail
      callpropvoid fail, 0
      findpropstrict trace
      pushstring "not here"
      callpropvoid trace, 1
      returnvoid
  )"));
  vela::test::AbcBodySpec spec;
  // Only the first call lies between `from` and `to`. The handler is declared for Error, and
  // istypelate shows that the caught object is still a TypeError.
  AbcCode code = Assemble(w, R"(
      getlocal0
      pushscope
    from:
      findpropstrict middle
      callpropvoid middle, 0
    to:
      jump done
    caught:
      getlocal0
      pushscope
      setlocal1
      findpropstrict trace
      getlocal1
      getproperty errorID
      getlocal1
      getlex TypeError
      istypelate
      callpropvoid trace, 2
    done:
      findpropstrict middle
      callpropvoid middle, 0
      returnvoid
  )");
  spec.Catch({"from", "to", "caught", vela::test::NameOperand(w, "Error"), 0});
  w.Script(w.Function(code, {}, spec), {AbcWriter::MethodTrait(w.PublicName("fail"), fail),
                                        AbcWriter::MethodTrait(w.PublicName("middle"), middle)});
  Machine machine;
  const Ran ran = machine.Load(w);
  EXPECT_FALSE(ran.completed);
  // Caught once; the second time nothing catches it, and the log shows where it went through.
  EXPECT_EQ(ran.Text(),
            "1009 true\n"
            "TypeError: Error #1009: Cannot access a property or method of a null object reference.\n"
            "\tat global/fail()\n"
            "\tat global/middle()\n"
            "\tat global$init()\n");
}

TEST(ExceptionsTest, TheCatchVariableLivesInAScopeOfItsOwn) {
  // catch (e) { trace(e); } as a compiler writes it: the error goes into the one slot of the
  // handler's scope object, which is pushed so that `e` is found by name.
  AbcWriter w;
  // The same name serves twice: the table entry gives it to the catch scope, and the code looks it
  // up there.
  const std::uint32_t e = w.PublicName("e");
  // In the handler the stack goes from error to error, scope, scope; pushscope takes one copy, and
  // swap puts the error on top for setslot. The popscope returns to one scope, the depth at which
  // the jump from the normal path reaches `done`.
  AbcCode code = Assemble(w, R"(
      getlocal0
      pushscope
    from:
      pushstring "thrown"
      throw
    to:
      jump done
    caught:
      getlocal0
      pushscope
      newcatch 0
      dup
      pushscope
      swap
      setslot 1
      findpropstrict trace
      findpropstrict e
      getproperty e
      callpropvoid trace, 1
      popscope
    done:
      returnvoid
  )");
  vela::test::AbcBodySpec spec;
  // This is the first entry of the table, hence newcatch 0. Type 0 is needed because the thrown
  // value is a string.
  spec.Catch({"from", "to", "caught", 0, e});
  w.Script(w.Function(code, {}, spec), {});
  Machine machine;
  const Ran ran = machine.Load(w);
  ASSERT_TRUE(ran.completed) << ran.Text();
  EXPECT_EQ(ran.Text(), "thrown\n");
}

TEST(ExceptionsTest, UncaughtValuesShowWhereTheyWereThrown) {
  const Ran thrownText = RunScript("pushstring \"just text\"\nthrow");
  EXPECT_FALSE(thrownText.completed);
  EXPECT_EQ(thrownText.Text(), "just text\n\tat global$init()\n");
  // The second constructor argument becomes errorID. The stack text is read before the throw, so
  // it comes from making the error.
  const Ran made = RunScript(R"(
      findpropstrict Error
      pushstring "made"
      pushbyte 7
      constructprop Error, 2
      setlocal1
      findpropstrict trace
      getlocal1
      callproperty getStackTrace, 0
      getlocal1
      getproperty errorID
      callpropvoid trace, 2
      getlocal1
      throw
  )");
  // The 7 follows the stack text because trace puts a space between its arguments. The second copy
  // is the log of the uncaught error.
  EXPECT_EQ(made.Text(), "Error: made\n\tat global$init() 7\nError: made\n\tat global$init()\n");
}

// The bad method is called from a sound script, which catches the VerifyError at the call and
// still completes.
TEST(ExceptionsTest, BadCodeIsAVerifyErrorOfTheCaller) {
  struct Case {
    const char* name;
    const char* code;
    const char* expected;
  };
  // For the unbalanced join, iftrue pops its condition and arrives with depth 0, while falling
  // through pushbyte arrives with 1. For the illegal opcode, nop fills offset 0, so the bad byte
  // is at offset 1.
  const Case cases[] = {
      {"stack underflow", "pop\nreturnvoid", "VerifyError: Error #1024: Stack underflow occurred."},
      {"falling off the end", "pushbyte 1\npop", "VerifyError: Error #1020: Code cannot fall off the end of a method."},
      {"scope underflow", "popscope\nreturnvoid", "VerifyError: Error #1018: Scope stack underflow occurred."},
      {"register out of range", "getlocal 200\nreturnvalue",
       "VerifyError: Error #1025: An invalid register 200 was accessed."},
      {"unbalanced stack at a join", "pushtrue\niftrue join\npushbyte 1\njoin:\nreturnvoid",
       "VerifyError: Error #1030: Stack depth is unbalanced. 0 != 1."},
      {"illegal opcode", "nop\n",
       "VerifyError: Error #1011: Method global/bad() contained illegal opcode 255 at offset 1."},
  };
  for (const Case& c : cases) {
    AbcWriter w;
    AbcCode bad = Assemble(w, c.code);
    // The byte is added by the name of the case, so renaming the case in the table would leave it
    // out.
    if (std::string_view(c.name) == "illegal opcode") bad.Raw({0xFF});
    const std::uint32_t method = w.Function(bad, vela::test::AbcMethodSpec().Name("bad"));
    const AbcCode script = Assemble(w, R"(
        getlocal0
        pushscope
      from:
        findpropstrict bad
        callpropvoid bad, 0
      to:
        returnvoid
      caught:
        getlocal0
        pushscope
        setlocal1
        findpropstrict trace
        getlocal1
        callpropvoid trace, 1
        returnvoid
    )");
    vela::test::AbcBodySpec spec;
    // An error of another class would go uncaught and fail the check for completion.
    spec.Catch({"from", "to", "caught", vela::test::NameOperand(w, "VerifyError"), 0});
    w.Script(w.Function(script, {}, spec), {AbcWriter::MethodTrait(w.PublicName("bad"), method)});
    Machine machine;
    const Ran ran = machine.Load(w);
    ASSERT_TRUE(ran.completed) << c.name << "\n" << ran.Text();
    ASSERT_EQ(ran.lines.size(), 1u) << c.name;
    EXPECT_EQ(ran.lines[0], c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vela::avm2::test
