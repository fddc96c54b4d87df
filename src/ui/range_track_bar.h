#pragma once
// The position slider under the preview: its bar shows the part of the source that will be
// converted (from the begin to the end point), drawn from the skin's bar images.

#include <QImage>
#include <QSlider>
#include <cstdint>

namespace vela {

struct RangeBarImages {
  QImage left;    // "ProgBarLeft"
  QImage right;   // "ProgBarRight"
  QImage normal;  // "ProgBarNor"
  QImage used;    // "ProgBarUsed"
};

// A bar `width` wide and as high as the left image: the track stretched between the two end
// images, and the used image over start..end of `duration` (all in the same unit). Without a
// duration no part is marked.
QImage RangeBarImage(int width, const RangeBarImages& images, std::int64_t start, std::int64_t end,
                     std::int64_t duration);

class TRangeTrackBar : public QSlider {
  Q_OBJECT

 public:
  explicit TRangeTrackBar(QWidget* parent);

  void SetBarImage(const QImage& bar);
  const QImage& BarImage() const { return bar_; }
  // Whether the user holds the mouse button down on it.
  bool Dragging() const { return dragging_; }

 signals:
  void MouseDown();
  void MouseUp();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int ValueAt(int x) const;
  int HandleCentre() const;

  QImage bar_;
  bool dragging_ = false;
};

}  // namespace vela
