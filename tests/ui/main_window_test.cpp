// The real main window on the default skin, with the built engine and presets: commands are
// clicks at the skin buttons' places, dialogs are answered by the test, outputs are judged by
// ffprobe.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

#include "device/widgets/psp_trans_bg.h"
#include "device/widgets/psp_trans_info.h"
#include "feature_movies.h"
#include "length_movies.h"
#include "main_window_harness.h"
#include "media_tools.h"
#include "model/local_settings.h"
#include "model/output_type_presets.h"
#include "model/preset.h"
#include "private_mounts.h"
#include "test_files.h"
#include "ui/source_details.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

using test::Contains;
using test::MainWindowHarness;

// The Text helpers turn Qt strings into UTF-8 std::string, so that the checks compare with plain
// literals and a failed check prints readable text.
std::string Text(const QLineEdit* box) { return box->text().toStdString(); }
std::string Text(const QLabel* label) { return label->text().toStdString(); }

// Row of the preset named `name` on page 2; -1 when there is none.
int PresetRow(const PresetsPage& page, const std::string& name) {
  // Names are compared exactly, case included, and the first match wins. The row in the view and
  // the index in the preset list are taken to be the same number.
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
  ASSERT_EQ(h.dialogs.openFilterIndexes, std::vector<int>{12}) << "All supported files";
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
  // First time for this type: the type's folder in the videos folder, made only when a run starts.
  EXPECT_EQ(settings.OutputFolder(), h.homeFolder + "Videos/PSP");
  EXPECT_FALSE(fs::exists(h.homeFolder + "Videos"));
  EXPECT_TRUE(h.Enabled("BtnStartConvert"));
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

  h.ChooseOutputFolder();
  EXPECT_EQ(h.dialogs.folderTitles, std::vector<std::string>{"Select the output folder for the conversion:"});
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
  EXPECT_EQ(h.Content().Log().progMain->value(), h.Content().Log().progMain->maximum()) << "the whole run done";
  EXPECT_EQ(h.Content().Log().pbConverting->value(), 100);

  EXPECT_EQ(files->index(0, 6).data().toString(), "Done") << "the Status column";
  EXPECT_EQ(files->index(1, 6).data().toString(), "Done");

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

// Closes the window twice during one run, answering no and then yes. The no must leave the run
// going; the yes must stop it, clear its output away and hide the window afterwards.
TEST(MainWindow, ClosingDuringARunAsksStopsAndLeavesNoPartialFile) {
  MainWindowHarness h;
  // The clip is 40 seconds long so that the run is still busy while the checks below are made; a
  // short clip could be finished before the window is closed.
  const std::string clip = h.MakeClip("long.avi", "640x480", 40);
  h.Open();
  h.AddFiles({clip});
  h.Click("BtnNext");
  h.Click("OutType5");
  h.ChooseOutputFolder();
  h.Click("BtnStartConvert");
  // rfind with position 0 tests for a prefix. Waiting for a frame line makes sure that encoding is
  // under way before the window is closed. back() needs a non-empty log, which the lines written
  // at the start of the run provide.
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.Log().back().rfind("Finished Frame", 0) == 0; }, 30000));
  // What the run started with stays put.
  EXPECT_TRUE(h.Visible("OutType1") && !h.Enabled("OutType1"));
  // A click at the place of a disabled button must change nothing, so the type stays 5.
  h.Click("OutType1");
  EXPECT_EQ(h.window->CurrentOutputType(), 5);
  EXPECT_FALSE(h.Settings().isEnabled());

  h.dialogs.yesAnswer = false;
  h.window->close();
  EXPECT_TRUE(h.window->isVisible() && h.window->Run().Active()) << "a no goes on converting";
  h.dialogs.yesAnswer = true;
  h.window->close();
  // The window does not have to vanish inside close(): it may first wait for the run to stop,
  // hence the wait of up to 30 seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !h.window->isVisible(); }, 30000));
  // One question for each of the two close() calls, and no other question in this test.
  EXPECT_EQ(h.dialogs.questions, std::vector<std::string>(2, kQuitDuringRunQuestion));
  EXPECT_TRUE(h.window->Run().Aborted());
  // The closed window is hidden but not destroyed, since the harness still owns it. Its log and
  // file list can therefore be read.
  EXPECT_TRUE(Contains(h.Log(), "File \"" + clip + "\" Convert Aborted."));
  EXPECT_TRUE(Contains(h.Log(), "The unfinished output \"" + h.outFolder + "/long.mp4\" was removed."));
  // is_empty throws when the folder is missing, so this also requires that the output folder
  // itself is left in place.
  EXPECT_TRUE(fs::is_empty(h.outFolder)) << "nothing under any name";
  EXPECT_EQ(h.Sources().tvFileList->model()->index(0, 6).data().toString(), "Stopped");
}

// A preset whose value is not among its list's items leaves that list empty: the run refuses to
// start and says which setting it is; once the user picks a value, the run goes.
TEST(MainWindow, EmptySettingRefusesTheRunUntilChosen) {
  MainWindowHarness h;
  {
    // The preset is saved through a separate object on the same application folder, before the
    // window is opened, so the settings page has to pick it up from the stored presets.
    OutputTypePresets presets(h.appFolder);
    ASSERT_TRUE(presets.SelectOutputType(2, h.context->LocSetting));
    PresetChoices odd;
    odd.videoFormat = "mpeg4";
    odd.videoSize = "320x240";
    odd.videoFrameRate = "29.97";
    // This is the value meant to be missing from its list. The others should be found, which the
    // video size check below confirms for one of them.
    odd.videoBitrate = "999 kbps";
    odd.audioFormat = "aac";
    odd.channelIndex = 1;
    odd.audioSampleRate = "44100 Hz";
    odd.audioBitrate = "128 kbps";
    ASSERT_TRUE(presets.SaveAs("Odd bit rate", odd));
  }
  const std::string clip = h.MakeClip("clip.mp4", "320x240", 1);
  h.Open();
  h.AddFiles({clip});
  h.Click("BtnNext");
  h.Click("OutType2");
  PresetsPage& settings = h.Settings();
  const int row = PresetRow(settings, "Odd bit rate");
  ASSERT_GE(row, 0);
  settings.SelectRow(row);
  // A combo box index of -1 means that nothing is selected.
  EXPECT_EQ(settings.cmbVideoBitrate->currentIndex(), -1);
  EXPECT_EQ(settings.cmbVideoSize->currentText(), "320x240");
  h.ChooseOutputFolder();

  h.Click("BtnStartConvert");
  // The refused run still switches to page 3, because the reason is written to the log there. Stop
  // stays off and back is on, so the user can return and correct the setting.
  EXPECT_EQ(h.Content().CurrentPage(), 3);
  const std::vector<std::string> log = h.Log();
  ASSERT_FALSE(log.empty());
  // Just the start of the line is compared; the text after it is free to change.
  EXPECT_EQ(log.back().rfind("Can not start the conversion: the setting \"Video Bitrate\" has no value", 0), 0u)
      << log.back();
  EXPECT_FALSE(h.window->Run().Active());
  EXPECT_FALSE(h.Enabled("BtnStopConvert"));
  EXPECT_TRUE(h.Enabled("BtnPrev"));
  // The refusal has to come before anything is written to the output folder.
  EXPECT_TRUE(fs::is_empty(h.outFolder));
  TLocSetting stored;
  ASSERT_TRUE(stored.LoadFromFile(h.appFolder + "loc.setting"));
  EXPECT_EQ(stored.LastPath(2), "");

  h.Click("BtnPrev");
  ASSERT_EQ(h.Content().CurrentPage(), 2);
  // findText gives -1 when the text is not in the list. That would leave the setting empty again,
  // and the run below would not reach its end.
  settings.cmbVideoBitrate->setCurrentIndex(settings.cmbVideoBitrate->findText("512 kbps"));
  // "BtnNext" is not offered on page 2, but dispatched there it starts the run.
  EXPECT_FALSE(h.Enabled("BtnNext"));
  // ButtonClicked hands the name straight to the window's command handling, so it reaches commands
  // whose buttons are disabled and would not react to a click.
  h.window->ButtonClicked("BtnNext");
  ASSERT_TRUE(h.WaitForRunEnd("All Finished", 120));
  EXPECT_TRUE(h.LogHas("Selected preset solution :Odd bit rate"));
  EXPECT_EQ(test::ProbeStream(h.outFolder + "/clip.mp4", "v:0").at("codec_name"), "mpeg4");
}

// Page 2's quality mode, quality and crop are kept with the presets saved or updated from them
// and come back with them, after a restart too; the sound's language is kept in the settings.
// They reach the run: x264 names its rate control in the video, the bars are cut away, and the
// French of two tracks is taken.
TEST(MainWindow, QualityModeCropAndLanguageAreKeptAndReachTheRun) {
  MainWindowHarness h;
  const std::string source = h.mediaFolder + "barred.mkv";
  ASSERT_TRUE(test::MakeMedia(
      "-f lavfi -i color=c=0xC0C0C0:size=320x136:rate=25 -f lavfi -i sine=frequency=440 -f lavfi -i "
      "sine=frequency=880 -t 1 -vf pad=320:240:0:52 -map 0:v -map 1:a -map 2:a -metadata:s:a:0 language=eng "
      "-metadata:s:a:1 language=fre -c:v libx264 -preset ultrafast -c:a aac '" +
      source + "'"));
  h.Open();
  h.AddFiles({source});
  h.Click("BtnNext");
  h.Click("OutType5");
  PresetsPage* settings = &h.Settings();
  const auto Choose = [](QComboBox* box, const char* text) {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text;
    box->setCurrentIndex(index);
  };
  const auto SaveAs = [&](const char* name) {
    h.dialogs.inputAnswer = name;
    h.Click("BtnPreSaveAs");
    ASSERT_GE(PresetRow(*settings, name), 0) << name;
  };
  settings->SelectRow(PresetRow(*settings, "MP4 4:3 small (320x240, H.264, 512 kbps)"));
  EXPECT_FALSE(settings->cmbVideoMode->isHidden()) << "H.264 chooses how it spends its bits";
  EXPECT_TRUE(settings->cmbVideoQuality->isHidden());
  Choose(settings->cmbVideoMode, "Constant quality");
  EXPECT_FALSE(settings->cmbVideoQuality->isHidden());
  EXPECT_TRUE(settings->cmbVideoBitrate->isHidden()) << "the quality takes the bit rate's place";
  Choose(settings->cmbVideoQuality, "30");
  settings->chkAutoCrop->setChecked(true);
  EXPECT_TRUE(settings->SelectedPresetModified());
  SaveAs("Mine, constant quality");
  settings->SelectRow(PresetRow(*settings, "MP4 4:3 small (320x240, H.264, 512 kbps)"));
  EXPECT_EQ(settings->cmbVideoMode->currentText(), "Bit rate");
  EXPECT_FALSE(settings->chkAutoCrop->isChecked());
  Choose(settings->cmbVideoMode, "Two passes");
  SaveAs("Mine, two passes");
  // Update keeps a changed quality in the preset.
  settings->SelectRow(PresetRow(*settings, "Mine, constant quality"));
  Choose(settings->cmbVideoQuality, "28");
  h.Click("BtnPreUpdate");
  EXPECT_FALSE(settings->SelectedPresetModified());
  Choose(settings->cmbAudioLanguage, "French (fre)");
  // A codec other than H.264 has no mode to choose.
  Choose(settings->cmbVideoFormat, "mpeg4");
  EXPECT_TRUE(settings->cmbVideoMode->isHidden() && settings->cmbVideoQuality->isHidden());
  EXPECT_FALSE(settings->cmbVideoBitrate->isHidden());

  // The next start.
  h.window->close();
  h.window = std::make_unique<Tfrm00_Main>(*h.context, h.dialogs);
  h.Open();
  h.Click("BtnNext");
  h.Click("OutType5");
  settings = &h.Settings();
  const struct {
    const char* preset;
    const char* mode;
    const char* quality;  // nothing when not shown
    bool crop;
  } kept[] = {{"Mine, two passes", "Two passes", nullptr, false},
              {"Mine, constant quality", "Constant quality", "28", true}};
  for (const auto& preset : kept) {
    SCOPED_TRACE(preset.preset);
    settings->SelectRow(PresetRow(*settings, preset.preset));
    EXPECT_EQ(settings->cmbVideoMode->currentText(), preset.mode);
    EXPECT_EQ(!settings->cmbVideoQuality->isHidden(), preset.quality != nullptr);
    if (preset.quality) {
      EXPECT_EQ(settings->cmbVideoQuality->currentText(), preset.quality);
    }
    EXPECT_EQ(settings->chkAutoCrop->isChecked(), preset.crop);
    EXPECT_FALSE(settings->SelectedPresetModified());
  }
  EXPECT_EQ(settings->cmbAudioLanguage->currentText(), "French (fre)");

  // Each preset's run.
  const std::string output = h.outFolder + "/barred.mp4";
  const struct {
    const char* preset;
    const char* rateControl;
    bool cropped;
  } runs[] = {{"Mine, constant quality", "rc=crf mbtree=1 crf=28.0", true}, {"Mine, two passes", "rc=2pass", false}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.preset);
    settings->SelectRow(PresetRow(*settings, run.preset));
    h.ChooseOutputFolder();
    h.Click("BtnStartConvert");
    ASSERT_TRUE(h.WaitForRunEnd("All Finished", 180));
    const auto written = test::Content(output);
    ASSERT_TRUE(written);
    EXPECT_NE(written->find(run.rateControl), std::string::npos) << "the encoder's own note of its rate control";
    EXPECT_EQ(test::ProbeStream(output, "a:0").at("TAG:language"), "fre");
    const std::vector<std::string> log = h.Log();
    EXPECT_EQ(std::any_of(log.begin(), log.end(),
                          [](const std::string& line) { return line.rfind("Black borders cut away: ", 0) == 0; }),
              run.cropped);
    fs::remove(output);
    h.Click("BtnPrev");
  }
}

// Page 2's Volume and Subtitles reach the output: the sound at half its level, the cues of the
// ".srt" file beside the source burned into the iPod's pictures; the box stays as it was left.
TEST(MainWindow, VolumeAndSubtitlesOfPageTwoReachTheOutput) {
  MainWindowHarness h;
  const std::string clip = h.MakeClip("clip.mp4", "320x240", 2);
  test::WriteFile(h.mediaFolder + "clip.srt", "1\n00:00:00,000 --> 00:00:02,000\nWORDS ON THE PICTURE\n");
  h.Open();
  h.AddFiles({clip});
  h.Click("BtnNext");
  h.Click("OutType5");
  PresetsPage& settings = h.Settings();
  EXPECT_FALSE(settings.chkSubtitles->isHidden());
  EXPECT_EQ(settings.chkSubtitles->text(), "Subtitles as a track of their own");
  h.Click("OutType1");
  EXPECT_EQ(settings.chkSubtitles->text(), "Burn subtitles into the picture");
  EXPECT_FALSE(settings.chkSubtitles->isChecked());
  settings.chkSubtitles->setChecked(true);
  EXPECT_FALSE(settings.trkVolumn->isHidden());
  settings.trkVolumn->setValue(50);
  EXPECT_EQ(settings.labVol->text(), "50%");
  h.ChooseOutputFolder();
  h.Click("BtnStartConvert");
  ASSERT_TRUE(h.WaitForRunEnd("All Finished", 120));
  EXPECT_TRUE(h.LogHas("Subtitles from 'clip.srt', burned into the picture."));

  const std::string output = h.outFolder + "/clip.mp4";
  const auto source = test::PeakLevelDb(clip);
  const auto halved = test::PeakLevelDb(output);
  ASSERT_TRUE(source && halved);
  // Half the level is 6 dB down; the source's one channel spread over the preset's two is 3 dB
  // down on each.
  EXPECT_NEAR(*halved - *source, -9.0, 1.0);
  TLocSetting stored;
  ASSERT_TRUE(stored.LoadFromFile(h.appFolder + "loc.setting"));
  EXPECT_TRUE(stored.Subtitles());
}

// Follows one user preset through save, name clash and update, then checks that built-in presets
// resist the same commands until debug.ini exists. The order matters, because later rows and
// counts build on the preset saved earlier.
TEST(MainWindow, PresetsChangeByTheirOwnerOrInMaintenanceMode) {
  MainWindowHarness h;
  const std::string clip = h.MakeClip("clip.mp4", "320x240", 0.5);
  h.Open();
  h.AddFiles({clip});
  h.Click("BtnNext");
  ASSERT_EQ(h.Content().CurrentPage(), 2);
  PresetsPage& settings = h.Settings();
  // Type 1 is current when the window opens, so this is the file behind the page. Its full content
  // is kept to show that refused commands do not rewrite it.
  const std::string file = h.appFolder + "Preset/type1.pre";
  const std::string shipped = test::ReadFile(file);
  const int builtIn = settings.Presets().Count();
  // Rows 0 and 1 must both be built in. Row 2, read near the end, then exists in any case, because
  // the preset saved below brings the count to at least three.
  ASSERT_GT(builtIn, 1);

  // No name, or a cancelled box: nothing happens.
  h.dialogs.inputAnswer = "";
  h.Click("BtnPreSaveAs");
  // reset() leaves the optional answer without a value, which plays the cancelled box. Both
  // attempts must still have shown the box, so two inputs are recorded.
  h.dialogs.inputAnswer.reset();
  h.Click("BtnPreSaveAs");
  EXPECT_EQ(settings.Presets().Count(), builtIn);
  EXPECT_EQ(test::ReadFile(file), shipped);
  ASSERT_EQ(h.dialogs.inputs.size(), 2u);
  EXPECT_EQ(h.dialogs.inputs.front(), "Input Caption|Please input the caption of preset solution|");

  // A changed list marks the selected row as no longer matching it.
  settings.SelectRow(1);
  // The plain name is remembered because the row text gets a suffix while the lists differ from
  // the preset and must return to exactly this text later.
  const QString secondName = settings.presetModel->item(1, 1)->text();
  EXPECT_FALSE(settings.SelectedPresetModified());
  settings.cmbVideoBitrate->setCurrentIndex(settings.cmbVideoBitrate->findText("256 kbps"));
  EXPECT_TRUE(settings.SelectedPresetModified());
  EXPECT_EQ(settings.presetModel->item(1, 1)->text(), secondName + "  (modified)");

  // The user's own preset: saved from the lists and selected.
  h.dialogs.inputAnswer = "Mine";
  h.Click("BtnPreSaveAs");
  ASSERT_EQ(settings.Presets().Count(), builtIn + 1);
  // A new preset is appended, so its row equals the former count: with 5 built-in presets in rows
  // 0 to 4 it would be row 5.
  const int mine = builtIn;
  EXPECT_EQ(settings.SelectedRow(), mine);
  EXPECT_FALSE(settings.SelectedPresetModified());
  // Row 1 loses its suffix once the changed values are saved under another name and the selection
  // moves to the new preset.
  EXPECT_EQ(settings.presetModel->item(1, 1)->text(), secondName);
  EXPECT_EQ(settings.Presets().Preset(mine)->FProfileName, "Mine");
  // The list text "256 kbps" is stored as the number 256.
  EXPECT_EQ(settings.Presets().Preset(mine)->FVideoQ, 256);
  // FCanDel marks a preset that its owner may delete or update; both buttons are enabled for it.
  EXPECT_TRUE(settings.Presets().Preset(mine)->FCanDel);
  EXPECT_TRUE(h.Enabled("BtnPreDel") && h.Enabled("BtnPreUpdate"));

  // A name that is taken is refused, with a message.
  h.dialogs.inputAnswer = "mine";
  // The stored name is "Mine", so this clash shows that letter case makes no difference when names
  // are compared.
  h.Click("BtnPreSaveAs");
  EXPECT_EQ(settings.Presets().Count(), builtIn + 1);
  ASSERT_FALSE(h.dialogs.messages.empty());
  EXPECT_NE(h.dialogs.messages.back().find("exists already"), std::string::npos) << h.dialogs.messages.back();
  h.dialogs.messages.clear();

  // 384 differs from the 256 saved above, so the preset counts as modified. The update writes to
  // the same row and clears that state.
  settings.cmbVideoBitrate->setCurrentIndex(settings.cmbVideoBitrate->findText("384 kbps"));
  EXPECT_TRUE(settings.SelectedPresetModified());
  h.Click("BtnPreUpdate");
  EXPECT_EQ(settings.SelectedRow(), mine);
  EXPECT_FALSE(settings.SelectedPresetModified());
  EXPECT_EQ(settings.Presets().Preset(mine)->FVideoQ, 384);
  // The file is loaded again to show that the update reached the disk. Presets are stored in row
  // order, so the same index finds the preset.
  TProFileList saved;
  ASSERT_TRUE(saved.LoadFromFile(file));
  EXPECT_EQ(saved.Item(mine)->FVideoQ, 384);

  // A built-in preset stays as it is, even when its commands are dispatched.
  settings.SelectRow(0);
  const auto before = settings.Presets().Preset(0);
  settings.cmbVideoBitrate->setCurrentIndex(settings.cmbVideoBitrate->count() - 1);
  // Both commands are sent by name, past their disabled buttons, so the commands themselves have
  // to refuse a built-in preset.
  h.window->ButtonClicked("BtnPreUpdate");
  h.window->ButtonClicked("BtnPreDel");
  EXPECT_EQ(settings.Presets().Count(), builtIn + 1);
  EXPECT_EQ(settings.Presets().Preset(0)->FVideoQ, before->FVideoQ);
  EXPECT_TRUE(settings.edtProfileName->isHidden());

  // Maintenance mode: built-in presets are renamed, updated and deleted.
  test::WriteFile(h.appFolder + "debug.ini", "");
  // The file appears while the window is open, so a row is selected again before the buttons and
  // the name box are checked.
  settings.SelectRow(1);
  EXPECT_TRUE(h.Enabled("BtnPreDel") && h.Enabled("BtnPreUpdate"));
  EXPECT_FALSE(settings.edtProfileName->isHidden());
  // The box is checked for a built-in preset, and the update below must keep it built in: FCanDel
  // is still false after the renaming.
  EXPECT_TRUE(settings.chkPreset->isChecked());
  const std::string second = settings.Presets().Preset(1)->FProfileName;
  settings.edtProfileName->setText("Renamed");
  h.Click("BtnPreUpdate");
  EXPECT_EQ(settings.Presets().Preset(1)->FProfileName, "Renamed");
  EXPECT_FALSE(settings.Presets().Preset(1)->FCanDel);
  // Delete asks first; the row after the deleted one is selected then.
  settings.SelectRow(1);
  // Read before the deletion, because this preset moves up from row 2 to row 1 when the one above
  // it goes.
  const std::string third = settings.Presets().Preset(2)->FProfileName;
  h.dialogs.yesAnswer = false;
  h.Click("BtnPreDel");
  EXPECT_EQ(settings.Presets().Count(), builtIn + 1);
  // A count of one also shows that the delete sent for the built-in preset earlier asked nothing.
  ASSERT_EQ(h.dialogs.questions.size(), 1u);
  EXPECT_EQ(h.dialogs.questions[0], "Delete the preset \"Renamed\"?");
  h.dialogs.yesAnswer = true;
  h.Click("BtnPreDel");
  // The user's preset is still there and one built-in preset is gone, so the count is back at its
  // first value.
  EXPECT_EQ(settings.Presets().Count(), builtIn);
  EXPECT_EQ(PresetRow(settings, "Renamed"), -1);
  EXPECT_EQ(settings.SelectedRow(), 1);
  EXPECT_EQ(settings.Presets().Preset(1)->FProfileName, third);

  // The mode lasts only as long as the file does; after selecting a row again, the built-in preset
  // is protected as before.
  std::filesystem::remove(h.appFolder + "debug.ini");
  settings.SelectRow(0);
  EXPECT_FALSE(h.Enabled("BtnPreDel"));
  EXPECT_TRUE(settings.edtProfileName->isHidden());
}

TEST(MainWindow, PagesMoveOnlyWithSourcesAndCommandsAreMatchedByName) {
  MainWindowHarness h;
  h.Open();
  // With an empty list the command must do nothing even when it is sent past its disabled button.
  h.window->ButtonClicked("BtnNext");
  EXPECT_EQ(h.Content().CurrentPage(), 1);
  h.window->ButtonClicked("BtnMenu");
  h.window->ButtonClicked("NoSuchButton");
  EXPECT_TRUE(h.dialogs.messages.empty());

  // The part after "OutType" is read as a number. "X" fails, the message quotes just that part,
  // and the current type stays 1.
  h.window->ButtonClicked("OutTypeX");
  EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{"'X' is not a valid integer value"});
  EXPECT_EQ(h.window->CurrentOutputType(), 1);
  // Command names are matched without regard to case. This also works on page 1, and the settings
  // page takes over the type and its default folder at once.
  h.window->ButtonClicked("outtype5");
  EXPECT_EQ(h.window->CurrentOutputType(), 5);
  EXPECT_EQ(h.Settings().OutputType(), 5);
  EXPECT_EQ(h.Settings().OutputFolder(), h.homeFolder + "Videos/MP4");

  h.AddFiles({h.MakeClip("clip.mp4", "320x240", 0.5)});
  h.window->ButtonClicked("btnnext");
  EXPECT_EQ(h.Content().CurrentPage(), 2);
  // isVisibleTo asks whether the page would be shown if the content were, so the answer does not
  // depend on the state of the window around it.
  EXPECT_TRUE(h.Content().Settings().isVisibleTo(&h.Content()));
  EXPECT_FALSE(h.Content().Sources().isVisibleTo(&h.Content()));
  EXPECT_TRUE(h.Visible("OutBg5") && !h.Enabled("OutType5"));
  h.Click("BtnPrev");
  EXPECT_EQ(h.Content().CurrentPage(), 1);
  EXPECT_TRUE(h.Visible("StepBg1") && !h.Visible("StepBg2"));
}

// The types are the preset files there are: the skin's buttons of a type without one stay
// hidden, and a type's output folder is the one its own file names.
TEST(MainWindow, OffersTheTypesWhosePresetFilesThereAre) {
  MainWindowHarness h;
  fs::remove(h.appFolder + "Preset/type3.pre");
  {
    TProFileList five;
    ASSERT_TRUE(five.LoadFromFile(h.appFolder + "Preset/type5.pre"));
    auto type = five.Settings();
    type->SetOutputFolder("Computer");
    five.SetSettings(*type);
    ASSERT_TRUE(five.Save());
  }
  h.window.reset();
  h.window = std::make_unique<Tfrm00_Main>(*h.context, h.dialogs);
  EXPECT_EQ(h.window->OutputTypes(), (std::vector<int>{1, 2, 4, 5, 6}));
  h.Open();
  h.AddFiles({h.MakeClip("clip.mp4", "320x240", 0.5)});
  h.Click("BtnNext");
  ASSERT_EQ(h.Content().CurrentPage(), 2);
  EXPECT_FALSE(h.Visible("OutType3") || h.Visible("OutBg3"));
  EXPECT_TRUE(h.Visible("OutType4") && h.Enabled("OutType4"));
  h.Click("OutType5");
  EXPECT_EQ(h.Settings().OutputType(), 5);
  EXPECT_EQ(h.Settings().OutputFolder(), h.homeFolder + "Videos/Computer");
}

// Next and Convert share a place: the second click of a double-click on Next lands on Convert
// and starts nothing; a click there after the double-click interval does.
TEST(MainWindow, ADoubleClickOnNextStartsNoRun) {
  MainWindowHarness h;
  h.Open();
  h.AddFiles({h.MakeClip("clip.mp4", "320x240", 0.5)});
  const TCustomGlassButton& next = h.Button("BtnNext");
  const QPoint at(next.Left + next.Width / 2, next.Top + next.Height / 2);
  QTest::mouseMove(h.window->windowHandle(), at);
  QTest::mouseDClick(h.window->windowHandle(), Qt::LeftButton, {}, at);
  QTest::qWait(50);
  EXPECT_EQ(h.Content().CurrentPage(), 2);
  EXPECT_FALSE(h.window->Run().Active());
  EXPECT_TRUE(h.Log().empty() || h.Log() == std::vector<std::string>{""});

  QTest::qWait(QApplication::doubleClickInterval() + 100);
  h.Click("BtnStartConvert");
  EXPECT_TRUE(h.WaitForRunEnd("All Finished", 120)) << "a click meant for Convert starts the run";
}

// A larger window: the list and the log take the room, the buttons keep to their edges and the
// preview to its panel; maximize works, and the next start opens at the size it was left at.
TEST(MainWindow, TheWindowGrowsItsListAndLogAndRemembersItsSize) {
  MainWindowHarness h;
  h.Open();
  h.AddFiles({h.MakeClip("clip.mp4", "320x240", 0.5)});
  SourcesPage& sources = h.Sources();
  const QRect list = sources.tvFileList->geometry();
  const int log = h.Content().Log().edtLog->height();
  const auto At = [&](const std::string& name) {
    const TCustomGlassButton& button = h.Button(name);
    return QPoint(button.Left, button.Top);
  };
  const QPoint next = At("BtnNext");
  const QPoint add = At("BtnAdd");
  const QPoint close = At("SysFormClose");
  const QSize card(h.Button("GridBg").Width, h.Button("GridBg").Height);

  h.window->resize(1280, 900);
  const QSize growth(320, 260);
  EXPECT_EQ(sources.tvFileList->geometry(), QRect(list.topLeft(), list.size() + growth)) << "the list takes the room";
  h.Content().ShowPage(3);
  EXPECT_EQ(h.Content().Log().edtLog->height(), log + growth.height()) << "and so does the log";
  h.Content().ShowPage(1);
  EXPECT_EQ(At("BtnNext"), next + QPoint(growth.width(), growth.height()));
  EXPECT_EQ(At("BtnAdd"), add);
  EXPECT_EQ(At("SysFormClose"), close + QPoint(growth.width(), 0));
  EXPECT_EQ(QSize(h.Button("GridBg").Width, h.Button("GridBg").Height), card + growth) << "the card under the list";
  EXPECT_EQ(h.window->Frame().size(), QSize(1280, 900) * h.window->devicePixelRatioF());
  EXPECT_EQ(h.window->Preview().geometry().topLeft(), sources.pnlPreview->mapTo(h.window.get(), QPoint(0, 0)));
  // The buttons take clicks where they are now.
  h.Click("BtnNext");
  EXPECT_EQ(h.Content().CurrentPage(), 2);
  h.Click("BtnPrev");
  EXPECT_EQ(h.Content().CurrentPage(), 1);

  h.window->close();
  h.window = std::make_unique<Tfrm00_Main>(*h.context, h.dialogs);
  EXPECT_EQ(h.window->size(), QSize(1280, 900)) << "remembered";
  h.Open();
  h.Click("BtnFormMax");
  EXPECT_TRUE(QTest::qWaitFor([&] { return h.window->isMaximized(); }, 5000));
}

// The times below the preview, to the millisecond, keep at least a space from the next caption
// and stay inside their panel, which keeps clear of the details: at the skin's size and larger,
// with the skin's font and a larger one.
TEST(MainWindow, TheTimesKeepClearOfTheirCaptions) {
  MainWindowHarness h;
  h.Open();
  SourcesPage& sources = h.Sources();
  for (QLabel* time : {sources.labBegin, sources.labEnd, sources.labCurrent, sources.labTotal}) {
    time->setText("00:00:01.720");
  }
  const QFont skinFont = sources.font();
  QFont larger = skinFont;
  larger.setPointSizeF(skinFont.pointSizeF() + 3);
  for (const QSize size : {QSize(960, 640), QSize(1300, 800)}) {
    for (const QFont& font : {skinFont, larger}) {
      SCOPED_TRACE(std::to_string(size.width()) + " " + std::to_string(font.pointSizeF()));
      h.window->resize(size);
      sources.setFont(font);
      // Every label of the panel, left to right within each row.
      std::map<int, std::vector<const QLabel*>> rows;
      for (const QLabel* label : sources.pnlTime->findChildren<QLabel*>()) rows[label->y()].push_back(label);
      ASSERT_EQ(rows.size(), 2u);
      for (auto& [y, labels] : rows) {
        ASSERT_EQ(labels.size(), 4u);
        std::sort(labels.begin(), labels.end(), [](const QLabel* a, const QLabel* b) { return a->x() < b->x(); });
        int end = std::numeric_limits<int>::min();
        for (const QLabel* label : labels) {
          const QFontMetrics metrics(label->font());
          EXPECT_GE(label->x(), end + metrics.horizontalAdvance(QLatin1Char(' ')))
              << label->text().toStdString() << " runs into what is before it";
          end = label->x() + metrics.horizontalAdvance(label->text());
          EXPECT_LE(metrics.height(), label->height()) << label->text().toStdString();
          EXPECT_LE(label->y() + label->height(), sources.pnlTime->height());
        }
        EXPECT_LE(end, sources.pnlTime->width());
      }
      for (const QLineEdit* box : sources.findChildren<QLineEdit*>()) {
        EXPECT_FALSE(box->geometry().intersects(sources.pnlTime->geometry())) << box->objectName().toStdString();
      }
      EXPECT_TRUE(sources.rect().contains(sources.pnlTime->geometry()));
    }
  }
}

// What a new user meets around the list and the settings: the type chosen last comes back, what
// would stop a run is said before it starts, Delete selects the next row, a file added twice is
// remarked, the letterbox switch belongs to its type, Tab skips the details, and the folder
// chooser opens at the output folder.
TEST(MainWindow, SmallerThingsANewUserMeets) {
  MainWindowHarness h;
  h.Open();
  const std::string one = h.MakeClip("one.mp4", "320x240", 1);
  const std::string two = h.MakeClip("two.mp4", "320x240", 1);
  h.AddFiles({one, two, h.MakeClip("three.mp4", "320x240", 1)});
  h.AddFiles({one});
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].rfind("These files are in the list more than once now", 0), 0u);
  EXPECT_NE(h.dialogs.messages[0].find(one), std::string::npos);

  h.Sources().SelectRows({1});
  h.Click("BtnDelSel");
  EXPECT_EQ(h.Sources().SelectedRows(), std::vector<int>{1}) << "the next row, not the last";
  EXPECT_EQ(Text(h.Sources().edtFileName), "three.mp4");

  h.Sources().tvFileList->setFocus();
  QTest::keyClick(h.Sources().tvFileList, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), h.Sources().trkProgress) << "past the read-only details";

  // The letterbox switch of type 5 stays off for type 5 only.
  h.Click("BtnNext");
  h.Click("OutType5");
  h.Settings().chkAutoAspect->setChecked(false);
  h.Click("OutType1");
  EXPECT_TRUE(h.Settings().chkAutoAspect->isChecked());
  h.Click("OutType5");
  EXPECT_FALSE(h.Settings().chkAutoAspect->isChecked());

  h.dialogs.folderAnswer.reset();
  h.Click("BtnSetPath");
  EXPECT_EQ(h.dialogs.folderStarts, std::vector<std::string>{h.Settings().OutputFolder()});

  // Known before the run: an empty part and an output folder that cannot be written.
  TFileItem& first = h.context->FileList.Item(0);
  first.FStartPoint = first.FEndPoint = 500'000;
  first.StoreFields();
  h.Settings().SetOutputFolder("/proc/no-videos-here");
  h.dialogs.messages.clear();
  h.window->ButtonClicked("BtnStartConvert");
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  const std::string& said = h.dialogs.messages[0];
  EXPECT_EQ(said.rfind("The conversion was not started:", 0), 0u) << said;
  EXPECT_NE(said.find("\"/proc/no-videos-here\""), std::string::npos) << said;
  EXPECT_NE(said.find("\"one.mp4\": the part to convert is empty (begin 00:00:00.500, end 00:00:00.500)"),
            std::string::npos)
      << said;
  EXPECT_FALSE(h.window->Run().Active());
  EXPECT_EQ(h.Content().CurrentPage(), 2) << "still on the settings";

  // The next start chooses the type chosen last.
  h.window->close();
  h.window = std::make_unique<Tfrm00_Main>(*h.context, h.dialogs);
  EXPECT_EQ(h.window->CurrentOutputType(), 5);
}

// The run tells the window where it stands by files and percents; the overall bar turns that into
// the share of the run's seconds, each source counting by its range.
TEST(MainWindow, TheOverallBarCountsTheRunBySeconds) {
  MainWindowHarness h;
  h.Open();
  const std::string clip = h.MakeClip("clip.mp4", "176x144", 1);
  h.AddFiles({clip, clip, clip});
  ASSERT_EQ(h.context->FileList.Count(), 3);
  for (const auto& [row, begin, end] : {std::tuple{0, 0, 6}, std::tuple{1, 1, 3}, std::tuple{2, 0, 2}}) {
    TFileItem& item = h.context->FileList.Item(row);
    item.FStartPoint = begin * 1'000'000;
    item.FEndPoint = end * 1'000'000;
    item.StoreFields();
  }
  QProgressBar* bar = h.Content().Log().progMain;
  struct Step {
    int file;     // the run's file in hand, or -1 for a percent of it
    int percent;  // of the file in hand
    double share;
  };
  // 6 + 2 + 2 seconds.
  for (const Step& step : {Step{0, 0, 0.0}, Step{-1, 50, 0.3}, Step{1, 0, 0.6}, Step{-1, 0, 0.6}, Step{-1, 50, 0.7},
                           Step{-1, 20, 0.7} /* a later step of the file starts again */, Step{2, 0, 0.8},
                           Step{3, 0, 1.0}, Step{0, 0, 0.0} /* the next run */}) {
    if (step.file >= 0) {
      h.window->SetOverallProgress(step.file, 3);
    } else {
      h.window->SetFileProgress(step.percent);
    }
    EXPECT_NEAR(static_cast<double>(bar->value()) / bar->maximum(), step.share, 0.001)
        << step.file << " " << step.percent;
  }
}

TEST(MainWindow, BeginAndEndComeFromTheSlider) {
  MainWindowHarness h;
  h.Open();
  h.AddFiles({h.MakeClip("four.mp4", "320x240", 4)});
  SourcesPage& sources = h.Sources();
  EXPECT_EQ(sources.trkProgress->maximum(), 4);
  sources.trkProgress->setValue(3);
  EXPECT_EQ(Text(sources.labCurrent), "00:00:03.000") << "Current follows the slider";
  h.Click("BtnSetBegin");
  EXPECT_EQ(Text(sources.labCurrent), "00:00:03.000") << "and stays after Set begin";
  sources.trkProgress->setValue(1);
  h.Click("BtnSetEnd");
  EXPECT_EQ(Text(sources.labCurrent), "00:00:01.000");
  // An end before the begin swaps the two.
  TFileItem& item = h.context->FileList.Item(0);
  EXPECT_EQ(item.FStartPoint, 1000000);
  EXPECT_EQ(item.FEndPoint, 3000000);
  EXPECT_EQ(Text(sources.labBegin), "00:00:01.000");
  EXPECT_EQ(Text(sources.labEnd), "00:00:03.000");
  EXPECT_EQ(sources.tvFileList->model()->index(0, 4).data().toString(), "00:00:01.000");
  EXPECT_EQ(sources.tvFileList->model()->index(0, 5).data().toString(), "00:00:03.000");
  // The bar marks the middle: a quarter to three quarters of its width.
  const QImage bar = sources.trkProgress->BarImage();
  ASSERT_EQ(bar.width(), sources.trkProgress->width());
  const int y = bar.height() / 2;
  EXPECT_NE(bar.pixel(bar.width() / 2, y), bar.pixel(bar.width() / 8, y));
  EXPECT_EQ(bar.pixel(bar.width() / 8, y), bar.pixel(bar.width() * 7 / 8, y));

  // The run converts just that part.
  ASSERT_TRUE(h.ConvertAs("OutType5", 120));
  EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{"All Conversion finished!"});
  EXPECT_NEAR(test::ToNumber(test::ProbeFormat(h.outFolder + "/four.mp4").at("duration")), 2.0, 0.2);
}

// Paused on a picture, "Current" and Set begin take that picture's position to the frame, and
// the output begins with that picture.
TEST(MainWindow, ACutBeginsAtThePictureShownToTheFrame) {
  MainWindowHarness h;
  h.Open();
  const std::string clip = h.MakeClip("clock.mp4", "320x240", 4);
  h.AddFiles({clip});
  Tfrm09_TimeRange& preview = h.window->Preview();
  SourcesPage& sources = h.Sources();
  h.Click("BtnPlay");
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview.PicturePosition() >= 12'000'000; }, 20000));
  h.Click("BtnPause");
  const std::int64_t picture = preview.PicturePosition() / 10;
  EXPECT_EQ(sources.CurrentPosition(), picture) << "Current is where the picture is, at once";
  EXPECT_EQ(Text(sources.labCurrent), PositionText(picture));
  h.Click("BtnSetBegin");
  const TFileItem& item = h.context->FileList.Item(0);
  EXPECT_EQ(item.FStartPoint, picture);
  EXPECT_EQ(Text(sources.labBegin), PositionText(picture));
  EXPECT_EQ(sources.tvFileList->model()->index(0, 4).data().toString().toStdString(), PositionText(picture));

  ASSERT_TRUE(h.ConvertAs("OutType5", 120));
  const auto Difference = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    double sum = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(std::max<std::size_t>(a.size(), 1));
  };
  const auto first = test::GreyFrame(h.outFolder + "/clock.mp4", 320, 240, 0);
  const double seconds = static_cast<double>(picture) / 1e6;
  const double atThePicture = Difference(first, test::GreyFrame(clip, 320, 240, seconds));
  const double earlier = Difference(first, test::GreyFrame(clip, 320, 240, seconds - 0.4));
  EXPECT_LT(atThePicture * 2, earlier) << "the output starts with the picture shown, not 0.4 s before it";
  EXPECT_NEAR(test::ToNumber(test::ProbeFormat(h.outFolder + "/clock.mp4").at("duration")), 4 - seconds, 0.15);
}

TEST(MainWindow, ArrowKeysMoveTheDetailsAndTimesWithTheRow) {
  MainWindowHarness h;
  h.Open();
  h.AddFiles({h.MakeClip("two.mp4", "320x240", 2), h.MakeClip("five.mp4", "176x144", 5)});
  TFileItem& five = h.context->FileList.Item(1);
  five.FStartPoint = 1000000;
  five.FEndPoint = 4000000;
  five.StoreFields();
  SourcesPage& sources = h.Sources();
  sources.SelectRows({0});
  sources.tvFileList->setFocus();
  struct Step {
    Qt::Key key;
    const char *name, *total, *begin, *end;
  };
  for (const Step& step : {Step{Qt::Key_Down, "five.mp4", "00:00:05", "00:00:01.000", "00:00:04.000"},
                           Step{Qt::Key_Up, "two.mp4", "00:00:02", "00:00:00.000", "00:00:02.000"}}) {
    QTest::keyClick(sources.tvFileList, step.key);
    EXPECT_EQ(Text(sources.edtFileName), step.name);
    EXPECT_EQ(Text(sources.labTotal), step.total) << step.name;
    EXPECT_EQ(Text(sources.labBegin), step.begin) << step.name;
    EXPECT_EQ(Text(sources.labEnd), step.end) << step.name;
    EXPECT_EQ(sources.trkProgress->maximum(), std::stoi(std::string(step.total).substr(6))) << step.name;
  }
}

TEST(MainWindow, RemoveTakesTheSelectedRowsAndClearTakesAll) {
  MainWindowHarness h;
  h.Open();
  const std::string clip = h.MakeClip("clip.mp4", "320x240", 0.5);
  const std::string other = h.MakeClip("other.mp4", "176x144", 0.5);
  h.AddFiles({clip, other, clip});
  ASSERT_EQ(h.context->FileList.Count(), 3);
  h.Sources().SelectRows({0, 2});
  EXPECT_EQ(Text(h.Sources().edtFileName), "clip.mp4");
  h.Click("BtnDelSel");
  ASSERT_EQ(h.context->FileList.Count(), 1);
  EXPECT_EQ(h.context->FileList.Item(0).FFileName, "other.mp4");
  EXPECT_EQ(h.Sources().SelectedRows(), std::vector<int>{0});
  EXPECT_EQ(Text(h.Sources().edtVideoSize), "176x144");

  h.Click("BtnClear");
  EXPECT_EQ(h.dialogs.questions, std::vector<std::string>{"Remove the file from the list?"});
  EXPECT_EQ(h.context->FileList.Count(), 1) << "not without a yes";
  h.dialogs.yesAnswer = true;
  h.Click("BtnClear");
  EXPECT_EQ(h.context->FileList.Count(), 0);
  EXPECT_EQ(h.Sources().tvFileList->model()->rowCount(), 0);
  EXPECT_EQ(Text(h.Sources().edtFileName), "");
  EXPECT_EQ(Text(h.Sources().labTotal), "00:00:00");
  EXPECT_FALSE(h.Enabled("BtnNext") || h.Enabled("BtnClear") || h.Enabled("BtnDelSel"));
}

TEST(MainWindow, PreviewFollowsPlayAndPauseAndStopsAtTheEnd) {
  MainWindowHarness h;
  h.Open();
  h.AddFiles({h.MakeClip("short.mp4", "320x240", 1), h.MakeClip("long.mp4", "320x240", 4)});
  Tfrm09_TimeRange& preview = h.window->Preview();
  // While it plays, the slider and the time label follow it.
  h.Sources().SelectRows({1});
  h.Click("BtnPlay");
  EXPECT_TRUE(QTest::qWaitFor([&] { return h.Sources().trkProgress->value() >= 1; }, 4000))
      << preview.Position() << " " << h.window->playTimer->isActive();
  EXPECT_NE(Text(h.Sources().labCurrent), "00:00:00.000");
  h.Click("BtnPause");
  h.Sources().SelectRows({0});
  EXPECT_EQ(preview.State(), PlaybackState::Stopped);
  EXPECT_FALSE(preview.isVisible());
  EXPECT_TRUE(h.Visible("BtnPlay") && !h.Visible("BtnPause"));

  h.Click("BtnPlay");
  EXPECT_EQ(preview.State(), PlaybackState::Playing);
  EXPECT_TRUE(preview.isVisible());
  EXPECT_EQ(preview.geometry(), QRect(691, 356, 227, 127));
  EXPECT_TRUE(h.Visible("BtnPause") && !h.Visible("BtnPlay"));
  EXPECT_TRUE(h.window->playTimer->isActive());
  h.Click("BtnPause");
  EXPECT_EQ(preview.State(), PlaybackState::Paused);
  EXPECT_TRUE(preview.isVisible());
  EXPECT_TRUE(h.Visible("BtnPlay") && !h.Visible("BtnPause"));
  EXPECT_FALSE(h.window->playTimer->isActive());

  // Played to its end, the preview stops on its last picture and the play button comes back.
  h.Click("BtnPlay");
  EXPECT_EQ(preview.State(), PlaybackState::Playing);
  EXPECT_TRUE(QTest::qWaitFor([&] { return preview.State() == PlaybackState::Stopped && h.Visible("BtnPlay"); }, 8000));
  EXPECT_TRUE(preview.isVisible() && preview.KeepsPicture());
  EXPECT_GE(h.Sources().CurrentPosition(), 900'000) << "Current stays at the end of the one-second clip";
  EXPECT_FALSE(h.window->playTimer->isActive());

  // Leaving page 1 stops the preview.
  h.Click("BtnPlay");
  ASSERT_EQ(preview.State(), PlaybackState::Playing);
  h.Click("BtnNext");
  EXPECT_EQ(preview.State(), PlaybackState::Stopped);
  EXPECT_FALSE(preview.isVisible());
}

TEST(MainWindow, FilesLeftOutOfAnAddAreListedWithTheirReasonsInOneMessage) {
  MainWindowHarness h;
  const std::string clip = h.MakeClip("clip.mp4", "320x240", 1);
  const std::string notes = h.mediaFolder + "notes.txt";
  test::WriteFile(notes, "not media");
  const std::string broken = h.mediaFolder + "broken.swf";
  // A frame rectangle of 15-bit fields cut short: no player can load it.
  test::WriteFile(broken, std::string("FWS\x0A\xFF\xFF\x00\x00", 8) + std::string(5, '\x7F'));
  const std::string missing = h.mediaFolder + "gone.mp4";
  h.Open();
  h.AddFiles({notes, clip, broken, missing});
  ASSERT_EQ(h.context->FileList.Count(), 1);
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  const std::string& message = h.dialogs.messages[0];
  EXPECT_EQ(message.rfind("These files were not added:\n\n" + notes + ": ", 0), 0u) << message;
  EXPECT_NE(message.find("\n" + broken + ": The Flash movie cannot be read: The frame header cannot be read."),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("\n" + missing + ": The file does not exist."), std::string::npos) << message;
  EXPECT_EQ(message.find(clip + ":"), std::string::npos) << message;
}

TEST(MainWindow, FlashMovieIsMeasuredPreviewedAndConverted) {
  MainWindowHarness h;
  const std::string movie = h.mediaFolder + "shapes.swf";
  const Bytes bytes = test::VectorAnimation(50, 320, 240);
  // The string is built from the iterators, so zero bytes inside the movie are kept.
  test::WriteFile(movie, std::string(bytes.begin(), bytes.end()));
  const std::string clip = h.MakeClip("clip.mp4", "320x240", 1);
  h.Open();
  h.AddFiles({movie, clip});
  ASSERT_EQ(h.context->FileList.Count(), 2);
  {
    // 50 frames at 25 per second, counted by the capture window's player.
    const TFileItem& item = h.context->FileList.Item(0);
    EXPECT_EQ(item.FVideoFormat, "swfvideo");
    EXPECT_EQ(item.FFileDuration, 2000000);
    EXPECT_EQ(item.FVideoWidth, 320);
  }

  Tfrm09_TimeRange& preview = h.window->Preview();
  // The Flash part of the preview can't be tested without its player, so the test stops here when
  // there is none.
  ASSERT_TRUE(preview.FlashPlayerPresent());
  h.Sources().SelectRows({0});
  h.Click("BtnPlay");
  EXPECT_TRUE(preview.FlashMode());
  EXPECT_EQ(preview.State(), PlaybackState::Playing);
  h.Click("BtnPause");
  EXPECT_EQ(preview.State(), PlaybackState::Paused);
  EXPECT_TRUE(h.dialogs.messages.empty());

  // Movie and clip are converted in one run, so a Flash source must not keep the ordinary file
  // after it from being done.
  ASSERT_TRUE(h.ConvertAs("OutType5", 180));
  EXPECT_TRUE(h.LogHas("File \"" + movie + "\" Convert Finished."));
  const std::string output = h.outFolder + "/shapes.mp4";
  const auto video = test::ProbeStream(output, "v:0");
  EXPECT_EQ(video.at("codec_name"), "h264");
  EXPECT_NEAR(test::ToNumber(test::ProbeFormat(output).at("duration")), 2.0, 0.3);
  EXPECT_TRUE(fs::exists(h.outFolder + "/clip.mp4"));
}

TEST(MainWindow, AMovieLongerThanItsMainTimelineShowsItsLengthAndItsEndMayGoPastIt) {
  MainWindowHarness h;
  // 48 frames at 12 a second in a clip on a main timeline of one frame.
  const std::string movie = h.mediaFolder + "clip.swf";
  const Bytes bytes = test::ClipOnOneFrame(false);
  test::WriteFile(movie, std::string(bytes.begin(), bytes.end()));
  h.Open();
  h.AddFiles({movie});
  ASSERT_EQ(h.context->FileList.Count(), 1);
  SourcesPage& sources = h.Sources();
  const auto durationCell = [&] { return sources.tvFileList->model()->index(0, kColumnDuration).data().toString(); };
  // The measure runs off this thread; the list shows the length when it comes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return durationCell() == "00:00:04"; }, 60000)) << durationCell().toStdString();
  EXPECT_EQ(sources.trkProgress->maximum(), 4) << "the slider spans the measured length";
  EXPECT_EQ(Text(sources.labEnd), "00:00:04.000");

  // The preview plays on past the measured length, as a player would, and the end is set there.
  h.Click("BtnPlay");
  Tfrm09_TimeRange& preview = h.window->Preview();
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview.Position() > 45'000'000; }, 60000)) << preview.Position();
  h.Click("BtnPause");
  h.Click("BtnSetEnd");
  const TFileItem& item = h.context->FileList.Item(0);
  EXPECT_GT(item.FEndPoint, 4'500'000);
  EXPECT_EQ(item.FFileDuration, 4'000'000);
  const double end = static_cast<double>(item.FEndPoint) / 1e6;

  ASSERT_TRUE(h.ConvertAs("OutType5", 180));
  EXPECT_NEAR(test::ToNumber(test::ProbeStream(h.outFolder + "/clip.mp4", "v:0").at("duration")), end, 1.0 / 12 + 0.01);
}

// Records the pages the desktop is asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  std::vector<QUrl> urls;

 public slots:
  // QDesktopServices calls this slot by its name, so it must remain a slot called Open that takes
  // one QUrl. The moc include at the end of the file supplies what that lookup needs.
  void Open(const QUrl& url) { urls.push_back(url); }
};

TEST(MainWindow, HelpOpensTheFaqPageFromEveryWay) {
  MainWindowHarness h;
  UrlRecorder recorder;
  // While this handler is set, file addresses go to the recorder and no browser is started.
  QDesktopServices::setUrlHandler("file", &recorder, "Open");
  h.Open();
  h.Click("BtnHelp");
  h.Click("SysFormHelp");
  QTest::keyClick(h.window.get(), Qt::Key_F1);
  // F1 must also work when the key goes to a child such as the file list and not to the window
  // itself.
  QTest::keyClick(h.Sources().tvFileList, Qt::Key_F1);
  // The handler applies to the whole process while the recorder is local, so it is removed before
  // the first ASSERT that could leave the test early.
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(recorder.urls.size(), 4u);
  for (const QUrl& url : recorder.urls) EXPECT_EQ(url.toLocalFile().toStdString(), h.appFolder + "help/index.html");
}

// The offscreen platform opens no pages, as a desktop without a browser.
TEST(MainWindow, HelpWithoutABrowserSaysWhereThePageIs) {
  MainWindowHarness h;
  h.Open();
  QTest::keyClick(h.window.get(), Qt::Key_F1);
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_NE(h.dialogs.messages[0].find(h.appFolder + "help/index.html"), std::string::npos) << h.dialogs.messages[0];
}

// After a PSP run, "copy the videos to your PSP?" answered Yes opens the transfer on this run's
// videos, chosen, and a copy that cannot fit on the stick is refused before anything is written,
// saying how much is missing.
TEST(MainWindow, AfterAPspRunTheTransferChoosesItsVideosAndRefusesWhatDoesNotFit) {
  if (!test::PrivateMounts()) GTEST_SKIP() << "mounting needs root";
  MainWindowHarness h;
  const auto stick = test::ScopedMount::Tmpfs(h.root.Folder() + "stick", 64 * 1024);
  ASSERT_TRUE(stick);
  const std::string videos = stick->Folder() + "/MP_ROOT/100MNV01/";
  fs::create_directories(videos);
  h.Open();
  h.AddFiles({h.MakeClip("first.mp4", "320x240", 2), h.MakeClip("second.avi", "320x240", 2)});
  h.dialogs.yesAnswer = true;

  struct Seen {
    std::vector<std::string> offered, chosen, messages;
    std::string device;
    bool copyEnabled = false;
  };
  std::optional<Seen> seen;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* transfer = qobject_cast<Tfrm19_PSPFileTransBG*>(top);
      if (!transfer || !transfer->isVisible() || seen) continue;
      Tfrm19_PSPFileTransBGInfo& info = transfer->TransferContent();
      seen = Seen{info.SourceNames(), info.SourceSelection, {}, info.DeviceFolder()};
      const auto& copy =
          *transfer->Buttons()[static_cast<std::size_t>(FindButton(transfer->Buttons(), "BtnCopyToPSP"))].Button;
      seen->copyEnabled = copy.FBtnEnable;
      const QPoint at(copy.Left + copy.Width / 2, copy.Top + copy.Height / 2);
      QTest::mouseMove(transfer->windowHandle(), at);
      QTest::mouseClick(transfer->windowHandle(), Qt::LeftButton, {}, at);
      seen->messages = h.dialogs.messages;
      transfer->close();
    }
  });
  watcher.start(50);
  ASSERT_TRUE(h.ConvertAs("OutType2", 180));
  watcher.stop();

  ASSERT_EQ(h.dialogs.questions.size(), 1u);
  EXPECT_NE(h.dialogs.questions[0].find("Do you want to copy the videos to your PSP?"), std::string::npos);
  ASSERT_TRUE(seen) << "the transfer window opened";
  EXPECT_EQ(seen->offered, (std::vector<std::string>{"first.mp4", "second.mp4"})) << "this run's videos";
  EXPECT_EQ(seen->chosen, seen->offered) << "chosen, as the question said";
  EXPECT_EQ(seen->device, videos);
  EXPECT_TRUE(seen->copyEnabled);
  ASSERT_FALSE(seen->messages.empty());
  EXPECT_EQ(seen->messages.back().rfind("There is not enough free space on the PSP: the videos need ", 0), 0u)
      << seen->messages.back();
  EXPECT_NE(seen->messages.back().find(" are missing. Nothing was copied."), std::string::npos);
  EXPECT_TRUE(test::Entries(videos).empty()) << "nothing was written to the stick";
  for (const char* name : {"first.mp4", "second.mp4"}) EXPECT_TRUE(fs::exists(h.outFolder + "/" + name));
}

TEST(MainWindow, TransferButtonRemembersTheOutputFolder) {
  MainWindowHarness h;
  h.Open();
  h.Click("OutType2");
  h.dialogs.folderAnswer = h.outFolder;
  // Sent by name because the window is still on page 1.
  h.window->ButtonClicked("BtnSetPath");
  bool shown = false;
  QTimer closer;
  // The timer is stopped right after the click, so the transfer window has to be met while the
  // click is still being handled, from an event loop running inside it. Firing every 50 ms, the
  // timer finds the window whenever it appears.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // The cast gives null for other top-level windows, and the visibility check passes over a
      // transfer window that is not on screen.
      if (auto* transfer = qobject_cast<Tfrm19_PSPFileTransBG*>(window); transfer && transfer->isVisible()) {
        shown = true;
        transfer->close();
      }
    }
  });
  closer.start(50);
  h.Click("BtnPSPTrans");
  closer.stop();
  EXPECT_TRUE(shown);
  TPSPInfomation info(h.appFolder);
  info.LoadInfo();
  // The folder is stored with a slash at its end, though the dialog's answer had none.
  EXPECT_EQ(info.FLastSrcPath, h.outFolder + "/");
}
}  // namespace
}  // namespace vela

#include "main_window_test.moc"
