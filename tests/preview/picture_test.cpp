// Runs under a real X display (xvfb-run): the preview window sits on the main window's skinned
// background at the skin's preview offsets and plays a video; the screen must show the video
// there. The picture is saved for the documentation.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <memory>

#include "main_skin.h"
#include "media_fixtures.h"
#include "model/file_item.h"
#include "model/output_types.h"
#include "preview/widgets/preview_window.h"
#include "qt_app.h"
#include "temp_dir.h"
#include "wait.h"

namespace vela {
namespace {

// Page 1 while a preview plays, as the main window's button refresh will show it.
void ShowPageOneWhilePlaying(Tfrm89_TransBg& window) {
  auto show = [&](const std::string& name, bool visible) { window.SetButton(name, visible, true, 0, false); };
  for (const TButtonSlot& slot : window.Buttons()) {
    if (OutputTypeOfButton(slot.Button->FButtonName)) show(slot.Button->FButtonName, false);
  }
  for (int i = 1; i <= 3; ++i) {
    for (const char* part : {"StepNum", "StepCap", "StepBg"}) show(part + std::to_string(i), i == 1);
  }
  for (const char* name : {"OutMainBg", "BtnStartConvert", "BtnPreSaveAs", "BtnPreDel", "BtnPreUpdate", "BtnSetPath",
                           "BtnStopConvert", "BtnPlay"}) {
    show(name, false);
  }
  window.SetButton("BtnPrev", true, false, 0, false);
  window.RepaintLayered();
}

TEST(PreviewPicture, PlayingPreviewShowsTheVideoAtThePreviewPanel) {
  QApplication& application = test::Application();
  ASSERT_EQ(application.platformName(), "xcb") << "run under xvfb-run";
  test::TempDir folder;
  const std::string clip = folder.File("clip.mp4");
  ASSERT_TRUE(test::MakeVideo(clip, 5, 25, true, "454x254"));
  test::MainSkin skin;
  ASSERT_TRUE(skin.Load());

  auto window = skin.MakeWindow();
  auto* preview = new Tfrm09_TimeRange(window.get());
  const QRect place = skin.PreviewRect();
  preview->setGeometry(place);
  window->move(40, 40);
  window->show();
  preview->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ShowPageOneWhilePlaying(*window);

  TFileItem source;
  source.FFileName = "clip.mp4";
  source.FFileLocation = clip;
  source.FFileDuration = 5'000'000;
  ASSERT_TRUE(preview->OpenAndPlay(source));
  QTest::qWait(1500);
  ASSERT_EQ(preview->State(), PlaybackState::Playing);

  const QImage screen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, window->x(), window->y(), window->width(), window->height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
  screen.save(QString(VELA_APP_DIR) + "/tests/preview-playing.png");
  // The test picture's colour bars fill the preview panel: many colours, little black.
  int coloured = 0;
  int dark = 0;
  for (int y = place.top() + 4; y < place.bottom() - 4; y += 4) {
    for (int x = place.left() + 4; x < place.right() - 4; x += 4) {
      const QColor c = screen.pixelColor(x, y);
      if (c.saturation() > 120 && c.value() > 80) ++coloured;
      if (c.value() < 20) ++dark;
    }
  }
  EXPECT_GT(coloured, 300) << "the video shows";
  EXPECT_LT(dark, coloured) << "not the black caption background";
  const QColor outside = screen.pixelColor(place.left() - 30, place.top() - 30);
  EXPECT_NE(outside, screen.pixelColor(place.center())) << "the preview stays inside its place";
}

}  // namespace
}  // namespace vela
