// The transfer window on the default skin, with temporary folders posing as the computer's video
// folder and as attached sticks. Clicks go through real pointer events at the skin buttons'
// places, across the content window's middle column.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "answering_dialogs.h"
#include "device/widgets/device_transfer.h"
#include "device/widgets/psp_trans_bg.h"
#include "device/widgets/psp_trans_info.h"
#include "media_tools.h"
#include "model/local_settings.h"
#include "private_mounts.h"
#include "qt_app.h"
#include "skin/skin_color.h"
#include "temp_dir.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

using test::AnsweringDialogs;
using test::Content;
using test::Entries;
using test::Exists;
using test::RandomBytes;
using test::WriteFile;

// Drives the transfer window through pointer events and checks what ends up on disk, in its lists
// and in its dialogs. The fixture loads the default skin, sets up temporary folders and opens the
// window on them; the answering dialogs supply replies and record messages. The shared state is
// `roots`: the window asks for it through a callback, so a test that changes the vector plugs a
// stick in or pulls it out. The remembered folder, and a stick meant to be there from the start,
// must be set up before Open.
class TransferWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Application();
    ASSERT_TRUE(package.LoadFromFile(test::AppFolder() + "skin/default.gskin"));
    ASSERT_TRUE(package.ExtractImages(dir.Folder() + "unpack/"));
    appFolder = dir.Folder() + "app/";
    sourceFolder = dir.Folder() + "out/";
    fs::create_directories(appFolder);
    fs::create_directories(sourceFolder);
    fs::create_directories(dir.Folder() + "disk/");
    // The first root is a plain disk without MP_ROOT/100MNV01, so the window has a drive it must
    // pass over. A stick added first by a test is therefore roots[1].
    roots = {dir.Folder() + "disk/"};
  }

  // A folder posing as a stick, listed after the computer's own disk.
  std::string AddStick(const std::string& name) {
    // The returned path is the video folder, not the root, and ends in a slash so that tests can
    // append a file name directly. The folders must exist before the root is listed, because an
    // open window may ask for the roots at a later moment.
    const std::string root = dir.Folder() + name + "/";
    fs::create_directories(root + "MP_ROOT/100MNV01");
    roots.push_back(root);
    return root + "MP_ROOT/100MNV01/";
  }

  // Goes through the settings file in appFolder, which the window reads when it opens, so this has
  // to run before Open. A failed ASSERT in such a helper marks the test as failed but returns from
  // the helper alone; the test body goes on.
  void RememberFolder(const std::string& folder) {
    TPSPInfomation info(appFolder);
    info.FLastSrcPath = folder;
    ASSERT_TRUE(info.SaveInfo());
  }

  // The file list is handed over before the window is shown, so its outputs can take the place of
  // the remembered folder. The lambda captures `this` and copies `roots` anew at each call, which
  // is how later changes to the vector reach the window. Waiting for exposure matters because the
  // pointer events of Click need a window that is really on screen.
  void Open(TFileList* list = nullptr) {
    window = std::make_unique<Tfrm19_PSPFileTransBG>(appFolder, package, dialogs, [this] { return roots; });
    if (list) window->SetFileList(list);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // Needs Open first: until then `window` is null.
  Tfrm19_PSPFileTransBGInfo& Info() { return window->TransferContent(); }

  // The point is in the window's own coordinates, as the skin places its buttons there and the
  // pointer events are sent to the window's handle. A button at Left 230 with Width 120 gives x =
  // 230 + 60 = 290.
  QPoint Centre(const std::string& name) {
    const int index = FindButton(window->Buttons(), name);
    EXPECT_GE(index, 0) << name;
    const auto& button = *window->Buttons()[static_cast<std::size_t>(index)].Button;
    return QPoint(button.Left + button.Width / 2, button.Top + button.Height / 2);
  }
  bool Enabled(const std::string& name) {
    return window->Buttons()[static_cast<std::size_t>(FindButton(window->Buttons(), name))].Button->FBtnEnable;
  }
  // The pointer moves onto the button first, as a real one would. The events go to the window
  // handle and not to a widget, so Qt itself picks the widget under the point, and the click has
  // to find its way through the content window. Tests look at the results right after this
  // returns, so they rely on a transfer being finished within the click.
  void Click(const std::string& name) {
    const QPoint at = Centre(name);
    QTest::mouseMove(window->windowHandle(), at);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
  }

  // Replaces the selection instead of adding to it. Names are compared with the whole text of an
  // item, so a video with a title must be given as the list shows it, such as "Holiday
  // (m4v00007.mp4)". Exactly one match is required; a missing or doubled name fails here and not
  // later in the transfer.
  static void Select(QListWidget* list, const std::vector<std::string>& names) {
    list->clearSelection();
    for (const std::string& name : names) {
      const auto found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << name;
      found.front()->setSelected(true);
    }
  }

  // Declared first and so destroyed last: the skin images, the settings and the posing drives all
  // lie below this folder while the other members are still alive.
  test::TempDir dir;
  TCustomGlassPackage package;
  AnsweringDialogs dialogs;
  std::string appFolder;
  std::string sourceFolder;
  std::vector<std::string> roots;
  // Declared last and so destroyed first. The window was given `package`, `dialogs` and a callback
  // that reads `roots`, and those must outlive it.
  std::unique_ptr<Tfrm19_PSPFileTransBG> window;
};

TEST_F(TransferWindow, SkinPlacesTheColumnsUnderTheTransferButtons) {
  AddStick("stick");
  Open();
  Tfrm19_PSPFileTransBGInfo& info = Info();
  EXPECT_EQ(window->windowTitle().left(12), "PSP Transfer") << "told apart from the main window";
  // The sizes checked here fit together. Across, 28 + 192 = 220 is where the middle column starts,
  // 220 + 140 = 360 is where the right list starts, and 360 + 192 = 552 = 28 + 524 is the content
  // window's right edge. Down, the columns' 326 and the info panel's 36 make up the 362 of the
  // content window.
  EXPECT_EQ(window->size(), QSize(580, 462));
  EXPECT_EQ(info.geometry(), QRect(28, 72, 524, 362));
  EXPECT_EQ(info.OleSrc->width(), 192);
  EXPECT_EQ(info.OleDest->width(), 192);
  EXPECT_EQ(QRect(info.OleBtns->mapTo(window.get(), QPoint(0, 0)), info.OleBtns->size()), QRect(220, 72, 140, 326));
  EXPECT_EQ(info.pnlInfo->geometry(), QRect(0, 326, 524, 36));
  EXPECT_EQ(info.Label1->palette().color(QPalette::WindowText), SkinColor(5587251));
  EXPECT_EQ(info.labProgressInfo->text(), "Ready ... ...");

  // Every button of the middle column is reached through the content window and answers the pointer.
  for (const char* name : {"BtnOpenFolder", "BtnFreshPSP", "BtnCopyToPSP", "BtnMoveToPSP", "BtnCopyFromPSP",
                           "BtnMoveFromPSP", "BtnRemoveFromPSP"}) {
    SCOPED_TRACE(name);
    const QPoint at = Centre(name);
    // childAt gives the innermost widget at the point. It is one of the content window's, not the
    // skin window itself, so the state checked below proves that pointer moves are passed on from
    // there to the skin button.
    EXPECT_EQ(window->childAt(at), info.ctlBg);
    // The button is set up before the pointer moves, so that the 1 read afterwards is the result
    // of the move.
    window->SetButton(name, true, true, 0, false);
    QTest::mouseMove(window->windowHandle(), at);
    EXPECT_EQ(window->ButtonState(name), 1);
  }
  // The lists themselves keep the pointer.
  EXPECT_EQ(window->childAt(QPoint(120, 250))->parentWidget(), info.ctlListSrc);

  // The fade is over when its timer has stopped. 255 is no multiple of 30: counted up from 0,
  // eight steps give 240 and a ninth would give 270, so the last step has to be cut to end at
  // exactly 255.
  EXPECT_EQ(info.FadeStep, 30);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !info.AlphaTime->isActive(); }, 5000));
  EXPECT_EQ(info.Opacity(), 255);
}

// The limit is changed in the loaded package before Open, so it is in place when the window is
// built and starts to fade. 200 lies between two multiples of 30, 180 and 210, which shows that
// the fade ends on the limit itself and not on the nearest step.
TEST_F(TransferWindow, FadeStopsAtTheSkinsOpacity) {
  auto form = package.FormByName(kTransferFormName);
  form->VariableList()->VariableByName("ListFormAlphaFoc").WriteText("VarValue", "200");
  Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Info().AlphaTime->isActive(); }, 5000));
  EXPECT_EQ(Info().Opacity(), 200);
}

TEST_F(TransferWindow, ShowsTheLastFolderAndTheStick) {
  for (const char* name : {"b.MP4", "a.mp4", "c.avi", "a.THM"}) WriteFile(sourceFolder + name, "x");
  // A folder whose name ends like a video's must not be listed. Together with c.avi and a.THM it
  // leaves a.mp4 and b.MP4, so the extension counts in either case.
  fs::create_directories(sourceFolder + "sub.mp4");
  const std::string videos = AddStick("stick");
  for (const char* name : {"m4v00004.mp4", "M4V00002.MP4", "M4V00002.THM", "notes.txt"}) WriteFile(videos + name, "x");
  // The title is read out of the file, so this one has to be a real video. The others hold a
  // single letter and have no title to show.
  ASSERT_TRUE(
      test::MakeMedia("-f lavfi -i testsrc2=size=160x120:rate=10 -f lavfi -i sine -t 0.5 -c:v mpeg4 -c:a aac "
                      "-metadata title='Holiday' -f psp " +
                      videos + "m4v00007.mp4"));
  RememberFolder(sourceFolder);
  Open();
  Tfrm19_PSPFileTransBGInfo& info = Info();
  // The PSP lists its videos by title: so does the window, beside the file name.
  ASSERT_EQ(info.ctlListPSP->count(), 3);
  // The third place shows that the order follows the file names: sorted by the text shown,
  // "Holiday" would come before both "M4V" names.
  EXPECT_EQ(info.ctlListPSP->item(2)->text().toStdString(), "Holiday (m4v00007.mp4)");
  EXPECT_EQ(info.ctlListPSP->item(1)->text().toStdString(), "m4v00004.mp4") << "no title: the name alone";
  // The file is deleted behind the window's back, and DeviceChanged makes it read the stick again.
  // The checks below then deal with untitled videos, whose item text equals the file name.
  fs::remove(videos + "m4v00007.mp4");
  info.DeviceChanged();
  EXPECT_EQ(info.SourceNames(), (std::vector<std::string>{"a.mp4", "b.MP4"}));
  EXPECT_EQ(info.edtSrc->text().toStdString(), sourceFolder);
  // Two roots are offered by the callback, but the plain disk is left out of the box.
  ASSERT_EQ(info.cmbPSPList->count(), 1);
  EXPECT_EQ(info.cmbPSPList->currentText().toStdString(), roots[1]);
  EXPECT_EQ(info.DeviceNames(), (std::vector<std::string>{"M4V00002.MP4", "m4v00004.mp4"}));
  EXPECT_TRUE(info.labPSPDrvInfo->text().startsWith("Free : ")) << info.labPSPDrvInfo->text().toStdString();
  EXPECT_TRUE(dialogs.messages.empty());
  // Without a selection all five buttons are off. Selecting on one side then turns on that side's
  // buttons alone: a chosen source video does not enable removing from the PSP.
  for (const char* name : {"BtnCopyToPSP", "BtnMoveToPSP", "BtnCopyFromPSP", "BtnMoveFromPSP", "BtnRemoveFromPSP"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
  Select(info.ctlListSrc, {"b.MP4"});
  EXPECT_TRUE(Enabled("BtnCopyToPSP"));
  EXPECT_TRUE(Enabled("BtnMoveToPSP"));
  EXPECT_FALSE(Enabled("BtnRemoveFromPSP"));
  Select(info.ctlListPSP, {"m4v00004.mp4"});
  EXPECT_TRUE(Enabled("BtnCopyFromPSP"));
  EXPECT_TRUE(Enabled("BtnRemoveFromPSP"));
}

// The remembered path is not shown when its folder does not exist, so the field is empty just like
// the list.
TEST_F(TransferWindow, FolderThatIsGoneLeavesTheSourceSideEmpty) {
  AddStick("stick");
  RememberFolder(dir.Folder() + "gone/");
  Open();
  EXPECT_TRUE(Info().SourceNames().empty());
  EXPECT_TRUE(Info().edtSrc->text().isEmpty());
}

TEST_F(TransferWindow, OffersTheOutputsOfTheConversionList) {
  AddStick("stick");
  // The remembered folder exists and holds a video of its own, so a window that preferred it to
  // the conversion list would show other.mp4 and fail below.
  RememberFolder(dir.Folder() + "elsewhere/");
  fs::create_directories(dir.Folder() + "elsewhere/");
  WriteFile(dir.Folder() + "elsewhere/other.mp4", "x");
  fs::create_directories(sourceFolder);
  WriteFile(sourceFolder + "b.mp4", "x");
  WriteFile(sourceFolder + "a.mp4", "x");
  TFileList list;
  // Not converted, and stopped (its target was named, but nothing was left under that name).
  for (const char* output : {"out/b.mp4", "", "out/stopped.mp4", "out/a.mp4"}) {
    TFileItem item;
    item.FFileName = "source.avi";
    item.StoreFields();
    if (*output) item.WriteText(kDestFileAttribute, dir.Folder() + output);
    list.AddChild(item);
  }
  Open(&list);
  // The names keep the order of the conversion list, b before a, where a folder's listing would be
  // sorted. The item without a target and the one whose target is not on disk are left out.
  EXPECT_EQ(Info().SourceNames(), (std::vector<std::string>{"b.mp4", "a.mp4"}));
  EXPECT_EQ(Info().SourceFolder(), sourceFolder);
  // This run's videos are chosen: a click copies them, as the question at the end of the run said.
  EXPECT_EQ(Info().SourceSelection, (std::vector<std::string>{"b.mp4", "a.mp4"}));
  EXPECT_TRUE(Enabled("BtnCopyToPSP"));
  // Showing the conversion list's folder does not overwrite the remembered one; the settings on
  // disk still name the folder from before.
  TPSPInfomation stored(appFolder);
  stored.LoadInfo();
  EXPECT_EQ(stored.FLastSrcPath, dir.Folder() + "elsewhere/");
}

TEST_F(TransferWindow, CopiesTwoVideosAfterTheHighestNumberWithTheirThumbnails) {
  const std::string videos = AddStick("stick");
  WriteFile(videos + "m4v00004.mp4", RandomBytes(1000, 40));
  WriteFile(sourceFolder + "clip1.mp4", RandomBytes(250000, 1));
  WriteFile(sourceFolder + "clip1.THM", RandomBytes(3000, 2));
  WriteFile(sourceFolder + "clip2.mp4", RandomBytes(1, 3));
  WriteFile(sourceFolder + "clip3.mp4", RandomBytes(500, 4));
  RememberFolder(sourceFolder);
  Open();
  Select(Info().ctlListSrc, {"clip1.mp4", "clip2.mp4"});
  Click("BtnCopyToPSP");

  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Finished"});
  EXPECT_EQ(Entries(videos),
            (std::vector<std::string>{"m4v00004.mp4", "m4v00005.THM", "m4v00005.mp4", "m4v00006.mp4"}));
  EXPECT_EQ(Content(videos + "m4v00005.mp4"), RandomBytes(250000, 1));
  EXPECT_EQ(Content(videos + "m4v00005.THM"), RandomBytes(3000, 2));
  EXPECT_EQ(Content(videos + "m4v00006.mp4"), RandomBytes(1, 3));
  EXPECT_EQ(Entries(sourceFolder), (std::vector<std::string>{"clip1.THM", "clip1.mp4", "clip2.mp4", "clip3.mp4"}));
  EXPECT_EQ(Info().DeviceNames(), (std::vector<std::string>{"m4v00004.mp4", "m4v00005.mp4", "m4v00006.mp4"}));
  // The label names the source file handled last, not the name it received on the stick.
  EXPECT_EQ(Info().labProgressInfo->text(), "Copy To PSP :clip2.mp4");
  EXPECT_EQ(Info().ctlPrgOp->value(), 100);
  // Videos are counted, not files: three files were written here, one of them a thumbnail.
  EXPECT_EQ(Info().Transferred(), 2);
}

// An empty stick starts at m4v00001. The thumbnail is found by its lower-case extension but is
// written as .THM, and it leaves the source folder along with its video. clip2.mp4 was not
// selected and stays.
TEST_F(TransferWindow, MovesVideosToTheStickWithTheirThumbnails) {
  const std::string videos = AddStick("stick");
  WriteFile(sourceFolder + "clip1.mp4", RandomBytes(333333, 5));
  WriteFile(sourceFolder + "clip1.thm", RandomBytes(2000, 6));
  WriteFile(sourceFolder + "clip2.mp4", RandomBytes(10, 7));
  RememberFolder(sourceFolder);
  Open();
  Select(Info().ctlListSrc, {"clip1.mp4"});
  Click("BtnMoveToPSP");
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Finished"});
  EXPECT_EQ(Entries(videos), (std::vector<std::string>{"m4v00001.THM", "m4v00001.mp4"}));
  EXPECT_EQ(Content(videos + "m4v00001.mp4"), RandomBytes(333333, 5));
  EXPECT_EQ(Content(videos + "m4v00001.THM"), RandomBytes(2000, 6));
  EXPECT_EQ(Entries(sourceFolder), std::vector<std::string>{"clip2.mp4"});
  EXPECT_EQ(Info().SourceNames(), std::vector<std::string>{"clip2.mp4"});
  EXPECT_EQ(Info().labProgressInfo->text(), "Move To PSP :clip1.mp4");
}

TEST_F(TransferWindow, VideosComeBackUnderTheirDeviceNamesWithoutReplacingLocalFiles) {
  const std::string videos = AddStick("stick");
  WriteFile(videos + "M4V00005.MP4", RandomBytes(150000, 8));
  WriteFile(videos + "M4V00005.THM", RandomBytes(900, 9));
  WriteFile(videos + "M4V00006.MP4", RandomBytes(120000, 10));
  WriteFile(videos + "M4V00006.THM", RandomBytes(800, 11));
  WriteFile(sourceFolder + "M4V00005.MP4", "an older copy");
  WriteFile(sourceFolder + "M4V00006 (2).THM", "a thumbnail of another video");
  RememberFolder(sourceFolder);
  Open();

  // A local file of the same name stays; the video takes the next free name.
  Select(Info().ctlListPSP, {"M4V00005.MP4"});
  Click("BtnCopyFromPSP");
  EXPECT_EQ(Content(sourceFolder + "M4V00005.MP4"), "an older copy");
  EXPECT_EQ(Content(sourceFolder + "M4V00005 (2).MP4"), RandomBytes(150000, 8));
  EXPECT_EQ(Content(sourceFolder + "M4V00005 (2).THM"), RandomBytes(900, 9));
  EXPECT_EQ(Info().SourceNames(), (std::vector<std::string>{"M4V00005 (2).MP4", "M4V00005.MP4"}));
  // After a copy the stick still lists both videos.
  EXPECT_EQ(Info().DeviceNames(), (std::vector<std::string>{"M4V00005.MP4", "M4V00006.MP4"}));
  EXPECT_EQ(Info().labProgressInfo->text(), "Copy From PSP :M4V00005.MP4");

  // A name whose thumbnail alone is taken is not free either.
  Select(Info().ctlListPSP, {"M4V00006.MP4"});
  Click("BtnMoveFromPSP");
  // M4V00006 keeps its plain name, since neither a video nor a thumbnail is called that in the
  // local folder. The thumbnail of "M4V00006 (2)" is not in its way.
  EXPECT_EQ(Content(sourceFolder + "M4V00006.MP4"), RandomBytes(120000, 10));
  EXPECT_EQ(Content(sourceFolder + "M4V00006.THM"), RandomBytes(800, 11));
  Select(Info().ctlListPSP, {"M4V00005.MP4"});
  Click("BtnMoveFromPSP");
  // The plain name is held by the older copy and "(2)" by the first transfer, so the same video
  // now comes back as "(3)".
  EXPECT_EQ(Content(sourceFolder + "M4V00005 (3).MP4"), RandomBytes(150000, 8));
  EXPECT_TRUE(Entries(videos).empty());
  EXPECT_EQ(Info().SourceNames(),
            (std::vector<std::string>{"M4V00005 (2).MP4", "M4V00005 (3).MP4", "M4V00005.MP4", "M4V00006.MP4"}));
  EXPECT_TRUE(Info().DeviceNames().empty());
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>(3, "Finished")));
}

// A video that carries a title (as the PSP shows it, and the list) comes back under it.
TEST_F(TransferWindow, VideosComeBackUnderTheTitleTheListShows) {
  // With a title the local name is built from the title and not from M4V00001. As clip720.mp4 is
  // already taken, the numbering for taken names applies here too and gives "clip720 (2).mp4",
  // with a lower-case extension although the stick's file has .MP4.
  const std::string videos = AddStick("stick");
  ASSERT_TRUE(
      test::MakeMedia("-f lavfi -i testsrc2=size=160x120:rate=10 -f lavfi -i sine -t 0.5 -c:v mpeg4 -c:a aac "
                      "-metadata title='clip720' -f psp " +
                      videos + "M4V00001.MP4"));
  WriteFile(sourceFolder + "clip720.mp4", "a local file of that name stays");
  RememberFolder(sourceFolder);
  Open();
  ASSERT_EQ(Info().ctlListPSP->count(), 1);
  EXPECT_NE(Info().ctlListPSP->item(0)->text().toStdString().find("clip720"), std::string::npos);
  // The whole item text is passed on, because Select compares complete texts and the title is only
  // part of this one.
  Select(Info().ctlListPSP, {Info().ctlListPSP->item(0)->text().toStdString()});
  Click("BtnCopyFromPSP");
  EXPECT_EQ(Content(sourceFolder + "clip720.mp4"), "a local file of that name stays");
  EXPECT_EQ(Content(sourceFolder + "clip720 (2).mp4"), Content(videos + "M4V00001.MP4"));
  // Traced through: the blank and the two dots in front and the blank at the end are dropped, and
  // both slashes and the tab become underscores. What is left of " ../a/b\tc " is "_a_b_c".
  EXPECT_EQ(FileNameOfTitle(" ../a/b\tc "), "_a_b_c") << "never a path or a hidden file";
}

TEST_F(TransferWindow, RemovingAsksFirstAndNamesHowMany) {
  const std::string videos = AddStick("stick");
  for (const char* name : {"m4v00001", "m4v00002", "m4v00003"}) {
    WriteFile(videos + name + ".mp4", "v");
    WriteFile(videos + name + ".THM", "t");
  }
  Open();
  Select(Info().ctlListPSP, {"m4v00001.mp4", "m4v00003.mp4"});
  dialogs.yesAnswer = false;
  Click("BtnRemoveFromPSP");
  // The question counts videos, not files: two are selected although four files would go. The six
  // entries checked next are three videos with a thumbnail each.
  EXPECT_EQ(dialogs.questions,
            std::vector<std::string>{"Delete 2 videos and the thumbnails that go with them from the PSP?"});
  EXPECT_EQ(Entries(videos).size(), 6u) << "No deletes nothing";
  EXPECT_TRUE(dialogs.messages.empty());

  // Nothing is selected again here, so the selection has to survive the refusal for this click to
  // delete the same two videos.
  dialogs.yesAnswer = true;
  Click("BtnRemoveFromPSP");
  EXPECT_EQ(Entries(videos), (std::vector<std::string>{"m4v00002.THM", "m4v00002.mp4"}));
  EXPECT_EQ(Info().DeviceNames(), std::vector<std::string>{"m4v00002.mp4"});
  EXPECT_EQ(Info().ctlPrgOp->value(), 100);
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Finished"});

  Select(Info().ctlListPSP, {"m4v00002.mp4"});
  Click("BtnRemoveFromPSP");
  // A single video gets the singular "1 video"; the rest of the sentence stays the same.
  EXPECT_EQ(dialogs.questions.back(), "Delete 1 video and the thumbnails that go with them from the PSP?");
  EXPECT_TRUE(Entries(videos).empty());
}

// Linux file names are bytes; names that are no UTF-8 text still reach the right files.
TEST_F(TransferWindow, NamesThatAreNoTextStillFindTheirFiles) {
  const std::string videos = AddStick("stick");
  // Byte e9 is a letter in Latin-1, but followed by a dot it is no valid UTF-8. A hex escape in
  // C++ runs on for as long as hex digits follow, so a name with a letter from a to f right after
  // it would need a split literal.
  const std::string latin1 = "caf\xe9.mp4";
  WriteFile(sourceFolder + latin1, RandomBytes(5000, 20));
  WriteFile(videos + "vid\xe9o.MP4", RandomBytes(6000, 21));
  RememberFolder(sourceFolder);
  Open();
  ASSERT_EQ(Info().SourceNames(), std::vector<std::string>{latin1});
  // Chosen by position, because Select builds a QString from UTF-8, which cannot carry this byte
  // over unchanged.
  Info().ctlListSrc->item(0)->setSelected(true);
  Click("BtnCopyToPSP");
  // Takes in both the stick's own video and the one just copied there, which is why m4v00001.mp4
  // also turns up in the source folder below.
  Info().ctlListPSP->selectAll();
  Click("BtnCopyFromPSP");
  EXPECT_EQ(Content(videos + "m4v00001.mp4"), RandomBytes(5000, 20));
  EXPECT_EQ(Content(sourceFolder + "vid\xe9o.MP4"), RandomBytes(6000, 21));
  EXPECT_EQ(Content(sourceFolder + "m4v00001.mp4"), RandomBytes(5000, 20));
  EXPECT_EQ(dialogs.messages, std::vector<std::string>(2, "Finished"));
}

TEST_F(TransferWindow, NothingSelectedDoesNothing) {
  const std::string videos = AddStick("stick");
  WriteFile(videos + "m4v00001.mp4", "v");
  WriteFile(sourceFolder + "clip.mp4", "v");
  RememberFolder(sourceFolder);
  Open();
  Tfrm19_PSPFileTransBGInfo& info = Info();
  for (const char* name : {"BtnCopyToPSP", "BtnMoveToPSP", "BtnCopyFromPSP", "BtnMoveFromPSP", "BtnRemoveFromPSP"}) {
    Click(name);
  }
  // The clicks above meet disabled buttons. Calling the operations directly goes round the
  // buttons, so each operation has to cope with an empty selection itself: no message, no file
  // touched, and the label as it was at the start.
  info.CopyToDevice();
  info.MoveToDevice();
  info.CopyFromDevice();
  info.MoveFromDevice();
  info.RemoveFromDevice();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(Entries(videos), std::vector<std::string>{"m4v00001.mp4"});
  EXPECT_EQ(Entries(sourceFolder), std::vector<std::string>{"clip.mp4"});
  EXPECT_EQ(info.labProgressInfo->text(), "Ready ... ...");
}

TEST_F(TransferWindow, WithoutAStickItSaysSoAndWritesNothing) {
  WriteFile(sourceFolder + "clip.mp4", "v");
  RememberFolder(sourceFolder);
  Open();
  // Opening without a stick gives the message once; the refresh click below asks again and gives
  // it a second time.
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{kNoDeviceMessage});
  EXPECT_EQ(Info().cmbPSPList->count(), 0);
  Click("BtnFreshPSP");
  EXPECT_EQ(dialogs.messages.size(), 2u);

  // Without a stick nothing can go to one: the buttons say so.
  Select(Info().ctlListSrc, {"clip.mp4"});
  Info().UpdateSelection();
  window->UpdateButtons();
  EXPECT_FALSE(Enabled("BtnCopyToPSP") || Enabled("BtnMoveToPSP"));
  Click("BtnCopyToPSP");
  Click("BtnMoveToPSP");
  // Still two messages: the clicks on the disabled buttons added none.
  EXPECT_EQ(dialogs.messages, std::vector<std::string>(2, kNoDeviceMessage));
  EXPECT_EQ(Entries(sourceFolder), std::vector<std::string>{"clip.mp4"});
  // The plain disk stays empty, so the window does not create a video folder on a drive that has
  // none.
  EXPECT_TRUE(Entries(roots[0]).empty());
  EXPECT_TRUE(Entries(dir.Folder() + "app/") == std::vector<std::string>{kPspInfoFileName});

  // The stick is plugged in: the window notices without a click, and copies can go.
  const std::string videos = AddStick("stick");
  // qWaitFor keeps events running, so the window's own watch can notice the new root; ten periods
  // leave room for a slow machine. The clip chosen earlier is still selected, which is why the
  // buttons come on without another click.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Info().DeviceFolder() == videos; }, 10 * kMountWatchMs));
  EXPECT_TRUE(Enabled("BtnCopyToPSP") && Enabled("BtnMoveToPSP"));
  EXPECT_EQ(dialogs.messages.size(), 2u) << "nothing to say";
  // Pulled out again.
  roots.pop_back();
  // The folder itself is still on disk. Dropping its root from the list is enough for the window
  // to let go of it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Info().DeviceFolder().empty(); }, 10 * kMountWatchMs));
  EXPECT_FALSE(Enabled("BtnCopyToPSP"));
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

TEST_F(TransferWindow, ChosenFolderIsListedAndRemembered) {
  AddStick("stick");
  const std::string chosen = dir.Folder() + "chosen";
  WriteFile(chosen + "/x.mp4", "v");
  Open();
  // No answer stands for a cancelled dialog, and the source side stays as empty as it was.
  dialogs.folderAnswer = std::nullopt;
  Click("BtnOpenFolder");
  EXPECT_TRUE(Info().SourceNames().empty());
  dialogs.folderAnswer = chosen;
  Click("BtnOpenFolder");
  EXPECT_EQ(dialogs.folderTitles, std::vector<std::string>(2, kChooseFolderTitle));
  EXPECT_EQ(Info().SourceNames(), std::vector<std::string>{"x.mp4"});
  // The folder was chosen without a trailing slash. The window adds one for its own use, while the
  // settings keep the path as it was chosen.
  EXPECT_EQ(Info().SourceFolder(), chosen + "/");
  TPSPInfomation stored(appFolder);
  stored.LoadInfo();
  EXPECT_EQ(stored.FLastSrcPath, chosen);
}

TEST_F(TransferWindow, ReadOnlyStickRefusesEveryChangeAndLosesNothing) {
  if (!test::PrivateMounts()) GTEST_SKIP() << test::PrivateMountsProblem();
  // A local variable, so it is destroyed when the test body ends, before the fixture's temporary
  // folder in which its mount point lies.
  auto stick = test::ScopedMount::Tmpfs(dir.Folder() + "ro-stick", 1 << 20);
  ASSERT_TRUE(stick);
  const std::string videos = stick->Folder() + "/MP_ROOT/100MNV01/";
  fs::create_directories(videos);
  WriteFile(videos + "M4V00001.MP4", RandomBytes(4000, 12));
  WriteFile(videos + "M4V00001.THM", RandomBytes(300, 22));
  // Comes after the files are written, since nothing can be put on the stick from here on.
  ASSERT_TRUE(stick->MakeReadOnly());
  roots.push_back(stick->Folder() + "/");
  WriteFile(sourceFolder + "clip1.mp4", RandomBytes(200000, 13));
  WriteFile(sourceFolder + "clip1.THM", RandomBytes(100, 14));
  RememberFolder(sourceFolder);
  Open();

  Select(Info().ctlListSrc, {"clip1.mp4"});
  Click("BtnMoveToPSP");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // rfind with position 0 tests whether the message starts with this text; the reason after the
  // colon is left open. A transfer with failures still begins with "Finished" and then names each
  // video that stayed.
  EXPECT_EQ(dialogs.messages[0].rfind("Finished\n\nNot moved:\nclip1.mp4: ", 0), 0u) << dialogs.messages[0];
  EXPECT_EQ(Content(sourceFolder + "clip1.mp4"), RandomBytes(200000, 13));
  EXPECT_EQ(Content(sourceFolder + "clip1.THM"), RandomBytes(100, 14));
  EXPECT_EQ(Info().SourceNames(), std::vector<std::string>{"clip1.mp4"});

  Select(Info().ctlListPSP, {"M4V00001.MP4"});
  Click("BtnMoveFromPSP");  // copied, but the stick keeps its file
  Select(Info().ctlListPSP, {"M4V00001.MP4"});
  dialogs.yesAnswer = true;
  Click("BtnRemoveFromPSP");
  ASSERT_EQ(dialogs.messages.size(), 3u);
  // A move copies first and deletes afterwards. The copy succeeds and the delete fails, so the
  // video ends up in both places and the message says that it was copied.
  EXPECT_NE(dialogs.messages[1].find("Not moved:\nM4V00001.MP4: Copied, but cannot delete"), std::string::npos)
      << dialogs.messages[1];
  EXPECT_NE(dialogs.messages[2].find("Not removed:\nM4V00001.MP4: Read-only file system"), std::string::npos)
      << dialogs.messages[2];
  EXPECT_EQ(Entries(videos), (std::vector<std::string>{"M4V00001.MP4", "M4V00001.THM"}));
  EXPECT_EQ(Content(videos + "M4V00001.MP4"), RandomBytes(4000, 12));
  EXPECT_EQ(Content(sourceFolder + "M4V00001.MP4"), RandomBytes(4000, 12));
  EXPECT_EQ(Content(sourceFolder + "M4V00001.THM"), RandomBytes(300, 22));  // the copy that stayed has its picture
  EXPECT_EQ(Info().DeviceNames(), std::vector<std::string>{"M4V00001.MP4"});
}

TEST_F(TransferWindow, StickThatRunsOutOfSpaceKeepsWhatDidNotFit) {
  if (!test::PrivateMounts()) GTEST_SKIP() << test::PrivateMountsProblem();
  // The stick holds 524288 bytes. Each video with its thumbnail takes 305000, so one fits, but two
  // need 610000, which is the 0.6 MB in the message. After the first move about 219000 bytes are
  // left, too few for the second.
  auto stick = test::ScopedMount::Tmpfs(dir.Folder() + "small-stick", 512 * 1024);
  ASSERT_TRUE(stick);
  const std::string videos = stick->Folder() + "/MP_ROOT/100MNV01/";
  fs::create_directories(videos);
  roots.push_back(stick->Folder() + "/");
  WriteFile(sourceFolder + "a.mp4", RandomBytes(300000, 15));
  WriteFile(sourceFolder + "a.THM", RandomBytes(5000, 16));
  WriteFile(sourceFolder + "b.mp4", RandomBytes(300000, 17));
  WriteFile(sourceFolder + "b.THM", RandomBytes(5000, 18));
  RememberFolder(sourceFolder);
  Open();
  // Both do not fit: refused before anything is copied, saying how much is missing.
  Select(Info().ctlListSrc, {"a.mp4", "b.mp4"});
  Click("BtnMoveToPSP");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].rfind("There is not enough free space on the PSP: the videos need 0.6 MB, ", 0), 0u)
      << dialogs.messages[0];
  EXPECT_NE(dialogs.messages[0].find(" are missing. Nothing was copied."), std::string::npos);
  EXPECT_TRUE(Entries(videos).empty());
  EXPECT_EQ(Entries(sourceFolder), (std::vector<std::string>{"a.THM", "a.mp4", "b.THM", "b.mp4"}));

  // One fits; the other then does not, and stays.
  Select(Info().ctlListSrc, {"a.mp4"});
  Click("BtnMoveToPSP");
  Select(Info().ctlListSrc, {"b.mp4"});
  Click("BtnMoveToPSP");
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_EQ(dialogs.messages[1], "Finished");
  EXPECT_EQ(dialogs.messages[2].rfind("There is not enough free space on the PSP", 0), 0u) << dialogs.messages[2];
  dialogs.messages = {dialogs.messages[1]};
  EXPECT_EQ(Entries(videos), (std::vector<std::string>{"m4v00001.THM", "m4v00001.mp4"}));
  EXPECT_EQ(Content(videos + "m4v00001.mp4"), RandomBytes(300000, 15));
  EXPECT_EQ(Content(videos + "m4v00001.THM"), RandomBytes(5000, 16));
  EXPECT_EQ(Entries(sourceFolder), (std::vector<std::string>{"b.THM", "b.mp4"}));
  EXPECT_EQ(Content(sourceFolder + "b.mp4"), RandomBytes(300000, 17));
  EXPECT_EQ(Content(sourceFolder + "b.THM"), RandomBytes(5000, 18));
  EXPECT_EQ(Info().SourceNames(), std::vector<std::string>{"b.mp4"});
  // The refused move does not change the count, which still stands at the one video moved before
  // it.
  EXPECT_EQ(Info().Transferred(), 1);
}

TEST_F(TransferWindow, ClosingDuringATransferAsksAndWaitsForTheFileInHand) {
  const std::string videos = AddStick("stick");
  // The first letter of each name is the seed, so the three files differ and the check below can
  // ask for the content of 'a'. At 3 MiB each, the transfer takes many chunks and leaves time to
  // close the window in between.
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) WriteFile(sourceFolder + name, RandomBytes(3 << 20, name[0]));
  RememberFolder(sourceFolder);
  Open();
  Select(Info().ctlListSrc, {"a.mp4", "b.mp4", "c.mp4"});
  // Press and release are sent separately so that the timer can be set between them. The transfer
  // runs inside the release, which does not return before the transfer has ended; a timer set
  // after it would come too late.
  const QPoint at = Centre("BtnMoveToPSP");
  QTest::mouseMove(window->windowHandle(), at);
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
  // Runs inside the transfer, which lets events through after each chunk.
  bool closedWhileBusy = false;
  bool keptOnNo = false;
  QTimer::singleShot(0, window.get(), [&] {
    closedWhileBusy = Info().Busy();
    dialogs.yesAnswer = false;
    window->close();
    // After a no the window must still be visible and still copying. The second close is answered
    // with yes, and this time the transfer ends after the file in hand.
    keptOnNo = window->isVisible() && Info().Busy();
    dialogs.yesAnswer = true;
    window->close();
    // Buttons pressed meanwhile start nothing.
    Click("BtnRemoveFromPSP");
  });
  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
  // Guards the rest of the test: had the timer fired outside the transfer, the checks below would
  // prove nothing about closing during one.
  ASSERT_TRUE(closedWhileBusy);
  EXPECT_TRUE(keptOnNo) << "a no goes on copying";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
  // Two questions for two attempts to close; the click on the remove button added none.
  EXPECT_EQ(dialogs.questions, std::vector<std::string>(2, kCloseDuringCopyQuestion));
  EXPECT_TRUE(dialogs.messages.empty());
  // The file in hand is finished completely: a.mp4 is on the stick with its full content and gone
  // from the source. The other two were not started and are still in their folder, and no partial
  // file is left behind.
  EXPECT_EQ(Entries(videos), std::vector<std::string>{"m4v00001.mp4"});
  EXPECT_EQ(Content(videos + "m4v00001.mp4"), RandomBytes(3 << 20, 'a'));
  EXPECT_EQ(Entries(sourceFolder), (std::vector<std::string>{"b.mp4", "c.mp4"}));
}

TEST_F(TransferWindow, OpenerShowsItModallyUntilClosed) {
  const std::string videos = AddStick("stick");
  WriteFile(sourceFolder + "clip.mp4", RandomBytes(1234, 19));
  TFileList list;
  TFileItem item;
  list.AddChild(item);
  list.Item(0).WriteText(kDestFileAttribute, sourceFolder + "clip.mp4");
  bool wasModal = false;
  // The opener blocks until its window is closed, so the work is queued beforehand and runs in the
  // opener's event loop. The timer finds the window as the active modal widget, copies the listed
  // video and closes it, which lets the call below return.
  QTimer::singleShot(0, [&] {
    auto* opened = qobject_cast<Tfrm19_PSPFileTransBG*>(QApplication::activeModalWidget());
    ASSERT_NE(opened, nullptr);
    wasModal = opened->isVisible() && opened->isModal();
    opened->TransferContent().ctlListSrc->selectAll();
    opened->TransferContent().CopyToDevice();
    opened->close();
  });
  // The opener makes a window of its own, and the fixture's `window` stays null. No folder was
  // remembered, so the video can only be found through the conversion list.
  EXPECT_EQ(ShowDeviceTransfer(nullptr, appFolder, package, dialogs, &list, [this] { return roots; }), 1);
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(Content(videos + "m4v00001.mp4"), RandomBytes(1234, 19));
}

}  // namespace
}  // namespace vela
