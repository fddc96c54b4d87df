/*
 * Carries the controls over the background window and follows its life. ApplySkin fills the panel,
 * showEvent starts a fade whose timer ticks go through SetOpacity, and closeEvent turns a direct
 * close into a close of the background window. That window sets CloseAllowed before it closes the
 * content, which ends the round trip, and the next show clears the flag again.
 */
#include "skin/widgets/sub_root.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>

#include "skin/skin_color.h"
#include "skin/widgets/trans_bg.h"

namespace vela {

Tfrm89_SubRoot::Tfrm89_SubRoot(Tfrm89_TransBg* owner)
    : QWidget(owner),
      ctlBg(new TSkinPanel(this)),
      AlphaTime(new QTimer(this)),
      opacityEffect_(new QGraphicsOpacityEffect(this)) {
  setMinimumSize(20, 10);
  setFont(QFont("Tahoma", 8));
  AlphaTime->setObjectName("AlphaTime");
  AlphaTime->setInterval(10);
  connect(AlphaTime, &QTimer::timeout, this, [this] { AlphaTimeTick(); });
  opacityEffect_->setEnabled(false);
  setGraphicsEffect(opacityEffect_);
  hide();
}

Tfrm89_SubRoot::~Tfrm89_SubRoot() = default;

void Tfrm89_SubRoot::ApplySkin(TCustomGlassForm* form) {
  SkinForm = form;
  if (!form) return;
  switch (form->FSubFormType) {
    case 0:
      ctlBg->setGeometry(rect());
      ctlBg->SetColor(SkinColor(form->FSubFormBgColor));
      // Drops a picture from an earlier skin, which would otherwise be painted over the colour.
      ctlBg->SetPicture(QImage());
      break;
    case 1: {
      const Bytes& bytes = form->LoadImageStream(form->Node(), kPicSubBg);
      ctlBg->SetPicture(QImage::fromData(bytes.data(), static_cast<int>(bytes.size())));
      // A draw type above 2 has no matching mode, so the panel keeps the one it had.
      if (form->FSubFormBgDrawType <= TSkinPanel::DrawTiled) {
        ctlBg->SetDrawMode(static_cast<TSkinPanel::DrawMode>(form->FSubFormBgDrawType));
      }
      break;
    }
    default:
      break;
  }
}

void Tfrm89_SubRoot::SetOpacity(int value) {
  opacity_ = std::clamp(value, 0, 255);
  opacityEffect_->setOpacity(opacity_ / 255.0);
  // Fully opaque content is drawn directly, without the effect's off-screen pass.
  const bool wasFading = opacityEffect_->isEnabled();
  opacityEffect_->setEnabled(opacity_ < 255);
  // Controls that paint their whole area (list headers and viewports) keep the picture drawn
  // through the effect unless they are drawn again.
  if (wasFading && opacity_ == 255) {
    for (QWidget* child : findChildren<QWidget*>()) child->update();
  }
}

void Tfrm89_SubRoot::AlphaTimeTick() {
  // With a step of 50 and a target of 255 the opacity runs 50, 100, 150, 200, 250, 255, and the
  // seventh tick stops the timer.
  if (opacity_ < FadeTarget) {
    SetOpacity(std::min(opacity_ + FadeStep, FadeTarget));
  } else {
    AlphaTime->stop();
  }
}

void Tfrm89_SubRoot::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shows that come from the window system, such as a restore after minimizing, must not restart
  // the fade.
  if (event->spontaneous()) return;
  CloseAllowed = false;
  if (FadeStep > 0) {
    SetOpacity(0);
    AlphaTime->start();
  }
}

void Tfrm89_SubRoot::closeEvent(QCloseEvent* event) {
  if (CloseAllowed) return QWidget::closeEvent(event);
  // The pair closes together, through the background window.
  event->ignore();
  if (Background) Background->close();
}

void Tfrm89_SubRoot::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    HelpRequested();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Tfrm89_SubRoot::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ctlBg->setGeometry(rect());
}

}  // namespace vela
