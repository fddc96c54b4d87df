#pragma once
// The background panel of a content window ("ctlBg"): a colour or a picture drawn once,
// stretched or tiled. Where it paints nothing, or only the content window's transparent key
// colour, the background window shows through and gets the pointer, as its buttons and its
// dragging live there.

#include <optional>

#include <QColor>
#include <QImage>
#include <QWidget>

namespace vela {

class Tfrm89_SubRoot;

class TSkinPanel : public QWidget {
  Q_OBJECT

 public:
  enum DrawMode { DrawOnce = 0, DrawStretched = 1, DrawTiled = 2 };

  explicit TSkinPanel(Tfrm89_SubRoot* owner);

  void SetColor(const QColor& color);
  QColor Color() const { return color_; }
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  void SetDrawMode(DrawMode mode);
  DrawMode Mode() const { return mode_; }
  // Pixels of this colour are not painted; nothing for none.
  void SetTransparentColor(std::optional<QColor> key);

  // Whether the panel leaves the point (panel coordinates) to the window beneath.
  bool SeeThroughAt(QPoint position) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void RebuildKeyedPicture();
  bool ForwardsPointer(QPoint position) const;

  Tfrm89_SubRoot* owner_;
  QColor color_;
  QImage picture_;
  QImage keyed_;  // picture_ with the key colour made transparent
  DrawMode mode_ = DrawOnce;
  std::optional<QColor> key_;
  bool forwarding_ = false;  // a forwarded press holds the pointer
};

}  // namespace vela
