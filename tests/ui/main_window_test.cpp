// The real main window on the default skin, with the built engine and presets: commands are
// clicks at the skin buttons' places, dialogs are answered by the test, outputs are judged by
// ffprobe.
#include <gtest/gtest.h>

#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include "main_window_harness.h"
#include "media_tools.h"
#include "model/local_settings.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

using test::Contains;
using test::MainWindowHarness;

std::string Text(const QLineEdit* box) { return box->text().toStdString(); }
std::string Text(const QLabel* label) { return label->text().toStdString(); }

// Row of the preset named `name` on page 2; -1 when there is none.
int PresetRow(const PresetsPage& page, const std::string& name) {
  for (int row = 0; row < page.Presets().Count(); ++row) {
    if (page.Presets().Preset(row)->FProfileName == name) return row;
  }
  return -1;
}

TEST(MainWindow, AddsTwoFilesAndConvertsThemForThePsp) {
  MainWindowHarness h;
  const std::string wide = h.MakeClip("wide clip.mp4", "640x360", 2);
  const std::string square = h.MakeClip("square.avi", "320x320", 1.5);
  h.Open();

  // Page 1, empty list.
  EXPECT_EQ(h.Content().CurrentPage(), 1);
  EXPECT_TRUE(h.Visible("BtnAdd") && h.Enabled("BtnAdd"));
  EXPECT_FALSE(h.Enabled("BtnNext"));
  EXPECT_FALSE(h.Enabled("BtnClear"));
  EXPECT_FALSE(h.Enabled("BtnDelSel"));
  EXPECT_FALSE(h.Enabled("BtnPrev"));
  EXPECT_FALSE(h.Visible("OutType1"));
  EXPECT_TRUE(h.Visible("GridBg") && !h.Visible("OutMainBg"));
  EXPECT_TRUE(h.Visible("StepCap1") && !h.Visible("StepCap2"));

  h.AddFiles({wide, square});
  ASSERT_EQ(h.dialogs.openFilterIndexes, std::vector<int>{11});
  EXPECT_NE(h.dialogs.openFilters.front().find("*.swf"), std::string::npos);
  ASSERT_EQ(h.context->FileList.Count(), 2);
  // The row added to the empty list is selected and shown; the later one leaves it so.
  EXPECT_EQ(h.Sources().SelectedRows(), std::vector<int>{0});
  EXPECT_EQ(Text(h.Sources().edtFileName), "wide clip.mp4");
  EXPECT_EQ(Text(h.Sources().edtVideoSize), "640x360");
  EXPECT_EQ(Text(h.Sources().labTotal), "00:00:02");
  const QAbstractItemModel* files = h.Sources().tvFileList->model();
  EXPECT_EQ(files->index(0, 1).data().toString(), "wide clip.mp4");
  EXPECT_EQ(files->index(0, 2).data().toString(), "00:00:02");
  EXPECT_EQ(files->index(0, 3).data().toString(), "640x360");
  EXPECT_TRUE(h.Enabled("BtnNext") && h.Enabled("BtnClear") && h.Enabled("BtnDelSel"));

  h.Click("BtnNext");
  EXPECT_EQ(h.Content().CurrentPage(), 2);
  EXPECT_FALSE(h.Visible("BtnAdd"));
  EXPECT_TRUE(h.Visible("OutType1") && !h.Enabled("OutType1"));
  EXPECT_TRUE(h.Visible("OutBg1") && !h.Visible("OutBg2"));
  EXPECT_TRUE(h.Enabled("BtnPrev"));
  EXPECT_FALSE(h.Enabled("BtnNext"));
  EXPECT_TRUE(h.Visible("BtnStartConvert"));

  h.Click("OutType2");
  EXPECT_EQ(h.window->CurrentOutputType(), 2);
  EXPECT_TRUE(h.Enabled("OutType1") && !h.Enabled("OutType2"));
  EXPECT_TRUE(h.Visible("OutBg2") && !h.Visible("OutBg1"));
  PresetsPage& settings = h.Settings();
  // First time for this type: the proposed folder is made.
  EXPECT_EQ(settings.OutputFolder(), h.homeFolder + "MediaOut/PSP");
  EXPECT_TRUE(fs::is_directory(h.homeFolder + "MediaOut/PSP"));
  // One sound codec: its list is not offered.
  EXPECT_TRUE(settings.cmbAudioFormat->isHidden() && settings.lblAudioCodec->isHidden());
  EXPECT_FALSE(settings.cmbVideoFormat->isHidden());

  const int row = PresetRow(settings, "PSP 4:3 small (320x240, MPEG-4, 384 kbps)");
  ASSERT_GE(row, 0);
  settings.SelectRow(row);
  EXPECT_EQ(settings.cmbVideoBitrate->currentText(), "384 kbps");
  EXPECT_EQ(settings.cmbAudioFR->currentText(), "24000 Hz");
  EXPECT_EQ(settings.cmbVideoSize->currentText(), "320x240");
  // Built in: neither deleted nor updated.
  EXPECT_FALSE(h.Enabled("BtnPreDel") || h.Enabled("BtnPreUpdate"));

  h.dialogs.folderAnswer = h.outFolder;
  h.Click("BtnSetPath");
  EXPECT_EQ(h.dialogs.folderTitles, std::vector<std::string>{"Select Output Path for Convertion:"});
  EXPECT_EQ(settings.OutputFolder(), h.outFolder);
  EXPECT_TRUE(h.Enabled("BtnStartConvert"));

  h.Click("BtnStartConvert");
  EXPECT_EQ(h.Content().CurrentPage(), 3);
  EXPECT_TRUE(h.Visible("BtnStopConvert") && h.Enabled("BtnStopConvert"));
  EXPECT_FALSE(h.Enabled("BtnPrev"));
  ASSERT_TRUE(h.WaitForRunEnd("All Finished", 120));

  const std::vector<std::string> log = h.Log();
  EXPECT_EQ(log.front(), "Begin Conversion ... ...");
  EXPECT_TRUE(Contains(log, "2 video files are imported into this conversion!"));
  EXPECT_TRUE(Contains(log, "Checking output Path! OK"));
  EXPECT_TRUE(Contains(log, "Selected preset solution :PSP 4:3 small (320x240, MPEG-4, 384 kbps)"));
  EXPECT_TRUE(Contains(log, "    Target : " + h.outFolder + "/wide clip.mp4"));
  EXPECT_TRUE(Contains(log, "File \"" + wide + "\" Convert Finished."));
  EXPECT_TRUE(Contains(log, "File \"" + square + "\" Convert Finished."));
  EXPECT_EQ(h.dialogs.questions.size(), 1u);
  EXPECT_EQ(Text(h.Content().Log().labMainInfo), "2 of 2");
  EXPECT_EQ(h.Content().Log().progMain->value(), 2);
  EXPECT_EQ(h.Content().Log().pbConverting->value(), 100);

  // After the run: stop is off, back is on.
  EXPECT_FALSE(h.Enabled("BtnStopConvert"));
  EXPECT_TRUE(h.Enabled("BtnPrev"));

  for (const std::string name : {"wide clip", "square"}) {
    const std::string output = h.outFolder + "/" + name + ".mp4";
    const auto video = test::ProbeStream(output, "v:0");
    EXPECT_EQ(video.at("codec_name"), "mpeg4") << name;
    EXPECT_EQ(video.at("width"), "320") << name;
    EXPECT_EQ(video.at("height"), "240") << name;
    const auto sound = test::ProbeStream(output, "a:0");
    EXPECT_EQ(sound.at("codec_name"), "aac") << name;
    EXPECT_EQ(sound.at("sample_rate"), "24000") << name;
    EXPECT_TRUE(fs::exists(h.outFolder + "/" + name + ".THM")) << name;
  }
  // The folder and the preset row are remembered for the type.
  TLocSetting stored;
  ASSERT_TRUE(stored.LoadFromFile(h.appFolder + "loc.setting"));
  EXPECT_EQ(stored.LastPath(2), h.outFolder);
  EXPECT_EQ(stored.OutProfile(2, -1), row);

  h.Click("BtnPrev");
  EXPECT_EQ(h.Content().CurrentPage(), 2);
}

}  // namespace
}  // namespace vela
