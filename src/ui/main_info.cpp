/*
 * Holds the three pages on one background and shows one at a time. Events of the pages leave
 * through callbacks that the main window sets, and clicks on command labels leave as button names,
 * so labels and skin buttons end in the same command handler. The skin's colours, images and sizes
 * are read in one place and handed down to the pages. Leaving page 1 requires a source in the
 * list.
 */
#include "ui/main_info.h"

#include <QLabel>
#include <QShowEvent>

#include "core/file_utils.h"
#include "skin/skin_color.h"
#include "ui/command_label.h"
#include "ui/page_style.h"
#include "skin/skin_values.h"

namespace vela {

Tfrm00_MainInfo::Tfrm00_MainInfo(Tfrm89_TransBg* owner, const AppFolders& folders, TFileList& sources,
                                 TLocSetting& settings, UserDialogs& dialogs)
    : Tfrm89_SubRoot(owner), sources_(sources) {
  setObjectName("frm00_MainInfo");
  setMinimumSize(150, 50);
  SetTransparentColor(SkinColor(kTransparentColor));

  pnlStep1 = new SourcesPage(ctlBg, sources);
  pnlStep2 = new PresetsPage(ctlBg, folders, settings, dialogs);
  pnlStep3 = new LogPage(ctlBg);
  // The same size the log page gives its layout as the design size, so the pages start without any
  // extra room.
  for (QWidget* page : std::initializer_list<QWidget*>{pnlStep1, pnlStep2, pnlStep3}) page->resize(748, 412);
  pnlStep2->hide();
  pnlStep3->hide();

  labTitle = new QLabel(ctlBg);
  labTitle->setObjectName("labTitle");
  labShadow = new QLabel(ctlBg);
  labShadow->setObjectName("labShadow");
  labTitle->hide();
  labShadow->hide();
  // The bottom strip is the skin's: its buttons live on the background window.
  pnlButton = new QWidget(ctlBg);
  pnlButton->setObjectName("pnlButton");
  pnlButton->hide();

  // The callbacks are set after construction, and calling an empty std::function throws, so each
  // one is tested when it is about to be used.
  pnlStep1->SelectionShown = [this] {
    if (FileListClicked) FileListClicked();
  };
  pnlStep2->PresetChanged = [this] {
    if (PresetChanged) PresetChanged();
  };
  TRangeTrackBar* slider = pnlStep1->trkProgress;
  connect(slider, &QSlider::valueChanged, this, [this](int value) {
    if (SliderChanged) SliderChanged(value);
  });
  // Comes after the pages are made, because the search finds only labels that exist by now.
  ConnectCommandLabels();
}

void Tfrm00_MainInfo::ConnectCommandLabels() {
  for (CommandLabel* label : findChildren<CommandLabel*>()) {
    connect(label, &CommandLabel::Clicked, this, [this](const QString& hint) {
      // Stored before the callback runs, so a handler can already read it.
      PendingCommand = hint.toStdString();
      if (CommandClicked) CommandClicked(PendingCommand);
    });
  }
}

void Tfrm00_MainInfo::ApplySkin(TCustomGlassForm* form) {
  Tfrm89_SubRoot::ApplySkin(form);
  // Without a form the base class is still told, but there are no values to read.
  if (!form) return;
  // Uses the folder the skin was unpacked to, or the temporary folder when the form names none.
  setStyleSheet(MainPagesStyleSheet(form->UnpackFolder.empty() ? TempFolder() : form->UnpackFolder));
  const QColor white(Qt::white);
  const auto color = [&](const char* name) { return SkinColor(SkinInteger(*form, name, SkinColorValue(white))); };
  ListColors colors;
  colors.oddRows = color("Row1Color");
  colors.selected = color("Row2Color");
  colors.evenRows = color("Row3Color");
  colors.gridLines = color("VLineColor");
  colors.rowHeight = SkinInteger(*form, "RowHeight", 20);
  pnlStep1->SetListLook(colors, SkinImage(*form, "HeaderNor"), SkinImage(*form, "HeaderFoc"),
                        SkinInteger(*form, "HeadHeight", 20));
  pnlStep1->SetRangeBarImages({SkinImage(*form, "ProgBarLeft"), SkinImage(*form, "ProgBarRight"),
                               SkinImage(*form, "ProgBarNor"), SkinImage(*form, "ProgBarUsed")});
  pnlStep2->SetListLook(colors);
  pnlStep2->SetSkinForm(form);
  pnlStep2->SetHideSingleCodec(SkinInteger(*form, "HideCodecIfOnlyOne", 1) == 1);
  const QString appName = QString::fromStdString(SkinText(*form, "AppName"));
  labTitle->setText(appName);
  labShadow->setText(appName);
}

// False only on page 1 with an empty list.
bool Tfrm00_MainInfo::MayChangePage() const { return currentPage_ != 1 || sources_.Count() > 0; }

void Tfrm00_MainInfo::ShowPage(int n) {
  if (n < 1 || n > kPageCount) return;
  // Showing the current page again is allowed even then, which sets the visibility of all pages
  // anew.
  if (!MayChangePage() && n != currentPage_) return;
  pnlStep1->setVisible(n == 1);
  pnlStep2->setVisible(n == 2);
  pnlStep3->setVisible(n == 3);
  currentPage_ = n;
}

void Tfrm00_MainInfo::HelpRequested() {
  if (HelpWanted) HelpWanted();
}

void Tfrm00_MainInfo::showEvent(QShowEvent* event) {
  Tfrm89_SubRoot::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window
  // returns; nothing needs reading again then.
  if (event->spontaneous()) return;
  pnlStep2->TestMaintenanceMode();
  pnlStep1->RefreshList();
  pnlStep2->SetPresetsReady(true);
}

void Tfrm00_MainInfo::resizeEvent(QResizeEvent* event) {
  Tfrm89_SubRoot::resizeEvent(event);
  for (QWidget* page : std::initializer_list<QWidget*>{pnlStep1, pnlStep2, pnlStep3}) {
    // Each direction is taken on its own: a window of 900 x 300 gives pages of 900 x 412, cut off
    // at the bottom rather than squeezed.
    page->resize(size().expandedTo(QSize(748, 412)));
  }
}

}  // namespace vela
