// vela-bench-avm2 [ITERATIONS] [ITEMS] [ROUNDS]
// Compute-heavy scripts in the ActionScript 3 machine against the same work in the ActionScript
// 1/2 runtime and in node (Debian's nodejs) running the same algorithm in JavaScript: a loop of
// ITERATIONS (10^7) integer and property operations (o.x = o.x + (i & 7)), and a numeric sort of
// ITEMS (10^5) numbers. ROUNDS (3) rounds alternate the three; the best time of each is kept.
// Prints the machine's instructions per second and both ratios. Run by hand.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "abc_programs.h"
#include "action_writer.h"
#include "core/number_text.h"
#include "flash/avm1/movie_scripts.h"
#include "flash/avm2/vm.h"
#include "movie_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Calls the work once and returns its wall time; the one indirect call is negligible beside the
// work measured here.
double Seconds(const std::function<void()>& work) {
  const Clock::time_point start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// What one run of the ActionScript 3 machine yields: main divides instructions by the best time
// and prints the trace for comparison.
struct Avm2Run {
  double seconds = 0;
  std::uint64_t instructions = 0;
  std::string traced;
};

// Each call builds a new machine, so no state passes from one round to the next.
Avm2Run RunAvm2(const vela::Bytes& abc) {
  Avm2Run run;
  vela::avm2::Host host;
  // The callback writes into run by reference; run is declared before the machine and so outlives
  // it. Lines are joined without a separator.
  host.trace = [&run](const std::string& line) { run.traced += line; };
  vela::avm2::Limits limits;
  // About 1.1 * 10^12, far above what the default 10^7 iterations need, so the limit does not cut
  // the work short. RunAvm1 sets the same number.
  limits.instructionsPerTick = 1ull << 40;
  vela::avm2::Vm vm(host, limits);
  // The program runs inside LoadAbc, so reading the bytecode is timed with it, while building the
  // machine is not. The instruction count is complete only after this call.
  run.seconds = Seconds([&] { vm.LoadAbc(abc, false); });
  run.instructions = vm.InstructionsRun();
  return run;
}

// The same work as action records: a frame script of one movie.
vela::Bytes Avm1Movie(const vela::test::ActionWriter& script) {
  // The action tag comes before ShowFrame, which makes the script part of the first frame.
  vela::test::MovieWriter movie(5500, 4000, 24, 8);
  movie.Tag(vela::SwfTag::DoAction, script.Code());
  movie.ShowFrame();
  return movie.Build();
}

// Register 1 holds o and register 2 holds i. StoreRegister leaves its value on the stack, hence
// the Pop after each one. With the default 10^7 iterations the traced sum is 35000000: every eight
// steps add 0 + 1 + ... + 7 = 28, and there are 1250000 such groups.
vela::Bytes Avm1PropertyLoop(int iterations) {
  using vela::test::Register;
  // The body pushes o and "x" twice: GetMember uses up the upper pair, and the lower pair waits
  // for SetMember to store the sum. If jumps on true, so Less2 is followed by Not to leave the
  // loop once i reaches N.
  vela::test::ActionWriter w;
  // var o = new Object(); o.x = 0; for (var i = 0; i < N; i++) o.x = o.x + (i & 7); trace(o.x);
  w.Push({0.0, std::string("Object")})
      .Op(vela::SwfAction::NewObject)
      .StoreRegister(1)
      .Op(vela::SwfAction::Pop)
      .Push({Register{1}, std::string("x"), 0.0})
      .Op(vela::SwfAction::SetMember)
      .Push({0.0})
      .StoreRegister(2)
      .Op(vela::SwfAction::Pop)
      .Label("loop")
      .Push({Register{2}, static_cast<double>(iterations)})
      .Op(vela::SwfAction::Less2)
      .Op(vela::SwfAction::Not)
      .If("done")
      .Push({Register{1}, std::string("x"), Register{1}, std::string("x")})
      .Op(vela::SwfAction::GetMember)
      .Push({Register{2}, 7.0})
      .Op(vela::SwfAction::BitAnd)
      .Op(vela::SwfAction::Add2)
      .Op(vela::SwfAction::SetMember)
      .Push({Register{2}})
      .Op(vela::SwfAction::Increment)
      .StoreRegister(2)
      .Op(vela::SwfAction::Pop)
      .Jump("loop")
      .Label("done")
      .Push({Register{1}, std::string("x")})
      .Op(vela::SwfAction::GetMember)
      .Op(vela::SwfAction::Trace);
  return Avm1Movie(w);
}

// Register 1 holds the array, 2 the generator's state s and 3 the index. From 42 the first s is
// (42 * 1103515245 + 12345) % 2147483648 = 1250496027, pushed as 1250496.027. The sequence is
// fixed, so each round sorts the same numbers.
vela::Bytes Avm1NumericSort(int count) {
  using vela::test::Register;
  // CallMethod expects the arguments pushed first, then their count, the object and the method
  // name, and it leaves a result that is popped here. The 16 passed to sort is Array.NUMERIC;
  // without it the elements would be compared as strings, putting 10 before 9. For the last
  // element the array is pushed twice, once to be indexed and once to read its length.
  vela::test::ActionWriter w;
  // var a = []; var s = 42; for (i < N) { s = (s * 1103515245 + 12345) % 2147483648; a.push(s / 1000); }
  // a.sort(16); trace(a[0] + " " + a[a.length - 1]);
  w.Push({0.0})
      .Op(vela::SwfAction::InitArray)
      .StoreRegister(1)
      .Op(vela::SwfAction::Pop)
      .Push({42.0})
      .StoreRegister(2)
      .Op(vela::SwfAction::Pop)
      .Push({0.0})
      .StoreRegister(3)
      .Op(vela::SwfAction::Pop)
      .Label("loop")
      .Push({Register{3}, static_cast<double>(count)})
      .Op(vela::SwfAction::Less2)
      .Op(vela::SwfAction::Not)
      .If("done")
      .Push({Register{2}, 1103515245.0})
      .Op(vela::SwfAction::Multiply)
      .Push({12345.0})
      .Op(vela::SwfAction::Add2)
      .Push({2147483648.0})
      .Op(vela::SwfAction::Modulo)
      .StoreRegister(2)
      .Op(vela::SwfAction::Pop)
      .Push({Register{2}, 1000.0})
      .Op(vela::SwfAction::Divide)
      .Push({1.0, Register{1}, std::string("push")})
      .Op(vela::SwfAction::CallMethod)
      .Op(vela::SwfAction::Pop)
      .Push({Register{3}})
      .Op(vela::SwfAction::Increment)
      .StoreRegister(3)
      .Op(vela::SwfAction::Pop)
      .Jump("loop")
      .Label("done")
      .Push({16.0, 1.0, Register{1}, std::string("sort")})
      .Op(vela::SwfAction::CallMethod)
      .Op(vela::SwfAction::Pop)
      .Push({Register{1}, 0.0})
      .Op(vela::SwfAction::GetMember)
      .Push({std::string(" ")})
      .Op(vela::SwfAction::Add2)
      .Push({Register{1}, Register{1}, std::string("length")})
      .Op(vela::SwfAction::GetMember)
      .Push({1.0})
      .Op(vela::SwfAction::Subtract)
      .Op(vela::SwfAction::GetMember)
      .Op(vela::SwfAction::Add2)
      .Op(vela::SwfAction::Trace);
  return Avm1Movie(w);
}

// Appends to traced without clearing it, so the caller empties it between rounds. A movie that
// does not load gives -1.
double RunAvm1(const vela::Bytes& movieBytes, std::string& traced) {
  vela::SwfMovie movie;
  if (!movie.LoadFromMemory(movieBytes)) return -1;
  vela::ScriptHost host;
  host.trace = [&traced](const std::string& line) { traced += line; };
  vela::ScriptLimits limits;
  limits.actionsPerTick = 1ull << 40;
  // The script of the first frame runs while MovieScripts is constructed, so setting up and
  // tearing down the runtime are timed too; the movie was loaded before the clock started.
  return Seconds([&] { vela::avm1::MovieScripts scripts(movie, host, limits); });
}

// node running `source`: its wall time, less the time of node starting and doing nothing.
double RunNode(const std::string& source, std::string& traced) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  // The process id keeps two benchmarks running at once from overwriting each other's files.
  const std::filesystem::path script = folder / ("vela-bench-avm2-" + std::to_string(::getpid()) + ".js");
  const std::filesystem::path output = folder / ("vela-bench-avm2-" + std::to_string(::getpid()) + ".txt");
  auto run = [&](const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before node opens it.
    std::ofstream(script) << text;
    const std::string command = "node " + script.string() + " > " + output.string();
    return Seconds([&] {
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "vela-bench-avm2: node failed\n");
    });
  };
  // The empty script has to run first: both runs write the same output file, and the trace read
  // below must come from the real source.
  const double empty = run("");
  const double full = run(source);
  std::ifstream in(output);
  std::getline(in, traced);
  std::filesystem::remove(script);
  std::filesystem::remove(output);
  // With little work, noise can make the empty run the slower one: 0.04 s less 0.05 s becomes 0
  // instead of a negative time.
  return std::max(0.0, full - empty);
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? vela::ParseInt32(argv[1]).value_or(10'000'000) : 10'000'000;
  const int items = argc > 2 ? vela::ParseInt32(argv[2]).value_or(100'000) : 100'000;
  const int rounds = argc > 3 ? vela::ParseInt32(argv[3]).value_or(3) : 3;

  // One task in three forms: bytecode, a movie of action records and JavaScript source. All are
  // prepared before the rounds, so building them is not timed.
  struct Work {
    const char* name;
    vela::Bytes abc;
    vela::Bytes avm1;
    std::string js;
  };
  const std::string n = std::to_string(iterations);
  const std::string m = std::to_string(items);
  const Work works[] = {
      {"property loop", vela::test::PropertyLoopProgram(iterations), Avm1PropertyLoop(iterations),
       "var o = {x: 0}; for (var i = 0; i < " + n + "; i++) o.x = o.x + (i & 7); console.log(o.x);"},
      {"numeric sort", vela::test::NumericSortProgram(items), Avm1NumericSort(items),
       "var a = [], s = 42; for (var i = 0; i < " + m +
           "; i++) { s = (s * 1103515245 + 12345) % 2147483648; a.push(s / 1000); }"
           " a.sort(function (x, y) { return x - y; }); console.log(a[0] + ' ' + a[a.length - 1]);"},
  };
  for (const Work& work : works) {
    double best2 = 1e9, best1 = 1e9, bestNode = 1e9;
    std::uint64_t instructions = 0;
    std::string traced2, traced1, tracedNode;
    // The three take turns within a round, so a slow spell of the computer does not fall on one of
    // them alone.
    for (int round = 0; round < rounds; ++round) {
      const Avm2Run avm2 = RunAvm2(work.abc);
      best2 = std::min(best2, avm2.seconds);
      // Taken from the last round although the time is the fastest one; the rounds run the same
      // program.
      instructions = avm2.instructions;
      traced2 = avm2.traced;
      // Without this, three rounds would leave the trace three times over, since RunAvm1 appends.
      traced1.clear();
      best1 = std::min(best1, RunAvm1(work.avm1, traced1));
      tracedNode.clear();
      bestNode = std::min(bestNode, RunNode(work.js, tracedNode));
    }
    // Instructions per second over 10^6: 120 million instructions in 0.5 s print as 240.
    std::printf(
        "%s: ActionScript 3 %.3f s (%.0f million instructions per second), ActionScript 1/2 %.3f s, "
        "node %.3f s\n",
        work.name, best2, instructions / best2 / 1e6, best1, bestNode);
    // Both are ratios of times: above 1, the first means that ActionScript 3 beats ActionScript
    // 1/2, the second that node beats ActionScript 3. The second prints 0.0 when node's time was
    // clamped to zero.
    std::printf("  ActionScript 1/2 / ActionScript 3: %.1f; ActionScript 3 / node: %.1f\n", best1 / best2,
                bestNode > 0 ? best2 / bestNode : 0.0);
    // The traces stand side by side so that a reader can see whether the three computed the same
    // result; the program itself does not compare them.
    std::printf("  traced: \"%s\" / \"%s\" / \"%s\"\n", traced2.c_str(), traced1.c_str(), tracedNode.c_str());
  }
  return 0;
}
