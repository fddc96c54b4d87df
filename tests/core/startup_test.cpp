/*
 * Checks what a program start leaves on disk and which folders it picks. AppContext::Start runs
 * against temporary folders, and the tests compare the settings file, the identifier in it and the
 * unpack folder; AppFolders::For and UserVideosFolder are checked on their own. Both fixtures
 * steer the code through process-wide environment variables, which must be in place before the
 * call under test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app_folders.h"
#include "startup/app_context.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TMPDIR", temp.path().c_str(), 1); }
  void TearDown() override { unsetenv("TMPDIR"); }
  std::string Settings() const { return test::ReadFile(app.File("loc.setting")); }

  test::TempDir app;
  test::TempDir temp;
};

TEST_F(StartUp, FirstStartCreatesSettingsAndSecondReusesThem) {
  const auto first = AppContext::Start(app.Folder());
  const std::string guid = first->LocSetting.AppGuid();
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(guid.size(), 38u);
  const std::string saved = Settings();
  // rfind with position 0 can match only at the start, so 0 means the file begins with this text.
  EXPECT_EQ(saved.rfind("<LOCSETTING IPODPATH=\"\" PSPPATH=\"\"", 0), 0u) << saved;
  EXPECT_NE(saved.find("APPGUID=\"" + guid + "\""), std::string::npos);
  EXPECT_EQ(first->UnpackFolder, temp.Folder() + guid + "/");
  EXPECT_TRUE(fs::is_directory(first->UnpackFolder));
  EXPECT_EQ(first->SpecialOp.AppPath, app.Folder());

  // Has to find the identifier the first start saved: the same unpack folder follows from it, and
  // the file stays byte for byte the same.
  const auto second = AppContext::Start(app.Folder());
  EXPECT_EQ(second->LocSetting.AppGuid(), guid);
  EXPECT_EQ(second->UnpackFolder, first->UnpackFolder);
  EXPECT_EQ(Settings(), saved);
}

TEST_F(StartUp, DeletedIdentifierIsRegeneratedAndStoredValuesSurvive) {
  // Has no APPGUID, so Start must add one to the file and keep the two paths already there.
  test::WriteFile(app.File("loc.setting"), "<LOCSETTING PSPPATH=\"/media/psp\" LASTPATH2=\"/out\"/>");
  const auto context = AppContext::Start(app.Folder());
  const std::string guid = context->LocSetting.AppGuid();
  ASSERT_EQ(guid.size(), 38u);
  const std::string saved = Settings();
  EXPECT_NE(saved.find("PSPPATH=\"/media/psp\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("LASTPATH2=\"/out\""), std::string::npos);
  EXPECT_NE(saved.find(guid), std::string::npos);
}

TEST_F(StartUp, UnparsableSettingsAreNeverOverwritten) {
  // The closing "/>" is missing, so parsing fails. Start still supplies an identifier in memory,
  // but Save must refuse even after a value has changed.
  const std::string broken = "<LOCSETTING APPGUID=\"{X}\"";
  test::WriteFile(app.File("loc.setting"), broken);
  const auto context = AppContext::Start(app.Folder());
  EXPECT_EQ(context->LocSetting.AppGuid().size(), 38u) << "this run still gets an identifier";
  context->LocSetting.SetLastPath(1, "/somewhere");
  EXPECT_FALSE(context->LocSetting.Save());
  EXPECT_EQ(Settings(), broken);
}

// ---- Where an installed program keeps things ---------------------------------------------

class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    // With these unset, the folders fall back to their defaults under HOME, here a temporary
    // folder.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) unsetenv(name);
    setenv("HOME", home.path().c_str(), 1);
  }
  void TearDown() override { setenv("HOME", savedHome.c_str(), 1); }

  test::TempDir home;
  test::TempDir prefix;
  // Read while the fixture is constructed, before SetUp replaces HOME.
  std::string savedHome = getenv("HOME") ? getenv("HOME") : "/root";
};

TEST_F(Folders, AProgramWithItsEngineBesideItIsPortableAndAnInstalledOneUsesTheXdgFolders) {
  // An empty file is enough: its presence beside the program selects the portable layout, not its
  // content.
  test::WriteFile(prefix.File("portable/libVelaMMConvert.so"), "");
  const AppFolders portable = AppFolders::For(prefix.Folder() + "portable/");
  EXPECT_TRUE(portable.portable);
  EXPECT_EQ(portable.settings, prefix.Folder() + "portable/");
  EXPECT_EQ(portable.engine, prefix.Folder() + "portable/");

  fs::create_directories(prefix.path() / "bin");
  AppFolders installed = AppFolders::For(prefix.Folder() + "bin/");
  EXPECT_FALSE(installed.portable);
  EXPECT_EQ(installed.program, prefix.Folder() + "bin/");
  EXPECT_EQ(installed.engine, prefix.Folder() + "lib/vela/");
  EXPECT_EQ(installed.data, prefix.Folder() + "share/vela/");
  EXPECT_EQ(installed.settings, home.Folder() + ".config/vela/");
  EXPECT_EQ(installed.userData, home.Folder() + ".local/share/vela/");
  EXPECT_EQ(installed.cache, home.Folder() + ".cache/vela/");

  setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
  // The XDG rules accept only absolute paths, so this value is passed over and the cache stays
  // under HOME.
  setenv("XDG_CACHE_HOME", "relative/is/ignored", 1);
  installed = AppFolders::For(prefix.Folder() + "bin/");
  EXPECT_EQ(installed.settings, "/elsewhere/config/vela/");
  EXPECT_EQ(installed.cache, home.Folder() + ".cache/vela/");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_CACHE_HOME");
}

TEST_F(Folders, TheVideosFolderIsTheOneTheUserDirectoriesName) {
  EXPECT_EQ(UserVideosFolder(), home.Folder() + "Videos/");
  // $HOME in the entry is replaced and a slash added: "$HOME/Filme" gives the home folder plus
  // "Filme/".
  test::WriteFile(home.File(".config/user-dirs.dirs"),
                  "# written by xdg-user-dirs-update\nXDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
  EXPECT_EQ(UserVideosFolder(), home.Folder() + "Filme/");
  test::WriteFile(home.File(".config/user-dirs.dirs"), "XDG_VIDEOS_DIR=\"/srv/videos\"\n");
  EXPECT_EQ(UserVideosFolder(), "/srv/videos/");
}

TEST_F(Folders, AnInstalledStartKeepsSettingsAndSkinImagesInTheUsersFolders) {
  // An installed start must not use TMPDIR for the unpack folder, which belongs in the cache
  // folder. The variable is removed right after Start because this fixture's TearDown restores
  // only HOME.
  setenv("TMPDIR", prefix.path().c_str(), 1);
  fs::create_directories(prefix.path() / "bin");
  const AppFolders folders = AppFolders::For(prefix.Folder() + "bin/");
  const auto context = AppContext::Start(folders);
  unsetenv("TMPDIR");
  EXPECT_EQ(context->SkinFile, prefix.Folder() + "share/vela/skin/default.gskin");
  EXPECT_EQ(context->LocSettingFile, home.Folder() + ".config/vela/loc.setting");
  EXPECT_NE(test::ReadFile(context->LocSettingFile).find(context->LocSetting.AppGuid()), std::string::npos);
  EXPECT_EQ(context->UnpackFolder, home.Folder() + ".cache/vela/skin/");
  EXPECT_TRUE(fs::is_directory(context->UnpackFolder));
  EXPECT_EQ(context->SpecialOp.AppPath, prefix.Folder() + "share/vela/");
}

}  // namespace
}  // namespace vela
