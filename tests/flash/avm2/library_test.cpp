// The core library as scripts see it: what the player prints for its methods, including its
// own number formatting and sort order.

#include <gtest/gtest.h>

#include "machine.h"

namespace vela::avm2::test {
namespace {

// The assembly in pushes must leave exactly one value on the stack, since trace is then called
// with one argument. The name only labels a failure.
struct Case {
  std::string name;
  std::string pushes;
  std::string expected;
};

// Each case gets a new machine, so a change one script makes to a global or a prototype cannot
// reach the next. An uncaught error arrives as the single traced line in place of the script's own
// trace, so error texts are expected just like values.
void ExpectTraced(const std::vector<Case>& cases, int swfVersion = 10) {
  for (const Case& c : cases) {
    Machine machine;
    // The version has to be set before Load, which runs the script at once; parseFloat and numeric
    // sorting differ between 10 and 11.
    machine.vm().SetSwfVersion(swfVersion);
    const Ran ran = machine.Load(ScriptOf(TraceOf(c.pushes)));
    // With no line or several, the assertion leaves this helper, which guards the read of lines[0]
    // and skips the remaining cases, while the calling test goes on.
    ASSERT_EQ(ran.lines.size(), 1u) << c.name << "\n" << ran.Text();
    // An error nothing caught: its first line, without where it happened.
    EXPECT_EQ(ran.lines[0].substr(0, ran.lines[0].find('\n')), c.expected) << c.name;
  }
}

// [3, 1, 10, "b", undefined, "A", 2] as an array literal.
constexpr const char* kMixed =
    "pushbyte 3\npushbyte 1\npushbyte 10\npushstring \"b\"\npushundefined\npushstring \"A\"\npushbyte 2\nnewarray 7\n";

// The rule for digits depends on the method and the size of the number. toFixed rounds, so
// 2489.8237 to 3 places is 2489.824, but toExponential cuts: the double nearest 1.2315e-8 lies
// just below it, and 4 places give 1.2314e-8. For a number near 1.2e19, toFixed(0) fills up its
// shortest digits with zeros, while toFixed(2) writes the stored double in full.
TEST(LibraryTest, NumbersFormatAsThePlayerWritesThem) {
  // Some conversions lose part of their input. toString(2) of 0.5 is 0, as the fraction is
  // dropped, and int() of -12.7 cuts toward zero. The exponent 4294967297 is 2^32 + 1, which wraps
  // in 32 bits to 1, so the text reads as 1e1.
  ExpectTraced({
      {"toFixed pads", "pushdouble 1.2315e-8\npushbyte 20\ncallproperty toFixed, 1", "0.00000001231500000000"},
      {"toFixed rounds", "pushdouble 2489.8237\npushbyte 3\ncallproperty toFixed, 1", "2489.824"},
      {"toFixed(0) of a large number keeps its shortest digits",
       "pushdouble 1.2315987654321987e19\npushbyte 0\ncallproperty toFixed, 1", "12315987654321988000"},
      {"toFixed(2) of a large number writes its exact digits",
       "pushdouble 1.2315987654321987e19\npushbyte 2\ncallproperty toFixed, 1", "12315987654321987584.00"},
      {"toFixed of a small negative keeps the sign", "pushdouble -0.1\npushbyte 0\ncallproperty toFixed, 1", "-0"},
      {"toFixed past 20", "pushbyte 1\npushbyte 21\ncallproperty toFixed, 1",
       "RangeError: Error #1002: Number.toPrecision has a range of 1 to 21. Number.toFixed and Number.toExponential "
       "have a range of 0 to 20. Specified value is not within expected range."},
      {"toPrecision of a small number stays fixed", "pushdouble 1.2315e-8\npushbyte 4\ncallproperty toPrecision, 1",
       "0.00000001231"},
      {"toPrecision switches to an exponent", "pushdouble 123.15\npushbyte 2\ncallproperty toPrecision, 1", "1.2e+2"},
      {"toPrecision with exact digits", "pushdouble 123.15\npushbyte 20\ncallproperty toPrecision, 1",
       "123.15000000000000568"},
      {"toExponential drops digits", "pushdouble 1.2315e-8\npushbyte 4\ncallproperty toExponential, 1", "1.2314e-8"},
      {"toExponential of zero", "pushbyte 0\npushbyte 2\ncallproperty toExponential, 1", "0.00e-16"},
      {"toString(radix) of a whole number", "pushint -255\npushbyte 16\ncallproperty toString, 1", "-ff"},
      {"toString(radix) keeps the whole part", "pushdouble 0.5\npushbyte 2\ncallproperty toString, 1", "0"},
      {"toString with a bad radix", "pushbyte 1\npushbyte 1\ncallproperty toString, 1",
       "RangeError: Error #1003: The radix argument must be between 2 and 36; got 1."},
      {"Number() of undefined", "findpropstrict Number\npushundefined\ncallproperty Number, 1", "NaN"},
      {"int() of text", "findpropstrict int\npushstring \"-12.7\"\ncallproperty int, 1", "-12"},
      {"parseInt with a radix", "findpropstrict parseInt\npushstring \"ff\"\npushbyte 16\ncallproperty parseInt, 2",
       "255"},
      {"parseInt stops at a letter", "findpropstrict parseInt\npushstring \"  42px\"\ncallproperty parseInt, 1", "42"},
      {"parseFloat", "findpropstrict parseFloat\npushstring \"3.5e2x\"\ncallproperty parseFloat, 1", "350"},
      {"parseFloat exponent wraps round",
       "findpropstrict parseFloat\npushstring \"1e4294967297\"\ncallproperty parseFloat, 1", "10"},
  });
}

// new Date(<what the code pushes>) with `count` arguments, then `then`.
std::string NewDate(const std::string& pushes, int count, const std::string& then) {
  // The pushes are joined directly to constructprop, so they must end with a newline, and count
  // must equal the number of values they push. The new date is on top of the stack when the last
  // part runs, and that part must turn it into the one value to trace.
  return "findpropstrict Date\n" + pushes + "constructprop Date, " + std::to_string(count) + "\n" + then;
}

// Setters return the new time in milliseconds, and that is what these cases trace. Months count
// from 0, so setMonth(12) on 29 February 2000 means January of the next year: 29 January 2001, or
// 980726400000. A date that is no time stays NaN through setHours, but setFullYear(2000) starts it
// from zero and gives 1 January 2000.
TEST(LibraryTest, DatesCountAndReadAsThePlayersDo) {
  // Month 1 is February, so this is a leap day. The year needs pushshort because the operand of
  // pushbyte is a single signed byte.
  const std::string y2000Feb29 = "pushshort 2000\npushbyte 1\npushbyte 29\n";
  ExpectTraced({
      {"local time is UTC, written as the player writes it", NewDate(y2000Feb29, 3, "callproperty toString, 0"),
       "Tue Feb 29 00:00:00 GMT+0000 2000"},
      {"toUTCString", NewDate("pushbyte 0\n", 1, "callproperty toUTCString, 0"), "Thu Jan 1 00:00:00 1970 UTC"},
      {"toLocaleString has a twelve-hour clock",
       NewDate("pushshort 2000\npushbyte 0\npushbyte 1\npushbyte 13\npushbyte 5\n", 5,
               "callproperty toLocaleString, 0"),
       "Sat Jan 1 2000 01:05:00 PM"},
      {"two-digit years are of the 1900s", NewDate("pushbyte 99\npushbyte 11\n", 2, "callproperty getFullYear, 0"),
       "1999"},
      {"setMonth past December moves the year", NewDate(y2000Feb29, 3, "pushbyte 12\ncallproperty setMonth, 1"),
       "980726400000"},
      {"a setter of a date that is no time gives none", NewDate("pushnan\n", 1, "pushbyte 1\ncallproperty setHours, 1"),
       "NaN"},
      {"setFullYear starts a date that is no time from zero",
       NewDate("pushnan\n", 1, "pushshort 2000\ncallproperty setFullYear, 1"), "946684800000"},
      {"a setter given no argument gives none", NewDate("pushbyte 0\n", 1, "callproperty setMinutes, 0"), "NaN"},
      {"times past the calendar are none", NewDate("pushdouble 1e20\n", 1, "callproperty getTime, 0"), "NaN"},
      {"the accessors of AS3", NewDate(y2000Feb29, 3, "getproperty day"), "2"},
      {"Date.UTC", "getlex Date\npushshort 1970\npushbyte 0\ncallproperty UTC, 2", "0"},
      {"Date.parse of month/day/year with PM", "getlex Date\npushstring \"1/1/1999 12:30 PM\"\ncallproperty parse, 1",
       "915193800000"},
      {"Date.parse reads what toString writes, with its offset",
       "getlex Date\npushstring \"Wed Dec 31 16:00:00 GMT-0800 1969\"\ncallproperty parse, 1", "0"},
      {"Date.parse of what is no date", "getlex Date\npushstring \"soon\"\ncallproperty parse, 1", "NaN"},
      {"an invalid date as text", NewDate("pushnan\n", 1, "convert_s"), "Invalid Date"},
      {"the prototype's functions on another object read Date.prototype",
       "getlex Date\ngetproperty prototype\ngetproperty toString\nnewobject 0\ncallproperty call, 1", "Invalid Date"},
  });
}

// Up to version 10 a second point does not end the number: the digits before it run together as
// 15, and .25 follows. From version 11 reading stops at the second point and leaves 1.5.
TEST(LibraryTest, OldMoviesReadDigitsPastASecondPoint) {
  ExpectTraced(
      {{"parseFloat", "findpropstrict parseFloat\npushstring \"1.5.25\"\ncallproperty parseFloat, 1", "15.25"}}, 10);
  ExpectTraced({{"parseFloat", "findpropstrict parseFloat\npushstring \"1.5.25\"\ncallproperty parseFloat, 1", "1.5"}},
               11);
}

// The number given to sort is a sum of flags: 1 ignores case, 2 is descending, 4 wants unique
// items, 8 returns indexes and 16 is numeric, so 18 is numeric and descending. Equal items need
// not keep their order: b, A, a, B sorted without case gives a before A. With flag 8, c, a, b
// gives 1,2,0, the positions of a, b and c. The trailing comma of the first case is undefined
// joined as empty text.
TEST(LibraryTest, ArraysSortAsThePlayerSortsThem) {
  // In the sortOn case each field has its own flags: v is compared as a number, then n as text.
  // The item c has v 1 and comes first; b and a tie on 2 and are ordered by name, which gives cab.
  // The result of sortOn is dropped and the array read back from local 1, so the sort must happen
  // in place.
  ExpectTraced({
      {"default order is of text, undefined last", std::string(kMixed).append("callproperty sort, 0"), "1,10,2,3,A,b,"},
      {"NUMERIC", "pushbyte 10\npushbyte 9\npushbyte 100\nnewarray 3\npushbyte 16\ncallproperty sort, 1", "9,10,100"},
      {"NUMERIC DESCENDING", "pushbyte 10\npushbyte 9\npushbyte 100\nnewarray 3\npushbyte 18\ncallproperty sort, 1",
       "100,10,9"},
      {"CASEINSENSITIVE",
       "pushstring \"b\"\npushstring \"A\"\npushstring \"a\"\npushstring \"B\"\nnewarray 4\npushbyte "
       "1\ncallproperty sort, 1",
       "a,A,b,B"},
      {"UNIQUESORT with equal items gives 0",
       "pushbyte 2\npushbyte 1\npushbyte 2\nnewarray 3\npushbyte 4\ncallproperty "
       "sort, 1",
       "0"},
      {"RETURNINDEXEDARRAY leaves the array",
       "pushstring \"c\"\npushstring \"a\"\npushstring \"b\"\nnewarray "
       "3\npushbyte 8\ncallproperty sort, 1",
       "1,2,0"},
      {"sortOn a number then a text field",
       "pushstring \"n\"\npushstring \"b\"\npushstring \"v\"\npushbyte 2\nnewobject 2\n"
       "pushstring \"n\"\npushstring \"a\"\npushstring \"v\"\npushbyte 2\nnewobject 2\n"
       "pushstring \"n\"\npushstring \"c\"\npushstring \"v\"\npushbyte 1\nnewobject 2\nnewarray 3\nsetlocal1\n"
       "getlocal1\npushstring \"v\"\npushstring \"n\"\nnewarray 2\npushbyte 16\npushbyte 0\nnewarray 2\n"
       "callpropvoid sortOn, 2\n"
       "getlocal1\npushbyte 0\ngetproperty []\ngetproperty n\ngetlocal1\npushbyte 1\ngetproperty []\ngetproperty "
       "n\nadd\ngetlocal1\npushbyte 2\ngetproperty []\ngetproperty n\nadd",
       "cab"},
  });
}

// Where a method is called with callpropvoid its result is gone, so a dup or a local keeps the
// array for the trace afterwards. A negative start counts from the end, and splice without a count
// removes everything from there on: -2 on 1, 2, 3 takes out 2 and 3.
TEST(LibraryTest, ArrayMethods) {
  // The reverse case writes index 3 of a two-item array, which makes the length 4 with a hole at
  // 2. Reversing moves the hole to 4 - 1 - 2 = 1, so 1 in the array must be false; a reverse that
  // filled holes with undefined would give true.
  ExpectTraced({
      {"splice removes and inserts",
       "pushbyte 1\npushbyte 2\npushbyte 3\npushbyte 4\nnewarray 4\ndup\npushbyte 1\npushbyte "
       "2\npushstring \"x\"\ncallpropvoid splice, 3",
       "1,x,4"},
      {"splice gives what it removed",
       "pushbyte 1\npushbyte 2\npushbyte 3\nnewarray 3\npushbyte -2\ncallproperty splice, 1", "2,3"},
      {"slice with a negative start",
       "pushbyte 1\npushbyte 2\npushbyte 3\nnewarray 3\npushbyte -2\ncallproperty slice, 1", "2,3"},
      {"concat flattens arrays once",
       "pushbyte 1\nnewarray 1\npushbyte 2\npushbyte 3\nnewarray 1\nnewarray 2\ncallproperty "
       "concat, 1\ngetproperty length",
       "3"},
      {"indexOf is strict", "pushbyte 1\npushstring \"1\"\nnewarray 2\npushstring \"1\"\ncallproperty indexOf, 1", "1"},
      {"lastIndexOf", "pushbyte 5\npushbyte 6\npushbyte 5\nnewarray 3\npushbyte 5\ncallproperty lastIndexOf, 1", "2"},
      {"reverse keeps holes",
       "pushbyte 1\npushbyte 2\nnewarray 2\nsetlocal1\ngetlocal1\npushbyte 3\npushbyte "
       "9\nsetproperty []\ngetlocal1\ncallpropvoid reverse, 0\npushbyte 1\ngetlocal1\nin",
       "false"},
      {"unshift and shift",
       "pushbyte 2\nnewarray 1\ndup\npushbyte 1\ncallpropvoid unshift, 1\ndup\ncallpropvoid shift, "
       "0\ngetproperty length",
       "1"},
      {"join of null and undefined",
       "pushnull\npushundefined\npushbyte 0\nnewarray 3\npushstring \"-\"\ncallproperty join, "
       "1",
       "--0"},
      {"a length of no whole number", "findpropstrict Array\npushdouble 1.5\nconstructprop Array, 1",
       "RangeError: Error #1005: Array index is not a positive integer (1.5)."},
      {"the prototype is an array", "getlex Array\ngetproperty prototype\ngetproperty length", "0"},
  });
}

// Negative positions count from the end: substr(-3, 2) of abcdef starts at 3 and gives de, and
// slice(-4, -1) covers 2 up to 5 and gives cde. Math.round takes a half upward, so -2.5 becomes
// -2. Math.pow(1, Infinity) is NaN as ECMAScript has it, where the C library's pow returns 1, so a
// plain call to that function would fail here.
TEST(LibraryTest, StringsMathAndErrors) {
  // The escaping functions differ beyond ASCII: escape writes the character's code as one %E9,
  // while encodeURIComponent writes its two UTF-8 bytes. decodeURI turns %41 into A but leaves
  // %2F, since a decoded slash would change how the address divides.
  ExpectTraced({
      {"substr from the end", "pushstring \"abcdef\"\npushbyte -3\npushbyte 2\ncallproperty substr, 2", "de"},
      {"substring swaps its ends", "pushstring \"abcdef\"\npushbyte 4\npushbyte 1\ncallproperty substring, 2", "bcd"},
      {"slice with negative ends", "pushstring \"abcdef\"\npushbyte -4\npushbyte -1\ncallproperty slice, 2", "cde"},
      {"split", "pushstring \"a,b,,c\"\npushstring \",\"\ncallproperty split, 1\ngetproperty length", "4"},
      {"split of empty text by nothing", "pushstring \"\"\npushstring \"\"\ncallproperty split, 1\ngetproperty length",
       "1"},
      {"replace with $& and a string pattern",
       "pushstring \"a-b\"\npushstring \"-\"\npushstring "
       "\"[$&]\"\ncallproperty replace, 2",
       "a[-]b"},
      {"indexOf from a position", "pushstring \"abcabc\"\npushstring \"b\"\npushbyte 2\ncallproperty indexOf, 2", "4"},
      {"charCodeAt past the end", "pushstring \"a\"\npushbyte 5\ncallproperty charCodeAt, 1", "NaN"},
      {"toUpperCase of all of Unicode", "pushstring \"stra\xc3\x9f\xce\xb1\"\ncallproperty toUpperCase, 0",
       "STRA\xc3\x9f\xce\x91"},
      {"fromCharCode", "getlex String\npushbyte 72\npushbyte 105\ncallproperty fromCharCode, 2", "Hi"},
      {"Math.round of a half below zero", "getlex Math\npushdouble -2.5\ncallproperty round, 1", "-2"},
      {"Math.max of nothing", "getlex Math\ncallproperty max, 0", "-Infinity"},
      {"Math.min with NaN", "getlex Math\npushbyte 1\npushnan\ncallproperty min, 2", "NaN"},
      {"Math.pow of one to Infinity", "getlex Math\npushbyte 1\npushdouble Infinity\ncallproperty pow, 2", "NaN"},
      {"Math is no constructor", "findpropstrict Math\nconstructprop Math, 0",
       "TypeError: Error #1076: Math is not a constructor."},
      {"Error() makes an error", "findpropstrict Error\npushstring \"m\"\ncallproperty Error, 1", "Error: m"},
      {"an error without a message", "findpropstrict RangeError\nconstructprop RangeError, 0", "RangeError"},
      {"getErrorMessage", "getlex Error\npushshort 1009\ncallproperty getErrorMessage, 1",
       "Error #1009: Cannot access a property or method of a null object reference."},
      {"lengths of functions", "getlex Array\ngetproperty prototype\ngetproperty slice\ngetproperty length", "2"},
      {"escape", "findpropstrict escape\npushstring \"a b+\xc3\xa9\"\ncallproperty escape, 1", "a%20b+%E9"},
      {"encodeURIComponent",
       "findpropstrict encodeURIComponent\npushstring \"a b/\xc3\xa9\"\ncallproperty "
       "encodeURIComponent, 1",
       "a%20b%2F%C3%A9"},
      {"decodeURI keeps reserved escapes", "findpropstrict decodeURI\npushstring \"%2F%41\"\ncallproperty decodeURI, 1",
       "%2FA"},
      {"hasOwnProperty", "pushstring \"a\"\npushbyte 1\nnewobject 1\npushstring \"a\"\ncallproperty hasOwnProperty, 1",
       "true"},
      {"getQualifiedClassName of an int",
       "findpropstrict flash.utils:getQualifiedClassName\npushbyte 1\ncallproperty "
       "flash.utils:getQualifiedClassName, 1",
       "int"},
      {"getQualifiedClassName of a class",
       "findpropstrict flash.utils:getQualifiedClassName\ngetlex "
       "flash.display:Sprite\ncallproperty flash.utils:getQualifiedClassName, 1",
       "flash.display::Sprite"},
  });
}

// The order of the calls is checked as well as the result, because a script can observe it. From
// 1,3,2, comparing 1 and 3 gives 2, above zero, so they swap to 3,1,2; comparing 1 and 2 gives 1
// and makes 3,2,1; comparing 3 and 2 gives -1 and changes nothing.
TEST(LibraryTest, SortCallsItsCompareFunction) {
  AbcWriter w;
  // function(a, b) { trace(a, b); return b - a; }
  const std::uint32_t compare = w.Function(Assemble(w, R"(
      getlocal0
      pushscope
      findpropstrict trace
      getlocal1
      getlocal2
      callpropvoid trace, 2
      getlocal2
      getlocal1
      subtract
      returnvalue
  )"),
                                           vela::test::AbcMethodSpec().Params({0, 0}));
  // The compare function must be written first, because its method index becomes the operand of
  // newfunction in this text. Both have to go into the same writer, as the index has meaning only
  // within one file.
  const AbcCode script = Assemble(w, std::string(R"(
      getlocal0
      pushscope
      findpropstrict trace
      pushbyte 1
      pushbyte 3
      pushbyte 2
      newarray 3
      newfunction )")
                                         .append(std::to_string(compare))
                                         .append(R"(
      callproperty sort, 1
      callpropvoid trace, 1
      returnvoid
  )"));
  w.Script(w.Function(script), {});
  Machine machine;
  const Ran ran = machine.Load(w);
  ASSERT_TRUE(ran.completed) << ran.Text();
  // Three items: the first two compared, then the second and third, then the first two again.
  EXPECT_EQ(ran.Text(), "1 3\n1 2\n3 2\n3,2,1\n");
}

// The array starts with the larger number, so the version 10 order leaves it as it was and only
// the version 11 order swaps the two. Flag 16 asks for a numeric sort, which is where the versions
// part.
TEST(LibraryTest, OldMoviesCompareNumbersAsTheOldPlayerDid) {
  // Before version 11 whole numbers were compared by a 32-bit difference that overflows.
  const char* sort = "pushint 268435455\npushint -268435455\nnewarray 2\npushbyte 16\ncallproperty sort, 1";
  ExpectTraced({{"version 10", sort, "268435455,-268435455"}}, 10);
  ExpectTraced({{"version 11", sort, "-268435455,268435455"}}, 11);
}

}  // namespace
}  // namespace vela::avm2::test
