/*
 * Drives skinned windows with synthetic mouse and key events and checks the composed frame, the
 * button states and the hooks that were reached. The fixture builds a package of solid-colour
 * images and unpacks it; Open then loads a form into a recording window, attaches a recording
 * content window and shows both. Since each state image has its own colour, a single pixel tells
 * which button is drawn and in which state. Separate tests exercise the polygon hit testing and
 * the nine-part painting without a window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCloseEvent>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include "qt_app.h"
#include "skin/skin_color.h"
#include "skin/widgets/nine_part.h"
#include "skin/widgets/region_action.h"
#include "skin/widgets/sub_root.h"
#include "skin/widgets/trans_bg.h"
#include "temp_dir.h"
#include "test_skin.h"

namespace vela {
namespace {

// A window that records what reaches its hooks.
class RecordingWindow : public Tfrm89_TransBg {
 public:
  // Counts every request to repaint, then brings the decorative buttons up to date before the base
  // class composes the frame, so that the same repaint can already show a changed highlight.
  void RepaintLayered() override {
    ++Repaints;
    UpdateDecorativeButtons();
    Tfrm89_TransBg::RepaintLayered();
  }

  std::vector<std::string> Clicks;
  int Drags = 0;
  int Helps = 0;
  int CloseRequests = 0;
  int Repaints = 0;

 protected:
  void ButtonClicked(const std::string& name) override {
    Tfrm89_TransBg::ButtonClicked(name);
    Clicks.push_back(name);
  }
  // Counts the drag and reports it as begun, as the counter is above zero after the increment. The
  // base class is not called, so no window is really moved during a test.
  bool BeginWindowDrag() override { return ++Drags > 0; }
  void ShowHelp() override { ++Helps; }
  // Counts the request before the base class handles it, so a request is recorded whatever the
  // base class decides.
  void closeEvent(QCloseEvent* event) override {
    ++CloseRequests;
    Tfrm89_TransBg::closeEvent(event);
  }
};

class RecordingContent : public Tfrm89_SubRoot {
 public:
  using Tfrm89_SubRoot::Tfrm89_SubRoot;
  std::vector<int> Steps;
  int HelpRequests = 0;

 protected:
  // Records the opacity after the base class has made its step, so Steps holds the result of each
  // tick and not the value before it.
  void AlphaTimeTick() override {
    Tfrm89_SubRoot::AlphaTimeTick();
    Steps.push_back(Opacity());
  }
  // Counts without calling the base class, so F1 on the content does not travel further from here.
  void HelpRequested() override { ++HelpRequests; }
};

class SkinWindow : public ::testing::Test {
 protected:
  // The application object has to exist before any widget is made. The images must be unpacked
  // before a form is loaded, and a test that adds a form later has to unpack again.
  void SetUp() override {
    test::Application();
    test::AddTestForm(package);
    ASSERT_TRUE(package.ExtractImages(dir.Folder() + "unpack/"));
  }

  // The creation protocol of a skinned window, then shown.
  void Open(const std::string& formName = "frmTest", bool exposed = true) {
    // A second Open in the same test replaces the earlier window, and `content` then points to the
    // new content.
    window = std::make_unique<RecordingWindow>();
    window->LoadSkin(*package.FormByName(formName));
    // The skin is loaded before the content is attached, and the content gets its background
    // window and the window's own form before anything is shown.
    content = new RecordingContent(window.get());
    window->AttachContent(content);
    content->Background = window.get();
    content->ApplySkin(&window->SkinForm());
    window->show();
    if (exposed) {
      // A failed ASSERT leaves Open only, not the test that called it. An empty window has no area
      // to be exposed, hence the flag that skips the wait.
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
  }

  QWindow* Handle() { return window->windowHandle(); }
  void Move(int x, int y) { QTest::mouseMove(Handle(), QPoint(x, y)); }
  void Press(int x, int y) { QTest::mousePress(Handle(), Qt::LeftButton, {}, QPoint(x, y)); }
  void Release(int x, int y) { QTest::mouseRelease(Handle(), Qt::LeftButton, {}, QPoint(x, y)); }
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  // Pressed at (x, y), moved with the button held, released.
  void Drag(int x, int y) {
    // Six pixels each way is enough to count as a drag; a move of one pixel is not, as the drag
    // test below shows.
    Press(x, y);
    QTest::mouseMove(Handle(), QPoint(x + 6, y + 6));
    Release(x + 6, y + 6);
  }
  // Whether the frame shows state image `state` of button `index` at (x, y).
  bool Shows(int x, int y, int index, int state) const {
    // Reads the composed frame instead of the screen, so other windows or the desktop cannot
    // disturb the comparison.
    return window->Frame().pixel(x, y) == test::StateColor(index, state).rgb();
  }
  QRgb At(int x, int y) const { return window->Frame().pixel(x, y); }

  test::TempDir dir;
  TCustomGlassPackage package;
  // Declared after the folder and the package, so it is destroyed before them.
  std::unique_ptr<RecordingWindow> window;
  RecordingContent* content = nullptr;
};

TEST(RegionAction, PolygonsFollowTheWindingRuleAndTheLaterOneWins) {
  TRegionAction regions;
  // A pentagram: its centre is inside by the winding rule, outside by the even-odd rule.
  regions.AddRegions(R"(<RS NODEGUID="{S}"><R><P X="50" Y="0"/><P X="79" Y="90"/><P X="2" Y="35"/>)"
                     R"(<P X="98" Y="35"/><P X="21" Y="90"/></R></RS>)",
                     4, true, true);
  // With -1 in place of an id, each polygon takes its position in the group as its id: the first
  // square answers 0 and the second 1, while the star keeps the 4 it was given.
  regions.AddRegions(R"(<RS><R><P X="0" Y="0"/><P X="10" Y="0"/><P X="10" Y="10"/><P X="0" Y="10"/></R>)"
                     R"(<R><P X="40" Y="80"/><P X="60" Y="80"/><P X="60" Y="100"/><P X="40" Y="100"/></R></RS>)",
                     -1, true, true);
  ASSERT_EQ(regions.Regions.size(), 3u);
  EXPECT_EQ(regions.Regions[0].RegionName, "{S}");
  EXPECT_EQ(regions.HitTest(50, 45), 4);
  // Edges: the left and top ones belong to the polygon, the right and bottom ones do not.
  EXPECT_EQ(regions.HitTest(0, 0), 0);
  EXPECT_EQ(regions.HitTest(9, 9), 0);
  EXPECT_EQ(regions.HitTest(10, 5), -1);
  EXPECT_EQ(regions.HitTest(5, 10), -1);
  // The second polygon of the group lies over the star's lower tips and wins there.
  EXPECT_EQ(regions.HitTest(45, 85), 1);
  // Disabled and hidden regions are passed over alike. After clearing, even (5, 5), which lay
  // inside region 0, hits nothing.
  regions.SetRegionEnabled(1, false);
  EXPECT_EQ(regions.HitTest(45, 85), -1);
  regions.SetRegionVisible(4, false);
  EXPECT_EQ(regions.HitTest(50, 45), -1);
  regions.ClearRegions();
  EXPECT_EQ(regions.HitTest(5, 5), -1);
}

TEST(RegionAction, TrackReportsChangesOfButtonAndOfPressState) {
  TRegionAction regions;
  regions.AddRegions(R"(<RS><R><P X="0" Y="0"/><P X="10" Y="0"/><P X="10" Y="10"/><P X="0" Y="10"/></R></RS>)", 3, true,
                     true);
  // Nothing was under the pointer before and nothing is now, so this first call reports no change.
  regions.Track(50, 50, false);
  EXPECT_FALSE(regions.Changed);
  regions.Track(5, 5, false);
  EXPECT_TRUE(regions.Changed);
  EXPECT_EQ(regions.PreviousId, -1);
  EXPECT_EQ(regions.CurrentId, 3);
  regions.Track(6, 6, false);
  EXPECT_FALSE(regions.Changed);
  // The same button at the same place, but the press state differs; that alone counts as a change,
  // because the button needs another image.
  regions.Track(6, 6, true);
  EXPECT_TRUE(regions.Changed);
  regions.Track(50, 50, true);
  EXPECT_TRUE(regions.Changed);
  EXPECT_EQ(regions.PreviousId, 3);
  EXPECT_EQ(regions.CurrentId, -1);
}

TEST_F(SkinWindow, FirstMoveHoversAndOverlapsGoToTheLaterButton) {
  // Loading resets every button to enabled, visible and normal: on the window's copy only.
  package.FormByName("frmTest")->ButtonList()->ButtonAt(0)->WriteBool("FBtnEnable", false);
  // Taken after the button was disabled in the package, so the comparison at the end would notice
  // both the reset on loading and the later SetButton if either reached the package.
  const std::string packageBefore = package.Node().OuterXml();
  Open();
  EXPECT_EQ(window->size(), QSize(200, 120));
  EXPECT_TRUE(Shows(15, 20, 0, 0));
  Move(15, 20);
  EXPECT_TRUE(Shows(15, 20, 0, 1));
  EXPECT_EQ(window->ButtonState("BtnA"), 1);
  EXPECT_EQ(window->toolTip(), "Alpha");
  // BtnA covers x 10 to 39 and BtnB x 30 to 59, so x 35 lies in both and the later one, BtnB, gets
  // the hover. It has no hint, so BtnA's tool tip has to be emptied as well.
  Move(35, 20);
  EXPECT_EQ(window->ButtonState("BtnA"), 0);
  EXPECT_EQ(window->ButtonState("BtnB"), 1);
  EXPECT_TRUE(Shows(35, 20, 1, 1));
  EXPECT_EQ(window->toolTip(), "");
  Move(180, 100);
  EXPECT_EQ(window->ButtonState("BtnB"), 0);
  EXPECT_EQ(At(180, 100), test::kTestBackground);
  window->SetButton("BtnA", false, false, 2, true);
  EXPECT_EQ(package.Node().OuterXml(), packageBefore) << "the window works on its own copy of the form";
}

TEST_F(SkinWindow, PressOnOneButtonAndReleaseOnAnotherClicksTheSecond) {
  Open();
  Move(15, 20);
  Press(15, 20);
  EXPECT_EQ(window->ButtonState("BtnA"), 2);
  EXPECT_TRUE(Shows(15, 20, 0, 2));
  // The button is still held while the pointer moves from BtnA to BtnB, so BtnB goes straight to
  // pressed without passing through hover. The click belongs to the button under the pointer at
  // release.
  Move(50, 20);
  EXPECT_EQ(window->ButtonState("BtnA"), 0);
  EXPECT_EQ(window->ButtonState("BtnB"), 2);
  Release(50, 20);
  EXPECT_EQ(window->Clicks, std::vector<std::string>{"BtnB"});
  EXPECT_EQ(window->Drags, 0);
  EXPECT_EQ(window->ButtonState("BtnB"), 2) << "stays pressed until the pointer moves";
  Move(51, 20);
  EXPECT_EQ(window->ButtonState("BtnB"), 1);
}

TEST_F(SkinWindow, PressOutsideEveryButtonDragsOnlyOnceThePointerMoves) {
  Open();
  Move(180, 100);
  Click(180, 100);
  EXPECT_EQ(window->Drags, 0) << "a click in place leaves the window where it is";
  Press(180, 100);
  // One pixel is still within the tolerance of a click, while (190, 104) is beyond it. The drag
  // starts during the move and not at the press or the release.
  QTest::mouseMove(Handle(), QPoint(181, 100));
  EXPECT_EQ(window->Drags, 0) << "not yet: a pointer that barely moved";
  QTest::mouseMove(Handle(), QPoint(190, 104));
  EXPECT_EQ(window->Drags, 1);
  Release(190, 104);
  EXPECT_TRUE(window->Clicks.empty());
  Move(170, 90);
  EXPECT_EQ(window->Drags, 1) << "a move without the button never drags";
}

TEST_F(SkinWindow, DisabledOrHiddenButtonsAreSkippedAndAPressThereDrags) {
  Open();
  Move(15, 20);
  // The arguments after the name are visible, enabled, state and whether to repaint. Names match
  // in any letter case. A disabled button shows image 3 although state 0 is passed.
  window->SetButton("btna", true, false, 0, true);
  EXPECT_TRUE(Shows(15, 20, 0, 3));
  Drag(15, 20);
  EXPECT_EQ(window->Drags, 1);
  EXPECT_TRUE(window->Clicks.empty());

  // Hidden but enabled: no state image is drawn at all, so the plain background shows through.
  window->SetButton("BTNA", false, true, 0, true);
  EXPECT_EQ(At(15, 20), test::kTestBackground);
  const int repaints = window->Repaints;
  window->SetButton("NoSuchButton", true, true, 1, true);
  EXPECT_EQ(window->Repaints, repaints + 1) << "an unknown name still repaints when asked";
  EXPECT_EQ(window->ButtonState("NoSuchButton"), 0);
}

TEST_F(SkinWindow, FrameButtonsShowHighlightsAndMaximizeStaysDisabled) {
  Open();
  EXPECT_TRUE(Shows(110, 10, 6, 3));
  EXPECT_TRUE(Shows(160, 10, 2, 0)) << "no highlight while not hovered";
  // FocMin, index 4, lies over SysFormMin, index 2, and appears only while that button is hovered.
  // Being decorative it takes no pointer, so the button beneath still reacts.
  Move(160, 10);
  EXPECT_TRUE(Shows(160, 10, 4, 0));
  Move(185, 10);
  EXPECT_TRUE(Shows(160, 10, 2, 0));
  EXPECT_TRUE(Shows(185, 10, 5, 0));
  // The maximize button shows its disabled image from the start, so the pointer finds no button
  // there and pressing it drags the window like the background.
  Drag(110, 10);
  EXPECT_EQ(window->Drags, 1) << "the disabled maximize button is not a button to the pointer";
  Click(130, 10);
  EXPECT_EQ(window->Helps, 1);
  Click(185, 10);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(content->isVisible());
}

TEST_F(SkinWindow, ContentSitsAtTheSkinOffsetsAndClosesOnlyWithItsWindow) {
  Open();
  EXPECT_EQ(content->geometry(), QRect(20, 50, 120, 60));
  EXPECT_TRUE(content->isVisible());
  EXPECT_EQ(content->ctlBg->geometry(), QRect(0, 0, 120, 60));
  EXPECT_EQ(content->ctlBg->Color(), QColor(0x12, 0x34, 0x56));
  // The content's geometry is relative to its window, so moving the window leaves it unchanged.
  window->move(window->pos() + QPoint(33, 17));
  EXPECT_EQ(content->geometry(), QRect(20, 50, 120, 60));

  // The key is handled by whichever window receives it: F1 on the content's panel raises the
  // content's count and leaves the window's at 1.
  QTest::keyClick(window.get(), Qt::Key_F1);
  EXPECT_EQ(window->Helps, 1);
  QTest::keyClick(content->ctlBg, Qt::Key_F1);
  EXPECT_EQ(window->Helps, 1);
  EXPECT_EQ(content->HelpRequests, 1);

  // Asked alone, the content window hands the request to its background window.
  EXPECT_FALSE(content->close());
  // The content refuses to close by itself, yet its request has closed the window, and both are
  // hidden.
  EXPECT_EQ(window->CloseRequests, 1);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(content->isVisible());
  window->show();
  // Showing the window again must find the permission to close withdrawn, or the content could
  // then be closed on its own.
  EXPECT_FALSE(content->CloseAllowed);
  window->close();
  EXPECT_EQ(window->CloseRequests, 2) << "closing the window does not come back through the content";
}

TEST_F(SkinWindow, SeeThroughContentPassesThePointerToTheButtonsBeneath) {
  Open();
  // BtnUnder spans (40, 70) to (59, 89), wholly beneath the content at (20, 50), 120 x 60.
  Click(50, 80);
  EXPECT_TRUE(window->Clicks.empty()) << "an opaque content panel keeps the pointer";
  EXPECT_EQ(window->Drags, 0);
  // Skin colours hold red in the lowest byte, so 0x563412 is the panel's own colour, red 0x12,
  // green 0x34, blue 0x56. Once that colour is see-through, the pointer reaches the window behind
  // the panel.
  content->SetTransparentColor(SkinColor(0x563412));
  Move(51, 81);
  EXPECT_EQ(window->ButtonState("BtnUnder"), 1);
  Click(51, 81);
  EXPECT_EQ(window->Clicks, std::vector<std::string>{"BtnUnder"});
  Click(100, 100);
  EXPECT_EQ(window->Drags, 0);
  Drag(100, 100);
  EXPECT_EQ(window->Drags, 1) << "through the see-through content as on the background";
}

TEST_F(SkinWindow, MissingFormGivesAnEmptyWindow) {
  Open("frmNowhere", false);
  EXPECT_TRUE(window->Buttons().empty());
  EXPECT_TRUE(window->Frame().isNull());
  EXPECT_EQ(window->size(), QSize(0, 0));
  EXPECT_EQ(content->pos(), QPoint(0, 0));
  // Changing a button that does not exist, with a repaint asked for, must also work while there is
  // no frame.
  window->SetButton("BtnA", true, true, 1, true);
  EXPECT_EQ(window->ButtonState("BtnA"), 0);
}

TEST_F(SkinWindow, ContentFadesInByItsStepUpToItsTarget) {
  // Open is not used here, because the step and the target have to be set before the content is
  // attached and shown.
  window = std::make_unique<RecordingWindow>();
  window->LoadSkin(*package.FormByName("frmTest"));
  content = new RecordingContent(window.get());
  content->FadeStep = 30;
  content->FadeTarget = 200;
  window->AttachContent(content);
  window->show();
  EXPECT_EQ(content->Opacity(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !content->AlphaTime->isActive(); }, 5000));
  // Six steps of 30 reach 180; the seventh would give 210 and is held at the target of 200. One
  // more tick at 200 comes before the timer is idle.
  EXPECT_EQ(content->Steps, (std::vector<int>{30, 60, 90, 120, 150, 180, 200, 200}));
}

TEST_F(SkinWindow, ContentPanelTakesColourOrPictureAsTheFormSays) {
  window = std::make_unique<RecordingWindow>();
  content = new RecordingContent(window.get());
  TCustomGlassForm form;
  form.WriteStream("gPicSubBg", EncodePng(test::Solid(4, 4, Qt::red)));
  // Type 0 takes the colour even though the form also holds a picture. 0x0000FF is red, as the
  // lowest byte is the red one.
  form.FSubFormType = 0;
  form.FSubFormBgColor = 0x0000FF;
  content->ApplySkin(&form);
  EXPECT_EQ(content->ctlBg->Color(), QColor(Qt::red));
  EXPECT_TRUE(content->ctlBg->Picture().isNull());

  // Type 1 takes the picture; draw type 3 paints it once and 2 tiles it. Applying a form again
  // replaces the earlier mode.
  form.FSubFormType = 1;
  form.FSubFormBgDrawType = 3;
  content->ApplySkin(&form);
  EXPECT_EQ(content->ctlBg->Picture().size(), QSize(4, 4));
  EXPECT_EQ(content->ctlBg->Mode(), TSkinPanel::DrawOnce);
  form.FSubFormBgDrawType = 2;
  content->ApplySkin(&form);
  EXPECT_EQ(content->ctlBg->Mode(), TSkinPanel::DrawTiled);
}

// Each pixel encodes its own position: red is 8 times x and green 12 times y. At 30 x 20 the
// largest values are 232 and 228, so nothing overflows a colour channel.
QImage Numbered(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 8, y * 12, 100));
  }
  return image;
}

QImage PaintNine(const QImage& image, QSize frame, const NinePartLines& lines) {
  QImage target(frame, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so without the fill an unpainted spot could match by
  // chance.
  target.fill(Qt::transparent);
  QPainter painter(&target);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  PaintNinePart(painter, image, frame, lines);
  return target;
}

TEST(NinePart, AtImageSizeTheImageIsUnchangedAndWiderOnlyTheMiddleColumnStretches) {
  const QImage image = Numbered(30, 20);
  const NinePartLines lines{10, 20, 5, 15};
  EXPECT_EQ(PaintNine(image, image.size(), lines), image);

  // The outer columns, 10 pixels each, are copied unchanged, so the image's column 20 lands on 50.
  // The middle 10 columns stretch to 40.
  const QImage wide = PaintNine(image, QSize(60, 20), lines);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 10; ++x) {
      ASSERT_EQ(wide.pixel(x, y), image.pixel(x, y)) << x << "," << y;
      ASSERT_EQ(wide.pixel(x + 50, y), image.pixel(x + 20, y)) << x << "," << y;
    }
    for (int x = 10; x < 50; ++x) {
      const QColor color = QColor::fromRgb(wide.pixel(x, y));
      // The middle is drawn from columns 10 to 19, whose red runs from 80 to 152. A value outside
      // means that smoothing has taken in pixels from beyond the dividing lines.
      ASSERT_GE(color.red(), 80) << x << "," << y;
      ASSERT_LE(color.red(), 152) << x << "," << y;
      ASSERT_NEAR(color.green(), y * 12, 1) << x << "," << y;
    }
  }
}

TEST_F(SkinWindow, FixedBackgroundTakesTheImageSizeAndNinePartTheInitialSize) {
  window = std::make_unique<RecordingWindow>();
  // An odd size beforehand shows that the fixed background sets the window's size instead of
  // adapting to it.
  window->resize(300, 300);
  window->LoadSkin(*package.FormByName("frmTest"));
  window->RepaintLayered();
  EXPECT_EQ(window->size(), QSize(200, 120));

  TCustomGlassForm nine;
  nine.FFormName = "frmNine";
  nine.BGType = 1;
  nine.FIniWidth = 60;
  nine.FIniHeight = 20;
  nine.FX1 = 10;
  nine.FX2 = 20;
  nine.FY1 = 5;
  nine.FY2 = 15;
  AddForm(package, nine);
  // The picture is written through `nine` after the form was added, and still before the images
  // are unpacked; the loaded window would otherwise have nothing to draw.
  nine.WriteStream("gPicMainBg", EncodePng(Numbered(30, 20)));
  ASSERT_TRUE(package.ExtractImages(dir.Folder() + "unpack/"));
  window->LoadSkin(*package.FormByName("frmNine"));
  window->RepaintLayered();
  EXPECT_EQ(window->size(), QSize(60, 20));
  // The frame's last column is the image's last column, so the right part was neither stretched
  // nor cut.
  EXPECT_EQ(window->Frame().pixel(59, 0), Numbered(30, 20).pixel(29, 0));
}

// Without a compositing window manager only the window's shape keeps its see-through parts from
// showing black: the shape is the skin's opaque part, shown buttons included.
TEST_F(SkinWindow, ShapeIsTheOpaquePartOfTheSkin) {
  TCustomGlassForm round;
  round.FFormName = "frmRound";
  AddForm(package, round);
  QImage background(40, 30, QImage::Format_ARGB32);
  background.fill(QColor(50, 60, 70));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) background.setPixel(x, y, qRgba(0, 0, 0, 0));  // a cut corner
  }
  for (int y = 0; y < 30; ++y) {
    // Alpha 60 must fall outside the shape and 220 inside it, so the test fixes the limit only to
    // somewhere between the two.
    background.setPixel(39, y, qRgba(0, 0, 0, 60));      // a soft edge
    background.setPixel(38, y, qRgba(40, 50, 60, 220));  // nearly opaque
  }
  round.WriteStream("gPicMainBg", EncodePng(background));
  ASSERT_TRUE(package.ExtractImages(dir.Folder() + "unpack/"));
  Open("frmRound");
  window->RepaintLayered();
  const QRegion shape = window->mask();
  EXPECT_FALSE(shape.contains(QPoint(2, 2))) << "the cut corner";
  EXPECT_FALSE(shape.contains(QPoint(39, 15))) << "mostly see-through";
  EXPECT_TRUE(shape.contains(QPoint(38, 15)));
  EXPECT_TRUE(shape.contains(QPoint(8, 2)));
  EXPECT_TRUE(shape.contains(QPoint(20, 15)));

  // The fully opaque test form keeps its whole rectangle.
  Open();
  window->RepaintLayered();
  EXPECT_EQ(window->mask(), QRegion(window->rect()));
}

}  // namespace
}  // namespace vela
