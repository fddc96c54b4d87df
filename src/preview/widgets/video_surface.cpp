/*
 * Holds one picture and schedules a repaint when it is replaced, drawing it over black so the
 * margins left by fitting are covered.
 */
#include "preview/widgets/video_surface.h"

#include <QPainter>
#include <utility>

namespace vela {

VideoSurface::VideoSurface(QWidget* parent) : QWidget(parent) {
  setObjectName("VideoSurface");
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoSurface::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  update();
}

void VideoSurface::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (picture_.isNull()) return;
  // A 1920x1080 picture in an 800x800 widget becomes 800x450 and starts at y = 175.
  const QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, picture_);
}

}  // namespace vela
