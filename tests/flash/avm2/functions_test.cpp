// Functions: closures over activations, method closures bound to their objects, call and apply,
// rest and arguments, parameter defaults and coercion.

#include <gtest/gtest.h>

#include "machine.h"

namespace vela::avm2::test {
namespace {

// A script with methods `helpers` (method traits of the script, by name) before its body.
struct ScriptWithFunctions {
  // One writer holds the whole program, since method numbers and names mean something only within
  // it. Add and Function come before Run, which writes the script that uses them.
  AbcWriter w;
  std::vector<vela::test::AbcTrait> traits;

  // Besides writing the method, this gives the script a trait for it, so that code can find it
  // with findpropstrict.
  void Add(const std::string& name, const std::string& code, vela::test::AbcMethodSpec spec = {},
           vela::test::AbcBodySpec body = {}) {
    traits.push_back(AbcWriter::MethodTrait(w.PublicName(name), w.Function(Assemble(w, code), spec, body)));
  }
  // The method gets no trait and cannot be found by name; the returned number is for newfunction.
  // Numbers count from 0 in the order methods are written, by Add as well as here.
  std::uint32_t Function(const std::string& code, vela::test::AbcMethodSpec spec = {}) {
    return w.Function(Assemble(w, code), spec);
  }
  Ran Run(const std::string& body, Limits limits = {}) {
    w.Script(w.Function(Assemble(w, std::string("getlocal0\npushscope\n").append(body).append("\nreturnvoid"))),
             traits);
    Machine machine(limits);
    return machine.Load(w);
  }
};

// function counter() { var n = 0; return function() { return ++n; }; }
void AddCounter(ScriptWithFunctions& s) {
  // Written before counter, whose code needs its number. The dup leaves one copy of the new value
  // for setproperty and one for the result, and n is found through the scopes saved when the
  // closure was made.
  const std::uint32_t inner = s.Function(R"(
      getlocal0
      pushscope
      findproperty n
      getlex n
      increment
      dup
      setlocal1
      setproperty n
      getlocal1
      returnvalue
  )");
  vela::test::AbcBodySpec body;
  // Puts n in slot 1 of the activation: counter sets it with setslot 1, and the inner function
  // reaches it by name.
  body.Traits({AbcWriter::Slot(s.w.PublicName("n"), 0, {}, 1)});
  // Each call makes a new activation and pushes it above the global object, as scope 1. It must be
  // on the scope stack before newfunction, which captures the scopes for the closure.
  s.Add("counter",
        R"(
      getlocal0
      pushscope
      newactivation
      dup
      setlocal1
      pushscope
      getscopeobject 1
      pushbyte 0
      setslot 1
      newfunction )" +
            std::to_string(inner) + "\nreturnvalue",
        vela::test::AbcMethodSpec().Flags(abc::kNeedActivation), body);
}

// Two calls of counter give two separate variables. The calls go to the first, first, second and
// first closure, hence 1 2 1 3.
TEST(FunctionsTest, ClosuresKeepTheirActivation) {
  ScriptWithFunctions s;
  AddCounter(s);
  // The null under each `call 0` is the `this` value, which the instruction takes in addition to
  // its arguments.
  const Ran ran = s.Run(R"(
      findpropstrict counter
      callproperty counter, 0
      setlocal1
      findpropstrict counter
      callproperty counter, 0
      setlocal2
      findpropstrict trace
      getlocal1
      pushnull
      call 0
      getlocal1
      pushnull
      call 0
      getlocal2
      pushnull
      call 0
      getlocal1
      pushnull
      call 0
      callpropvoid trace, 4
  )");
  ASSERT_TRUE(ran.completed) << ran.Text();
  EXPECT_EQ(ran.Text(), "1 2 1 3\n");
}

// Neither function declares parameters, so the rest array of sum and the arguments object of self
// both arrive in register 1.
TEST(FunctionsTest, CallApplyRestAndArguments) {
  ScriptWithFunctions s;
  // function sum(...rest) { return rest.length + ":" + rest.join("+"); }
  s.Add("sum", R"(
      getlocal1
      getproperty length
      pushstring ":"
      add
      getlocal1
      pushstring "+"
      callproperty join, 1
      add
      returnvalue
  )",
        vela::test::AbcMethodSpec().Flags(abc::kNeedRest));
  // function self() { return this.tag + " " + arguments.length; }
  s.Add("self", R"(
      getlocal0
      getproperty tag
      pushstring " "
      add
      getlocal1
      getproperty length
      add
      returnvalue
  )",
        vela::test::AbcMethodSpec().Flags(abc::kNeedArguments));
  // newfunction 1 means self because it was the second method added; another Add before it would
  // shift the number. Of the three values given to `call`, the first is `this` and the other two
  // are arguments, so the result is "mine 2".
  const Ran ran = s.Run(R"(
      findpropstrict trace
      findpropstrict sum
      pushbyte 1
      pushbyte 2
      pushbyte 3
      callproperty sum, 3
      callpropvoid trace, 1
      ; sum.apply(null, [4, 5])
      findpropstrict trace
      getlex sum
      pushnull
      pushbyte 4
      pushbyte 5
      newarray 2
      callproperty apply, 2
      callpropvoid trace, 1
      ; a function that is no method takes `this` from call
      pushstring "tag"
      pushstring "mine"
      newobject 1
      setlocal1
      findpropstrict trace
      newfunction 1
      getlocal1
      pushbyte 7
      pushbyte 8
      callproperty call, 3
      callpropvoid trace, 1
  )");
  ASSERT_TRUE(ran.completed) << ran.Text();
  EXPECT_EQ(ran.Text(), "3:1+2+3\n2:4+5\nmine 2\n");
}

// One default for two parameters belongs to the last, so b may be left out and a may not.
TEST(FunctionsTest, ParametersAreCoercedAndDefaulted) {
  ScriptWithFunctions s;
  // function f(a:int, b:String = "dflt") { return a + "," + b; }
  s.Add("f", R"(
      getlocal1
      pushstring ","
      add
      getlocal2
      add
      returnvalue
  )",
        vela::test::AbcMethodSpec()
            .Params({s.w.PublicName("int"), s.w.PublicName("String")})
            .Optional({{abc::kConstUtf8, s.w.String("dflt")}}));
  // The text "5.9" becomes the int 5, and the missing b takes its default. An explicit null stays
  // null, since the default depends on the number of arguments and not on their value. The last
  // call lacks a, and its stack names only the script because f was never entered.
  const Ran ran = s.Run(R"(
      findpropstrict trace
      findpropstrict f
      pushstring "5.9"
      callproperty f, 1
      findpropstrict f
      pushbyte 1
      pushnull
      callproperty f, 2
      callpropvoid trace, 2
      findpropstrict f
      callpropvoid f, 0
  )");
  EXPECT_FALSE(ran.completed);
  EXPECT_EQ(ran.Text(),
            "5,dflt 1,null\n"
            "ArgumentError: Error #1063: Argument count mismatch on global/f(). Expected 1, got 0.\n"
            "\tat global$init()\n");
}

TEST(FunctionsTest, MethodClosuresStayBoundToTheirObject) {
  AbcWriter w;
  vela::test::AbcClassSpec spec;
  spec.name = w.PublicName("Box");
  spec.superName = w.PublicName("Object");
  // Params({0}) declares one parameter of any type, which the constructor stores in v after the
  // base constructor has run.
  spec.iinit = w.Function(Assemble(w, R"(
      getlocal0
      constructsuper 0
      getlocal0
      getlocal1
      initproperty v
      returnvoid
  )"),
                          vela::test::AbcMethodSpec().Params({0}));
  spec.cinit = w.Function(Assemble(w, "returnvoid"));
  spec.instanceTraits = {
      AbcWriter::Slot(w.PublicName("v")),
      AbcWriter::MethodTrait(w.PublicName("get"), w.Function(Assemble(w, "getlocal0\ngetproperty v\nreturnvalue")))};
  // This is the first class written, so the script makes it with newclass 0.
  w.Class(spec);
  // Object is pushed as a scope while the class is made and popped afterwards; the second getlex
  // gives newclass its base. The global object from getscopeobject waits below on the stack for
  // initproperty, which must store Box before it can be constructed.
  const AbcCode script = Assemble(w, R"(
      getlocal0
      pushscope
      getscopeobject 0
      getlex Object
      pushscope
      getlex Object
      newclass 0
      popscope
      initproperty Box
      findpropstrict Box
      pushstring "first"
      constructprop Box, 1
      setlocal1
      getlocal1
      getproperty get
      setlocal2
      findpropstrict trace
      ; called alone, through call with another object, and compared with itself
      getlocal2
      pushnull
      call 0
      getlocal2
      findpropstrict Box
      pushstring "second"
      constructprop Box, 1
      callproperty call, 1
      getlocal2
      getlocal1
      getproperty get
      strictequals
      callpropvoid trace, 3
      returnvoid
  )");
  // The trait declares Box on the global object, where the script's initproperty puts the class.
  w.Script(w.Function(script), {AbcWriter::ClassTrait(spec.name, 0, 1)});
  Machine machine;
  const Ran ran = machine.Load(w);
  ASSERT_TRUE(ran.completed) << ran.Text();
  // Neither the null nor the second Box replaces the bound object, so both calls give "first".
  // Reading `get` again from the same object gives a strictly equal closure.
  EXPECT_EQ(ran.Text(), "first first true\n");
}

TEST(FunctionsTest, ClosuresSurviveCollections) {
  // A collection at every call and backward jump: what the running methods hold stays.
  ScriptWithFunctions s;
  AddCounter(s);
  Limits limits;
  limits.collectBytes = 0;
  // The activation holding n is reachable only through the closure in register 1, and the old text
  // waits on the operand stack during each call, so a collection must look in both places. The
  // array that is made and dropped leaves something to collect on each pass. Register 3 counts to
  // 50.
  const Ran ran = s.Run(R"(
      findpropstrict counter
      callproperty counter, 0
      setlocal1
      pushstring ""
      setlocal2
      pushbyte 0
      setlocal3
    loop:
      getlocal2
      getlocal1
      pushnull
      call 0
      add
      pushstring ","
      add
      setlocal2
      newarray 0
      pop
      inclocal_i 3
      getlocal3
      pushbyte 50
      iflt loop
      findpropstrict trace
      getlocal2
      getproperty length
      callpropvoid trace, 1
  )",
                        limits);
  ASSERT_TRUE(ran.completed) << ran.Text();
  // "1," to "50,": 9 of two characters and 41 of three.
  EXPECT_EQ(ran.Text(), "141\n");
}

}  // namespace
}  // namespace vela::avm2::test
