/*
 * Runs the transfer window around its content widget: skin button names become calls on content_,
 * and the state of content_ decides which buttons are enabled. A transfer runs inside the button's
 * click handler while events are still processed, so clicks and closing first check whether
 * content_ is busy. Closing during a transfer is put off: closeEvent notes the wish in
 * closeWhenIdle_ and asks content_ to stop, and the TransferEnded callback then closes the window.
 * Closed ends the event loop in ShowModal.
 */
#include "device/widgets/psp_trans_bg.h"

#include <QGuiApplication>

#include <QCloseEvent>
#include <QEventLoop>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "core/file_utils.h"
#include "core/user_dialogs.h"
#include "device/widgets/psp_trans_info.h"

namespace vela {

Tfrm19_PSPFileTransBG::Tfrm19_PSPFileTransBG(const std::string& appPath, TCustomGlassPackage& skin,
                                             UserDialogs& dialogs, DriveRootsSource roots, QWidget* parent)
    : Tfrm89_TransBg(parent), dialogs_(dialogs) {
  LoadSkin(*skin.FormByName(kTransferFormName));
  content_ = new Tfrm19_PSPFileTransBGInfo(this, appPath, dialogs, std::move(roots));
  AttachContent(content_);
  content_->Background = this;
  content_->ApplySkin(&SkinForm());
  content_->SelectionChanged = [this] { UpdateButtons(); };
  // The zero timer puts the close off until control is back in an event loop, so the window does
  // not go away while the transfer's own call is still returning through content_.
  content_->TransferEnded = [this] {
    // A close asked for during the transfer happens now that it is over.
    if (closeWhenIdle_) QTimer::singleShot(0, this, [this] { close(); });
  };
}

Tfrm19_PSPFileTransBG::~Tfrm19_PSPFileTransBG() = default;

void Tfrm19_PSPFileTransBG::SetFileList(TFileList* list) { content_->SetFileList(list); }

void Tfrm19_PSPFileTransBG::UpdateButtons() {
  const bool idle = !content_->Busy();
  SetButton("BtnCopyToPSP", true, idle && content_->CanCopyTo, 0, false);
  SetButton("BtnMoveToPSP", true, idle && content_->CanCopyTo, 0, false);
  SetButton("BtnCopyFromPSP", true, idle && content_->CanCopyFrom, 0, false);
  SetButton("BtnMoveFromPSP", true, idle && content_->CanCopyFrom, 0, false);
  SetButton("BtnRemoveFromPSP", true, idle && content_->CanCopyFrom, 0, false);
  // Choosing another folder or device mid-transfer would pull the ground from under it.
  for (const char* name : {"BtnOpenFolder", "BtnFreshPSP"}) SetButton(name, true, idle, ButtonState(name), false);
  RepaintLayered();
}

void Tfrm19_PSPFileTransBG::RepaintLayered() {
  UpdateDecorativeButtons();
  Tfrm89_TransBg::RepaintLayered();
}

void Tfrm19_PSPFileTransBG::ButtonClicked(const std::string& name) {
  Tfrm89_TransBg::ButtonClicked(name);
  // A click can arrive while a copy lets events run, and a second transfer must not start inside
  // the first.
  if (content_->Busy()) return;
  if (EqualsIgnoringCase(name, "BtnOpenFolder")) {
    if (const auto folder = dialogs_.ChooseFolder(kChooseFolderTitle)) content_->SetSourceFolder(*folder);
    UpdateButtons();
  } else if (EqualsIgnoringCase(name, "BtnFreshPSP")) {
    content_->RefreshDevices();
    UpdateButtons();
  } else if (EqualsIgnoringCase(name, "BtnCopyToPSP")) {
    content_->CopyToDevice();
  } else if (EqualsIgnoringCase(name, "BtnMoveToPSP")) {
    content_->MoveToDevice();
  } else if (EqualsIgnoringCase(name, "BtnCopyFromPSP")) {
    content_->CopyFromDevice();
  } else if (EqualsIgnoringCase(name, "BtnMoveFromPSP")) {
    content_->MoveFromDevice();
  } else if (EqualsIgnoringCase(name, "BtnRemoveFromPSP")) {
    content_->RemoveFromDevice();
  }
}

void Tfrm19_PSPFileTransBG::PlaceInitially() {
  // For a free area of 1920 by 1040 at the origin and a window of 700 by 500 this gives (959, 519)
  // - (349, 249) = (610, 270).
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void Tfrm19_PSPFileTransBG::showEvent(QShowEvent* event) {
  Tfrm89_TransBg::showEvent(event);
  if (event->spontaneous()) return;
  // Told apart from the main window in the task bar and the window list.
  setWindowTitle(QString::fromUtf8(kTransferWindowTitle) + " - " + QGuiApplication::applicationDisplayName());
  UpdateButtons();
}

void Tfrm19_PSPFileTransBG::closeEvent(QCloseEvent* event) {
  if (content_->Busy()) {
    // Closing now would pull the window from under the running copy: when the user agrees, it
    // stops after the file in hand and the window closes then.
    event->ignore();
    // A repeated close asks nothing more. The copy runs further down this same call stack, so it
    // waits while the question is open.
    if (closeWhenIdle_ || !dialogs_.AskYesNo(kCloseDuringCopyQuestion)) return;
    closeWhenIdle_ = true;
    content_->RequestStop();
    return;
  }
  Tfrm89_TransBg::closeEvent(event);
  if (event->isAccepted()) emit Closed();
}

int Tfrm19_PSPFileTransBG::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  connect(this, &Tfrm19_PSPFileTransBG::Closed, &loop, &QEventLoop::quit);
  show();
  // If the window was closed again during show(), Closed has already come and quit() had no loop
  // to end; exec() would then never return.
  if (isVisible()) loop.exec();
  return content_->Transferred();
}

}  // namespace vela
