/*
 * Runs a frameless window whose look comes from a skin form. A button's index in the table is also
 * its region id, so painting, hit testing and keyboard focus all refer to the same slot. Pointer,
 * key and size events change button fields, then RepaintLayered composes a complete frame off
 * screen and cuts the window's shape from it; paintEvent merely copies that frame. The ordinary
 * controls live in a separate content window, which is placed again when this window moves or
 * resizes.
 */
#include "skin/widgets/trans_bg.h"

#include "skin/widgets/grown_layout.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

#include <QBitmap>
#include <QRegion>

#include <algorithm>
#include <tuple>

#include "core/file_utils.h"
#include "skin/widgets/nine_part.h"
#include "skin/widgets/sub_root.h"

namespace vela {

namespace {

// How near an edge of a resizable window a press resizes it.
constexpr int kResizeGrip = 14;

}  // namespace

// Starts with an empty form, so the methods that read skinForm_ work before LoadSkin. That form
// has BGType 0 and counts as fixed in size.
Tfrm89_TransBg::Tfrm89_TransBg(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      skinForm_(std::make_unique<TCustomGlassForm>()),
      ctlRegion_(new TRegionAction(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  // Without tracking, moves arrive only while a mouse button is held, and nothing would light up
  // on hover.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setFont(QFont("Tahoma", 8));
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { AppActivationChanged(state == Qt::ApplicationActive); });
}

Tfrm89_TransBg::~Tfrm89_TransBg() = default;

void Tfrm89_TransBg::AttachContent(Tfrm89_SubRoot* content) {
  content_ = content;
  PlaceContent();
}

// The order matters: the size comes from the fields just read, the buttons need the unpack folder,
// and the layout needs the buttons' Design rectangles. The last step moves fresh buttons when the
// window is already larger than its initial size, for example because its minimum is larger.
void Tfrm89_TransBg::LoadSkin(const TCustomGlassForm& form) {
  // A deep copy, because LoadButtons and ResetButtons write fields back into the elements and must
  // not alter the caller's form.
  skinForm_->BindNode(CopyElement(form.Node()));
  skinForm_->LoadFields();
  skinForm_->UnpackFolder = form.UnpackFolder;
  ApplyInitialSize();
  LoadButtons();
  ResetButtons();
  if (Resizable()) LayOutButtons();
}

void Tfrm89_TransBg::ApplyInitialSize() {
  // A fixed window has no size of its own here; RepaintLayered gives it the size of the background
  // image.
  if (skinForm_->BGType == 0) return;
  setMinimumSize(std::max(skinForm_->FMinWidth, 1), std::max(skinForm_->FMinHeight, 1));
  resize(skinForm_->FIniWidth, skinForm_->FIniHeight);
}

bool Tfrm89_TransBg::Resizable() const { return skinForm_->BGType != 0; }

QSize Tfrm89_TransBg::Growth() const {
  if (!Resizable()) return QSize(0, 0);
  // Growth is measured from the skin's initial size and stops at zero: with 800x600 as the initial
  // size, a 1000x580 window gives 200x0. A window smaller than that keeps its parts at the skin's
  // places.
  return QSize(std::max(width() - skinForm_->FIniWidth, 0), std::max(height() - skinForm_->FIniHeight, 0));
}

void Tfrm89_TransBg::PlaceContent() {
  if (!content_) return;
  const TCustomGlassForm& form = *skinForm_;
  // The content spans the stretching centre of the window, and grows with it.
  const QSize growth = Growth();
  content_->setGeometry(form.FSubFormLeft, form.FSubFormTop, form.FSubFormWidth + growth.width(),
                        form.FSubFormHeight + growth.height());
}

// Works in two passes. The first places each button on its own; the second corrects those that lie
// inside a group, which may come later in the table, so all places must be known by then. Both
// start from Design, so the result depends on the current size alone and not on earlier layouts.
void Tfrm89_TransBg::LayOutButtons() {
  const TCustomGlassForm& form = *skinForm_;
  const NinePartLines lines{form.FX1, form.FX2, form.FY1, form.FY2};
  const QRect content(form.FSubFormLeft, form.FSubFormTop, form.FSubFormWidth, form.FSubFormHeight);
  const QSize growth = Growth();
  std::vector<QRect> places;
  for (const TButtonSlot& slot : buttons_) places.push_back(PlaceOnGrownWindow(slot.Design, content, lines, growth));
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    TButtonSlot& slot = buttons_[i];
    QRect place = places[i];
    // A part inside a group (Play inside the frame of the preview commands) moves with the
    // smallest group around it that keeps its size.
    const QRect* group = nullptr;
    for (std::size_t j = 0; j < buttons_.size(); ++j) {
      const QRect& other = buttons_[j].Design;
      // Buttons with the same rectangle, such as two that take turns in one place, are not groups
      // of each other. A surrounding part that changed its size is no group either, as its shift
      // would say nothing about the parts inside.
      if (j == i || other == slot.Design || !other.contains(slot.Design) || places[j].size() != other.size()) continue;
      if (!group || other.width() * other.height() < group->width() * group->height()) {
        group = &other;
        // The part takes over the group's shift: if the group goes from 300 to 350, a part drawn
        // at 310 lands at 360, even when its own centre lies before the slice line.
        place = slot.Design.translated(places[j].topLeft() - other.topLeft());
      }
    }
    TCustomGlassButton& button = *slot.Button;
    button.Left = place.left();
    button.Top = place.top();
    button.Width = place.width();
    button.Height = place.height();
    ctlRegion_->MoveRegions(static_cast<int>(i), place.topLeft() - slot.Design.topLeft());
  }
}

// In a window 400 wide, x from 0 to 13 is the left edge and from 386 to 399 the right one. Near a
// corner two edges are returned together. A fixed or maximized window has none.
Qt::Edges Tfrm89_TransBg::ResizeEdgesAt(QPoint position) const {
  Qt::Edges edges;
  if (!Resizable() || isMaximized()) return edges;
  if (position.x() < kResizeGrip) edges |= Qt::LeftEdge;
  if (position.x() >= width() - kResizeGrip) edges |= Qt::RightEdge;
  if (position.y() < kResizeGrip) edges |= Qt::TopEdge;
  if (position.y() >= height() - kResizeGrip) edges |= Qt::BottomEdge;
  return edges;
}

void Tfrm89_TransBg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A fixed window is resized from within RepaintLayered, so repainting here would enter it a
  // second time.
  if (!Resizable()) return;
  LayOutButtons();
  PlaceContent();
  RepaintLayered();
}

void Tfrm89_TransBg::LoadBackground() {
  const TCustomGlassForm& form = *skinForm_;
  const QString path = QString::fromStdString(form.UnpackFolder + form.FFormName + kPicMainBg);
  // Decoded again only when the unpacked file changed since the last frame.
  const QFileInfo file(path);
  const QString source = file.exists() ? path + '|' + QString::number(file.size()) + '|' +
                                             QString::number(file.lastModified().toMSecsSinceEpoch())
                                       : QString();
  if (source.isEmpty() || source != backgroundSource_) backgroundImage_ = QImage(path);
  // An image that could not be decoded leaves the key empty, so the next frame tries the file
  // again.
  backgroundSource_ = backgroundImage_.isNull() ? QString() : source;
}

void Tfrm89_TransBg::PaintBackground(QPainter& painter) {
  const TCustomGlassForm& form = *skinForm_;
  if (form.BGType == 0) {
    PaintWhole(painter, backgroundImage_, frameSize_);
  } else {
    PaintNinePart(painter, backgroundImage_, frameSize_, {form.FX1, form.FX2, form.FY1, form.FY2});
  }
}

// Builds the frame anew from the current button fields. Code that changes a field must end up here
// for the change to show.
void Tfrm89_TransBg::RepaintLayered() {
  LoadBackground();
  if (skinForm_->BGType == 0) {
    frameSize_ = backgroundImage_.size();
    if (frameSize_ != size()) resize(frameSize_);
  } else {
    frameSize_ = size();
  }
  const qreal ratio = devicePixelRatioF();
  // The frame is allocated in device pixels but painted in window coordinates: 400x300 at a ratio
  // of 1.5 gives 600x450 pixels, and setDevicePixelRatio lets the painter scale.
  const QSize pixels = frameSize_ * ratio;
  // A fixed window without a usable background image ends here. Clearing the shape key makes the
  // next real frame set its mask again.
  if (pixels.isEmpty()) {
    frame_ = QImage();
    shapeSource_.clear();
    clearMask();
    update();
    return;
  }
  QImage frame(pixels, QImage::Format_ARGB32_Premultiplied);
  // On failure the previous frame stays in frame_ and goes on being shown.
  if (frame.isNull()) {
    ReportRepaintFailure("Can't allocate the DIB handle");
    return;
  }
  frame.setDevicePixelRatio(ratio);
  // A new QImage holds undefined pixels, and whatever the skin leaves unpainted has to be
  // transparent.
  frame.fill(Qt::transparent);
  {
    QPainter painter;
    if (!painter.begin(&frame)) {
      ReportRepaintFailure("Can't create compatible DC");
      return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PaintBackground(painter);
    // The order is the stacking: buttons over the background, the focus ring over the buttons, the
    // overlay on top. The inner block ends the painter before the frame is moved away.
    PaintButtons(painter, buttons_);
    PaintFocus(painter);
    PaintOverlay(painter);
  }
  frame_ = std::move(frame);
  UpdateShape();
  update();
}

void Tfrm89_TransBg::UpdateShape() {
  // Made again only when the background, the size or the shown buttons changed.
  QString source =
      backgroundSource_ + '|' + QString::number(frameSize_.width()) + 'x' + QString::number(frameSize_.height()) + '|';
  // Visibility goes into the key as one digit per button, so hiding the second of three shown
  // buttons turns 111 into 101. Hover and press are left out, as they do not make a new mask.
  for (const TButtonSlot& slot : buttons_) source += slot.Button->FBtnVisible ? '1' : '0';
  if (source == shapeSource_) return;
  shapeSource_ = source;
  // The mask is in window coordinates, so a frame with more device pixels is scaled down first.
  const QImage pixels = frame_.size() == frameSize_ ? frame_ : frame_.scaled(frameSize_);
  const QBitmap opaque = QBitmap::fromImage(pixels.createAlphaMask(Qt::ThresholdAlphaDither));
  // Pixels outside the mask are neither shown nor given the pointer, so clicks there reach
  // whatever lies behind.
  setMask(QRegion(opaque));
}

void Tfrm89_TransBg::ReportRepaintFailure(const QString& message) {
  // Shown once the current event is handled, so a repaint never waits on a dialog.
  QMetaObject::invokeMethod(
      this, [this, message] { QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), message); },
      Qt::QueuedConnection);
}

void Tfrm89_TransBg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Source mode replaces the pixels together with their alpha. Blending would leave the old
  // picture visible under translucent parts.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (frame_.isNull()) {
    painter.fillRect(rect(), Qt::transparent);
  } else {
    painter.drawImage(QPoint(0, 0), frame_);
  }
}

// Rebuilds the table and the regions together, keeping slot i and region id i in step. The regions
// start enabled and visible, which matches the flags that ResetButtons sets next in LoadSkin.
void Tfrm89_TransBg::LoadButtons() {
  auto list = skinForm_->ButtonList();
  const int count = list->Count();
  buttons_.clear();
  buttons_.resize(static_cast<std::size_t>(count));
  ctlRegion_->ClearRegions();
  for (int i = 0; i < count; ++i) {
    TButtonSlot& slot = buttons_[static_cast<std::size_t>(i)];
    slot.Button = list->ButtonAt(i);
    TCustomGlassButton& button = *slot.Button;
    LoadButtonImages(slot, skinForm_->UnpackFolder, skinForm_->FFormName);
    // The size is that of the normal image, whatever the skin stored, and 0 when that image is
    // missing. It must be set before Design is taken, since the layout works from Design.
    button.Width = slot.ImageNormal.width();
    button.Height = slot.ImageNormal.height();
    button.StoreFields();
    slot.Design = QRect(button.Left, button.Top, button.Width, button.Height);
    TRegionsItem& regions = button.Regions();
    // The group's id becomes the region name, so it has to exist before the element is written out
    // as text.
    if (regions.GetNodeGuid().empty()) regions.SetNodeGuid(TNodeObj::NewGuid());
    ctlRegion_->AddRegions(regions.Node().OuterXml(), i, true, true);
  }
}

void Tfrm89_TransBg::ResetButtons() {
  for (TButtonSlot& slot : buttons_) {
    slot.Button->FBtnEnable = true;
    slot.Button->FBtnVisible = true;
    slot.Button->FButtonState = 0;
    slot.Button->StoreFields();
  }
}

TCustomGlassButton* Tfrm89_TransBg::ButtonOf(int id) {
  if (id < 0 || buttons_.empty() || id >= static_cast<int>(buttons_.size())) return nullptr;
  TCustomGlassButton* button = buttons_[static_cast<std::size_t>(id)].Button.get();
  // Gives null for a button that is hidden or disabled as well as for id -1, so pointer code
  // cannot change the state of such a button.
  return button->FBtnEnable && button->FBtnVisible ? button : nullptr;
}

// Changes each button of that name, not just the first, and keeps its regions in step, because hit
// testing reads the region flags and not the button's. Pass false for `repaintNow` to collect
// several changes and repaint once afterwards.
void Tfrm89_TransBg::SetButton(const std::string& name, bool visible, bool enabled, int state, bool repaintNow) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    TCustomGlassButton& button = *buttons_[i].Button;
    if (!EqualsIgnoringCase(button.FButtonName, name)) continue;
    button.FBtnEnable = enabled;
    button.FBtnVisible = visible;
    button.FButtonState = static_cast<std::uint8_t>(state);
    ctlRegion_->SetRegionVisible(static_cast<int>(i), visible);
    ctlRegion_->SetRegionEnabled(static_cast<int>(i), enabled);
  }
  if (repaintNow) RepaintLayered();
}

int Tfrm89_TransBg::ButtonState(const std::string& name) const {
  const int index = FindButton(buttons_, name);
  // An unknown name reads as 0, the same as a button in its normal state.
  return index < 0 ? 0 : buttons_[static_cast<std::size_t>(index)].Button->FButtonState;
}

void Tfrm89_TransBg::UpdateDecorativeButtons() {
  // Shown only while the other button is hovered: state 2, pressed, hides it too. None of the
  // changes here repaints, so the caller has to.
  SetButton("FocMin", ButtonState("SysFormMin") == 1, true, 0, false);
  SetButton("FocClose", ButtonState("SysFormClose") == 1, true, 0, false);
  // Maximize works for a window that can change its size.
  const int max = FindButton(buttons_, "BtnFormMax");
  const int state = max < 0 ? 0 : buttons_[static_cast<std::size_t>(max)].Button->FButtonState;
  SetButton("BtnFormMax", true, Resizable(), Resizable() ? state : 0, false);
}

void Tfrm89_TransBg::PointerMove(QPoint position, bool leftDown) {
  if (!leftDown) {
    const Qt::Edges edges = ResizeEdgesAt(position);
    if ((edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge))) {
      // Top left and bottom right share the falling diagonal; the other two corners use the rising
      // one.
      const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
      setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
      setCursor(Qt::SizeHorCursor);
    } else if (edges) {
      setCursor(Qt::SizeVerCursor);
    } else {
      unsetCursor();
    }
  }
  // The release may never have reached this window, so a move without the button held also drops
  // the waiting drag.
  if (dragPending_ && !leftDown) dragPending_ = false;
  // The distance is the sum of both axes: with a start distance of 10, moving 6 across and 4 down
  // begins the drag.
  if (dragPending_ && (position - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
    dragPending_ = false;
    BeginWindowDrag();
    return;
  }
  LastX = position.x();
  LastY = position.y();
  TRegionAction& regions = *ctlRegion_;
  regions.Track(LastX, LastY, leftDown);
  if (!regions.Changed) return;
  // The button that was left is reset before the new one is set. A move that changes nothing has
  // already returned above, which spares a repaint per mouse event.
  if (TCustomGlassButton* previous = ButtonOf(regions.PreviousId)) {
    previous->FButtonState = 0;
    setToolTip(QString());
    QToolTip::hideText();
  }
  if (TCustomGlassButton* current = ButtonOf(regions.CurrentId)) {
    current->FButtonState = leftDown ? 2 : 1;
    clickTaken_ = false;
    lastButtonName_ = current->FButtonName;
    if (const std::string tip = ButtonToolTip(*current); !tip.empty()) setToolTip(QString::fromStdString(tip));
  }
  RepaintLayered();
}

// Serves both halves of a click. The press calls it with `fire` false, which draws the button
// pressed and records its name; the release clears clickTaken_ and calls it with true, and
// ButtonClicked runs if the name still matches. Track is told the button is down both times, so
// the next plain move counts as a change and turns the pressed look into hover.
bool Tfrm89_TransBg::PressAt(int x, int y, bool fire) {
  TRegionAction& regions = *ctlRegion_;
  regions.Track(x, y, true);
  if (TCustomGlassButton* previous = ButtonOf(regions.PreviousId)) previous->FButtonState = 0;
  if (TCustomGlassButton* current = ButtonOf(regions.CurrentId)) {
    current->FButtonState = 2;
    // A copy, as the name is needed after ButtonClicked, whose command may change the buttons.
    const std::string name = current->FButtonName;
    if (!clickTaken_) {
      clickTaken_ = true;
      if (fire && name == lastButtonName_ && AcceptsClickAt(x, y)) ButtonClicked(name);
    }
    lastButtonName_ = name;
  }
  RepaintLayered();
  return regions.CurrentId != -1;
}

void Tfrm89_TransBg::PointerPress(QPoint position) {
  LastX = position.x();
  LastY = position.y();
  const bool onButton = PressAt(LastX, LastY, false);
  pressedAt_ = position;
  dragPending_ = false;
  // A button wins over the resize edge, and the edge over dragging. Dragging is only prepared
  // here; PointerMove starts it once the pointer has gone far enough.
  if (onButton) return;
  if (const Qt::Edges edges = ResizeEdgesAt(position)) {
    BeginWindowResize(edges);
    return;
  }
  dragPending_ = true;
}

void Tfrm89_TransBg::PointerClick() {
  dragPending_ = false;
  clickTaken_ = false;
  PressAt(LastX, LastY, true);
}

void Tfrm89_TransBg::PointerLeft() { PointerMove(QPoint(-1, -1), false); }

void Tfrm89_TransBg::PlaceInitially() {
  QRect area;
  if (QWidget* active = QApplication::activeWindow(); active != nullptr && active != this) {
    area = active->frameGeometry();
  } else if (QScreen* screen = this->screen()) {
    area = screen->availableGeometry();
  }
  // Centres this window on the area: 1920 wide from 0 has its middle at 959, an 800 wide window at
  // 399, so it goes to 560.
  if (area.isValid()) move(area.center() - rect().center());
}

bool Tfrm89_TransBg::BeginWindowDrag() {
  QWindow* handle = windowHandle();
  // False when the window has no native handle yet or the platform cannot move it.
  return handle != nullptr && handle->startSystemMove();
}

bool Tfrm89_TransBg::BeginWindowResize(Qt::Edges edges) {
  QWindow* handle = windowHandle();
  return handle != nullptr && handle->startSystemResize(edges);
}

void Tfrm89_TransBg::ButtonClicked(const std::string& name) {
  if (EqualsIgnoringCase(name, "SysFormClose")) {
    close();
  } else if (EqualsIgnoringCase(name, "BtnFormMax")) {
    if (Resizable()) isMaximized() ? showNormal() : showMaximized();
  } else if (EqualsIgnoringCase(name, "SysFormMin")) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // The type test leaves out popups and tool tips, which are top-level widgets as well.
      const Qt::WindowType type = window->windowType();
      if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog)) window->showMinimized();
    }
  } else if (EqualsIgnoringCase(name, "SysFormHelp")) {
    ShowHelp();
  }
}

void Tfrm89_TransBg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous shows come from the window system, such as a restore after minimizing, and must
  // not place the window again.
  if (event->spontaneous()) return;
  // Comes before the placing, since a fixed window gets its size here and centring depends on it.
  RepaintLayered();
  if (!placed_ && !testAttribute(Qt::WA_Moved)) PlaceInitially();
  placed_ = true;
  if (content_) content_->show();
  AfterShow();
  PlaceContent();
  setWindowTitle(QGuiApplication::applicationDisplayName());
}

void Tfrm89_TransBg::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  PlaceContent();
  Moved();
}

void Tfrm89_TransBg::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    Activated();
  } else {
    Deactivated();
  }
  RepaintLayered();
}

bool Tfrm89_TransBg::TakesKeyboardFocus(const TCustomGlassButton& button) const {
  // The hint doubles as the accessible name, so a button without one, such as mere decoration, is
  // passed over.
  return !button.Hint.empty() && button.FBtnVisible && button.FBtnEnable;
}

std::vector<int> Tfrm89_TransBg::FocusOrder() const {
  std::vector<int> order;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (TakesKeyboardFocus(*buttons_[i].Button)) order.push_back(static_cast<int>(i));
  }
  // Rows from the top, each from the left; the title bar above the content comes last. Buttons
  // whose middles lie within one band of 24 pixels make one row.
  constexpr int kRowBand = 24;
  const int contentTop = skinForm_->FSubFormTop;
  const auto key = [&](int index) {
    const TCustomGlassButton& button = *buttons_[static_cast<std::size_t>(index)].Button;
    // False sorts before true, which puts buttons above the content last. Tops of 500 and 508 with
    // heights 30 and 20 have middles 515 and 518, both in band 21, so their left edges decide.
    return std::tuple(button.Top < contentTop, (button.Top + button.Height / 2) / kRowBand, button.Left);
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
  return order;
}

bool Tfrm89_TransBg::FocusedButtonTakesKeys() const {
  // Checked on each use, because the button may have been hidden or disabled, or the table
  // replaced, since it got the focus.
  return hasFocus() && focusButton_ >= 0 && focusButton_ < static_cast<int>(buttons_.size()) &&
         TakesKeyboardFocus(*buttons_[static_cast<std::size_t>(focusButton_)].Button);
}

// `index` must be a valid slot or negative; a negative one clears the button focus and restores
// the application's name.
void Tfrm89_TransBg::SetFocusButton(int index) {
  focusButton_ = index;
  // Assistive tools read the focused command as the window's name.
  if (index >= 0) {
    const TCustomGlassButton& button = *buttons_[static_cast<std::size_t>(index)].Button;
    setAccessibleName(QString::fromStdString(button.Hint));
    if (hasFocus()) {
      QAccessibleEvent focus(this, QAccessible::Focus);
      QAccessible::updateAccessibility(&focus);
    }
  } else {
    setAccessibleName(QGuiApplication::applicationDisplayName());
  }
  RepaintLayered();
}

bool Tfrm89_TransBg::FocusButton(const std::string& name) {
  const int index = FindButton(buttons_, name);
  if (index < 0 || !TakesKeyboardFocus(*buttons_[static_cast<std::size_t>(index)].Button)) return false;
  // The focus comes first, so that SetFocusButton finds it here and can announce the button. This
  // reason, unlike Tab, does not make focusInEvent choose a button itself.
  setFocus(Qt::OtherFocusReason);
  SetFocusButton(index);
  return true;
}

void Tfrm89_TransBg::PaintFocus(QPainter& painter) const {
  if (!FocusedButtonTakesKeys()) return;
  const TCustomGlassButton& button = *buttons_[static_cast<std::size_t>(focusButton_)].Button;
  // The inset is half the wider pen: a button from 10 to 50 gets a box from 11.5 to 48.5, and the
  // 3 pixel line stays inside it.
  const QRectF box = QRectF(button.Left, button.Top, button.Width, button.Height).adjusted(1.5, 1.5, -1.5, -1.5);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  // Dark and light together, so the ring shows on any button colour.
  painter.setPen(QPen(QColor(255, 255, 255, 230), 3));
  painter.drawRoundedRect(box, 5, 5);
  painter.setPen(QPen(QColor(0x1A, 0x2B, 0x80), 1.5, Qt::DashLine));
  painter.drawRoundedRect(box, 5, 5);
  painter.restore();
}

bool Tfrm89_TransBg::focusNextPrevChild(bool next) {
  // Controls in the content window pass their Tab request up to here; those follow Qt's own order.
  if (!hasFocus()) return QWidget::focusNextPrevChild(next);
  const std::vector<int> order = FocusOrder();
  const auto at = std::find(order.begin(), order.end(), focusButton_);
  // No button has the focus, or the focused one was hidden: Tab begins at the first and Shift+Tab
  // at the last.
  if (at == order.end()) {
    if (!order.empty()) {
      SetFocusButton(next ? order.front() : order.back());
      return true;
    }
  } else if (next ? at + 1 != order.end() : at != order.begin()) {
    SetFocusButton(next ? *(at + 1) : *(at - 1));
    return true;
  }
  // Past the last button: on into the content window's controls.
  focusButton_ = -1;
  RepaintLayered();
  return QWidget::focusNextPrevChild(next);
}

void Tfrm89_TransBg::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  const std::vector<int> order = FocusOrder();
  // Entering with Tab starts at the first button and with Shift+Tab at the last, while a click or
  // an activated window keeps the earlier choice.
  if (event->reason() == Qt::TabFocusReason && !order.empty()) {
    SetFocusButton(order.front());
  } else if (event->reason() == Qt::BacktabFocusReason && !order.empty()) {
    SetFocusButton(order.back());
  } else {
    RepaintLayered();
  }
}

void Tfrm89_TransBg::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // PaintFocus draws nothing without the focus, so this repaint removes the ring.
  RepaintLayered();
}

bool Tfrm89_TransBg::event(QEvent* event) {
  // Space and Enter belong to the focused button, before any shortcut of the window.
  if (event->type() == QEvent::ShortcutOverride && FocusedButtonTakesKeys()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      // Accepting the override makes Qt deliver the key to keyPressEvent instead of running a
      // shortcut bound to it.
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void Tfrm89_TransBg::keyPressEvent(QKeyEvent* event) {
  // Enter only: Space has one meaning, the window's own (the preview's play and pause).
  const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (activates && event->modifiers() == Qt::NoModifier && FocusedButtonTakesKeys()) {
    ButtonClicked(buttons_[static_cast<std::size_t>(focusButton_)].Button->FButtonName);
    // The click may have hidden the button (Play becomes Pause): the focus moves to the one
    // that took its place, or stays where it was.
    if (!FocusedButtonTakesKeys()) {
      const TCustomGlassButton& was = *buttons_[static_cast<std::size_t>(focusButton_)].Button;
      for (const int index : FocusOrder()) {
        const TCustomGlassButton& button = *buttons_[static_cast<std::size_t>(index)].Button;
        if (button.Left == was.Left && button.Top == was.Top) {
          SetFocusButton(index);
          break;
        }
      }
    }
    RepaintLayered();
    return;
  }
  if (event->key() == Qt::Key_F1) {
    ShowHelp();
  } else if (event->key() == Qt::Key_F2) {
    FunctionKey2();
  } else {
    QWidget::keyPressEvent(event);
  }
}

void Tfrm89_TransBg::mousePressEvent(QMouseEvent* event) { PointerPress(event->position().toPoint()); }

void Tfrm89_TransBg::mouseMoveEvent(QMouseEvent* event) {
  PointerMove(event->position().toPoint(), event->buttons() & Qt::LeftButton);
}

void Tfrm89_TransBg::mouseReleaseEvent(QMouseEvent* event) {
  dragPending_ = false;
  // Qt sends the release here even when the pointer has left the window, so letting go outside
  // cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) PointerClick();
}

void Tfrm89_TransBg::leaveEvent(QEvent* event) {
  // The pointer left the window: nothing stays drawn as hovered.
  PointerLeft();
  QWidget::leaveEvent(event);
}

void Tfrm89_TransBg::closeEvent(QCloseEvent* event) {
  if (content_) {
    // Set before close(), so that the content window's close handler already finds it.
    content_->CloseAllowed = true;
    content_->close();
  }
  QWidget::closeEvent(event);
}

}  // namespace vela
