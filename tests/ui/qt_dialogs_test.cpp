// The Qt dialogs behind the program's dialog interface, answered as a person would: the add
// dialog comes up with the skin's eleventh filter chosen and returns every chosen file.
#include "ui/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QTimer>
#include <functional>

#include "qt_app.h"
#include "temp_dir.h"

namespace vela {
namespace {

// Runs `answer` on the dialog of type T once it is up.
template <typename T>
void WhenShown(std::function<void(T&)> answer) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      answer(*dialog);
    }
  });
  timer->start(20);
}

TEST(QtDialogs, AddDialogPreselectsTheFilterAndReturnsTheChosenFiles) {
  test::Application();
  test::TempDir dir;
  test::WriteFile(dir.File("a.mp4"), "a");
  test::WriteFile(dir.File("b.swf"), "b");
  QtUserDialogs dialogs;
  QString preselected;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    preselected = dialog.selectedNameFilter();
    dialog.setDirectory(QString::fromStdString(dir.path().string()));
    // The file name box keeps its text while it has the focus, and on a busy machine it may have
    // it already: the choice would not reach it, and "Open" would do nothing.
    if (QWidget* focused = dialog.focusWidget()) focused->clearFocus();
    dialog.selectFile("\"a.mp4\" \"b.swf\"");
    // As the user's "Open".
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  const std::vector<std::string> files =
      dialogs.OpenFiles("Videos (*.mp4)|*.mp4|Movies|*.swf|Both|*.mp4;*.swf|All|*.*", 3);
  EXPECT_EQ(preselected, "Both (*.mp4 *.swf)");
  EXPECT_EQ(files, (std::vector<std::string>{dir.File("a.mp4"), dir.File("b.swf")}));

  WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_TRUE(dialogs.OpenFiles("All|*.*", 1).empty());
}

TEST(QtDialogs, InputBoxGivesTheTextOrNothingWhenCancelled) {
  test::Application();
  QtUserDialogs dialogs;
  WhenShown<QInputDialog>([](QInputDialog& dialog) {
    dialog.setTextValue("Night shots");
    dialog.accept();
  });
  EXPECT_EQ(dialogs.InputText("Input Caption", "Name?", ""), "Night shots");
  WhenShown<QInputDialog>([](QInputDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(dialogs.InputText("Input Caption", "Name?", "kept"), std::nullopt);
}

}  // namespace
}  // namespace vela
