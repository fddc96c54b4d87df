// Runs under a real X display (xvfb-run): the transfer window with a pretend stick is shown, the
// screen is grabbed, and the skin's transfer buttons must be seen through the content window's
// middle column while the lists cover the columns beside it. The picture is kept as
// tests/device-transfer.png in the build folder for the documentation.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "answering_dialogs.h"
#include "device/widgets/psp_trans_bg.h"
#include "device/widgets/psp_trans_info.h"
#include "model/local_settings.h"
#include "private_mounts.h"
#include "qt_app.h"
#include "temp_dir.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace vela {
namespace {

QImage OnBackdrop(const QImage& window) {
  const int margin = 24;
  QImage picture(window.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(0xE4, 0xE8, 0xEF));
  QPainter painter(&picture);
  painter.drawImage(margin, margin, window);
  return picture;
}

TEST(TransferPicture, SkinButtonsShowThroughTheMiddleColumn) {
  QApplication& application = test::Application();
  ASSERT_EQ(application.platformName(), "xcb") << "run under xvfb-run";
  test::TempDir dir;
  TCustomGlassPackage package;
  ASSERT_TRUE(package.LoadFromFile(std::string(VELA_APP_DIR) + "/skin/default.gskin"));
  ASSERT_TRUE(package.ExtractImages(dir.Folder() + "unpack/"));

  // The stick is mounted where a desktop mounts one and the videos sit in a home folder, when
  // this process may mount (its mounts are its own).
  std::unique_ptr<test::ScopedMount> media = test::ScopedMount::Tmpfs("/media", 1 << 20);
  std::unique_ptr<test::ScopedMount> stick = media ? test::ScopedMount::Tmpfs("/media/PSP", 128 << 20) : nullptr;
  std::unique_ptr<test::ScopedMount> home = media ? test::ScopedMount::Tmpfs("/home", 64 << 20) : nullptr;
  const std::string root = stick ? "/media/PSP/" : dir.Folder() + "PSP/";
  const std::string videos = root + "MP_ROOT/100MNV01/";
  fs::create_directories(videos);
  std::uint32_t seed = 1;
  for (const char* name : {"M4V00001.MP4", "M4V00002.MP4", "M4V00003.MP4", "M4V00007.MP4"}) {
    test::WriteFile(videos + name, test::RandomBytes(3 << 20, seed++));
  }
  const std::string out = home ? "/home/me/Videos/PSP/" : dir.Folder() + "Videos/PSP/";
  for (const char* name : {"Birthday party.mp4", "Concert encore.mp4", "Holiday in Lisbon.mp4", "Lecture 3.mp4",
                           "Road trip.mp4", "Trailer.mp4"}) {
    test::WriteFile(out + name, test::RandomBytes(300 * 1024, seed++));
  }
  fs::create_directories(dir.Folder() + "app/");
  TPSPInfomation info(dir.Folder() + "app/");
  info.FLastSrcPath = out;
  ASSERT_TRUE(info.SaveInfo());

  test::AnsweringDialogs dialogs;
  Tfrm19_PSPFileTransBG window(dir.Folder() + "app/", package, dialogs, [&] { return std::vector<std::string>{root}; });
  window.move(60, 60);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Tfrm19_PSPFileTransBGInfo& content = window.TransferContent();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !content.AlphaTime->isActive(); }, 5000));

  // One real copy, then two videos chosen for the next one, the pointer over "Copy to PSP".
  content.ctlListSrc->item(5)->setSelected(true);
  content.CopyToDevice();
  ASSERT_EQ(dialogs.messages, std::vector<std::string>{"Finished"});
  content.ctlListSrc->clearSelection();
  content.ctlListSrc->item(1)->setSelected(true);
  content.ctlListSrc->item(2)->setSelected(true);
  const auto& buttons = window.Buttons();
  const auto& copy = *buttons[static_cast<std::size_t>(FindButton(buttons, "BtnCopyToPSP"))].Button;
  QTest::mouseMove(window.windowHandle(), QPoint(copy.Left + copy.Width / 2, copy.Top + copy.Height / 2));
  ASSERT_EQ(window.ButtonState("BtnCopyToPSP"), 1);
  QTest::qWait(200);

  const QImage screen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
  const QImage frame = window.Frame().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(screen.size(), frame.size());
  // Every visible button of the middle column is on screen exactly as the skin frame draws it.
  int checked = 0;
  for (const auto& slot : buttons) {
    const auto& button = *slot.Button;
    const QRect place(button.Left, button.Top, button.Width, button.Height);
    if (!button.FBtnVisible || place.left() < 220 || place.right() >= 360 || place.top() < 72) continue;
    SCOPED_TRACE(button.FButtonName);
    int same = 0;
    for (int y = place.top() + 3; y < place.bottom() - 2; ++y) {
      for (int x = place.left() + 3; x < place.right() - 2; ++x) same += screen.pixel(x, y) == frame.pixel(x, y);
    }
    EXPECT_EQ(same, (place.width() - 6) * (place.height() - 6));
    ++checked;
  }
  EXPECT_EQ(checked, 7);
  // The lists are drawn over the card: their text differs from the bare background.
  for (const QListWidget* list : {content.ctlListSrc, content.ctlListPSP}) {
    const QRect area(list->mapTo(&window, QPoint(0, 0)), list->size());
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) differing += screen.pixel(x, y) != frame.pixel(x, y);
    }
    EXPECT_GT(differing, 500) << list->objectName().toStdString();
  }

  OnBackdrop(window.grab().toImage()).save(QString(VELA_APP_DIR) + "/tests/device-transfer.png");
}

}  // namespace
}  // namespace vela
