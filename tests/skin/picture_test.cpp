// Runs under a real X display (xvfb-run): the main window of the default skin is shown, the
// screen is grabbed, and every button's normal image must be on screen at its place.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "qt_app.h"
#include "skin/glass_package.h"
#include "skin/widgets/sub_root.h"
#include "skin/widgets/trans_bg.h"

namespace vela {
namespace {

// Splits the buttons into groups whose rectangles do not overlap, so that every button can be
// seen whole in one picture.
std::vector<std::vector<int>> Layers(const TButtonTable& buttons) {
  // First fit: a button joins the first layer in which it overlaps nothing, or opens a new one.
  // With buttons at x 10 to 39, 30 to 59 and 150 to 169 in one row, the second opens layer two and
  // the third goes back to layer one.
  std::vector<std::vector<int>> layers;
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    const auto& b = *buttons[static_cast<std::size_t>(i)].Button;
    const QRect rect(b.Left, b.Top, b.Width, b.Height);
    bool placed = false;
    for (auto& layer : layers) {
      bool overlaps = false;
      for (int j : layer) {
        const auto& o = *buttons[static_cast<std::size_t>(j)].Button;
        // QRect::intersects needs a shared pixel, so buttons that merely touch, such as x 10 to 39
        // and x 40 to 69, may share a layer.
        overlaps = overlaps || rect.intersects(QRect(o.Left, o.Top, o.Width, o.Height));
      }
      if (!overlaps) {
        layer.push_back(i);
        placed = true;
        break;
      }
    }
    if (!placed) layers.push_back({i});
  }
  return layers;
}

TEST(SkinPicture, MainWindowShowsEveryButtonAtItsPlace) {
  QApplication& application = test::Application();
  ASSERT_EQ(application.platformName(), "xcb") << "run under xvfb-run";
  TCustomGlassPackage package;
  ASSERT_TRUE(package.LoadFromFile(std::string(VELA_APP_DIR) + "/skin/default.gskin"));
  QTemporaryDir unpack;
  ASSERT_TRUE(package.ExtractImages(unpack.path().toStdString() + "/"));

  Tfrm89_TransBg window;
  window.LoadSkin(*package.FormByName("frmMain"));
  auto* content = new Tfrm89_SubRoot(&window);
  window.AttachContent(content);
  content->Background = &window;
  content->ApplySkin(&window.SkinForm());
  // Naming the panel's own colour as the transparent one opens the content panel, so that buttons
  // lying beneath it show in the grab.
  content->SetTransparentColor(content->ctlBg->Color());
  window.move(40, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_EQ(window.size(), QSize(960, 640));

  auto grab = [&] {
    // The wait lets the repaint reach the screen. Window id 0 grabs from the screen itself, so the
    // picture holds what was really displayed, not the window's own buffer.
    QTest::qWait(150);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const QImage all = grab();
  all.save(QString(VELA_APP_DIR) + "/tests/skin-frmMain.png");

  const TButtonTable& buttons = window.Buttons();
  ASSERT_FALSE(buttons.empty());
  int checkedButtons = 0;
  for (const auto& layer : Layers(buttons)) {
    // Hide every button, then show this layer's buttons only. The last argument is false to hold
    // back a repaint per call; one RepaintLayered follows for all the changes.
    for (const auto& slot : buttons) window.SetButton(slot.Button->FButtonName, false, true, 0, false);
    for (int i : layer)
      window.SetButton(buttons[static_cast<std::size_t>(i)].Button->FButtonName, true, true, 0, false);
    window.RepaintLayered();
    const QImage screen = grab();
    for (int i : layer) {
      const TButtonSlot& slot = buttons[static_cast<std::size_t>(i)];
      const QImage normal = slot.ImageNormal.convertToFormat(QImage::Format_ARGB32);
      int opaque = 0;
      int matching = 0;
      for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
          const QRgb expected = normal.pixel(x, y);
          // Partly transparent pixels blend with whatever lies behind them, so only fully opaque
          // ones have a known colour on screen.
          if (qAlpha(expected) != 255) continue;
          ++opaque;
          matching += (screen.pixel(slot.Button->Left + x, slot.Button->Top + y) & 0xFFFFFF) == (expected & 0xFFFFFF);
        }
      }
      // Without this check a fully transparent image would pass the next one as 0 of 0.
      EXPECT_GT(opaque, 0) << slot.Button->FButtonName;
      // One percent may differ. The division rounds down: of 1250 opaque pixels 1237 must match.
      EXPECT_GE(matching, opaque * 99 / 100) << slot.Button->FButtonName << ": " << matching << " of " << opaque;
      ++checkedButtons;
    }
  }
  // Guards against a button that was dropped or placed twice while splitting into layers.
  EXPECT_EQ(checkedButtons, static_cast<int>(buttons.size()));
}

}  // namespace
}  // namespace vela
