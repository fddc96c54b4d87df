#pragma once
// The content window: a child of its skinned background window that carries the ordinary
// controls on a panel coloured or pictured from the skin form, and fades in when shown.

#include <optional>

#include <QColor>
#include <QTimer>
#include <QWidget>

#include "skin/glass_form.h"
#include "skin/widgets/skin_panel.h"

class QGraphicsOpacityEffect;

namespace vela {

class Tfrm89_TransBg;

class Tfrm89_SubRoot : public QWidget {
  Q_OBJECT

 public:
  // Created hidden, as a child of `owner`; the owner shows and places it.
  explicit Tfrm89_SubRoot(Tfrm89_TransBg* owner);
  ~Tfrm89_SubRoot() override;

  // Colours or pictures the background panel from `form` (the owner's copy, not owned).
  virtual void ApplySkin(TCustomGlassForm* form);

  // Opacity 0 to 255. Content windows start at 0 when shown and fade in to FadeTarget by
  // FadeStep every 10 ms; a FadeStep of 0 shows them at once.
  int Opacity() const { return opacity_; }
  void SetOpacity(int value);

  // Areas painted in this colour show the background window through (and pass it the pointer).
  void SetTransparentColor(std::optional<QColor> key) { ctlBg->SetTransparentColor(key); }

  bool CloseAllowed = false;
  TCustomGlassForm* SkinForm = nullptr;
  Tfrm89_TransBg* Background = nullptr;
  TSkinPanel* ctlBg;
  QTimer* AlphaTime;
  int FadeStep = 50;
  int FadeTarget = 255;

 protected:
  virtual void HelpRequested() {}
  // One step of the fade-in.
  virtual void AlphaTimeTick();

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QGraphicsOpacityEffect* opacityEffect_;
  int opacity_ = 255;
};

}  // namespace vela
