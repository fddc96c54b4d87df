#pragma once
// The skinned top-level window: a frameless translucent window whose every frame is composed
// from the skin form's background image and button images, with a content window on top.

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QString>
#include <QWidget>

#include "skin/glass_form.h"
#include "skin/widgets/button_table.h"
#include "skin/widgets/region_action.h"

namespace vela {

class Tfrm89_SubRoot;

class Tfrm89_TransBg : public QWidget {
  Q_OBJECT

 public:
  explicit Tfrm89_TransBg(QWidget* parent = nullptr);
  ~Tfrm89_TransBg() override;

  // Creation protocol of a window: LoadSkin(FormByName(...)), create the content window with
  // this window as parent, AttachContent, set its Background, call its ApplySkin(&SkinForm()).
  void AttachContent(Tfrm89_SubRoot* content);
  // Takes a deep copy of `form`, sizes the window and loads the buttons.
  virtual void LoadSkin(const TCustomGlassForm& form);
  // Composes a new frame from the background, the buttons and the overlay.
  virtual void RepaintLayered();

  // For every button named `name` (letter case ignored).
  void SetButton(const std::string& name, bool visible, bool enabled, int state, bool repaintNow);
  // State of the first button named `name`; 0 when there is none.
  int ButtonState(const std::string& name) const;
  // Presses the button at (x, y), if any; `fire` dispatches a click on it. True when a button
  // took the press.
  bool PressAt(int x, int y, bool fire);

  // Pointer input in client coordinates. The window's own mouse events come here, and so do
  // those that fall on the see-through parts of the content window. A press outside every
  // button drags the window once the pointer moves with the button held; a press and release
  // in place (as automation and remote desktops send) leaves the window where it is.
  void PointerMove(QPoint position, bool leftDown);
  void PointerPress(QPoint position);
  void PointerClick();
  void PointerLeft();

  TCustomGlassForm& SkinForm() { return *skinForm_; }
  // A nine-part form ("BGType" not 0) makes a window the user may resize, down to the form's
  // minimum size; its buttons and content follow (see grown_layout.h).
  bool Resizable() const;
  // How much larger than the skin's initial size the window is now.
  QSize Growth() const;
  Tfrm89_SubRoot* Content() const { return content_; }
  const QImage& BackgroundImage() const { return backgroundImage_; }
  // The last composed frame, in device pixels.
  const QImage& Frame() const { return frame_; }
  const TButtonTable& Buttons() const { return buttons_; }
  TRegionAction& Regions() { return *ctlRegion_; }
  const std::string& LastButtonName() const { return lastButtonName_; }

  // Keyboard: the skin button with the focus, or -1. Tab and Shift+Tab move it over the buttons
  // that take focus in reading order (the title bar last) and then on into the content window;
  // Enter clicks it (Space is left to the window's own keys).
  int FocusedButton() const { return focusButton_; }
  // Gives the focus to the first button named `name`; false when it takes none.
  bool FocusButton(const std::string& name);

 protected:
  virtual void Activated() {}
  virtual void Deactivated() {}
  virtual void AppActivationChanged(bool /*active*/) {}
  virtual void ApplyInitialSize();
  virtual void AfterShow() {}
  virtual void PlaceContent();
  virtual void LoadBackground();
  virtual void PaintBackground(QPainter& painter);
  virtual void PaintOverlay(QPainter& /*painter*/) {}
  virtual void LoadButtons();
  virtual void ResetButtons();
  // Handles "SysFormClose", "SysFormMin" and "SysFormHelp"; windows call it first, then look
  // at their own names.
  virtual void ButtonClicked(const std::string& name);
  virtual void Moved() {}
  virtual void ShowHelp() {}
  virtual void FunctionKey2() {}
  // Lets the desktop drag the window; false when the platform cannot.
  virtual bool BeginWindowDrag();
  // Lets the desktop resize the window from `edges`; false when the platform cannot.
  virtual bool BeginWindowResize(Qt::Edges edges);
  // Whether a pointer click at (x, y) may press the button there; windows refuse clicks that
  // were not meant for it.
  virtual bool AcceptsClickAt(int /*x*/, int /*y*/) { return true; }
  // Where the window first appears unless it was placed before showing: centred over the
  // active window, or on the screen.
  virtual void PlaceInitially();
  // A frame could not be composed; the window keeps its previous frame.
  virtual void ReportRepaintFailure(const QString& message);

  // Buttons with a hint are commands: they take the keyboard focus while visible and enabled.
  virtual bool TakesKeyboardFocus(const TCustomGlassButton& button) const;
  // The tool tip shown over a button: its hint.
  virtual std::string ButtonToolTip(const TCustomGlassButton& button) const { return button.Hint; }

  // Windows with the decorative frame buttons call this before the base RepaintLayered:
  // highlights over minimize and close while hovered, and an always disabled maximize.
  void UpdateDecorativeButtons();

  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  int LastX = 0;
  int LastY = 0;

 private:
  TCustomGlassButton* ButtonOf(int id);
  // Indices of the buttons that take focus, in reading order.
  std::vector<int> FocusOrder() const;
  void SetFocusButton(int index);
  bool FocusedButtonTakesKeys() const;
  void PaintFocus(QPainter& painter) const;
  // Without a compositing window manager the see-through parts of a frame would show black: the
  // window takes the shape of the frame's opaque part (pixels at least half opaque).
  void UpdateShape();
  // Places every button for the window's size.
  void LayOutButtons();
  // The window edges near `position` where a press resizes it; none when it cannot resize.
  Qt::Edges ResizeEdgesAt(QPoint position) const;

  std::unique_ptr<TCustomGlassForm> skinForm_;
  Tfrm89_SubRoot* content_ = nullptr;
  QImage backgroundImage_;
  QString backgroundSource_;  // file and time stamp the decoded image came from
  QImage frame_;
  QSize frameSize_;
  QString shapeSource_;  // what the window's shape was made from
  TButtonTable buttons_;
  TRegionAction* ctlRegion_;
  std::string lastButtonName_;
  bool clickTaken_ = false;
  bool dragPending_ = false;  // pressed outside every button, not moved yet
  QPoint pressedAt_;
  bool placed_ = false;
  int focusButton_ = -1;
};

}  // namespace vela
