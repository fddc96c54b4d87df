#pragma once
// Shows the current frame of a Flash preview player on black, repainting whenever the
// player's frame changes.

#include <QTimer>
#include <QWidget>

namespace vela {

class FlashPreviewPlayer;

class FlashView : public QWidget {
  Q_OBJECT

 public:
  explicit FlashView(QWidget* parent);

  // The player to show (not owned); none shows black.
  void SetPlayer(FlashPreviewPlayer* player);
  // Looks for a new frame as often as the movie can show one.
  void SetFrameRate(double framesPerSecond);
  // Frame number last painted; -1 before the first.
  int PaintedFrame() const { return paintedFrame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  FlashPreviewPlayer* player_ = nullptr;
  QTimer frameTimer_;
  int paintedFrame_ = -1;
};

}  // namespace vela
