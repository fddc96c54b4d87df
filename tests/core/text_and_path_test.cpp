/*
 * Checks three small helpers: splitting a path into folder and name, trimming text, and telling
 * whether two paths lead to one file. The first two are tested from tables of cases, the third
 * with real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/path_parts.h"
#include "core/same_file.h"
#include "core/text_trim.h"
#include "temp_dir.h"

namespace vela {
namespace {

TEST(PathParts, FolderAndNameGiveThePathBack) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"/a/b/clip.mp4", "/a/b/", "clip.mp4"},
      {"clip.mp4", "", "clip.mp4"},  // no folder
      {"/clip.mp4", "/", "clip.mp4"},
      {"/a/b/", "/a/b/", ""},  // a folder's own path
      {"a//b.mp4", "a//", "b.mp4"},
      {"dir.v2/noext", "dir.v2/", "noext"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    // The folder keeps its closing slashes, so joining the parts needs no separator: "a//" and
    // "b.mp4" give "a//b.mp4" again.
    EXPECT_EQ(FolderOf(c.path) + FileNameOf(c.path), c.path) << c.path;
  }
}

TEST(TextTrim, BlanksAndControlsAtEitherEnd) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  // Inner blanks stay. The control character 0x01 is trimmed like a blank, but 0x7f is kept.
  const Case cases[] = {{"  a b \r\n", "a b"}, {"\t\x01x\x7f", "x\x7f"}, {" \n\t ", ""}, {"", ""}, {"a", "a"}};
  for (const auto& c : cases) EXPECT_EQ(TrimBlanksAndControls(c.text), c.trimmed) << c.text;
}

TEST(SameFile, OneFileUnderTwoNames) {
  test::TempDir dir;
  test::WriteFile(dir.File("a.mp4"), "x");
  test::WriteFile(dir.File("b.mp4"), "x");
  // A hard link is a second name for the same file, so comparing the path texts could not find it.
  ASSERT_EQ(link(dir.File("a.mp4").c_str(), dir.File("hard.mp4").c_str()), 0);
  EXPECT_TRUE(SameFile(dir.File("a.mp4"), dir.Folder() + "./a.mp4"));
  EXPECT_TRUE(SameFile(dir.File("a.mp4"), dir.File("hard.mp4")));
  EXPECT_FALSE(SameFile(dir.File("a.mp4"), dir.File("b.mp4")));  // same content, other file
  EXPECT_FALSE(SameFile(dir.File("a.mp4"), dir.File("missing.mp4")));
}

}  // namespace
}  // namespace vela
