// vela-skinshot: shows the windows of the default skin in a few typical states and saves
// pictures of them, for the documentation. Run under a display (xvfb-run works):
//   vela-skinshot APP_FOLDER OUTPUT_FOLDER
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "model/output_types.h"
#include "skin/glass_package.h"
#include "skin/widgets/sub_root.h"
#include "skin/widgets/trans_bg.h"

namespace vela {
namespace {

// A window of the skin with its frame buttons kept in step, as the product's windows do.
class PreviewWindow : public Tfrm89_TransBg {
 public:
  // The decorative buttons are updated before the base class repaints, so that the repaint works
  // from their new state. The arranging functions change a batch of buttons and then call this
  // once.
  void RepaintLayered() override {
    UpdateDecorativeButtons();
    Tfrm89_TransBg::RepaintLayered();
  }
};

// One picture to take: the file name inside the output folder, the form to look up in the skin
// package, and the function that sets up the state once the window is on screen.
struct Shot {
  const char* file;
  const char* form;
  std::function<void(PreviewWindow&)> arrange;
};

void Show(PreviewWindow& window, const char* name, bool visible, bool enabled) {
  window.SetButton(name, visible, enabled, 0, false);
}

// The output type shown as chosen on page 2: the second the program offers (the PSP).
int chosenType = 0;

// Shows the buttons of the output types with `chosen` chosen, or hides them all for none.
void ShowTypes(PreviewWindow& w, bool visible, int chosen) {
  for (const TButtonSlot& slot : w.Buttons()) {
    const std::string name = slot.Button->FButtonName;
    const auto n = OutputTypeOfButton(name);
    if (!n) continue;
    const bool background = name == TypeBackgroundName(*n);
    Show(w, name.c_str(), visible && (!background || *n == chosen), background || *n != chosen);
  }
}

// Page 1 with files in the list: "BtnAdd" under the pointer, "BtnDelSel" disabled (nothing selected).
void MainPageOne(PreviewWindow& w) {
  ShowTypes(w, false, 0);
  for (int i = 1; i <= 3; ++i) {
    for (const char* part : {"StepNum", "StepCap", "StepBg"}) Show(w, (part + std::to_string(i)).c_str(), i == 1, true);
  }
  for (const char* name : {"OutMainBg", "BtnStartConvert", "BtnPreSaveAs", "BtnPreDel", "BtnPreUpdate", "BtnSetPath",
                           "BtnStopConvert", "BtnPause"}) {
    Show(w, name, false, true);
  }
  Show(w, "BtnDelSel", true, false);
  Show(w, "BtnPrev", true, false);
  w.RepaintLayered();
  const auto& add = *w.Buttons()[static_cast<std::size_t>(FindButton(w.Buttons(), "BtnAdd"))].Button;
  w.PointerMove(QPoint(add.Left + add.Width / 2, add.Top + add.Height / 2), false);
}

// Page 2 with a type chosen: "BtnPreSaveAs" under the pointer, "BtnNext" and the chosen type disabled.
void MainPageTwo(PreviewWindow& w) {
  ShowTypes(w, true, chosenType);
  for (int i = 1; i <= 3; ++i) {
    for (const char* part : {"StepNum", "StepCap", "StepBg"}) Show(w, (part + std::to_string(i)).c_str(), i == 2, true);
  }
  for (const char* name : {"BtnAdd", "BtnClear", "BtnDelSel", "FrameBeginEnd", "BtnPlay", "BtnPause", "BtnSetBegin",
                           "BtnSetEnd", "GridBg", "BtnStopConvert"}) {
    Show(w, name, false, true);
  }
  Show(w, "BtnNext", true, false);
  w.RepaintLayered();
  const auto& save = *w.Buttons()[static_cast<std::size_t>(FindButton(w.Buttons(), "BtnPreSaveAs"))].Button;
  w.PointerMove(QPoint(save.Left + save.Width / 2, save.Top + save.Height / 2), false);
}

// Videos selected on the computer side only: the copy-back buttons are disabled, close is hovered.
void Transfer(PreviewWindow& w) {
  for (const char* name : {"BtnCopyFromPSP", "BtnMoveFromPSP", "BtnRemoveFromPSP"}) Show(w, name, true, false);
  w.RepaintLayered();
  const auto& copy = *w.Buttons()[static_cast<std::size_t>(FindButton(w.Buttons(), "BtnCopyToPSP"))].Button;
  w.PointerMove(QPoint(copy.Left + copy.Width / 2, copy.Top + copy.Height / 2), false);
}

// The window's picture on a plain backdrop, so its translucent edge and shadow show.
QImage OnBackdrop(const QImage& window) {
  const int margin = 24;
  const qreal ratio = window.devicePixelRatio();
  // QImage sizes count device pixels, so the margin is scaled by the ratio. At ratio 2 an 800 x
  // 600 image gets 96 more each way and becomes 896 x 696, which the painter sees as 448 x 348.
  QImage picture(window.size() + QSize(2 * margin, 2 * margin) * ratio, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(ratio);
  QPainter painter(&picture);
  QLinearGradient backdrop(QPointF(0, 0),
                           QPointF(picture.deviceIndependentSize().width(), picture.deviceIndependentSize().height()));
  backdrop.setColorAt(0, QColor(0xE9, 0xEC, 0xF2));
  backdrop.setColorAt(1, QColor(0xD3, 0xD9, 0xE4));
  // A new QImage starts with undefined pixels; this opaque fill over the whole area must come
  // before the window is drawn.
  painter.fillRect(QRectF(QPointF(0, 0), picture.deviceIndependentSize()), backdrop);
  painter.drawImage(margin, margin, window);
  return picture;
}

int Run(const QString& appFolder, const QString& outputFolder) {
  TCustomGlassPackage package;
  const QString skinFile = appFolder + "/skin/default.gskin";
  if (!package.LoadFromFile(skinFile.toStdString())) {
    std::fprintf(stderr, "vela-skinshot: cannot read %s\n", qPrintable(skinFile));
    return EXIT_FAILURE;
  }
  QTemporaryDir unpack;
  if (Status unpacked = package.ExtractImages(unpack.path().toStdString() + "/"); !unpacked) {
    std::fprintf(stderr, "vela-skinshot: %s\n", unpacked.message().c_str());
    return EXIT_FAILURE;
  }
  const std::vector<int> types = FindOutputTypes(appFolder.toStdString() + "/");
  chosenType = types.size() > 1 ? types[1] : 0;
  QDir().mkpath(outputFolder);
  const Shot shots[] = {
      {"skin-main-page1.png", "frmMain", MainPageOne},
      {"skin-main-page2.png", "frmMain", MainPageTwo},
      {"skin-transfer.png", "frm01_PSPFileTrans", Transfer},
  };
  for (const Shot& shot : shots) {
    PreviewWindow window;
    window.LoadSkin(*package.FormByName(shot.form));
    auto* content = new Tfrm89_SubRoot(&window);
    content->FadeStep = 0;
    window.AttachContent(content);
    content->Background = &window;
    content->ApplySkin(&window.SkinForm());
    content->SetTransparentColor(content->ctlBg->Color());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
      std::fprintf(stderr, "vela-skinshot: the window never showed\n");
      return EXIT_FAILURE;
    }
    shot.arrange(window);
    QTest::qWait(50);
    const QImage picture = OnBackdrop(window.grab().toImage());
    const QString path = outputFolder + "/" + shot.file;
    if (!picture.save(path)) {
      std::fprintf(stderr, "vela-skinshot: cannot write %s\n", qPrintable(path));
      return EXIT_FAILURE;
    }
    std::printf("%s\n", qPrintable(path));
  }
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace vela

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  // The program name counts as the first argument, so two folders make three.
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: vela-skinshot APP_FOLDER OUTPUT_FOLDER\n");
    return EXIT_FAILURE;
  }
  return vela::Run(arguments[1], arguments[2]);
}
