/*
 * Checks the helpers for time text, number text and files. Text formatting and mask matching are
 * compared with fixed results, while deletion and file sizes are tried on real files in a
 * temporary folder. The last test also changes an environment variable of the process to steer the
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_utils.h"
#include "core/number_text.h"
#include "core/time_text.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

TEST(TimeText, FormatSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Fractions are cut, not rounded, and negative times count as zero. 3725.9 is 1 hour, 2 minutes
  // and 5 seconds. 360000 seconds are 100 hours, of which the two-character field shows the first
  // two digits, 10.
  const Case cases[] = {{0, "00:00:00"},      {59.999, "00:00:59"}, {3725.9, "01:02:05"},
                        {360000, "10:00:00"}, {86399, "23:59:59"},  {-0.5, "00:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatSeconds("00:00:00", c.seconds), c.text) << c.seconds;
}

TEST(TimeText, PadLeftFillsOrCuts) {
  EXPECT_EQ(PadLeft("7", "0", 3), "007");
  // Text that is too long loses its end, not its start.
  EXPECT_EQ(PadLeft("12345", "0", 3), "123");
  EXPECT_EQ(PadLeft("12", "0", 2), "12");
  EXPECT_EQ(PadLeft("", "0", 2), "00");
}

TEST(NumberText, FixedAndThousands) {
  EXPECT_EQ(FormatFixed(12, 2), "12.00");
  // 2.005 has no exact binary form, so only the length is checked; 2.00 and 2.01 would both pass.
  EXPECT_EQ(FormatFixed(2.005, 2).size(), 4u);
  EXPECT_EQ(FormatThousands(1234567.5), "1,234,567.50");
  // Rounding carries into a new digit group, so the separators must fit the rounded value.
  EXPECT_EQ(FormatThousands(-999.999), "-1,000.00");
  EXPECT_EQ(FormatThousands(12), "12.00");
}

TEST(FileUtils, MasksIgnoreLetterCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  // Each question mark takes one character, so six of them match 000001 but not 01. The dot is
  // literal in "*.jpg", yet "*.*" also takes a name without a dot.
  const Case cases[] = {{"a.jpg", "*.jpg", true},
                        {"b.JPG", "*.jpg", true},
                        {"c.txt", "*.jpg", false},
                        {"jpg", "*.jpg", false},
                        {"M4V00001.MP4", "*.mp4", true},
                        {"clip.mp4.part", "*.mp4", false},
                        {"noext", "*.*", true},
                        {"swf000001.jpg", "swf??????.jpg", true},
                        {"swf01.jpg", "swf??????.jpg", false}};
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

TEST(FileUtils, DeleteFilesByMask) {
  test::TempDir dir;
  for (const char* name : {"a.jpg", "b.JPG", "c.txt", "keep.jpeg"}) test::WriteFile(dir.File(name), "x");
  fs::permissions(dir.File("b.JPG"), fs::perms::owner_read, fs::perm_options::replace);
  // The folder's own name matches the mask and must survive. The files inside do not match it, yet
  // they are deleted at every depth.
  test::WriteFile(dir.File("sub.jpg/inner.txt"), "x");
  test::WriteFile(dir.File("sub.jpg/deeper/inner.bin"), "x");

  DeleteFiles(dir.Folder(), "*.jpg");

  EXPECT_FALSE(fs::exists(dir.File("a.jpg")));
  EXPECT_FALSE(fs::exists(dir.File("b.JPG"))) << "read-only files are deleted too";
  EXPECT_TRUE(fs::exists(dir.File("c.txt")));
  EXPECT_TRUE(fs::exists(dir.File("keep.jpeg")));
  EXPECT_TRUE(fs::is_directory(dir.File("sub.jpg/deeper"))) << "subfolders are emptied, not removed";
  EXPECT_FALSE(fs::exists(dir.File("sub.jpg/inner.txt")));
  EXPECT_FALSE(fs::exists(dir.File("sub.jpg/deeper/inner.bin")));
  EXPECT_TRUE(fs::is_directory(dir.path()));

  DeleteFiles(dir.File("missing"), "*.jpg");  // nothing to do, no failure
}

TEST(FileUtils, FileSizeAndPaths) {
  test::TempDir dir;
  test::WriteFile(dir.File("five.bin"), "12345");
  EXPECT_EQ(FileSizeOf(dir.File("five.bin")).value(), 5.0);
  EXPECT_FALSE(FileSizeOf(dir.File("missing.bin")).has_value());
  EXPECT_FALSE(FileSizeOf(dir.Folder()).has_value());

  EXPECT_EQ(ExtensionOf("/a/b/movie.SWF"), ".SWF");
  // A dot in a folder name starts no extension.
  EXPECT_EQ(ExtensionOf("/a.b/movie"), "");
  EXPECT_TRUE(EqualsIgnoringCase(".swf", ".SWF"));

  // However many slashes end the variable's value, the result ends in one.
  setenv("TMPDIR", "/var/tmp//", 1);
  EXPECT_EQ(TempFolder(), "/var/tmp/");
  unsetenv("TMPDIR");
  EXPECT_EQ(TempFolder(), "/tmp/");
  EXPECT_EQ(ProgramFolder().back(), '/');
  EXPECT_TRUE(fs::is_directory(ProgramFolder()));
}

}  // namespace
}  // namespace vela
