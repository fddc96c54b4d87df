/*
 * Exercises the code that finds a plugged-in PSP, picks a name for the next video, copies or moves
 * files onto it and reports its space. Most tests build folders in a temporary directory; those
 * that need a small, full or read-only drive mount a tmpfs and skip when that is not possible. The
 * copy tests lean on RandomBytes giving equal bytes for equal arguments, so expected content can
 * be made again. Mounts are declared after their TempDir and so are undone before it is destroyed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "device/device_files.h"
#include "device/drive_roots.h"
#include "device/drive_space.h"
#include "device/file_copy.h"
#include "device/psp_driver_op.h"
#include "device/video_title.h"
#include "media_tools.h"
#include "private_mounts.h"
#include "temp_dir.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

using test::Content;
using test::Entries;
using test::Exists;
using test::RandomBytes;
using test::WriteFile;

// Creates missing parents too and throws when it cannot, so a bad fixture ends the test.
void MakeFolder(const std::string& path) { fs::create_directories(path); }

// The title a PSP shows, read back from files the ffmpeg program wrote.
TEST(VideoTitle, ReadsThePspTitleAndNothingElse) {
  test::TempDir dir;
  // Half a second of a generated test pattern and tone, so no media file has to be supplied.
  const std::string input = "-f lavfi -i testsrc2=size=160x120:rate=10 -f lavfi -i sine -t 0.5 -c:v mpeg4 -c:a aac ";
  const std::string psp = dir.File("psp.mp4");
  ASSERT_TRUE(test::MakeMedia(input + "-metadata title='Été à Paris' -f psp " + psp));
  EXPECT_EQ(ReadVideoTitle(psp).value_or("(none)"), "Été à Paris");

  const std::string untitled = dir.File("untitled.mp4");
  ASSERT_TRUE(test::MakeMedia(input + "-f psp " + untitled));
  EXPECT_FALSE(ReadVideoTitle(untitled));
  const std::string plain = dir.File("plain.mp4");
  ASSERT_TRUE(test::MakeMedia(input + "-metadata title=Elsewhere -f mp4 " + plain));
  EXPECT_FALSE(ReadVideoTitle(plain)) << "only the PSP's own box counts";
  // Bytes that are no MP4 and a file that is absent give the same empty answer as a video without
  // a title.
  WriteFile(dir.File("junk.mp4"), RandomBytes(5000, 3));
  EXPECT_FALSE(ReadVideoTitle(dir.File("junk.mp4")));
  EXPECT_FALSE(ReadVideoTitle(dir.File("missing.mp4")));
}

// The second field of a line is the mount point, with octal escapes: \040 is a space, \134 a
// backslash, \011 a tab. The proc, sysfs and cgroup2 entries are left out, a repeated mount point
// counts once, and the line without a second field is passed over. Each root ends in one slash, so
// / itself gains none.
TEST(DriveRoots, MountsTableGivesEachRootOnceInOrder) {
  const std::string table =
      "proc /proc proc rw 0 0\n"
      "/dev/vda / ext4 rw 0 0\n"
      "sysfs /sys sysfs rw 0 0\n"
      "/dev/sdb1 /media/me/PSP\\040Stick vfat rw,uid=1000 0 0\n"
      "/dev/sdc1 /media/back\\134slash\\011tab vfat rw 0 0\n"
      "cgroup2 /sys/fs/cgroup/unified cgroup2 rw 0 0\n"
      "tmpfs /run/user/1000 tmpfs rw 0 0\n"
      "/dev/sdb1 /media/me/PSP\\040Stick vfat rw 0 0\n"
      "broken-line\n";
  EXPECT_EQ(ParseMountPoints(table),
            (std::vector<std::string>{"/", "/media/me/PSP Stick/", "/media/back\\slash\ttab/", "/run/user/1000/"}));
  EXPECT_TRUE(ParseMountPoints("").empty());
}

TEST(FindDevices, DriveIsADeviceExactlyWhenItHoldsTheVideoFolder) {
  test::TempDir dir;
  // Of the six roots, a is a device, b has another subfolder, c is in lower case, d has a file
  // where the folder belongs, e is never created, and in f the video folder is a file.
  const std::string a = dir.Folder() + "a/", b = dir.Folder() + "b/", c = dir.Folder() + "c/", d = dir.Folder() + "d/",
                    e = dir.Folder() + "e/", f = dir.Folder() + "f/";
  MakeFolder(a + "MP_ROOT/100MNV01");
  MakeFolder(b + "MP_ROOT/100ANV01");  // "MP_ROOT" without "100MNV01"
  MakeFolder(c + "mp_root/100mnv01");  // written in other letter case
  WriteFile(d + "MP_ROOT", "not a folder");
  MakeFolder(f + "MP_ROOT");
  WriteFile(f + "MP_ROOT/100MNV01", "not a folder");

  TPSPDriverOp driver([&] { return std::vector<std::string>{a, b, c, d, e, f}; });
  EXPECT_TRUE(driver.FindDevices());
  EXPECT_EQ(driver.Devices, (std::vector<std::string>{a, c}));
  // The path keeps the spelling found on disk, since on a case-sensitive file system the upper
  // case form would not exist.
  EXPECT_EQ(DeviceVideoFolder(c), c + "mp_root/100mnv01/");
  EXPECT_EQ(DeviceVideoFolder(a), a + "MP_ROOT/100MNV01/");

  TPSPDriverOp none([&] { return std::vector<std::string>{b, d, e}; });
  // A search replaces the earlier result even when it finds nothing.
  none.Devices = {"stale"};
  EXPECT_FALSE(none.FindDevices());
  EXPECT_TRUE(none.Devices.empty());
}

TEST(FindDevices, StickMountedOnTheSystemIsFound) {
  if (!test::PrivateMounts()) GTEST_SKIP() << test::PrivateMountsProblem();
  test::TempDir dir;
  // The system's mount table writes the space in this name as \040, yet the root must come back
  // with a plain space.
  const std::string root = dir.Folder() + "PSP Stick/";
  auto stick = test::ScopedMount::Tmpfs(root, 1 << 20);
  ASSERT_TRUE(stick);
  MakeFolder(root + "MP_ROOT/100MNV01");
  const std::vector<std::string> roots = MountedDriveRoots();
  // The machine has mounts of its own, so the test looks for this root instead of comparing whole
  // lists.
  EXPECT_NE(std::find(roots.begin(), roots.end(), root), roots.end());
  TPSPDriverOp driver;
  ASSERT_TRUE(driver.FindDevices());
  EXPECT_NE(std::find(driver.Devices.begin(), driver.Devices.end(), root), driver.Devices.end());
}

TEST(NextDeviceFileName, ContinuesAfterTheHighestNumberAndSkipsTakenNames) {
  struct Case {
    const char* name;
    std::vector<std::string> listed;    // the videos listed in the folder (all exist)
    std::vector<std::string> unlisted;  // further entries that exist there
    std::string expected;
  };
  // A device name is m4v, five digits and .mp4 in any letter case. Counting starts after the
  // highest listed one and goes from 99999 back to 1: with 99999, 1 and 2 taken the answer is 3.
  // Six digits, a sign, a space or another prefix disqualify a name, so 4 is the highest in the
  // last case and 5 comes next.
  const std::vector<Case> cases = {
      {"after the highest, any case", {"m4v00007.mp4", "M4V00003.MP4"}, {}, "m4v00008.mp4"},
      {"no device names yet", {"clip.mp4"}, {}, "m4v00001.mp4"},
      {"empty folder", {}, {}, "m4v00001.mp4"},
      {"wraps to a free 00001", {"m4v99999.mp4"}, {}, "m4v00001.mp4"},
      {"wraps past taken numbers", {"m4v99999.mp4", "M4V00001.MP4", "m4v00002.mp4"}, {}, "m4v00003.mp4"},
      {"skips an unlisted file", {"m4v00007.mp4"}, {"m4v00008.mp4"}, "m4v00009.mp4"},
      {"skips a name taken in other case", {"m4v00007.mp4"}, {"M4V00008.MP4", "m4V00009.Mp4"}, "m4v00010.mp4"},
      {"a thumbnail takes no number", {"m4v00007.mp4"}, {"m4v00008.THM"}, "m4v00008.mp4"},
      {"malformed names are no device names",
       {"m4v0000x.mp4", "m4v000050.mp4", "abc00090.mp4", "m4v 0040.mp4", "m4v-0030.mp4", "m4v00004.mp4"},
       {},
       "m4v00005.mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string folder = dir.Folder() + "MP_ROOT/100MNV01";
    MakeFolder(folder);
    for (const auto& name : c.listed) WriteFile(folder + "/" + name, "v");
    for (const auto& name : c.unlisted) WriteFile(folder + "/" + name, "v");
    // The listed names set where counting starts; entries that exist in the folder but are not
    // listed still block a candidate, whatever their letter case.
    const Result<std::string> next = NextDeviceFileName(folder, c.listed);
    ASSERT_TRUE(next) << next.message();
    EXPECT_EQ(next.value(), folder + "/" + c.expected);
    EXPECT_FALSE(Exists(next.value()));
  }
}

TEST(NextDeviceFileName, DeviceWithEveryNumberTakenSaysItIsFull) {
  test::TempDir dir;
  const std::string folder = dir.Folder() + "videos/";
  MakeFolder(folder);
  // A hundred thousand files are made much faster in memory, when a mount is possible.
  auto memory = test::ScopedMount::Tmpfs(folder, 64 << 20);
  char name[32];
  for (int n = 1; n <= 99999; ++n) {
    std::snprintf(name, sizeof name, "M4V%05d.MP4", n);
    const int fd = ::creat((folder + name).c_str(), 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  const Result<std::string> next = NextDeviceFileName(folder, {"M4V00500.MP4"});
  EXPECT_FALSE(next);
  EXPECT_NE(next.message().find("no free video name"), std::string::npos);
  // Counting starts at 501 because 500 is the highest listed, so reaching the freed 321 means
  // passing 99999 and wrapping.
  fs::remove(folder + "M4V00321.MP4");
  EXPECT_EQ(NextDeviceFileName(folder, {"M4V00500.MP4"}).value(), folder + "m4v00321.mp4");
}

TEST(CopyFile, EveryByteArrivesWithProgressAfterEachChunk) {
  struct Case {
    std::size_t size;
    std::vector<int> progress;
  };
  // The copy runs in chunks of 102400 bytes and reports whole percents, rounded down. One byte
  // over a chunk gives 102400 * 100 / 102401 = 99, then 100; 1048577 bytes take ten full chunks
  // and a rest, so eleven reports. An empty file has no chunk and no report.
  const std::vector<Case> cases = {
      {0, {}},
      {1, {100}},
      {102399, {100}},
      {102400, {100}},
      {102401, {99, 100}},
      {204800, {50, 100}},
      {1048577, {9, 19, 29, 39, 48, 58, 68, 78, 87, 97, 100}},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string source = dir.File("source-" + std::to_string(c.size));
    const std::string destination = dir.File("copy-" + std::to_string(c.size));
    const std::string bytes = RandomBytes(c.size, static_cast<std::uint32_t>(c.size));
    WriteFile(source, bytes);
    std::vector<int> reported;
    ASSERT_TRUE(CopyFileWithProgress(source, destination, [&](int p) { reported.push_back(p); }));
    EXPECT_EQ(Content(destination), bytes);
    EXPECT_EQ(Content(source), bytes);
    EXPECT_EQ(reported, c.progress);
  }
  EXPECT_EQ(Entries(dir.Folder()).size(), 2 * cases.size());  // nothing else left behind
}

TEST(CopyFile, ReplacesAnExistingDestinationAndLeavesItAloneOnFailure) {
  test::TempDir dir;
  const std::string source = dir.File("clip.mp4");
  const std::string destination = dir.File("m4v00001.mp4");
  WriteFile(source, RandomBytes(1000, 1));
  WriteFile(destination, RandomBytes(300000, 2));  // longer: no old bytes may survive at the end
  ASSERT_TRUE(CopyFileWithProgress(source, destination, nullptr));
  EXPECT_EQ(Content(destination), RandomBytes(1000, 1));

  const Status missing = CopyFileWithProgress(dir.File("gone.mp4"), destination, nullptr);
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.message().find("gone.mp4"), std::string::npos);
  EXPECT_EQ(Content(destination), RandomBytes(1000, 1));

  MakeFolder(dir.File("folder.mp4"));
  // A folder is refused as destination and as source, and neither attempt leaves other.mp4 or a
  // partial file.
  EXPECT_FALSE(CopyFileWithProgress(source, dir.File("folder.mp4"), nullptr));
  EXPECT_FALSE(CopyFileWithProgress(dir.File("folder.mp4"), dir.File("other.mp4"), nullptr));
  EXPECT_EQ(Entries(dir.Folder()), (std::vector<std::string>{"clip.mp4", "folder.mp4", "m4v00001.mp4"}));
}

// A stick that fills up during a copy: no partial file is left under any name, an older file of
// the destination's name stays whole, and the space is given back.
TEST(CopyFile, FullStickLeavesNothingBehind) {
  if (!test::PrivateMounts()) GTEST_SKIP() << test::PrivateMountsProblem();
  test::TempDir dir;
  auto stick = test::ScopedMount::Tmpfs(dir.Folder() + "stick", 256 * 1024);
  ASSERT_TRUE(stick);
  const std::string folder = stick->Folder() + "/";
  const std::string old = RandomBytes(20000, 3);
  WriteFile(folder + "m4v00001.mp4", old);
  const auto before = DriveSpace(folder);
  ASSERT_TRUE(before);

  // Of the 256 KiB the old file takes about 20, so two chunks of 102400 bytes fit and a third does
  // not. The old video must still be whole then, which rules out writing the copy straight over
  // it.
  const std::string big = RandomBytes(400 * 1024, 4);
  WriteFile(dir.File("big.mp4"), big);
  std::vector<int> reported;
  const Status copied =
      CopyFileWithProgress(dir.File("big.mp4"), folder + "m4v00001.mp4", [&](int p) { reported.push_back(p); });
  EXPECT_FALSE(copied);
  EXPECT_NE(copied.message().find("No space left"), std::string::npos) << copied.message();
  EXPECT_FALSE(reported.empty());  // it failed part-way
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"m4v00001.mp4"});
  EXPECT_EQ(Content(folder + "m4v00001.mp4"), old);
  EXPECT_EQ(Content(dir.File("big.mp4")), big);
  // Equal free space shows that the partial file is really gone, not merely hidden from the
  // listing.
  EXPECT_EQ(DriveSpace(folder)->FreeBytes, before->FreeBytes);

  // The move of the same file fails the same way and keeps its source.
  EXPECT_FALSE(MoveFileWithProgress(dir.File("big.mp4"), folder + "m4v00002.mp4", nullptr));
  EXPECT_EQ(Content(dir.File("big.mp4")), big);
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"m4v00001.mp4"});
}

TEST(CopyFile, ReadOnlyStickIsRefusedAndMoveFromItKeepsBoth) {
  if (!test::PrivateMounts()) GTEST_SKIP() << test::PrivateMountsProblem();
  test::TempDir dir;
  auto stick = test::ScopedMount::Tmpfs(dir.Folder() + "stick", 1 << 20);
  ASSERT_TRUE(stick);
  const std::string folder = stick->Folder() + "/";
  const std::string video = RandomBytes(250000, 5);
  WriteFile(folder + "M4V00005.MP4", video);
  // The video has to be written before the remount. A read-only mount is used because this test
  // runs as root, whom plain file permissions would not stop.
  ASSERT_TRUE(stick->MakeReadOnly());
  WriteFile(dir.File("clip.mp4"), RandomBytes(5000, 6));

  const Status refused = CopyFileWithProgress(dir.File("clip.mp4"), folder + "m4v00006.mp4", nullptr);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.message().find("Read-only"), std::string::npos) << refused.message();
  EXPECT_FALSE(MoveFileWithProgress(dir.File("clip.mp4"), folder + "m4v00006.mp4", nullptr));
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"M4V00005.MP4"});
  EXPECT_EQ(Content(dir.File("clip.mp4")), RandomBytes(5000, 6));

  // Moving off the read-only stick: the copy is made, the source cannot be deleted.
  std::vector<int> reported;
  const Status moved =
      MoveFileWithProgress(folder + "M4V00005.MP4", dir.File("M4V00005.MP4"), [&](int p) { reported.push_back(p); });
  EXPECT_FALSE(moved);
  EXPECT_NE(moved.message().find("cannot delete"), std::string::npos) << moved.message();
  EXPECT_EQ(Content(dir.File("M4V00005.MP4")), video);
  EXPECT_EQ(Content(folder + "M4V00005.MP4"), video);
  // Percents are rounded down: 102400 of 250000 bytes is 40.96, 204800 is 81.92. The failure comes
  // after 100, when only the deletion is left.
  EXPECT_EQ(reported, (std::vector<int>{40, 81, 100}));
}

TEST(MoveFile, SourceGoesOnlyAfterACompleteCopy) {
  test::TempDir dir;
  const std::string bytes = RandomBytes(300000, 7);
  WriteFile(dir.File("a.mp4"), bytes);
  ASSERT_TRUE(MoveFileWithProgress(dir.File("a.mp4"), dir.File("b.mp4"), nullptr));
  EXPECT_FALSE(Exists(dir.File("a.mp4")));
  EXPECT_EQ(Content(dir.File("b.mp4")), bytes);

  // Onto itself (also through another spelling of the path): the file stays.
  ASSERT_TRUE(MoveFileWithProgress(dir.File("b.mp4"), dir.Folder() + "./b.mp4", nullptr));
  // Treated as two files, a move would delete the only copy and a plain copy could truncate what
  // it reads.
  ASSERT_TRUE(CopyFileWithProgress(dir.File("b.mp4"), dir.Folder() + "./b.mp4", nullptr));
  EXPECT_EQ(Content(dir.File("b.mp4")), bytes);

  // A failed copy (no such folder) keeps the source.
  EXPECT_FALSE(MoveFileWithProgress(dir.File("b.mp4"), dir.File("missing/b.mp4"), nullptr));
  EXPECT_EQ(Content(dir.File("b.mp4")), bytes);

  // A source that grows while it is copied is not deleted.
  WriteFile(dir.File("growing.mp4"), RandomBytes(300000, 8));
  // 300000 bytes take three chunks, so the first report comes while the copy is still running. The
  // flag makes the callback append only once.
  bool appended = false;
  const Status moved = MoveFileWithProgress(dir.File("growing.mp4"), dir.File("grown.mp4"), [&](int) {
    if (!appended) std::ofstream(dir.File("growing.mp4"), std::ios::app) << "more";
    appended = true;
  });
  EXPECT_FALSE(moved);
  EXPECT_EQ(Content(dir.File("growing.mp4")), RandomBytes(300000, 8) + "more");
}

// A drive that takes the bytes but keeps others (of the same size): the move keeps its source.
TEST(MoveFile, CopyThatReadsBackDifferentKeepsTheSource) {
  test::TempDir dir;
  const std::string bytes = RandomBytes(300000, 9);
  WriteFile(dir.File("a.mp4"), bytes);
  bool damaged = false;
  const Status moved = MoveFileWithProgress(dir.File("a.mp4"), dir.File("b.mp4"), [&](int) {
    if (damaged) return;
    // While copying, the bytes sit in a file named after the destination plus .part. Opening with
    // in and out neither creates nor truncates, so if that file were absent the write would fail
    // and damaged would stay false.
    std::fstream part(dir.File("b.mp4.part"), std::ios::in | std::ios::out | std::ios::binary);
    part.seekp(10);
    // XOR with 0x55 changes the byte whatever its value, and the size stays the same, so only
    // comparing content can reveal the damage.
    part.put(static_cast<char>(bytes[10] ^ 0x55));
    damaged = static_cast<bool>(part);
  });
  ASSERT_TRUE(damaged);
  EXPECT_FALSE(moved);
  EXPECT_NE(moved.message().find("differs"), std::string::npos) << moved.message();
  EXPECT_EQ(Content(dir.File("a.mp4")), bytes);
  EXPECT_FALSE(Exists(dir.File("b.mp4")));
  EXPECT_FALSE(Exists(dir.File("b.mp4.part")));
}

TEST(DriveSpace, FiguresOfAStick) {
  // These checks need no mount and stand above the skip so that they run everywhere.
  EXPECT_FALSE(DriveSpace("/no/such/drive/"));
  EXPECT_FALSE(DriveSpace(""));
  if (!test::PrivateMounts()) GTEST_SKIP() << test::PrivateMountsProblem();
  test::TempDir dir;
  auto stick = test::ScopedMount::Tmpfs(dir.Folder() + "stick", 1 << 20);
  ASSERT_TRUE(stick);
  const auto empty = DriveSpace(stick->Folder() + "/");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->TotalBytes, 1u << 20);
  EXPECT_EQ(empty->FreeBytes, 1u << 20);
  EXPECT_EQ(empty->UsedPercent, 0);
  // tmpfs hands out space in whole pages; 300 KiB fills 4 KiB pages exactly, so the free space
  // drops by just the file's size.
  WriteFile(stick->Folder() + "/a.mp4", RandomBytes(300 * 1024, 9));
  const auto used = DriveSpace(stick->Folder() + "/");
  ASSERT_TRUE(used);
  EXPECT_EQ(used->FreeBytes, (1u << 20) - 300 * 1024);
  EXPECT_EQ(used->UsedPercent, 29);  // 300 / 1024 = 29.3 %
}

TEST(Companion, ThumbnailSitsNextToItsVideo) {
  // The extension is replaced, or added when there is none. A dot in a folder name does not count:
  // /out.d/clip keeps its folder and gains .THM.
  EXPECT_EQ(CompanionPath("/out/clip.mp4"), "/out/clip.THM");
  EXPECT_EQ(CompanionPath("/out/clip"), "/out/clip.THM");
  EXPECT_EQ(CompanionPath("/out.d/clip"), "/out.d/clip.THM");
  EXPECT_EQ(CompanionPath("/psp/M4V00005.MP4"), "/psp/M4V00005.THM");

  test::TempDir dir;
  WriteFile(dir.File("a.mp4"), "v");
  WriteFile(dir.File("a.thm"), "t");
  WriteFile(dir.File("b.mp4"), "v");
  WriteFile(dir.File("B.THM"), "t");  // another video's thumbnail
  WriteFile(dir.File("c.mp4"), "v");
  WriteFile(dir.File("c.THM"), "t");
  // Only the extension may differ in case, so B.THM does not belong to b.mp4. The path returned
  // has the spelling found on disk.
  EXPECT_EQ(FindCompanion(dir.File("a.mp4")), dir.File("a.thm"));
  EXPECT_EQ(FindCompanion(dir.File("b.mp4")), std::nullopt);
  EXPECT_EQ(FindCompanion(dir.File("c.mp4")), dir.File("c.THM"));
}

TEST(ListVideos, OnlyMp4FilesSortedIgnoringCase) {
  test::TempDir dir;
  for (const char* name : {"b.MP4", "A.mp4", "c.avi", "a.thm", "d.Mp4"}) WriteFile(dir.File(name), "x");
  // A folder is no video even with the right extension, and a missing folder gives an empty list,
  // not an error.
  MakeFolder(dir.File("folder.mp4"));
  EXPECT_EQ(ListVideos(dir.Folder()), (std::vector<std::string>{"A.mp4", "b.MP4", "d.Mp4"}));
  EXPECT_TRUE(ListVideos(dir.File("missing")).empty());
}

}  // namespace
}  // namespace vela
