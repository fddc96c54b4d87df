// The main window as a desktop program: files from a drop, the command line and a second start.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <filesystem>
#include <regex>

#include "main_window_harness.h"
#include "ui/log_page.h"
#include "ui/single_instance.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

using test::MainWindowHarness;

std::vector<std::string> Names(TFileList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Item(i).FFileName);
  return names;
}

// Drops `paths` on the file list as a file manager would.
bool Drop(MainWindowHarness& h, const std::vector<std::string>& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
  data.setUrls(urls);
  QWidget* list = h.Sources().tvFileList->viewport();
  const QPoint at = list->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(h.window.get(), &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(h.window.get(), &drop);
  return true;
}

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
  EXPECT_EQ(h.context->FileList.Count(), 3);
}

TEST(DesktopProgram, ASecondStartHandsItsFilesToTheRunningProgram) {
  MainWindowHarness h;
  const std::string clip = h.MakeClip("given.mp4", "160x120", 0.4);
  h.Open();
  const QString name = QString::fromStdString("vela-test-" + h.root.path().filename().string());
  SingleInstance running(name);
  ASSERT_TRUE(running.Listen([&](const std::vector<std::string>& files) { h.window->AddSourceFiles(files); }));

  SingleInstance second(name);
  ASSERT_TRUE(second.HandOver({clip}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.context->FileList.Count() == 1; }, 5000));
  EXPECT_EQ(h.context->FileList.Item(0).FFileLocation, clip);

  // Nobody listens under another name: the start goes on as the first program.
  EXPECT_FALSE(SingleInstance(name + "-other").HandOver({clip}, 300));
}

}  // namespace
}  // namespace vela
