/*
 * Polls the player for its frame number and paints when it differs from the one last painted. The
 * timer only requests a repaint; paintEvent fetches the picture and records the frame. Polling
 * runs only between show and hide.
 */
#include "preview/widgets/flash_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "preview/flash_preview_player.h"

namespace vela {

FlashView::FlashView(QWidget* parent) : QWidget(parent) {
  setObjectName("FlashView");
  // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  frameTimer_.setInterval(40);
  connect(&frameTimer_, &QTimer::timeout, this, [this] {
    if (player_ != nullptr && player_->CurrentFrame() != paintedFrame_) update();
  });
}

void FlashView::SetPlayer(FlashPreviewPlayer* player) {
  player_ = player;
  paintedFrame_ = -1;
  update();
}

void FlashView::SetFrameRate(double framesPerSecond) {
  const double interval = framesPerSecond > 0 ? 1000.0 / framesPerSecond : 40.0;
  // 24 fps gives 41 ms; 120 fps is held at 10 ms and 5 fps at 100 ms. A rate of zero or less falls
  // back to 40 ms.
  frameTimer_.setInterval(static_cast<int>(std::clamp(std::floor(interval), 10.0, 100.0)));
}

void FlashView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (player_ == nullptr) return;
  // Recorded before the picture is checked, so a frame that yields no image is not requested again
  // on every tick.
  paintedFrame_ = player_->CurrentFrame();
  const QImage picture = player_->RenderFrame(size());
  if (picture.isNull()) return;
  const QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
  painter.drawImage(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), picture);
}

void FlashView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  frameTimer_.start();
}

void FlashView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  frameTimer_.stop();
}

}  // namespace vela
