// ActionScript 3 movies as the player starts them: their bytecode blocks in tag order, scripts
// that wait until a definition of theirs is used, and the class linked to the main timeline.

#include <gtest/gtest.h>

#include "flash/avm2/movie_runner.h"
#include "flash/format/swf_file.h"
#include "machine.h"
#include "movie_writer.h"

namespace vela::avm2::test {
namespace {

// A file defining class `name` (extending `base`) whose constructor traces, and whose script
// traces `scriptText` before defining it.
AbcWriter DocumentClass(const std::string& name, const std::string& base, const std::string& scriptText) {
  AbcWriter w;
  vela::test::AbcClassSpec spec;
  spec.name = NameOperand(w, name);
  spec.superName = NameOperand(w, base);
  spec.iinit = w.Function(Assemble(w, R"(
      getlocal0
      pushscope
      getlocal0
      constructsuper 0
      findpropstrict trace
      pushstring "constructed"
      callpropvoid trace, 1
      returnvoid
  )"));
  spec.cinit = w.Function(Assemble(w, "returnvoid"));
  w.Class(spec);
  const AbcCode script = Assemble(w, std::string("getlocal0\npushscope\n")
                                         .append(TraceOf("pushstring \"" + scriptText + "\""))
                                         .append("getscopeobject 0\ngetlex ")
                                         .append(base)
                                         .append("\nnewclass 0\ninitproperty ")
                                         .append(name)
                                         .append("\nreturnvoid"));
  w.Script(w.Function(script), {AbcWriter::ClassTrait(spec.name, 0, 1)});
  return w;
}

// What the movie traces when its first frame is entered.
std::vector<std::string> FirstFrame(const Bytes& movie) {
  TSWFFile file;
  EXPECT_TRUE(file.LoadFromMemory(movie).ok());
  std::vector<std::string> lines;
  Host host;
  host.trace = [&](const std::string& line) { lines.push_back(line); };
  MovieRunner runner(MovieAbc::Of(file), file.Version, 24, host);
  runner.EnterFrame(0, 0);
  return lines;
}

TEST(MovieTest, TheDocumentClassIsConstructedAfterTheScripts) {
  const Bytes movie = vela::test::As3Movie(DocumentClass("Main", "flash.display:Sprite", "script").Build(), "Main");
  EXPECT_EQ(FirstFrame(movie), (std::vector<std::string>{"script", "constructed"}));
}

TEST(MovieTest, ADocumentClassMustBeASprite) {
  const Bytes movie = vela::test::As3Movie(DocumentClass("Main", "Object", "script").Build(), "Main");
  EXPECT_EQ(FirstFrame(movie),
            (std::vector<std::string>{"script",
                                      "TypeError: Error #2023: Class Main$ must inherit from Sprite to link "
                                      "to the root."}));
}

TEST(MovieTest, ScriptsOfALazyBlockRunWhenTheirDefinitionIsUsed) {
  // Two blocks: the first waits; the second's script uses the first's class.
  vela::test::MovieWriter writer(5500, 4000, 24);
  writer.Tag(SwfTag::FileAttributes, vela::test::FileAttributesBody(true));
  writer.Tag(SwfTag::DoABC2,
             vela::test::DoAbc2Body(DocumentClass("Main", "flash.display:Sprite", "lazy script").Build(), 1, "a"));
  writer.Tag(
      SwfTag::DoABC2,
      vela::test::DoAbc2Body(
          ScriptOf(TraceOf("pushstring \"eager script\"") + "findpropstrict Main\nconstructprop Main, 0\npop").Build(),
          0, "b"));
  writer.ShowFrame();
  EXPECT_EQ(FirstFrame(writer.Build()), (std::vector<std::string>{"eager script", "lazy script", "constructed"}));
}

TEST(MovieTest, ABlockThatCannotBeReadIsAVerifyError) {
  vela::test::MovieWriter writer(5500, 4000, 24);
  writer.Tag(SwfTag::FileAttributes, vela::test::FileAttributesBody(true));
  writer.Tag(SwfTag::DoABC2, vela::test::DoAbc2Body({16, 0, 47, 0}, 0, "bad"));
  writer.Tag(SwfTag::DoABC2, vela::test::DoAbc2Body(ScriptOf(TraceOf("pushstring \"next block\"")).Build(), 0, "good"));
  writer.ShowFrame();
  EXPECT_EQ(FirstFrame(writer.Build()),
            (std::vector<std::string>{"VerifyError: Error #1042: Not an ABC file.  major_version=47 minor_version=16.",
                                      "next block"}));
}

TEST(MovieTest, ScriptLimitsBoundRecursionAndTime) {
  vela::test::MovieWriter writer(5500, 4000, 24);
  writer.Tag(SwfTag::FileAttributes, vela::test::FileAttributesBody(true));
  writer.Tag(SwfTag::ScriptLimits, {50, 0, 2, 0});  // recursion 50, timeout 2 seconds
  writer.Tag(SwfTag::DoABC2, vela::test::DoAbc2Body(ScriptOf("").Build(), 0, "a"));
  writer.ShowFrame();
  TSWFFile file;
  ASSERT_TRUE(file.LoadFromMemory(writer.Build()).ok());
  const MovieAbc abc = MovieAbc::Of(file);
  const Limits limits = MovieRunner::ForMovie(abc, Limits{});
  EXPECT_EQ(limits.callDepth, 50);
  EXPECT_EQ(limits.instructionsPerTick, 2 * kInstructionsPerScriptSecond);
  // A tag cannot lift the machine's own bounds.
  MovieAbc generous = abc;
  generous.maxRecursion = 60000;
  generous.timeoutSeconds = 60000;
  const Limits bounded = MovieRunner::ForMovie(generous, Limits{});
  EXPECT_EQ(bounded.callDepth, Limits{}.callDepth);
  EXPECT_EQ(bounded.instructionsPerTick, Limits{}.instructionsPerTick);
}

}  // namespace
}  // namespace vela::avm2::test
