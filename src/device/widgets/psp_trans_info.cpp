/*
 * Fills the lists of videos on the computer and on the device, and copies, moves or deletes the
 * selected ones. Showing the widget loads the source side first and then looks for devices; a
 * timer repeats the device search when the mounted drives change. Selection changes lead to
 * UpdateSelection, whose flags the window reads to enable its buttons. The three transfers follow
 * one pattern: check, BeginTransfer, a vela:: function with hooks that update the lists,
 * EndTransfer. They run on the GUI thread, and copies and moves let events in through
 * ShowProgress, which is why busy_ blocks a second one.
 */
#include "device/widgets/psp_trans_info.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QHideEvent>
#include <QShowEvent>

#include "core/file_utils.h"
#include "core/path_parts.h"
#include "core/user_dialogs.h"
#include "device/device_files.h"
#include "device/drive_space.h"
#include "device/psp_driver_op.h"
#include "device/video_title.h"
#include "device/transfer.h"
#include "device/widgets/transfer_style.h"
#include "skin/skin_color.h"
#include "skin/skin_values.h"

namespace vela {
namespace {

// What a copy of `names` to the device lacks, said to the user; empty when it fits (or the
// free space cannot be told: the copy then finds out).
std::string MissingSpaceText(const std::string& folder, const std::vector<std::string>& names,
                             const std::string& deviceFolder) {
  const auto space = DriveSpace(deviceFolder);
  if (!space) return {};
  const std::uint64_t needed = BytesNeededOnDevice(folder, names);
  // Only a need above the free space gets past this, so the unsigned subtraction below cannot
  // wrap; an exact fit counts as enough.
  if (needed <= space->FreeBytes) return {};
  const auto Mb = [](std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return std::string(text);
  };
  return "There is not enough free space on the PSP: the videos need " + Mb(needed) + ", " + Mb(space->FreeBytes) +
         " are free, " + Mb(needed - space->FreeBytes) + " are missing. Nothing was copied.";
}

constexpr int kTopHeight = 50;   // label and folder field, label and device chooser
constexpr int kInfoHeight = 36;  // the progress line
constexpr int kMargin = 6;
constexpr int kBarHeight = 4;
constexpr int kRowHeight = 16;

// File names are bytes on Linux; the lists show them decoded and keep the bytes.
QString Display(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

// The name comes from the stored bytes, not the shown text, which may carry a title and need not
// decode back to the same bytes.
std::string ItemName(const QListWidgetItem* item) { return item->data(Qt::UserRole).toByteArray().toStdString(); }

// A device video shows the title its player shows, beside its file name.
void AddName(QListWidget* list, const std::string& name, const std::string& title = std::string()) {
  // A title "Holiday" for M4V00005.MP4 is shown as "Holiday (M4V00005.MP4)".
  const QString shown = title.empty() ? Display(name) : QString::fromStdString(title) + " (" + Display(name) + ")";
  auto* item = new QListWidgetItem(shown, list);
  item->setData(Qt::UserRole, QByteArray::fromStdString(name));
  item->setSizeHint(QSize(0, kRowHeight));
}

bool HasName(const QListWidget* list, const std::string& name) {
  for (int row = 0; row < list->count(); ++row) {
    if (ItemName(list->item(row)) == name) return true;
  }
  return false;
}

void RemoveName(QListWidget* list, const std::string& name) {
  // From the bottom up, so that taking a row out does not shift those still to be looked at.
  // takeItem gives up the item, which must then be deleted here.
  for (int row = list->count() - 1; row >= 0; --row) {
    if (ItemName(list->item(row)) == name) delete list->takeItem(row);
  }
}

// Names top to bottom, all of them or the selected ones.
std::vector<std::string> Names(const QListWidget* list, bool selectedOnly) {
  std::vector<std::string> names;
  for (int row = 0; row < list->count(); ++row) {
    const QListWidgetItem* item = list->item(row);
    if (!selectedOnly || item->isSelected()) names.push_back(ItemName(item));
  }
  return names;
}

QWidget* Panel(QWidget* parent, const char* name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  return panel;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setProperty("tag", 1);
  return label;
}

QListWidget* FileListBox(QWidget* parent, const char* name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setUniformItemSizes(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setTextElideMode(Qt::ElideMiddle);
  return list;
}

QProgressBar* Bar(QWidget* parent, const char* name) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(name);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

}  // namespace

// Info must be initialised before appPath_, since the move empties the parameter; members are
// initialised in the order the class declares them, not the order written here.
Tfrm19_PSPFileTransBGInfo::Tfrm19_PSPFileTransBGInfo(Tfrm89_TransBg* owner, std::string appPath, UserDialogs& dialogs,
                                                     DriveRootsSource roots)
    : Tfrm89_SubRoot(owner),
      Info(appPath),
      appPath_(std::move(appPath)),
      dialogs_(dialogs),
      roots_(std::move(roots)),
      ownList_(std::make_unique<TFileList>()) {
  // FileList points at the widget's own list until SetFileList names another, so it is not null
  // from the start.
  FileList = ownList_.get();
  FadeStep = 30;
  Info.LoadInfo();
  BuildControls();
  mountWatch_ = new QTimer(this);
  mountWatch_->setObjectName("mountWatch");
  mountWatch_->setInterval(kMountWatchMs);
  connect(mountWatch_, &QTimer::timeout, this, [this] {
    std::vector<std::string> roots = roots_();
    // During a transfer knownRoots_ stays as it was, so a drive that came or went is still noticed
    // at the first tick afterwards.
    if (roots == knownRoots_ || busy_) return;
    knownRoots_ = std::move(roots);
    // Quiet, because the user did not ask for this search: a stick pulled out must not bring up a
    // message. RefreshDevices calls UpdateSelection but not SelectionChanged, so the window is
    // told separately.
    RefreshDevices(true);
    if (SelectionChanged) SelectionChanged();
  });
}

void Tfrm19_PSPFileTransBGInfo::hideEvent(QHideEvent* event) {
  mountWatch_->stop();
  Tfrm89_SubRoot::hideEvent(event);
}

Tfrm19_PSPFileTransBGInfo::~Tfrm19_PSPFileTransBGInfo() = default;

void Tfrm19_PSPFileTransBGInfo::BuildControls() {
  setStyleSheet(TransferStyleSheet());
  OleSrc = Panel(ctlBg, "OleSrc");
  OleSrcTop = Panel(OleSrc, "OleSrcTop");
  Label1 = Label(OleSrcTop, "Label1", "Source Video Path:");
  edtSrc = new QLineEdit(OleSrcTop);
  edtSrc->setObjectName("edtSrc");
  edtSrc->setReadOnly(true);
  ctlListSrc = FileListBox(OleSrc, "ctlListSrc");

  // The skin's transfer buttons show through this column and take the pointer there.
  OleBtns = Panel(ctlBg, "OleBtns");
  OleBtns->setAttribute(Qt::WA_TransparentForMouseEvents);
  imgPreview = new QLabel(OleBtns);
  imgPreview->setObjectName("imgPreview");
  imgPreview->setAttribute(Qt::WA_TransparentForMouseEvents);

  OleDest = Panel(ctlBg, "OleDest");
  OlePSPTop = Panel(OleDest, "OlePSPTop");
  Label2 = Label(OlePSPTop, "Label2", "Found PSP Disc:");
  cmbPSPList = new QComboBox(OlePSPTop);
  cmbPSPList->setObjectName("cmbPSPList");
  ctlListPSP = FileListBox(OleDest, "ctlListPSP");

  pnlInfo = Panel(ctlBg, "pnlInfo");
  OleInfo = Panel(pnlInfo, "OleInfo");
  OleInfo->hide();
  OleProgress = Panel(pnlInfo, "OleProgress");
  labProgressInfo = Label(OleProgress, "labProgressInfo", "Ready ... ...");
  // A file name that looks like markup has to appear as it is written.
  labProgressInfo->setTextFormat(Qt::PlainText);
  ctlPrgOp = Bar(OleProgress, "ctlPrgOp");
  OleDiscSize = Panel(pnlInfo, "OleDiscSize");
  labPSPDrvInfo = Label(OleDiscSize, "labPSPDrvInfo", QString());
  labPSPDrvInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ctlPrgSize = Bar(OleDiscSize, "ctlPrgSize");

  connect(ctlListSrc, &QListWidget::itemSelectionChanged, this, [this] { ListClicked(); });
  connect(ctlListPSP, &QListWidget::itemSelectionChanged, this, [this] { ListClicked(); });
  connect(cmbPSPList, &QComboBox::currentIndexChanged, this, [this] {
    DeviceChanged();
    ListClicked();
  });
  LayOut();
}

void Tfrm19_PSPFileTransBGInfo::ApplySkin(TCustomGlassForm* form) {
  Tfrm89_SubRoot::ApplySkin(form);
  if (!form) return;
  SetTransparentColor(SkinColor(form->FSubFormBgColor));
  FadeTarget = SkinIntegerOr(*form, "ListFormAlphaFoc", 255);
  LabelColor = SkinColor(SkinIntegerOr(*form, "FontColor1", 0xFFFFFF));
  // LayOut takes the middle column's width from OleBtns, so it is set here before LayOut runs.
  OleBtns->resize(SkinIntegerOr(*form, "BtnGroupWidth", 100), OleBtns->height());
  SourceSelection.clear();
  DeviceSelection.clear();
  LayOut();
}

// Null goes back to the widget's own list. The rows on screen change only when FillSourceSide runs
// at the next show.
void Tfrm19_PSPFileTransBGInfo::SetFileList(TFileList* list) { FileList = list ? list : ownList_.get(); }

void Tfrm19_PSPFileTransBGInfo::LayOut() {
  const int width = this->width();
  const int height = this->height();
  const int columnHeight = std::max(0, height - kInfoHeight);
  const int middle = OleBtns->width();
  // The odd pixel goes to the right column: with a width of 701 and a middle of 100, left is 300
  // and right 301.
  const int left = (width - middle) / 2;
  const int right = width - left - middle;

  OleSrc->setGeometry(0, 0, left, columnHeight);
  OleBtns->setGeometry(left, 0, middle, columnHeight);
  OleDest->setGeometry(left + middle, 0, right, columnHeight);
  pnlInfo->setGeometry(0, columnHeight, width, kInfoHeight);

  // With a widget height of 400 the columns are 364 high: the label takes 4 to 22, the field 23 to
  // 46, and the list starts at 50 with a height of 364 - 50 - 6 = 308.
  const auto layColumn = [&](QWidget* top, QLabel* label, QWidget* field, QListWidget* list, int columnWidth) {
    const int inner = std::max(0, columnWidth - 2 * kMargin);
    top->setGeometry(0, 0, columnWidth, kTopHeight);
    label->setGeometry(kMargin, 4, inner, 18);
    field->setGeometry(kMargin, 23, inner, 23);
    list->setGeometry(kMargin, kTopHeight, inner, std::max(0, columnHeight - kTopHeight - kMargin));
  };
  layColumn(OleSrcTop, Label1, edtSrc, ctlListSrc, left);
  layColumn(OlePSPTop, Label2, cmbPSPList, ctlListPSP, right);
  imgPreview->setGeometry((middle - 128) / 2, columnHeight - 96, 128, 96);

  // The progress takes what the free-space figures under the device column leave.
  OleInfo->setGeometry(0, 0, 0, kInfoHeight);
  // isHidden and not isVisible: before the window is shown its children count as not visible, and
  // the first LayOut runs in the constructor.
  const int discWidth = OleDiscSize->isHidden() ? 0 : right;
  OleDiscSize->setGeometry(width - discWidth, 0, discWidth, kInfoHeight);
  OleProgress->setGeometry(0, 0, width - discWidth, kInfoHeight);
  const auto layInfo = [&](QWidget* panel, QLabel* label, QProgressBar* bar) {
    const int inner = std::max(0, panel->width() - 2 * kMargin);
    label->setGeometry(kMargin, 4, inner, 18);
    bar->setGeometry(kMargin, kInfoHeight - kBarHeight - 8, inner, kBarHeight);
  };
  layInfo(OleProgress, labProgressInfo, ctlPrgOp);
  layInfo(OleDiscSize, labPSPDrvInfo, ctlPrgSize);
}

void Tfrm19_PSPFileTransBGInfo::resizeEvent(QResizeEvent* event) {
  Tfrm89_SubRoot::resizeEvent(event);
  LayOut();
}

void Tfrm19_PSPFileTransBGInfo::showEvent(QShowEvent* event) {
  Tfrm89_SubRoot::showEvent(event);
  // Comes before the spontaneous check because hideEvent stops the timer for hides from the window
  // system too.
  mountWatch_->start();
  if (event->spontaneous()) return;
  // Set first, since ListClicked reports nothing to the window until then. RefreshDevices comes
  // late because it may open a message, and by then the source list is filled and laid out.
  Shown = true;
  FillSourceSide();
  SetLabelColor(1, LabelColor);
  LayOut();
  RefreshDevices();
  UpdateSelection();
}

void Tfrm19_PSPFileTransBGInfo::FillSourceSide() {
  if (FileList->Count() == 0) {
    std::error_code error;
    if (!Info.FLastSrcPath.empty() && std::filesystem::is_directory(Info.FLastSrcPath, error)) {
      SetSourceFolder(Info.FLastSrcPath);
    }
    return;
  }
  ctlListSrc->clear();
  for (int i = 0; i < FileList->Count(); ++i) {
    const std::string output = FileList->Item(i).ReadText(kDestFileAttribute);
    std::error_code error;
    // Not converted, or stopped or failed: a stopped file leaves nothing under its name.
    if (output.empty() || !std::filesystem::is_regular_file(output, error)) continue;
    // Not SetSourceFolder: that would clear the list, add every video of the folder and save it as
    // the last path.
    ShowSourceFolder(FolderOf(output));
    if (!HasName(ctlListSrc, FileNameOf(output))) AddName(ctlListSrc, FileNameOf(output));
  }
  // This run's videos, offered to be copied: chosen already.
  ctlListSrc->selectAll();
}

void Tfrm19_PSPFileTransBGInfo::ShowSourceFolder(const std::string& folder) {
  sourceFolder_ = folder;
  edtSrc->setText(Display(folder));
  edtSrc->setToolTip(edtSrc->text());  // a long path shows its end; the tip shows all of it
}

void Tfrm19_PSPFileTransBGInfo::SetSourceFolder(const std::string& path) {
  // The folder is kept with a "/" at its end: "/a" becomes "/a/", while an empty path stays empty
  // and does not turn into the root. FetchFromDevice passes sourceFolder_ itself; the new value is
  // built before the member changes.
  ShowSourceFolder(path.empty() || path.back() == '/' ? path : path + "/");
  ctlListSrc->clear();
  for (const std::string& name : ListVideos(sourceFolder_)) AddName(ctlListSrc, name);
  Info.FLastSrcPath = path;
  Info.SaveInfo();
  UpdateSelection();
}

void Tfrm19_PSPFileTransBGInfo::RefreshDevices(bool quiet) {
  // Remembered here so that the timer does not repeat this search for the same drives.
  knownRoots_ = roots_();
  {
    // Clearing and filling the chooser would emit currentIndexChanged and read the device in
    // between; DeviceChanged is called once below instead.
    const QSignalBlocker blocker(cmbPSPList);
    cmbPSPList->clear();
    ctlListPSP->clear();
    TPSPDriverOp driver(roots_);
    if (driver.FindDevices()) {
      for (const std::string& root : driver.Devices)
        cmbPSPList->addItem(Display(root), QByteArray::fromStdString(root));
      cmbPSPList->setCurrentIndex(0);
    }
  }
  if (cmbPSPList->count() == 0 && !quiet) dialogs_.ShowInformation(kNoDeviceMessage);
  DeviceChanged();
  UpdateSelection();
}

void Tfrm19_PSPFileTransBGInfo::DeviceChanged() {
  ctlListPSP->clear();
  // An empty deviceFolder_ is how the transfers tell that no device is there, so it is cleared
  // before the lookup can fail.
  deviceFolder_.clear();
  const std::string root = cmbPSPList->currentData().toByteArray().toStdString();
  if (const auto folder = DeviceVideoFolder(root)) {
    deviceFolder_ = *folder;
    for (const std::string& name : ListVideos(deviceFolder_)) {
      AddName(ctlListPSP, name, ReadVideoTitle(JoinPath(deviceFolder_, name)).value_or(""));
    }
  }
  ShowFreeSpace();
}

void Tfrm19_PSPFileTransBGInfo::ShowFreeSpace() {
  if (Shown) labPSPDrvInfo->clear();
  const std::string root = cmbPSPList->currentData().toByteArray().toStdString();
  const auto space = DriveSpace(root);
  if (!space) return;
  labPSPDrvInfo->setToolTip(cmbPSPList->currentText());
  ctlPrgSize->setValue(space->UsedPercent);
  labPSPDrvInfo->setText(QString("Free : %1 M").arg(space->FreeBytes / (1024 * 1024)));
}

void Tfrm19_PSPFileTransBGInfo::UpdateSelection() {
  DeviceFound = cmbPSPList->count() > 0;
  DeviceSelection = Names(ctlListPSP, true);
  SourceSelection = Names(ctlListSrc, true);
  // Nothing goes to a stick that is not there.
  CanCopyTo = !SourceSelection.empty() && DeviceFound;
  // No test for a device is needed: DeviceChanged empties this list when the chosen drive has no
  // video folder.
  CanCopyFrom = !DeviceSelection.empty();
}

void Tfrm19_PSPFileTransBGInfo::ListClicked() {
  UpdateSelection();
  if (Shown && SelectionChanged) SelectionChanged();
}

std::vector<std::string> Tfrm19_PSPFileTransBGInfo::SourceNames() const { return Names(ctlListSrc, false); }
std::vector<std::string> Tfrm19_PSPFileTransBGInfo::DeviceNames() const { return Names(ctlListPSP, false); }

void Tfrm19_PSPFileTransBGInfo::SetLabelColor(int tag, const QColor& color) {
  // The search goes through all levels of children. A label without the property reads as 0, so
  // tag 0 would also match imgPreview.
  for (QLabel* label : findChildren<QLabel*>()) {
    if (label->property("tag").toInt() != tag) continue;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
  }
}

void Tfrm19_PSPFileTransBGInfo::SetProgressText(const std::string& text) {
  labProgressInfo->setText(Display(text));
  ctlPrgOp->setValue(0);
}

void Tfrm19_PSPFileTransBGInfo::ShowProgress(int percent) {
  ctlPrgOp->setValue(percent);
  // Lets the window repaint and take clicks in the middle of a copy; this is how a close request
  // gets through to stop the transfer.
  QCoreApplication::processEvents();
}

void Tfrm19_PSPFileTransBGInfo::BeginTransfer() {
  busy_ = true;
  stopRequested_ = false;
  // Another choice would change deviceFolder_ under the running transfer.
  cmbPSPList->setEnabled(false);
  // After busy_ is set, so that the window finds the widget busy and disables its buttons.
  if (Shown && SelectionChanged) SelectionChanged();
}

void Tfrm19_PSPFileTransBGInfo::EndTransfer(const char* notDone, const std::vector<TransferFailure>& failures) {
  busy_ = false;
  cmbPSPList->setEnabled(true);
  // Kept before the reset, for the test below: a run stopped by the user ends without a message.
  const bool stopped = stopRequested_;
  stopRequested_ = false;
  if (!stopped) {
    std::string message = kFinishedMessage;
    if (!failures.empty()) {
      message += std::string("\n\n") + notDone + ":";
      for (const TransferFailure& failure : failures) message += "\n" + failure.name + ": " + failure.reason;
    }
    dialogs_.ShowInformation(message);
  }
  ListClicked();
  // Last, as the window may close itself in answer.
  if (TransferEnded) TransferEnded();
}

TransferHooks Tfrm19_PSPFileTransBGInfo::Hooks(const std::string& label,
                                               std::function<void(const std::string&, const std::string&)> done) {
  TransferHooks hooks;
  // label is captured by copy, because FetchFromDevice keeps the hooks longer than the temporary
  // string it passes in.
  hooks.started = [this, label](const std::string& name) { SetProgressText(label + name); };
  hooks.progress = [this](int percent) { ShowProgress(percent); };
  hooks.done = std::move(done);
  // Read through this at each call, so a stop asked for in the middle of a copy is seen before the
  // next video.
  hooks.stopRequested = [this] { return stopRequested_; };
  return hooks;
}

void Tfrm19_PSPFileTransBGInfo::CopyToDevice() { SendToDevice(false); }
void Tfrm19_PSPFileTransBGInfo::MoveToDevice() { SendToDevice(true); }
void Tfrm19_PSPFileTransBGInfo::CopyFromDevice() { FetchFromDevice(false); }
void Tfrm19_PSPFileTransBGInfo::MoveFromDevice() { FetchFromDevice(true); }

void Tfrm19_PSPFileTransBGInfo::SendToDevice(bool move) {
  SourceSelection = Names(ctlListSrc, true);
  if (SourceSelection.empty() || busy_) return;
  if (deviceFolder_.empty()) {
    dialogs_.ShowInformation(kNoDeviceMessage);
    return;
  }
  // A move needs the full space too, since each source is deleted only after its copy is complete.
  // Leaving here, before BeginTransfer, needs no EndTransfer.
  if (const std::string missing = MissingSpaceText(sourceFolder_, SourceSelection, deviceFolder_); !missing.empty()) {
    dialogs_.ShowInformation(missing);
    return;
  }
  BeginTransfer();
  // The lists change as files go: every change rebuilds the selections.
  const std::vector<std::string> selection = SourceSelection;
  // The qualifier is needed: inside the class the plain name means the member function.
  const auto failures = vela::SendToDevice(
      sourceFolder_, selection, deviceFolder_, move,
      Hooks(move ? "Move To PSP :" : "Copy To PSP :", [this, move](const std::string& name, const std::string&) {
        ++transferred_;
        if (move) RemoveName(ctlListSrc, name);
        DeviceChanged();
      }));
  // Needed although the hook does it too: a move whose source could not be deleted leaves a new
  // file on the device without calling done.
  DeviceChanged();
  EndTransfer(move ? "Not moved" : "Not copied", failures);
}

void Tfrm19_PSPFileTransBGInfo::FetchFromDevice(bool move) {
  DeviceSelection = Names(ctlListPSP, true);
  if (DeviceSelection.empty() || busy_ || deviceFolder_.empty()) return;
  if (sourceFolder_.empty()) {
    dialogs_.ShowInformation(kNoFolderMessage);
    return;
  }
  BeginTransfer();
  const std::vector<std::string> selection = DeviceSelection;
  TransferHooks hooks = Hooks("Copy From PSP :", [this, move](const std::string& name, const std::string& destination) {
    ++transferred_;
    // The local name can differ from the device name, so the source list gets the name taken from
    // destination and the device list loses the one in name.
    if (!HasName(ctlListSrc, FileNameOf(destination))) AddName(ctlListSrc, FileNameOf(destination));
    if (move) RemoveName(ctlListPSP, name);
  });
  // A video comes back under the title the list shows, not its device number.
  hooks.localName = [this](const std::string& name) {
    // A title "Trip 1/2" becomes "Trip 1_2" and gets the device name's extension in lower case; an
    // empty result makes the transfer fall back to the device name.
    const std::string title = FileNameOfTitle(ReadVideoTitle(JoinPath(deviceFolder_, name)).value_or(""));
    return title.empty() ? std::string() : title + LowerAscii(ExtensionOf(name));
  };
  const auto failures = vela::FetchFromDevice(deviceFolder_, selection, sourceFolder_, move, hooks);
  // Listed again from disk, which also picks up a copy whose source could not be deleted.
  SetSourceFolder(sourceFolder_);
  if (move) DeviceChanged();
  EndTransfer(move ? "Not moved" : "Not copied", failures);
}

void Tfrm19_PSPFileTransBGInfo::RemoveFromDevice() {
  DeviceSelection = Names(ctlListPSP, true);
  if (DeviceSelection.empty() || busy_ || deviceFolder_.empty()) return;
  const std::size_t count = DeviceSelection.size();
  const std::string what = count == 1 ? "1 video" : std::to_string(count) + " videos";
  if (!dialogs_.AskYesNo("Delete " + what + " and the thumbnails that go with them from the PSP?")) return;
  BeginTransfer();
  const std::vector<std::string> selection = DeviceSelection;
  const auto failures = vela::RemoveFromDevice(
      deviceFolder_, selection,
      Hooks("", [this](const std::string& name, const std::string&) { RemoveName(ctlListPSP, name); }));
  // A removal calls no progress hook, so the bar is filled by hand and painted before the message
  // opens.
  ctlPrgOp->setValue(100);
  QCoreApplication::processEvents();
  DeviceChanged();
  EndTransfer("Not removed", failures);
}

}  // namespace vela
