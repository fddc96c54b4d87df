#include <gtest/gtest.h>

#include <filesystem>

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
  EXPECT_EQ(guid.size(), 38u);
  const std::string saved = Settings();
  EXPECT_EQ(saved.rfind("<LOCSETTING IPODPATH=\"\" PSPPATH=\"\"", 0), 0u) << saved;
  EXPECT_NE(saved.find("APPGUID=\"" + guid + "\""), std::string::npos);
  EXPECT_EQ(first->UnpackFolder, temp.Folder() + guid + "/");
  EXPECT_TRUE(fs::is_directory(first->UnpackFolder));
  EXPECT_EQ(first->SpecialOp.AppPath, app.Folder());

  const auto second = AppContext::Start(app.Folder());
  EXPECT_EQ(second->LocSetting.AppGuid(), guid);
  EXPECT_EQ(second->UnpackFolder, first->UnpackFolder);
  EXPECT_EQ(Settings(), saved);
}

TEST_F(StartUp, DeletedIdentifierIsRegeneratedAndStoredValuesSurvive) {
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
  const std::string broken = "<LOCSETTING APPGUID=\"{X}\"";
  test::WriteFile(app.File("loc.setting"), broken);
  const auto context = AppContext::Start(app.Folder());
  EXPECT_EQ(context->LocSetting.AppGuid().size(), 38u) << "this run still gets an identifier";
  context->LocSetting.SetLastPath(1, "/somewhere");
  EXPECT_FALSE(context->LocSetting.Save());
  EXPECT_EQ(Settings(), broken);
}

}  // namespace
}  // namespace vela
