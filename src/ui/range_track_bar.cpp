/*
 * Draws a slider whose bar is a ready-made picture and whose handle jumps to the mouse.
 * RangeBarImage composes the picture, SetBarImage stores it, and paintEvent stretches it to the
 * widget before drawing the handle on top. HandleCentre maps the position to a pixel and ValueAt
 * maps a pixel back, so both must use the same inset and span. The mouse handlers share dragging_,
 * which is set from a left press to its release.
 */
#include "ui/range_track_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace vela {
namespace {

// Also the inset of the handle's travel at both ends, which keeps the whole circle inside the
// widget.
constexpr int kHandleRadius = 7;
const QColor kHandleFill(Qt::white);
const QColor kHandleBorder(0x3B, 0x5B, 0xDB);
const QColor kDisabledBorder(0xCF, 0xD7, 0xE3);

}  // namespace

QImage RangeBarImage(int width, const RangeBarImages& images, std::int64_t start, std::int64_t end,
                     std::int64_t duration) {
  const int height = images.left.height();
  if (width <= 0 || height <= 0) return QImage();
  QImage bar(width, height, QImage::Format_ARGB32_Premultiplied);
  bar.fill(Qt::transparent);
  QPainter painter(&bar);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int trackLeft = images.left.width();
  const int trackRight = width - images.right.width();
  painter.drawImage(QPoint(0, 0), images.left);
  painter.drawImage(QPoint(trackRight, 0), images.right);
  if (trackRight > trackLeft && !images.normal.isNull()) {
    painter.drawImage(QRect(trackLeft, 0, trackRight - trackLeft, height), images.normal);
  }
  if (duration != 0 && !images.used.isNull()) {
    // Scaled over the full width, end images included: width 200, duration 1000 and 250..500 mark
    // pixels 50 to 100. The product is taken in 64 bits because width times a long time can
    // overflow an int.
    const auto from = static_cast<int>(static_cast<std::int64_t>(width) * start / duration);
    const auto to = static_cast<int>(static_cast<std::int64_t>(width) * end / duration);
    if (to > from) painter.drawImage(QRect(from, 0, to - from, height), images.used);
  }
  return bar;
}

TRangeTrackBar::TRangeTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(0, 100);
  setMinimumHeight(2 * kHandleRadius + 2);
}

void TRangeTrackBar::SetBarImage(const QImage& bar) {
  bar_ = bar;
  update();
}

int TRangeTrackBar::HandleCentre() const {
  // At least 1, since ValueAt divides by the same span and a very narrow widget would make it zero
  // or negative.
  const int span = std::max(1, width() - 2 * kHandleRadius);
  const int range = maximum() - minimum();
  const int offset =
      range > 0 ? static_cast<int>(static_cast<std::int64_t>(span) * (sliderPosition() - minimum()) / range) : 0;
  return kHandleRadius + offset;
}

int TRangeTrackBar::ValueAt(int x) const {
  const int span = std::max(1, width() - 2 * kHandleRadius);
  const int along = std::clamp(x - kHandleRadius, 0, span);
  const std::int64_t range = maximum() - minimum();
  // Half the span is added to round to the nearest value: with span 200 and range 0..100, 51
  // pixels along gives (5100 + 100) / 200 = 26.
  return minimum() + static_cast<int>((range * along + span / 2) / span);
}

void TRangeTrackBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!bar_.isNull()) {
    painter.drawImage(QRect(0, (height() - bar_.height()) / 2, width(), bar_.height()), bar_);
  }
  const QPointF centre(HandleCentre(), height() / 2.0);
  painter.setPen(QPen(isEnabled() ? kHandleBorder : kDisabledBorder, 2));
  painter.setBrush(kHandleFill);
  // The 2 pixel pen straddles the outline, so a radius one smaller ends exactly at kHandleRadius.
  painter.drawEllipse(centre, kHandleRadius - 1, kHandleRadius - 1);
}

void TRangeTrackBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QSlider::mousePressEvent(event);
  // Set before the signals, so their receivers already see Dragging() as true.
  dragging_ = true;
  emit MouseDown();
  setSliderDown(true);
  setSliderPosition(ValueAt(event->position().toPoint().x()));
  event->accept();
}

void TRangeTrackBar::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QSlider::mouseMoveEvent(event);
  setSliderPosition(ValueAt(event->position().toPoint().x()));
  event->accept();
}

void TRangeTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return QSlider::mouseReleaseEvent(event);
  setSliderPosition(ValueAt(event->position().toPoint().x()));
  // Comes after the last position is set, so that move still counts as part of the drag; MouseUp
  // follows once dragging_ is cleared.
  setSliderDown(false);
  dragging_ = false;
  emit MouseUp();
  event->accept();
}

}  // namespace vela
