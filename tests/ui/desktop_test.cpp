// The main window as a desktop program: files from a drop, the command line and a second start;
// the keyboard; names for assistive tools; the times of a run and its notification.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>

#include "main_window_harness.h"
#include "ui/log_page.h"
#include "ui/single_instance.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

using test::MainWindowHarness;

// The names come in list order and without folders, so a nested clip compares as "a.mp4".
std::vector<std::string> Names(TFileList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Item(i).FFileName);
  return names;
}

// Drops `paths` on the file list as a file manager would.
bool Drop(MainWindowHarness& h, const std::vector<std::string>& paths) {
  // The data can live on the stack because sendEvent returns only after the window has handled the
  // event.
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
  data.setUrls(urls);
  QWidget* list = h.Sources().tvFileList->viewport();
  const QPoint at = list->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(h.window.get(), &enter);
  // A refused enter ends the drag, as in Qt, where a widget that refuses it gets no drop. The
  // result therefore tells whether the window took the drag, and the caller checks the list for
  // what was added.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(h.window.get(), &drop);
  return true;
}

// A dropped folder stands for the video files in it and in its subfolders. The upper-case "AVI"
// shows that the extension's case doesn't matter.
TEST(DesktopProgram, DroppedFilesAndFoldersJoinTheList) {
  MainWindowHarness h;
  const std::string single = h.MakeClip("single.mp4", "160x120", 0.4);
  fs::create_directories(h.mediaFolder + "holiday/day two");
  const std::string first = h.MakeClip("holiday/b.AVI", "160x120", 0.4);
  const std::string nested = h.MakeClip("holiday/day two/a.mp4", "160x120", 0.4);
  test::WriteFile(h.mediaFolder + "holiday/notes.txt", "not offered: no mask of the Add dialog takes it");
  h.Open();

  ASSERT_TRUE(Drop(h, {single, h.mediaFolder + "holiday"}));
  // In path order: "holiday/b.AVI" before "holiday/day two/a.mp4".
  EXPECT_EQ(Names(h.context->FileList), (std::vector<std::string>{"single.mp4", "b.AVI", "a.mp4"}));
  EXPECT_TRUE(h.Enabled("BtnNext"));

  // Not while the list is out of sight.
  h.Click("BtnNext");
  EXPECT_FALSE(Drop(h, {single}));
  // The three files from the first drop are still there and nothing was added.
  EXPECT_EQ(h.context->FileList.Count(), 3);
}

// A second start hands its files over and gets the running program's answer: added; kept for
// after the run in hand, and added once it ends; refused when none could be added.
TEST(DesktopProgram, ASecondStartHandsItsFilesToTheRunningProgram) {
  MainWindowHarness h;
  const std::string clip = h.MakeClip("given.mp4", "160x120", 0.4);
  const std::string later = h.MakeClip("later.mp4", "160x120", 0.4);
  const std::string broken = h.mediaFolder + "broken.mp4";
  test::WriteFile(broken, "not a video");
  h.Open();
  const QString name = QString::fromStdString("vela-test-" + h.root.path().filename().string());
  SingleInstance running(name);
  ASSERT_TRUE(running.Listen([&](const std::vector<std::string>& files) { return h.window->AddSourceFiles(files); }));
  // The second start is another program: it waits for the answer while this one runs on.
  const auto HandOver = [&](const std::vector<std::string>& files) {
    std::optional<HandOverAnswer> answer;
    std::atomic<bool> done{false};
    std::thread second([&] {
      answer = SingleInstance(name).HandOver(files, 10000);
      done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 15000));
    second.join();
    return answer;
  };

  const auto added = HandOver({clip});
  ASSERT_TRUE(added);
  EXPECT_TRUE(added->accepted);
  EXPECT_EQ(added->message, "");
  ASSERT_EQ(h.context->FileList.Count(), 1);
  EXPECT_EQ(h.context->FileList.Item(0).FFileLocation, clip);

  const auto refused = HandOver({broken});
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->accepted) << "the second start exits non-zero";
  EXPECT_NE(refused->message.find(broken), std::string::npos) << refused->message;
  EXPECT_EQ(h.context->FileList.Count(), 1);

  // During a run: kept, said so, and added when the run has ended.
  h.Click("BtnNext");
  h.Click("OutType5");
  h.ChooseOutputFolder();
  h.Click("BtnStartConvert");
  ASSERT_TRUE(h.window->Run().Active());
  const auto queued = HandOver({later});
  ASSERT_TRUE(queued);
  EXPECT_TRUE(queued->accepted);
  EXPECT_NE(queued->message.find("added to the list when this conversion has ended"), std::string::npos);
  EXPECT_EQ(h.context->FileList.Count(), 1) << "the run's list stays as it started";
  ASSERT_TRUE(h.WaitForRunEnd("All Finished", 120));
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.context->FileList.Count() == 2; }, 10000));
  EXPECT_EQ(h.context->FileList.Item(1).FFileLocation, later);
  EXPECT_TRUE(h.LogHas("1 file handed over during the conversion was added to the list."));

  // Nobody listens under another name: the start goes on as the first program.
  EXPECT_FALSE(SingleInstance(name + "-other").HandOver({clip}, 300));
}

TEST(DesktopProgram, EveryCommandHasAKeyNamedInItsToolTip) {
  MainWindowHarness h;
  const std::string clip = h.MakeClip("keys.mp4", "160x120", 0.4);
  h.Open();
  h.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));

  // The answer must be in place before the key is pressed, as the dialog is answered at once. One
  // recorded filter then proves that Ctrl+O opened it exactly once.
  h.dialogs.filesAnswer = {clip};
  QTest::keyClick(h.window.get(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(h.dialogs.openFilters.size(), 1u);
  ASSERT_EQ(h.context->FileList.Count(), 1);

  const auto ToolTipOver = [&](const std::string& button) {
    const TCustomGlassButton& b = h.Button(button);
    // Leaving first ends the hover over the button before, so each tool tip comes from a fresh
    // move onto the middle of the named button.
    h.window->PointerLeft();
    h.window->PointerMove(QPoint(b.Left + b.Width / 2, b.Top + b.Height / 2), false);
    return h.window->toolTip().toStdString();
  };
  EXPECT_EQ(ToolTipOver("BtnAdd"), "Add video files or Flash movies to the list (Ctrl+O)");
  EXPECT_EQ(ToolTipOver("BtnDelSel"), "Remove the selected files from the list (Delete)");
  EXPECT_EQ(ToolTipOver("BtnSetBegin"), "Start the conversion at the current position (I)");
  EXPECT_EQ(ToolTipOver("BtnClear"), "Remove every file from the list") << "no key for clearing the list";
  h.window->PointerLeft();

  // Pages count from 1: Alt+Right goes from 1 to 2, and Alt+Left back to 1.
  QTest::keyClick(h.window.get(), Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(h.Content().CurrentPage(), 2);
  QTest::keyClick(h.window.get(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(h.Content().CurrentPage(), 1);

  // Delete removes the selected files.
  h.Sources().tvFileList->selectAll();
  // The selection was made from code, so the buttons are refreshed before the key that acts on it.
  h.window->RefreshButtons();
  QTest::keyClick(h.window.get(), Qt::Key_Delete);
  EXPECT_EQ(h.context->FileList.Count(), 0);
}

TEST(DesktopProgram, TabWalksTheButtonsInReadingOrderAndEnterClicks) {
  MainWindowHarness h;
  h.Open();
  h.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
  h.window->setFocus(Qt::TabFocusReason);
  const auto Focused = [&] {
    const int index = h.window->FocusedButton();
    return index < 0 ? std::string() : h.window->Buttons()[static_cast<std::size_t>(index)].Button->FButtonName;
  };
  // Empty list: Add is the first command, then the row at the bottom, the title bar last.
  h.window->FocusButton("BtnAdd");
  std::vector<std::string> order{Focused()};
  for (int i = 0; i < 8; ++i) {
    QTest::keyClick(h.window.get(), Qt::Key_Tab);
    if (!h.window->hasFocus()) break;
    order.push_back(Focused());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"BtnAdd", "BtnMenu", "BtnPSPTrans", "BtnHelp", "SysFormHelp", "SysFormMin",
                                             "SysFormClose"}));
  EXPECT_FALSE(h.window->hasFocus()) << "after the last button the content's controls take the focus";

  // The focus shows in the frame, and Enter runs the focused command.
  ASSERT_TRUE(h.window->FocusButton("BtnAdd"));
  const QImage focused = h.window->Frame();
  h.window->clearFocus();
  h.window->RepaintLayered();
  EXPECT_NE(focused, h.window->Frame());
  ASSERT_TRUE(h.window->FocusButton("BtnAdd"));
  EXPECT_EQ(h.window->accessibleName(), "Add video files or Flash movies to the list");
  QTest::keyClick(h.window.get(), Qt::Key_Return);
  EXPECT_EQ(h.dialogs.openFilters.size(), 1u);
}

// Space is the preview's play and pause, whatever button has the focus: with the focus on
// "Clear list" it plays the preview and the list stays; Enter there asks first.
TEST(DesktopProgram, SpaceNeverPressesTheFocusedButton) {
  MainWindowHarness h;
  h.Open();
  h.AddFiles({h.MakeClip("one.mp4", "320x240", 2), h.MakeClip("two.mp4", "320x240", 2)});
  h.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
  ASSERT_TRUE(h.window->FocusButton("BtnClear"));
  QTest::keyClick(h.window.get(), Qt::Key_Space);
  EXPECT_EQ(h.context->FileList.Count(), 2);
  EXPECT_TRUE(h.dialogs.questions.empty());
  EXPECT_EQ(h.window->Preview().State(), PlaybackState::Playing) << "Space played the preview";

  ASSERT_TRUE(h.window->FocusButton("BtnClear"));
  QTest::keyClick(h.window.get(), Qt::Key_Return);
  EXPECT_EQ(h.dialogs.questions, std::vector<std::string>{"Remove all 2 files from the list?"});
  EXPECT_EQ(h.context->FileList.Count(), 2) << "answered no";
}

TEST(DesktopProgram, EveryControlHasAnAccessibleName) {
  MainWindowHarness h;
  h.Open();
  for (QWidget* widget : h.Content().findChildren<QWidget*>()) {
    // Progress bars and the labels marked "time" count as controls although they may not take the
    // focus, because they tell the user how a run is going.
    const bool control = widget->focusPolicy() != Qt::NoFocus || qobject_cast<QProgressBar*>(widget) ||
                         widget->property("role").toString() == "time";
    // Drop-down lists' own pop-ups are not controls of the window.
    if (!control || widget->window() != h.window.get()) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr) << widget->objectName().toStdString();
    // Trimming makes a name of nothing but spaces fail too.
    EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
        << widget->metaObject()->className() << " " << widget->objectName().toStdString();
  }
}

TEST(DesktopProgram, ARunShowsItsTimesAndALongOneEndsWithANotification) {
  MainWindowHarness h;
  const std::string clip = h.MakeClip("timed.mp4", "320x240", 2);
  std::vector<std::string> notices;
  // The 0 lets a run as short as this one end with a notification. The callback keeps the text in
  // a list instead of showing it on the desktop.
  h.window->SetRunNotice(
      0, [&](const std::string& summary, const std::string& body) { notices.push_back(summary + ": " + body); });
  h.Open();
  h.AddFiles({clip});
  ASSERT_TRUE(h.ConvertAs("OutType5", 120));
  // ConvertAs returns once the run is no longer active, so both remaining times must read 0:00:00.
  // The patterns leave only the seconds open, so the run has to take less than a minute although
  // the wait allows 120 seconds.
  const std::string times = h.Content().Log().labTimeInfo->text().toStdString();
  EXPECT_TRUE(std::regex_match(
      times, std::regex(R"(This file 0:00:\d\d elapsed, 0:00:00 left; whole run 0:00:\d\d elapsed, 0:00:00 left)")))
      << times;
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(notices[0], std::regex(R"(Conversion finished: 1 of 1 files converted in 00:00:\d\d\.)")))
      << notices[0];
}

}  // namespace
}  // namespace vela
