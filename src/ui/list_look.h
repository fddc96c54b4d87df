#pragma once
// The skin's look of the two lists: rows in alternating colours with grid lines, and the file
// list's header drawn from the skin's header images.

#include <QColor>
#include <QHeaderView>
#include <QImage>
#include <QStyledItemDelegate>

namespace vela {

struct ListColors {
  QColor oddRows = Qt::white;    // "Row1Color"
  QColor selected = Qt::white;   // "Row2Color"
  QColor evenRows = Qt::white;   // "Row3Color"
  QColor gridLines = Qt::white;  // "VLineColor"
  int rowHeight = 20;
};

class SkinListDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit SkinListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

  void SetColors(const ListColors& colors) { colors_ = colors; }
  const ListColors& Colors() const { return colors_; }

  // The background of a cell, before its text.
  void PaintCellBackground(QPainter& painter, const QRect& cell, int row, bool selected) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  ListColors colors_;
};

class SkinHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  explicit SkinHeaderView(QWidget* parent);

  void SetImages(const QImage& normal, const QImage& pressed);
  void SetGridColor(const QColor& color) { gridColor_ = color; }
  void SetHeight(int height);
  int PressedSection() const { return pressedSection_; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize sizeHint() const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage normalImage_;
  QImage pressedImage_;
  QColor gridColor_ = Qt::white;
  int height_ = 20;
  int pressedSection_ = -1;
};

}  // namespace vela
