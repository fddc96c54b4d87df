/*
 * Pins down how a command line is cut into arguments and when it is refused. SplitCommandLine
 * returns an optional whose value holds the argument text and the pointers into it, or nothing
 * when the line doesn't fit. The cases cover the quoting rules first, then the layout in memory,
 * then the exact limits on count and length.
 */
#include "engine/command_line.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vela {
namespace {

using Arguments = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string line;
  Arguments expected;
};

TEST(SplitCommandLineTest, SplitsAsTheEngineExpects) {
  // The rules differ from a shell's: a closing quote ends the argument, so "abc"def gives two, and
  // quotes holding nothing but blanks give none. Blanks around other quoted text are kept.
  const SplitCase cases[] = {
      {"quoted path with blanks, doubled blanks",
       "  ffmpeg.exe  -i  \"/media/My Clips/a b.avi\"   -s 320x240 ",
       {"ffmpeg.exe", "-i", "/media/My Clips/a b.avi", "-s", "320x240"}},
      {"empty quotes are skipped", "ffmpeg.exe \"\" -y", {"ffmpeg.exe", "-y"}},
      {"quoted blanks only are skipped", "ffmpeg.exe \"   \" -y", {"ffmpeg.exe", "-y"}},
      {"text right after a closing quote", "\"abc\"def", {"abc", "def"}},
      {"blanks inside quotes stay", "\" a \"", {" a "}},
      {"tabs at the ends are trimmed", "\t-i x\t", {"-i", "x"}},
      {"empty line", "   ", {}},
  };
  for (const SplitCase& c : cases) {
    auto split = SplitCommandLine(c.line);
    // Stops before the empty optional would be dereferenced.
    ASSERT_TRUE(split.has_value()) << c.name;
    EXPECT_EQ(split->Arguments(), c.expected) << c.name;
    EXPECT_EQ(split->Count(), static_cast<int>(c.expected.size())) << c.name;
  }
}

TEST(SplitCommandLineTest, ArgvPointsIntoItsOwnBuffer) {
  auto split = SplitCommandLine("ffmpeg.exe -i \"a b\"");
  ASSERT_TRUE(split.has_value());
  // Laid out like the argv of main: three arguments, then a null pointer at index 3.
  char** argv = split->Argv();
  EXPECT_STREQ(argv[0], "ffmpeg.exe");
  EXPECT_STREQ(argv[2], "a b");
  EXPECT_EQ(argv[3], nullptr);
  // Arguments follow each other, each with its terminating zero.
  EXPECT_EQ(argv[1], argv[0] + std::strlen("ffmpeg.exe") + 1);
}

TEST(SplitCommandLineTest, RefusesWhatDoesNotFit) {
  EXPECT_FALSE(SplitCommandLine("ffmpeg.exe -i \"unterminated").has_value());

  std::string arguments101;
  // 101 times "a " is only 202 characters, so the count is tested well below the length limit.
  for (int i = 0; i < 101; ++i) arguments101 += "a ";
  EXPECT_TRUE(SplitCommandLine(arguments101).has_value());
  EXPECT_FALSE(SplitCommandLine(arguments101 + "b").has_value()) << "a 102nd argument";

  // 1025 bytes hold 1024 characters and the zero; one more does not fit.
  EXPECT_TRUE(SplitCommandLine(std::string(1024, 'x')).has_value());
  EXPECT_FALSE(SplitCommandLine(std::string(1025, 'x')).has_value());
  // Every argument needs its own zero: 600 + 1 + 424 + 1 is 1026 bytes, one too many, while 423 in
  // the next line gives exactly 1025.
  EXPECT_FALSE(SplitCommandLine(std::string(600, 'x') + " " + std::string(424, 'y')).has_value());
  EXPECT_TRUE(SplitCommandLine(std::string(600, 'x') + " " + std::string(423, 'y')).has_value());
}

}  // namespace
}  // namespace vela
