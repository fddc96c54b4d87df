#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStringList>
#include <QUrl>

#include "model/output_type_presets.h"
#include "model/output_types.h"
#include "model/preset.h"
#include "skin/glass_package.h"
#include "skin/widgets/nine_part.h"

namespace vela {
namespace {

std::string AppDir() { return VELA_APP_DIR; }

// Data that is no readable image gives a null QImage of size 0x0, which the callers detect through
// isNull or a size comparison.
QImage Decode(const Bytes& bytes) { return QImage::fromData(bytes.data(), static_cast<int>(bytes.size())); }

// The button supplies only its position; its width and height come from its normal image.
QRect RectOf(const TCustomGlassButton& button, const QImage& normal) {
  return QRect(button.Left, button.Top, normal.width(), normal.height());
}

// Counting starts at 1: Numbered("OutBg", 6) gives OutBg1 to OutBg6.
std::vector<std::string> Numbered(const std::string& prefix, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

class DefaultSkin : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(package.LoadFromFile(AppDir() + "/skin/default.gskin")); }

  // Every button of the form with its normal image, after checking that its four state images
  // decode to one size.
  std::map<std::string, QRect> Buttons(const std::string& formName) {
    std::map<std::string, QRect> rects;
    auto form = package.FormByName(formName);
    auto list = form->ButtonList();
    for (int i = 0; i < list->Count(); ++i) {
      auto button = list->ButtonAt(i);
      const QImage normal = Decode(button->LoadImageStream(button->Node(), "gPicNor"));
      EXPECT_FALSE(normal.isNull()) << button->FButtonName;
      for (const char* state : {"gPicFoc", "gPicDwn", "gPicDis"}) {
        // An undecodable state image has size 0x0 and so fails against a valid normal image.
        // States of different sizes would make a button change its extent when its state changes.
        EXPECT_EQ(Decode(button->LoadImageStream(button->Node(), state)).size(), normal.size())
            << button->FButtonName << " " << state;
      }
      rects[button->FButtonName] = RectOf(*button, normal);
      // The form name is part of the key, as in "frmMain/BtnAdd", because two forms may use the
      // same button name.
      hasPolygons[formName + "/" + button->FButtonName] = button->Regions().Count() > 0;
    }
    return rects;
  }

  TCustomGlassPackage package;
  std::map<std::string, bool> hasPolygons;
};

TEST_F(DefaultSkin, MainFormHasEveryButtonImageAndVariableTheWindowsRead) {
  auto form = package.FormByName("frmMain");
  ASSERT_EQ(form->FFormName, "frmMain");
  const auto buttons = Buttons("frmMain");
  std::vector<std::string> names = {
      "BtnAdd",       "BtnClear",   "BtnDelSel",       "BtnPrev",        "BtnNext",      "BtnPreSaveAs", "BtnPreDel",
      "BtnPreUpdate", "BtnSetPath", "BtnStartConvert", "BtnStopConvert", "BtnMenu",      "BtnPlay",      "BtnPause",
      "BtnSetBegin",  "BtnSetEnd",  "BtnHelp",         "BtnPSPTrans",    "SysFormClose", "SysFormMin",   "SysFormHelp",
      "FocMin",       "FocClose",   "BtnFormMax",      "FrameBeginEnd",  "GridBg",       "OutMainBg"};
  for (const char* part : {"StepNum", "StepCap", "StepBg"}) {
    for (const auto& name : Numbered(part, 3)) names.push_back(name);
  }
  for (const auto& name : names) EXPECT_TRUE(buttons.count(name)) << name;

  const QRect window(QPoint(0, 0), Decode(form->LoadImageStream(form->Node(), "gPicMainBg")).size());
  EXPECT_EQ(window.size(), QSize(960, 640));
  const QRect content(form->FSubFormLeft, form->FSubFormTop, form->FSubFormWidth, form->FSubFormHeight);
  EXPECT_TRUE(window.contains(content));
  for (const auto& [name, rect] : buttons) {
    EXPECT_TRUE(window.contains(rect)) << name;
    // The content window's controls lie over the content rectangle: a button under them could
    // never be reached, so only backgrounds live there.
    if (hasPolygons["frmMain/" + name]) {
      EXPECT_FALSE(rect.intersects(content)) << name;
    }
  }
  // Decorative highlights sit over the buttons they mark and never take the pointer from them.
  EXPECT_EQ(buttons.at("FocMin"), buttons.at("SysFormMin"));
  EXPECT_EQ(buttons.at("FocClose"), buttons.at("SysFormClose"));
  for (const char* name : {"FocMin", "FocClose", "GridBg", "OutMainBg", "StepBg1", "StepNum2", "StepCap3"}) {
    EXPECT_FALSE(hasPolygons["frmMain/" + std::string(name)]) << name;
  }

  auto images = form->ImageList();
  for (const char* name : {"ProgBarLeft", "ProgBarRight", "ProgBarNor", "ProgBarUsed", "HeaderNor", "HeaderFoc"}) {
    EXPECT_FALSE(Decode(images->ImageByName(name).ImageBytes()).isNull()) << name;
  }

  auto variables = form->VariableList();
  EXPECT_EQ(variables->VariableByName("AppName").AsText(), "Vela Converter");
  EXPECT_EQ(variables->VariableByName("CreateSwfOcx").AsInteger(0), 1);
  EXPECT_EQ(variables->VariableByName("HideCodecIfOnlyOne").AsInteger(0), 1);
  for (const char* name : {"Row1Color", "Row2Color", "Row3Color", "VLineColor", "RowHeight", "HeadHeight"}) {
    EXPECT_GT(variables->VariableByName(name).AsInteger(-1), 0) << name;
  }
  // The preview window covers the preview panel, which lies inside the content window.
  const QRect preview(variables->VariableByName("RangeLeft").AsInteger(-1),
                      variables->VariableByName("RangeTop").AsInteger(-1), 227, 127);
  EXPECT_TRUE(content.contains(preview));
}

// The connector between the second and third wizard step crosses the background's stretching
// column, so that in a grown window it still runs from the one step to the other.
TEST_F(DefaultSkin, AGrownMainWindowKeepsTheStepsJoined) {
  auto form = package.FormByName("frmMain");
  const auto buttons = Buttons("frmMain");
  const QImage design = Decode(form->LoadImageStream(form->Node(), "gPicMainBg")).convertToFormat(QImage::Format_RGB32);
  const NinePartLines lines{form->FX1, form->FX2, form->FY1, form->FY2};
  const int growth = 300;
  QImage grown(design.width() + growth, design.height(), QImage::Format_RGB32);
  {
    QPainter painter(&grown);
    PaintNinePart(painter, design, grown.size(), lines);
  }
  const int y = buttons.at("StepNum2").center().y();
  // The connector is lighter than the title bar just above it.
  const auto OnLine = [&](const QImage& image, int x) {
    return qGray(image.pixel(x, y)) > qGray(image.pixel(x, y - 6)) + 20;
  };
  // Found from the third step leftwards: past the gap before it, then along the line.
  int to = buttons.at("StepNum3").left() - 3;
  while (to > buttons.at("StepNum2").right() && !OnLine(design, to)) --to;
  int from = to;
  while (from - 1 > buttons.at("StepNum2").right() && OnLine(design, from - 1)) --from;
  ASSERT_LT(from, lines.X1) << "the connector starts left of the stretching column";
  ASSERT_GT(to, lines.X2) << "and ends right of it";
  for (int x = from; x <= to + growth; ++x) ASSERT_TRUE(OnLine(grown, x)) << "a gap at " << x;
  EXPECT_FALSE(OnLine(grown, to + growth + 4)) << "the connector ends before the third step";
}

// The skin has a button for each type the programs find, with the type's own name, and none for
// a type there is not; the sub-folders it carries are the types' own.
TEST_F(DefaultSkin, PlacesAButtonForEachOutputTypeThereIs) {
  const std::vector<int> types = FindOutputTypes(AppDir() + "/");
  ASSERT_FALSE(types.empty());
  const auto buttons = Buttons("frmMain");
  auto form = package.FormByName("frmMain");
  auto list = form->ButtonList();
  std::set<int> buttonTypes;
  for (int i = 0; i < list->Count(); ++i) {
    if (const auto n = OutputTypeOfButton(list->ButtonAt(i)->FButtonName)) buttonTypes.insert(*n);
  }
  EXPECT_EQ(buttonTypes, std::set<int>(types.begin(), types.end()));

  auto variables = form->VariableList();
  QRect previous;
  for (const int n : types) {
    SCOPED_TRACE("type " + std::to_string(n));
    TProFileList presets;
    ASSERT_TRUE(presets.LoadFromFile(AppDir() + "/" + kPresetFolder + OutputTypeFileName(n, kPresetFileExtension)));
    const auto type = presets.Settings();
    ASSERT_TRUE(buttons.count(TypeButtonName(n)) && buttons.count(TypeBackgroundName(n)));
    const QRect place = buttons.at(TypeButtonName(n));
    EXPECT_EQ(place, buttons.at(TypeBackgroundName(n)));
    EXPECT_TRUE(hasPolygons["frmMain/" + TypeButtonName(n)]);
    EXPECT_FALSE(hasPolygons["frmMain/" + TypeBackgroundName(n)]);
    // In the order of their numbers, one under the other, never over each other.
    if (!previous.isNull()) {
      EXPECT_GE(place.top(), previous.bottom());
    }
    previous = place;
    EXPECT_EQ(variables->VariableByName("OutPath" + std::to_string(n)).AsText(), type->OutputFolder());
  }
  // Older readers take the buttons "OutType1" to "OutType<OutCount>".
  EXPECT_EQ(variables->VariableByName("OutCount").AsInteger(0), types.back());
}

TEST_F(DefaultSkin, FilterOffersTwelvePairsEndingWithAllSupportedFiles) {
  auto variables = package.FormByName("frmMain")->VariableList();
  const QStringList parts = QString::fromStdString(variables->VariableByName("SupportFilter").AsText()).split('|');
  ASSERT_EQ(parts.size() % 2, 0);
  ASSERT_GE(parts.size(), 24);
  EXPECT_EQ(parts[22], "All supported files");
  const QStringList all = parts[23].split(';');
  EXPECT_TRUE(all.contains("*.swf"));
  EXPECT_TRUE(all.contains("*.mp3")) << "sound converts too";
  for (int pair = 0; pair < 11; ++pair) {
    for (const QString& pattern : parts[2 * pair + 1].split(';')) {
      EXPECT_TRUE(pattern.startsWith("*.") && pattern != "*.*") << pattern.toStdString();
      EXPECT_TRUE(all.contains(pattern)) << pattern.toStdString();
    }
  }
}

TEST_F(DefaultSkin, HelpPageIsInstalledWhereFaqUrlPoints) {
  const std::string url = package.FormByName("frmMain")->VariableList()->VariableByName("FAQURL").AsText();
  ASSERT_FALSE(url.empty());
  // Resolved as the help command resolves it: relative to the program folder.
  const QUrl resolved =
      QUrl::fromUserInput(QString::fromStdString(url), QString::fromStdString(AppDir()), QUrl::AssumeLocalFile);
  // AssumeLocalFile turns a relative name into a file URL even when no such file exists, so
  // existence needs its own check. A web address in the variable would fail here.
  ASSERT_TRUE(resolved.isLocalFile()) << resolved.toString().toStdString();
  EXPECT_TRUE(QFile::exists(resolved.toLocalFile())) << resolved.toLocalFile().toStdString();
}

TEST_F(DefaultSkin, TransferFormPutsItsButtonsInTheMiddleColumn) {
  auto form = package.FormByName("frm01_PSPFileTrans");
  ASSERT_EQ(form->FFormName, "frm01_PSPFileTrans");
  const auto buttons = Buttons("frm01_PSPFileTrans");
  for (const char* name :
       {"BtnOpenFolder", "BtnFreshPSP", "BtnCopyToPSP", "BtnMoveToPSP", "BtnCopyFromPSP", "BtnMoveFromPSP",
        "BtnRemoveFromPSP", "SysFormClose", "SysFormMin", "FocMin", "FocClose", "BtnFormMax"}) {
    EXPECT_TRUE(buttons.count(name)) << name;
  }
  EXPECT_EQ(form->FSubFormWidth, 524);
  EXPECT_EQ(form->FSubFormHeight, 362);
  auto variables = form->VariableList();
  EXPECT_EQ(variables->VariableByName("ListFormAlphaFoc").AsInteger(0), 255);
  EXPECT_GT(variables->VariableByName("FontColor1").AsInteger(-1), 0);
  // The argument 100 is below the 128 required next, so getting it back fails too.
  const int middle = variables->VariableByName("BtnGroupWidth").AsInteger(100);
  EXPECT_GE(middle, 128) << "the column also holds a 128 pixel wide picture";
  // The middle column of the content: the two lists take half of the rest each; the progress
  // line (36) and the picture (96) fill its bottom.
  const int side = (form->FSubFormWidth - middle) / 2;
  // With a middle width of 128, each list would get (524 - 128) / 2 = 198 pixels, and the column
  // would start 198 to the right of the content's left edge. Its usable height is 362 - 36 - 96 =
  // 230.
  const QRect column(form->FSubFormLeft + side, form->FSubFormTop, middle, form->FSubFormHeight - 36 - 96);
  for (const char* name : {"BtnOpenFolder", "BtnFreshPSP", "BtnCopyToPSP", "BtnMoveToPSP", "BtnCopyFromPSP",
                           "BtnMoveFromPSP", "BtnRemoveFromPSP"}) {
    // A button has to fit completely; one reaching into a list or into the progress line below
    // fails.
    EXPECT_TRUE(column.contains(buttons.at(name))) << name;
  }
}

}  // namespace
}  // namespace vela
