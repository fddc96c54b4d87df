// ActionScript 3 movies as the player starts them: their bytecode blocks in tag order, scripts
// that wait until a definition of theirs is used, and the class linked to the main timeline.

#include <gtest/gtest.h>

#include "flash/avm2/movie_runner.h"
#include "flash/format/swf_file.h"
#include "flash/movie/swf_movie.h"
#include "flash/runtimes/script_runtimes.h"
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
  // The constructor traces only after constructsuper has returned, so the line constructed also
  // shows that the base class was built.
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
  // The trace comes before newclass, so its place in the output shows when the script ran, even if
  // linking the class fails later. The global object is pushed first because initproperty stores
  // the class on it, and newclass takes the base class from the stack.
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

// The ActionScript 3 of a movie file, and its version.
MovieAbc AbcOf(const Bytes& movie, int* version = nullptr) {
  const Result<MovieBody> body = ReadMovieBody(movie);
  EXPECT_TRUE(body.ok());
  // EXPECT only records the failure and goes on, so this return is needed to keep the failed
  // result from being read below.
  if (!body.ok()) return {};
  if (version != nullptr) *version = body->version;
  return MovieAbc::Of(SplitTags(body->Tags()), body->frameInfo.FrameCount);
}

// What a movie traces over `ticks` ticks.
std::vector<std::string> Ticks(const Bytes& movie, int ticks) {
  int version = 0;
  MovieAbc abc = AbcOf(movie, &version);
  std::vector<std::string> lines;
  Host host;
  host.trace = [&](const std::string& line) { lines.push_back(line); };
  MovieRunner runner(std::move(abc), version, 24, host);
  // Tick 0 enters the first frame, so a count of n ticks moves a playing timeline n - 1 frames on.
  for (int tick = 0; tick < ticks; ++tick) runner.Tick(tick);
  return lines;
}

// What the movie traces when its first frame is entered.
std::vector<std::string> FirstFrame(const Bytes& movie) { return Ticks(movie, 1); }

// A movie of `frames` frames whose document class, a MovieClip, sets frame scripts: `scripts[i]`
// (assembly, `this` in local 0) for frame i + 1, none when empty. The constructor does `tail`
// after setting them.
Bytes FrameScriptMovie(int frames, const std::vector<std::string>& scripts, const std::string& tail = "",
                       std::uint8_t version = 10) {
  AbcWriter w;
  // The text built here is one call on this: pairs of a frame index from 0 and a function, which
  // the loop appends.
  std::string setting = "getlocal0\n";
  int count = 0;
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    // An empty entry adds no pair, but i still advances, so later scripts keep their own frames.
    // For f, nothing, f the pairs are for indexes 0 and 2, and the call takes 4 arguments.
    if (scripts[i].empty()) continue;
    // A frame script pushes no scope of its own; it finds trace through the scopes that
    // newfunction captures in the constructor. The method has to exist before the constructor is
    // assembled, since its index goes into that text.
    const std::uint32_t method = w.Function(Assemble(w, scripts[i] + "\nreturnvoid"));
    setting.append("pushbyte ").append(std::to_string(i)).append("\nnewfunction ").append(std::to_string(method));
    setting.append("\n");
    ++count;
  }
  setting.append("callpropvoid addFrameScript, ").append(std::to_string(2 * count)).append("\n");
  vela::test::AbcClassSpec spec;
  spec.name = NameOperand(w, "Main");
  spec.superName = NameOperand(w, "flash.display:MovieClip");
  spec.iinit = w.Function(Assemble(w, std::string("getlocal0\npushscope\ngetlocal0\nconstructsuper 0\n")
                                          .append(setting)
                                          .append(tail)
                                          .append("\nreturnvoid")));
  spec.cinit = w.Function(Assemble(w, "returnvoid"));
  w.Class(spec);
  w.Script(w.Function(Assemble(w, R"(
      getlocal0
      pushscope
      getscopeobject 0
      getlex flash.display:MovieClip
      newclass 0
      initproperty Main
      returnvoid
  )")),
           {AbcWriter::ClassTrait(spec.name, 0, 1)});
  return vela::test::As3Movie(w.Build(), "Main", frames, version);
}

// trace(text + this.currentFrame) in a frame script or the constructor.
std::string TraceFrame(const std::string& text) {
  // Adding a number to text joins them, so f on frame 3 traces f3. The frame read is the one the
  // playhead is on at that moment, which shows whether a goto has already taken effect.
  return TraceOf("pushstring \"" + text + "\"\ngetlocal0\ngetproperty currentFrame\nadd");
}

TEST(MovieTest, TheDocumentClassIsConstructedAfterTheScripts) {
  const Bytes movie = vela::test::As3Movie(DocumentClass("Main", "flash.display:Sprite", "script").Build(), "Main");
  EXPECT_EQ(FirstFrame(movie), (std::vector<std::string>{"script", "constructed"}));
}

// A goto acts at once in the constructor but is put off inside a frame script. The script on frame
// 1 that goes to 3 still reads frame 1 afterwards, and f3 follows when it has returned; the
// constructor's goto runs the script of frame 2 before its own next line, and the script of frame
// 1 never runs.
TEST(MovieTest, FrameScriptsRunAsThePlayheadEntersTheirFrames) {
  const std::string stop = "getlocal0\ncallpropvoid stop, 0\n";
  // The number of ticks is part of each case: three playing frames over 5 ticks visit 1, 2, 3, 1,
  // 2, and as frame 2 has no script the trace is f1, f3, f1. The stopping case has ticks to spare,
  // so a script that ran again would show up as an extra line.
  const struct {
    const char* what;
    Bytes movie;
    int ticks;
    std::vector<std::string> traced;
  } cases[] = {
      {"a playing timeline goes round again",
       FrameScriptMovie(3, {TraceFrame("f"), "", TraceFrame("f")}),
       5,
       {"f1", "f3", "f1"}},
      {"stop keeps the playhead, and the frame's script does not run again",
       FrameScriptMovie(3, {TraceFrame("f"), stop + TraceFrame("f")}),
       5,
       {"f1", "f2"}},
      {"a frame script's goto waits until it returns, then the target's script runs",
       FrameScriptMovie(3, {"getlocal0\npushbyte 3\ncallpropvoid gotoAndStop, 1\n" + TraceFrame("after goto "), "",
                            TraceFrame("f")}),
       4,
       {"after goto 1", "f3"}},
      {"a goto of the constructor runs the target's script at once",
       FrameScriptMovie(2, {TraceFrame("f"), TraceFrame("f")},
                        "getlocal0\npushbyte 2\ncallpropvoid gotoAndStop, 1\n" + TraceFrame("constructed ")),
       3,
       {"f2", "constructed 2"}},
      {"frames count from 1, clamped to the timeline; a number as text is a frame",
       FrameScriptMovie(2, {"", TraceFrame("f")},
                        "getlocal0\npushstring \"9\"\ncallpropvoid gotoAndStop, 1\n" + TraceFrame("at ") +
                            "getlocal0\npushbyte 0\ncallpropvoid gotoAndStop, 1\n" + TraceFrame("at ")),
       2,
       {"f2", "at 2", "at 1"}},
      {"an unknown label goes to the first frame before SWF 11",
       FrameScriptMovie(2, {}, "getlocal0\npushstring \"nowhere\"\ncallpropvoid gotoAndStop, 1\n" + TraceFrame("at ")),
       1,
       {"at 1"}},
      {"and is an ArgumentError from SWF 11",
       FrameScriptMovie(1, {}, "getlocal0\npushstring \"nowhere\"\ncallpropvoid gotoAndPlay, 1", 11),
       1,
       {"ArgumentError: Error #2109: Frame label nowhere not found in scene nowhere.\n"
        "\tat flash.display::MovieClip/gotoAndPlay()\n\tat Main()"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ticks(c.movie, c.ticks), c.traced) << c.what;
  }
}

// The script runs and defines the class before linking is tried, so its line comes first. The
// missing line constructed shows that the class is refused before its constructor runs.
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
  // The flag 1 makes this block lazy, and the 0 on the next one makes it run when it is reached.
  writer.Tag(SwfTag::DoABC2,
             vela::test::DoAbc2Body(DocumentClass("Main", "flash.display:Sprite", "lazy script").Build(), 1, "a"));
  // Looking up Main is what runs the waiting script, so its line falls between the eager trace and
  // the constructor's. Were the first block run on loading, lazy script would come first. No tag
  // links Main to the timeline here, so constructed can only come from this script's
  // constructprop.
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
  // The four bytes are two little-endian numbers, minor version 16 and major version 47, which the
  // error message repeats. The block after it must still run.
  writer.Tag(SwfTag::DoABC2, vela::test::DoAbc2Body({16, 0, 47, 0}, 0, "bad"));
  writer.Tag(SwfTag::DoABC2, vela::test::DoAbc2Body(ScriptOf(TraceOf("pushstring \"next block\"")).Build(), 0, "good"));
  writer.ShowFrame();
  EXPECT_EQ(FirstFrame(writer.Build()),
            (std::vector<std::string>{"VerifyError: Error #1042: Not an ABC file.  major_version=47 minor_version=16.",
                                      "next block"}));
}

// The stage counts frames from 0 while currentFrame counts from 1, so the stop on frame 2 holds
// the stage at 1.
TEST(MovieTest, ThePlayersStageShowsTheFrameTheScriptsKeep) {
  const std::string stop = "getlocal0\ncallpropvoid stop, 0\n";
  SwfMovie movie;
  ASSERT_TRUE(movie.LoadFromMemory(FrameScriptMovie(3, {TraceFrame("f"), stop + TraceFrame("f")})).ok());
  std::vector<std::string> lines;
  ScriptHost host;
  host.trace = [&](const std::string& line) { lines.push_back(line); };
  const std::unique_ptr<ScriptRuntime> scripts = StartScriptRuntime(movie, host);
  EXPECT_EQ(scripts->Stage().CurrentFrame(), 0);
  // Starting the runtime has already entered the first frame, so these four steps match ticks 1 to
  // 4; the last three find the playhead stopped.
  for (int tick = 1; tick < 5; ++tick) scripts->Stage().NextFrame();
  EXPECT_EQ(scripts->Stage().CurrentFrame(), 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"f1", "f2"}));
  // Going back to the start runs the scripts from the start again.
  scripts->Stage().GotoFrame(0);
  EXPECT_EQ(scripts->Stage().CurrentFrame(), 0);
  EXPECT_EQ(lines.size(), 3u);
}

TEST(MovieTest, ScriptLimitsBoundRecursionAndTime) {
  vela::test::MovieWriter writer(5500, 4000, 24);
  writer.Tag(SwfTag::FileAttributes, vela::test::FileAttributesBody(true));
  // Both values are little-endian 16-bit numbers, recursion first.
  writer.Tag(SwfTag::ScriptLimits, {50, 0, 2, 0});  // recursion 50, timeout 2 seconds
  writer.Tag(SwfTag::DoABC2, vela::test::DoAbc2Body(ScriptOf("").Build(), 0, "a"));
  writer.ShowFrame();
  const MovieAbc abc = AbcOf(writer.Build());
  // The timeout is turned into a number of instructions, so 2 seconds stops a script at the same
  // point however fast the machine runs.
  const Limits limits = MovieRunner::ForMovie(abc, Limits{});
  EXPECT_EQ(limits.callDepth, 50);
  EXPECT_EQ(limits.instructionsPerTick, 2 * kInstructionsPerScriptSecond);
  // A tag cannot lift the machine's own bounds.
  MovieAbc generous = abc;
  // A tag may lower a bound but not raise it: 50 calls are taken as given above, while 60000 falls
  // back to the limit passed in.
  generous.maxRecursion = 60000;
  generous.timeoutSeconds = 60000;
  const Limits bounded = MovieRunner::ForMovie(generous, Limits{});
  EXPECT_EQ(bounded.callDepth, Limits{}.callDepth);
  EXPECT_EQ(bounded.instructionsPerTick, Limits{}.instructionsPerTick);
}

}  // namespace
}  // namespace vela::avm2::test
