// Runs under a real X display (xvfb-run): the main window with real files, on each of its three
// pages. On screen the content must sit on the skin's card without the see-through colour
// showing anywhere, and show what the window draws (no part left as painted during the fade). The pictures are kept as
// tests/ui-page1.png ... ui-page3.png in the build folder for the documentation.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <memory>

#include "feature_movies.h"
#include "main_window_harness.h"
#include "private_mounts.h"
#include "qt_app.h"
#include "skin/skin_color.h"

namespace vela {
namespace {

QImage OnBackdrop(const QImage& window) {
  const int margin = 24;
  QImage picture(window.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&picture);
  QLinearGradient backdrop(QPointF(0, 0), QPointF(picture.width(), picture.height()));
  backdrop.setColorAt(0, QColor(0xE9, 0xEC, 0xF2));
  backdrop.setColorAt(1, QColor(0xD3, 0xD9, 0xE4));
  painter.fillRect(picture.rect(), backdrop);
  painter.drawImage(margin, margin, window);
  return picture;
}

class PagesPicture {
 public:
  explicit PagesPicture(test::MainWindowHarness& h) : h_(h) {}

  // Checks what the screen shows of the content and keeps the window's picture in `file`. The
  // pointer is moved off the buttons first (which repaints the whole window) unless told not to.
  void Take(const char* file, bool movePointer = true) {
    SCOPED_TRACE(file ? file : "fresh window");
    if (movePointer) QTest::mouseMove(h_.window->windowHandle(), QPoint(480, 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !h_.Content().AlphaTime->isActive(); }, 5000));
    QTest::qWait(300);
    Tfrm00_Main& window = *h_.window;
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = window.grab().toImage();
    const QImage opaque = drawn.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), opaque.size());
    const QRect content = h_.Content().geometry();
    const QRgb key = SkinColor(Tfrm00_MainInfo::kTransparentColor).rgb();
    // The preview's picture moves on between the two looks.
    const QRect preview = h_.window->Preview().isVisible() ? h_.window->Preview().geometry() : QRect();
    int keyed = 0;
    int cardLike = 0;
    int differing = 0;
    for (int y = content.top(); y <= content.bottom(); ++y) {
      for (int x = content.left(); x <= content.right(); ++x) {
        const QRgb pixel = screen.pixel(x, y);
        keyed += pixel == key;
        cardLike += qRed(pixel) > 0xF0 && qGreen(pixel) > 0xF0 && qBlue(pixel) > 0xF0;
        differing += pixel != opaque.pixel(x, y) && !preview.contains(x, y);
      }
    }
    EXPECT_EQ(keyed, 0);
    // Mostly the card's white shows between the controls.
    EXPECT_GT(cardLike, content.width() * content.height() / 3);
    EXPECT_EQ(differing, 0);
    if (file) OnBackdrop(drawn).save(QString(VELA_APP_DIR) + "/tests/" + file);
  }

 private:
  test::MainWindowHarness& h_;
};

TEST(PagesPicture, ThreePagesWithRealFiles) {
  QApplication& application = test::Application();
  ASSERT_EQ(application.platformName(), "xcb") << "run under xvfb-run";
  test::MainWindowHarness h;
  // The videos sit in a home folder, as on a user's machine, when this process may mount (its
  // mounts are its own).
  const std::unique_ptr<test::ScopedMount> home = test::ScopedMount::Tmpfs("/home", 64 << 20);
  if (home) {
    h.mediaFolder = "/home/me/Videos/";
    h.outFolder = "/home/me/Videos/PSP";
    std::filesystem::create_directories(h.outFolder);
  }
  const std::vector<std::string> files = {h.MakeClip("Holiday in Lisbon.mp4", "640x360", 4),
                                          h.MakeClip("Birthday party.avi", "320x240", 3),
                                          h.MakeClip("Concert encore.mkv", "480x272", 5),
                                          h.MakeClip("Road trip.mp4", "640x480", 2), h.mediaFolder + "Intro.swf"};
  const Bytes intro = test::VectorAnimation(75, 400, 300);
  test::WriteFile(files.back(), std::string(intro.begin(), intro.end()));
  h.window->move(40, 40);
  h.Open();
  PagesPicture picture(h);
  picture.Take(nullptr, false);

  h.AddFiles(files);
  h.Sources().SelectRows({2});
  h.Sources().trkProgress->setValue(1);
  h.Click("BtnSetBegin");
  h.Sources().trkProgress->setValue(4);
  h.Click("BtnSetEnd");
  // The preview plays from the begin point and is paused on a picture.
  h.Sources().trkProgress->setValue(1);
  h.Click("BtnPlay");
  ASSERT_EQ(h.window->Preview().State(), PlaybackState::Playing);
  QTest::qWait(2600);
  h.Click("BtnPause");
  ASSERT_EQ(h.window->Preview().State(), PlaybackState::Paused);
  EXPECT_GE(h.Sources().trkProgress->value(), 1);
  EXPECT_TRUE(h.window->Preview().isVisible());
  picture.Take("ui-page1.png");

  h.Click("BtnNext");
  h.Click("OutType2");
  // An H.264 preset, changed to a constant quality.
  h.Settings().SelectRow(4);
  h.Settings().cmbVideoMode->setCurrentIndex(h.Settings().cmbVideoMode->findText("Constant quality"));
  h.ChooseOutputFolder();
  picture.Take("ui-page2.png");

  h.Click("BtnStartConvert");
  ASSERT_TRUE(h.WaitForRunEnd("All Finished", 120));
  picture.Take("ui-page3.png");

  // A larger window, and a cut begun at a fraction of a second: paused on a picture, Set begin.
  // (The commands are given directly: the display moves a resized window's pointer events in
  // its own time.)
  h.window->ChangePage(1);
  h.window->resize(1200, 820);
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.window->windowHandle()->size() == QSize(1200, 820); }, 5000));
  h.Sources().SelectRows({0});
  h.Sources().trkProgress->setValue(1);
  h.window->ButtonClicked("BtnPlay");
  ASSERT_TRUE(QTest::qWaitFor([&] { return h.window->Preview().PicturePosition() >= 17'000'000; }, 20000));
  h.window->ButtonClicked("BtnPause");
  h.window->ButtonClicked("BtnSetBegin");
  EXPECT_NE(h.context->FileList.Item(0).FStartPoint % 1'000'000, 0) << "a fraction of a second";
  EXPECT_GT(h.Sources().tvFileList->height(), 200) << "the list takes the room";
  picture.Take("ui-resized-cut.png");
}

}  // namespace
}  // namespace vela
