/*
 * Paints the panel behind a content window's controls and hands the pointer to the background
 * window where the panel shows nothing. RebuildKeyedPicture derives keyed_ from the picture and
 * the key colour, and both paintEvent and SeeThroughAt read it, so what is drawn and what takes
 * the pointer follow the same pixels. A forwarded press sets forwarding_ until the release, so the
 * gesture ends in the background window even when it crosses opaque pixels.
 */
#include "skin/widgets/skin_panel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "skin/widgets/sub_root.h"
#include "skin/widgets/trans_bg.h"

namespace vela {
namespace {

bool SameRgb(const QColor& a, const QColor& b) { return (a.rgb() & 0xFFFFFF) == (b.rgb() & 0xFFFFFF); }

}  // namespace

TSkinPanel::TSkinPanel(Tfrm89_SubRoot* owner) : QWidget(owner), owner_(owner) {
  setObjectName("ctlBg");
  setMouseTracking(true);
}

void TSkinPanel::SetColor(const QColor& color) {
  color_ = color;
  update();
}

void TSkinPanel::SetPicture(const QImage& picture) {
  // The fixed 32-bit format lets RebuildKeyedPicture read each scan line as an array of QRgb.
  picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  RebuildKeyedPicture();
  update();
}

void TSkinPanel::SetDrawMode(DrawMode mode) {
  mode_ = mode;
  update();
}

void TSkinPanel::SetTransparentColor(std::optional<QColor> key) {
  key_ = key;
  RebuildKeyedPicture();
  update();
}

void TSkinPanel::RebuildKeyedPicture() {
  keyed_ = picture_;
  if (!key_ || keyed_.isNull()) return;
  // Only fully opaque pixels match the key; a half-transparent pixel of the same colour stays
  // painted.
  const QRgb key = key_->rgb() | 0xFF000000;
  for (int y = 0; y < keyed_.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed_.scanLine(y));
    for (int x = 0; x < keyed_.width(); ++x) {
      if (line[x] == key) line[x] = 0;
    }
  }
}

bool TSkinPanel::SeeThroughAt(QPoint position) const {
  // A visible fill covers the whole panel, so the picture's holes do not matter, unless the fill
  // itself is the key colour and goes unpainted.
  if (color_.isValid() && color_.alpha() > 0 && !(key_ && SameRgb(color_, *key_))) return false;
  if (keyed_.isNull() || width() <= 0 || height() <= 0) return true;
  QPoint pixel = position;
  if (mode_ == DrawStretched) {
    // Maps back to the picture: at x 200 on a panel 400 wide, a picture 100 wide is read at 200 *
    // 100 / 400 = 50.
    pixel = QPoint(position.x() * keyed_.width() / width(), position.y() * keyed_.height() / height());
  } else if (mode_ == DrawTiled) {
    pixel = QPoint(position.x() % keyed_.width(), position.y() % keyed_.height());
  }
  // A picture drawn once may be smaller than the panel; points beyond it are not valid pixels and
  // count as see-through.
  return !keyed_.valid(pixel) || qAlpha(keyed_.pixel(pixel)) == 0;
}

void TSkinPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (color_.isValid() && !(key_ && SameRgb(color_, *key_))) painter.fillRect(rect(), color_);
  if (keyed_.isNull()) return;
  switch (mode_) {
    case DrawStretched:
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(rect(), keyed_);
      break;
    case DrawTiled:
      painter.drawTiledPixmap(rect(), QPixmap::fromImage(keyed_));
      break;
    default:
      painter.drawImage(QPoint(0, 0), keyed_);
      break;
  }
}

bool TSkinPanel::ForwardsPointer(QPoint position) const {
  return owner_->Background != nullptr && SeeThroughAt(position);
}

void TSkinPanel::mousePressEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  // An opaque panel keeps the pointer from the window beneath.
  if (!ForwardsPointer(position)) return;
  forwarding_ = true;
  owner_->Background->PointerPress(mapTo(owner_->Background, position));
}

void TSkinPanel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  if (!forwarding_ && !ForwardsPointer(position)) {
    // Over an opaque part the background window must drop its hover, or a button there would stay
    // highlighted under the panel.
    if (owner_->Background) owner_->Background->PointerLeft();
    return;
  }
  owner_->Background->PointerMove(mapTo(owner_->Background, position), event->buttons() & Qt::LeftButton);
}

void TSkinPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (!forwarding_) return;
  forwarding_ = false;
  const QPoint position = mapTo(owner_->Background, event->position().toPoint());
  if (event->button() == Qt::LeftButton && owner_->Background->rect().contains(position)) {
    // PointerClick takes no position: it acts on the last one that PointerPress or PointerMove
    // stored.
    owner_->Background->PointerClick();
  }
}

void TSkinPanel::leaveEvent(QEvent* event) {
  if (owner_->Background) owner_->Background->PointerLeft();
  QWidget::leaveEvent(event);
}

bool TSkinPanel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && owner_->Background) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString hint = owner_->Background->toolTip();
    if (ForwardsPointer(help->pos()) && !hint.isEmpty()) {
      QToolTip::showText(help->globalPos(), hint, this);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QWidget::event(event);
}

}  // namespace vela
