// Runs under a real X display (xvfb-run): the keyboard focus on a command, and a run that shows
// how long it has taken and how long it will take. The pictures are kept as
// tests/desktop-keyboard-focus.png and tests/desktop-run-times.png in the build folder for the
// documentation.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTest>

#include "main_window_harness.h"
#include "qt_app.h"
#include "ui/log_page.h"

namespace vela {
namespace {

void Keep(const QImage& window, const char* file) {
  const int margin = 24;
  QImage picture(window.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(0xE2, 0xE6, 0xEE));
  QPainter painter(&picture);
  painter.drawImage(margin, margin, window);
  painter.end();
  EXPECT_TRUE(picture.save(QString(VELA_APP_DIR) + "/tests/" + file));
}

TEST(DesktopPicture, KeyboardFocusAndTheTimesOfARun) {
  QApplication& application = test::Application();
  ASSERT_EQ(application.platformName(), "xcb") << "run under xvfb-run";
  test::MainWindowHarness h;
  const std::vector<std::string> files = {h.MakeClip("Harbour at dusk.mp4", "640x480", 24),
                                          h.MakeClip("Street market.avi", "640x360", 16)};
  h.window->move(40, 40);
  h.Open();
  h.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(h.window.get()));
  h.AddFiles(files);

  // Tab from the window's start: the first command has the focus, then Tab moves it on.
  h.window->setFocus(Qt::TabFocusReason);
  QTest::keyClick(h.window.get(), Qt::Key_Tab);
  QTest::keyClick(h.window.get(), Qt::Key_Tab);
  ASSERT_GE(h.window->FocusedButton(), 0);
  QTest::mouseMove(h.window->windowHandle(), QPoint(480, 20));
  QTest::qWait(300);
  Keep(h.window->grab().toImage(), "desktop-keyboard-focus.png");

  QTest::keyClick(h.window.get(), Qt::Key_Right, Qt::AltModifier);
  h.window->ButtonClicked("OutType5");
  h.ChooseOutputFolder();
  QTest::keyClick(h.window.get(), Qt::Key_Return, Qt::ControlModifier);
  QLabel* times = h.Content().Log().labTimeInfo;
  // Well into the run, once both times are known.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QString text = times->text();
        // The second file of two: the bar, which follows the run's time, is past its middle.
        const int overall = h.Content().Log().progMain->value();
        return text.count("left") == 2 && !text.contains("--") && overall > h.Content().Log().progMain->maximum() / 2 &&
               h.Content().Log().pbConverting->value() >= 30;
      },
      120000))
      << times->text().toStdString();
  QTest::mouseMove(h.window->windowHandle(), QPoint(480, 20));
  Keep(h.window->grab().toImage(), "desktop-run-times.png");
  ASSERT_TRUE(h.WaitForRunEnd("All Finished", 180));
}

}  // namespace
}  // namespace vela
