#pragma once
// Where the preview shows its video: black, with the current picture centred on it.

#include <QImage>
#include <QWidget>

namespace vela {

class VideoSurface : public QWidget {
  Q_OBJECT

 public:
  explicit VideoSurface(QWidget* parent);

  void SetPicture(QImage picture);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace vela
