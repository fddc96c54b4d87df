/*
 * Round-trips two small XML records through files in a temporary folder. The saved text is
 * compared whole, which fixes attribute order and the writing of empty values too. A second object
 * then reads the file back, so the values must have come from disk and not from memory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "model/local_settings.h"
#include "temp_dir.h"

namespace vela {
namespace {

TEST(LocalSettings, UnshownPathsSurviveSavesAndProfilesAreKeyedByType) {
  test::TempDir dir;
  test::WriteFile(dir.File("loc.setting"), "<LOCSETTING PSPPATH=\"/media/stick\" APPGUID=\"{G}\"/>");
  TLocSetting settings;
  ASSERT_TRUE(settings.LoadFromFile(dir.File("loc.setting")));
  settings.SetOutProfile(2, 3);
  settings.SetLastPath(2, "/out/psp");
  ASSERT_TRUE(settings.Save());

  const std::string saved = test::ReadFile(dir.File("loc.setting"));
  // Attributes already in the file keep their place, APPGUID included although nothing here sets
  // it; those the file lacked follow, the unset paths as empty strings.
  EXPECT_EQ(saved,
            "<LOCSETTING PSPPATH=\"/media/stick\" APPGUID=\"{G}\" OUTPROFILE2=\"3\" LASTPATH2=\"/out/psp\" "
            "IPODPATH=\"\" PDAPATH=\"\" APPLETVPATH=\"\" MP4PATH=\"\" A3GPPATH=\"\"/>");
  TLocSetting again;
  ASSERT_TRUE(again.LoadFromFile(dir.File("loc.setting")));
  EXPECT_EQ(again.OutProfile(2), 3);
  EXPECT_EQ(again.OutProfile(1), 0);
  EXPECT_EQ(again.LastPath(2), "/out/psp");
  EXPECT_EQ(again.PSPPath, "/media/stick");
}

TEST(TransferRecord, LoadInfoAndSaveInfo) {
  test::TempDir dir;
  TPSPInfomation info(dir.Folder());
  info.LoadInfo();
  EXPECT_EQ(info.FLastSrcPath, "");
  ASSERT_TRUE(info.SaveInfo());
  EXPECT_EQ(test::ReadFile(dir.File("pspinfo.xin")), "<PSP FLASTSRCPATH=\"\"/>");

  info.FLastSrcPath = "/out/psp/";
  ASSERT_TRUE(info.SaveInfo());
  TPSPInfomation reread(dir.Folder());
  reread.LoadInfo();
  EXPECT_EQ(reread.FLastSrcPath, "/out/psp/");

  test::WriteFile(dir.File("pspinfo.xin"), "not xml");
  TPSPInfomation broken(dir.Folder());
  // Set before the load to show that an unparsable file leaves the field as it was.
  broken.FLastSrcPath = "kept";
  broken.LoadInfo();
  EXPECT_EQ(broken.FLastSrcPath, "kept");
  ASSERT_TRUE(broken.SaveInfo()) << "an unreadable record is replaced on save";
  EXPECT_EQ(test::ReadFile(dir.File("pspinfo.xin")), "<PSP FLASTSRCPATH=\"kept\"/>");
}

}  // namespace
}  // namespace vela
