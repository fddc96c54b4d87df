// The instructions by family, each case a few instructions whose result is traced: what the player
// prints for it.

#include <gtest/gtest.h>

#include "machine.h"

namespace vela::avm2::test {
namespace {

// Runs short instruction sequences and compares what they trace with the text expected of the
// player. Most tests are tables: ExpectTraced wraps the instructions of each case in a trace call,
// runs them as a script of their own and checks the single line logged. No case sees the registers
// or objects of another. The enumeration tests at the end run whole scripts instead, because they
// trace once per property from a loop.
struct Case {
  // Appears only in failure messages, to tell which row of a table went wrong.
  const char* name;
  const char* pushes;  // instructions that leave one value for trace
  // The traced line without its line break, since it is compared with an entry of `lines` and not
  // with the whole text.
  const char* expected;
};

// A run that fails or logs a wrong number of lines ends the helper, and the later cases are not
// tried; a wrong value is reported and the loop goes on. The fatal checks return from this
// function alone, which must therefore return void.
void ExpectTraced(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Ran ran = RunScript(TraceOf(c.pushes));
    ASSERT_TRUE(ran.completed) << c.name << "\n" << ran.Text();
    // Makes sure there is a line before the first one is read, and that the case traced nothing
    // besides its result.
    ASSERT_EQ(ran.lines.size(), 1u) << c.name << "\n" << ran.Text();
    EXPECT_EQ(ran.lines[0], c.expected) << c.name;
  }
}

// The plain operators move on to Number when an int is too small, and the _i forms keep the low 32
// bits. So 2147483647 + 1 is 2147483648 with add and -2147483648 with add_i, and 65536 * 65536,
// which is 2 to the 32nd, leaves 0 with multiply_i.
TEST(InstructionsTest, Arithmetic) {
  // A negative zero is made visible by dividing 1 by it, which gives -Infinity; that covers -4
  // modulo 2 and the negated 0. A shift count uses its low five bits, so 33 shifts by 1 and gives
  // 2. The bit operators first cut fractions, so 1.9 and 2.9 are combined as 1 and 2. For sxi1 the
  // lowest bit of 3 is the sign, hence -1.
  ExpectTraced({
      {"add of ints past int", "pushint 2147483647\npushbyte 1\nadd", "2147483648"},
      {"add_i wraps", "pushint 2147483647\npushbyte 1\nadd_i", "-2147483648"},
      {"add of a string", "pushstring \"a\"\npushbyte 1\nadd", "a1"},
      {"add of booleans", "pushtrue\npushtrue\nadd", "2"},
      {"add of null and undefined", "pushnull\npushundefined\nadd", "NaN"},
      {"subtract of strings", "pushstring \"10\"\npushstring \"4\"\nsubtract", "6"},
      {"multiply of large ints", "pushint 65536\npushint 65536\nmultiply", "4294967296"},
      {"multiply_i wraps", "pushint 65536\npushint 65536\nmultiply_i", "0"},
      {"divide by zero", "pushbyte 1\npushbyte 0\ndivide", "Infinity"},
      {"divide to a fraction", "pushbyte 1\npushbyte 3\ndivide", "0.3333333333333333"},
      {"modulo keeps the dividend's sign", "pushbyte -7\npushbyte 3\nmodulo", "-1"},
      {"modulo of a negative zero", "pushbyte 1\npushbyte -4\npushbyte 2\nmodulo\ndivide", "-Infinity"},
      {"modulo by zero", "pushbyte 5\npushbyte 0\nmodulo", "NaN"},
      {"modulo of fractions", "pushdouble 5.5\npushbyte 2\nmodulo", "1.5"},
      {"negate of zero is negative", "pushbyte 1\npushbyte 0\nnegate\ndivide", "-Infinity"},
      {"negate of the least int", "pushint -2147483648\nnegate", "2147483648"},
      {"negate_i of the least int", "pushint -2147483648\nnegate_i", "-2147483648"},
      {"increment of a string", "pushstring \"5\"\nincrement", "6"},
      {"decrement_i wraps", "pushint -2147483648\ndecrement_i", "2147483647"},
      {"bitand", "pushbyte 12\npushbyte 10\nbitand", "8"},
      {"bitor of fractions", "pushdouble 1.9\npushdouble 2.9\nbitor", "3"},
      {"bitxor", "pushbyte 12\npushbyte 10\nbitxor", "6"},
      {"bitnot", "pushbyte 0\nbitnot", "-1"},
      {"lshift masks the count", "pushbyte 1\npushbyte 33\nlshift", "2"},
      {"rshift keeps the sign", "pushbyte -16\npushbyte 2\nrshift", "-4"},
      {"urshift gives uint", "pushbyte -1\npushbyte 0\nurshift", "4294967295"},
      {"sxi1", "pushbyte 3\nsxi1", "-1"},
      {"sxi8", "pushshort 255\nsxi8", "-1"},
      {"sxi16", "pushint 65535\nsxi16", "-1"},
  });
}

// The convert instructions change the value, typeof and istype ask about it, and astype gives null
// where the type does not fit instead of raising an error.
TEST(InstructionsTest, ConversionsAndTypes) {
  // 4294967301 is 2 to the 32nd plus 5, so convert_i leaves 5. Text must be a number as a whole:
  // blanks around it are allowed, but "12px" is NaN. A type test looks at the value and not at how
  // it is stored, so the double 3 is an int while 3.5 is not, and -1 is no uint. The text "0" is
  // true as a Boolean because only its length counts.
  ExpectTraced({
      {"convert_i truncates", "pushdouble -3.7\nconvert_i", "-3"},
      {"convert_i wraps", "pushdouble 4294967301\nconvert_i", "5"},
      {"convert_i of hexadecimal text", "pushstring \"0x1F\"\nconvert_i", "31"},
      {"convert_i of text with blanks", "pushstring \"  12  \"\nconvert_i", "12"},
      {"convert_i of NaN", "pushnan\nconvert_i", "0"},
      {"convert_u of minus one", "pushbyte -1\nconvert_u", "4294967295"},
      {"convert_d of empty text", "pushstring \"\"\nconvert_d", "0"},
      {"convert_d of bad text", "pushstring \"12px\"\nconvert_d", "NaN"},
      {"convert_d of an exponent", "pushstring \"1e3\"\nconvert_d", "1000"},
      {"convert_d of Infinity", "pushstring \"-Infinity\"\nconvert_d", "-Infinity"},
      {"convert_b of empty text", "pushstring \"\"\nconvert_b", "false"},
      {"convert_b of text zero", "pushstring \"0\"\nconvert_b", "true"},
      {"convert_b of NaN", "pushnan\nconvert_b", "false"},
      {"convert_s of null", "pushnull\nconvert_s", "null"},
      {"coerce_s of undefined is null", "pushundefined\ncoerce_s", "null"},
      {"coerce to int", "pushdouble 7.9\ncoerce int", "7"},
      {"coerce to String of a number", "pushdouble 0.5\ncoerce String", "0.5"},
      {"coerce to Boolean", "pushbyte 2\ncoerce Boolean", "true"},
      {"typeof null", "pushnull\ntypeof", "object"},
      {"typeof undefined", "pushundefined\ntypeof", "undefined"},
      {"typeof an int", "pushbyte 1\ntypeof", "number"},
      {"typeof a class", "getlex Object\ntypeof", "object"},
      {"typeof a function", "newfunction 0\ntypeof", "function"},
      {"is int of a whole number", "pushdouble 3\nistype int", "true"},
      {"is int of a fraction", "pushdouble 3.5\nistype int", "false"},
      {"is uint of a negative", "pushbyte -1\nistype uint", "false"},
      {"is Number of an int", "pushbyte 1\nistype Number", "true"},
      {"is Object of null", "pushnull\nistype Object", "false"},
      {"as String of a number", "pushbyte 1\nastype String", "null"},
      {"istypelate Array", "newarray 0\ngetlex Array\nistypelate", "true"},
      {"instanceof Object", "newobject 0\ngetlex Object\ninstanceof", "true"},
      {"instanceof Number of an int", "pushbyte 5\ngetlex Number\ninstanceof", "true"},
  });
}

TEST(InstructionsTest, NumbersAsText) {
  // Plain notation holds from 0.000001 up to just below 1e21. The 21 digits of
  // 123456789012345680000 are still written out, while 1e21 and 1e-7 on either side take an
  // exponent. The uint case would print -1 if its bits were read as an int.
  ExpectTraced({
      {"shortest digits", "pushdouble 0.1\npushdouble 0.2\nadd", "0.30000000000000004"},
      {"large whole number", "pushdouble 123456789012345680000", "123456789012345680000"},
      {"exponent from 1e21", "pushdouble 1e21", "1e+21"},
      {"small fraction", "pushdouble 0.000001", "0.000001"},
      {"exponent below 1e-6", "pushdouble 1e-7", "1e-7"},
      {"negative exponent with digits", "pushdouble -1.5e-10", "-1.5e-10"},
      {"uint past int", "pushuint 4294967295", "4294967295"},
      {"the least double", "pushdouble 5e-324", "5e-324"},
  });
}

// Loose equality converts between text, booleans and numbers, but null equals undefined and not 0.
// Two texts compare by code unit, so "B" (66) is less than "a" (97); with a number on one side the
// comparison is numeric, so "10" is greater than 9.
TEST(InstructionsTest, ComparisonsAndBranches) {
  // ifnlt jumps when "less than" is not true, and NaN makes it not true, so it is no substitute
  // for a greater-or-equal branch. In the branching cases both paths push one value before `done`,
  // which keeps the stack depth equal there and leaves one value to trace. The first label of
  // lookupswitch is the default and the rest count from 0, so 1 picks `one` and 7 goes to `other`.
  ExpectTraced({
      {"null equals undefined", "pushnull\npushundefined\nequals", "true"},
      {"text equals number", "pushstring \"1\"\npushbyte 1\nequals", "true"},
      {"boolean equals number", "pushtrue\npushbyte 1\nequals", "true"},
      {"null does not equal zero", "pushnull\npushbyte 0\nequals", "false"},
      {"NaN equals nothing", "pushnan\npushnan\nequals", "false"},
      {"strict equality of int and double", "pushbyte 1\npushdouble 1\nstrictequals", "true"},
      {"strict equality of text and number", "pushstring \"1\"\npushbyte 1\nstrictequals", "false"},
      {"text comparison by code units", "pushstring \"B\"\npushstring \"a\"\nlessthan", "true"},
      {"numeric comparison of text and number", "pushstring \"10\"\npushbyte 9\ngreaterthan", "true"},
      {"NaN is not less or greater or equal", "pushnan\npushbyte 1\nlessequals", "false"},
      {"greaterequals", "pushbyte 2\npushbyte 2\ngreaterequals", "true"},
      {"not of an object", "newobject 0\nnot", "false"},
      {"ifnlt jumps for NaN",
       "pushnan\npushbyte 1\nifnlt taken\npushstring \"not taken\"\njump done\ntaken:\npushstring \"taken\"\ndone:",
       "taken"},
      {"iflt does not jump for NaN",
       "pushnan\npushbyte 1\niflt taken\npushstring \"not taken\"\njump done\ntaken:\npushstring \"taken\"\ndone:",
       "not taken"},
      {"ifstrictne",
       "pushbyte 1\npushstring \"1\"\nifstrictne yes\npushfalse\njump done\nyes:\npushtrue\ndone:", "true"},
      {"iffalse of an empty string",
       "pushstring \"\"\niffalse yes\npushfalse\njump done\nyes:\npushtrue\ndone:", "true"},
      {"lookupswitch picks its case",
       "pushbyte 1\nlookupswitch other, zero, one\nzero:\npushstring \"zero\"\njump done\none:\npushstring "
       "\"one\"\njump done\nother:\npushstring \"other\"\ndone:",
       "one"},
      {"lookupswitch past its cases takes the default",
       "pushbyte 7\nlookupswitch other, zero\nzero:\npushstring \"zero\"\njump done\nother:\npushstring "
       "\"other\"\ndone:",
       "other"},
  });
}

// Register 0 holds `this`, so the cases work from register 1 up. A register not yet written is
// undefined, and incrementing it gives NaN rather than 1.
TEST(InstructionsTest, LocalsAndStack) {
  // The swap case depends on order: 1, 2 becomes 2, 1 and the difference is 1, where it would be
  // -1 without the swap. The plain declocal keeps fractions, so 0.5 becomes -0.5.
  ExpectTraced({
      {"setlocal and getlocal", "pushbyte 4\nsetlocal 3\ngetlocal 3", "4"},
      {"inclocal of an undefined local", "inclocal 2\ngetlocal2", "NaN"},
      {"inclocal_i", "pushbyte 9\nsetlocal1\ninclocal_i 1\ngetlocal1", "10"},
      {"declocal", "pushdouble 0.5\nsetlocal1\ndeclocal 1\ngetlocal1", "-0.5"},
      {"kill makes undefined", "pushbyte 1\nsetlocal1\nkill 1\ngetlocal1", "undefined"},
      {"dup and add", "pushbyte 21\ndup\nadd", "42"},
      {"swap", "pushbyte 1\npushbyte 2\nswap\nsubtract", "1"},
      {"pop", "pushbyte 1\npushbyte 2\npop", "1"},
  });
}

// newobject takes as many name and value pairs as its operand says. A name written as [] comes
// from the stack at run time, above the object it is looked up in.
TEST(InstructionsTest, ObjectsArraysAndNames) {
  // The dup before setproperty and deleteproperty keeps the object for the read that follows;
  // deleteproperty also leaves its own result, which is popped. The number 5 and the text "5" are
  // the same property name. Writing index 1000000 of an empty array sets the length to one more,
  // 1000001. A null element joins as empty text, hence "1,,x".
  ExpectTraced({
      {"newobject and getproperty", "pushstring \"a\"\npushbyte 7\nnewobject 1\ngetproperty a", "7"},
      {"newobject with a number name", "pushbyte 5\npushstring \"five\"\nnewobject 1\npushstring \"5\"\ngetproperty []",
       "five"},
      {"setproperty of a new dynamic property", "newobject 0\ndup\npushbyte 3\nsetproperty x\ngetproperty x", "3"},
      {"deleteproperty", "pushstring \"a\"\npushbyte 1\nnewobject 1\ndup\ndeleteproperty a\npop\ngetproperty a",
       "undefined"},
      {"in finds a dynamic property", "pushstring \"a\"\npushstring \"a\"\npushbyte 1\nnewobject 1\nin", "true"},
      {"in finds a prototype's method", "pushstring \"toString\"\nnewobject 0\nin", "true"},
      {"array index", "pushbyte 10\npushbyte 20\npushbyte 30\nnewarray 3\npushbyte 1\ngetproperty []", "20"},
      {"array length", "pushbyte 10\npushbyte 20\nnewarray 2\ngetproperty length", "2"},
      {"array index past the length",
       "newarray 0\ndup\npushint 1000000\npushbyte 1\nsetproperty []\ngetproperty length", "1000001"},
      {"array as text", "pushbyte 1\npushnull\npushstring \"x\"\nnewarray 3\nconvert_s", "1,,x"},
      // UTF-16 units: "né" in UTF-8 is three bytes.
      {"string length", "pushstring \"n\xc3\xa9\"\ngetproperty length", "2"},
      {"a method of a number", "pushdouble 255\npushbyte 16\ncallproperty toString, 1", "ff"},
      {"Object's prototype holds toString", "newobject 0\ncallproperty toString, 0", "[object Object]"},
      {"a class as text", "getlex Array\nconvert_s", "[class Array]"},
      {"a namespace as text", "pushnamespace \"http://x\"\nconvert_s", "http://x"},
  });
}

// Register 1 holds the object and register 2 the position, which starts at 0. hasnext2 updates
// both, so the loop reads them again for nextname and nextvalue on each pass. The names z, a, m
// are sorted in neither direction, so only the order of creation gives the expected log.
TEST(InstructionsTest, EnumerationInTheOrderPropertiesWereMade) {
  // for (var k in o) trace(k): hasnext2 walks the object, then its prototypes.
  const Ran ran = RunScript(R"(
      pushstring "z"
      pushbyte 1
      pushstring "a"
      pushbyte 2
      pushstring "m"
      pushbyte 3
      newobject 3
      setlocal1
      pushbyte 0
      setlocal2
    next:
      hasnext2 1, 2
      iffalse done
      findpropstrict trace
      getlocal1
      getlocal2
      nextname
      getlocal1
      getlocal2
      nextvalue
      callpropvoid trace, 2
      jump next
    done:
  )");
  ASSERT_TRUE(ran.completed) << ran.Text();
  // Three lines and no more: the built-in methods of the prototype, such as toString, do not take
  // part in the enumeration.
  EXPECT_EQ(ran.Text(), "z 1\na 2\nm 3\n");
}

// The loop is the same as for objects, but nextname must give an array index as a number and not
// as its text.
TEST(InstructionsTest, ArrayIndicesEnumerateAsNumbers) {
  const Ran ran = RunScript(R"(
      pushstring "x"
      pushstring "y"
      newarray 2
      setlocal1
      pushbyte 0
      setlocal2
    next:
      hasnext2 1, 2
      iffalse done
      findpropstrict trace
      getlocal1
      getlocal2
      nextname
      typeof
      callpropvoid trace, 1
      jump next
    done:
  )");
  // One line for each of the two elements; `length` is not enumerated.
  EXPECT_EQ(ran.Text(), "number\nnumber\n");
}

}  // namespace
}  // namespace vela::avm2::test
