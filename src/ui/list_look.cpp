/*
 * Paints list cells and header sections in the skin's colours and images. The delegate fills a
 * cell's background and grid lines first, then puts the model's text on top. The header remembers
 * which section is held down, and its mouse handlers request a repaint so that paintSection can
 * pick the matching image.
 */
#include "ui/list_look.h"

#include <QMouseEvent>
#include <QPainter>

namespace vela {
namespace {

const QColor kText(0x1F, 0x29, 0x37);
const QColor kSelectedText(0x2F, 0x3F, 0xA8);
constexpr int kTextPadding = 5;

}  // namespace

void SkinListDelegate::PaintCellBackground(QPainter& painter, const QRect& cell, int row, bool selected) const {
  // Selection wins over the alternation. Rows count from 0, so the first row takes evenRows and
  // the second oddRows.
  const QColor fill = selected ? colors_.selected : (row % 2 == 1 ? colors_.oddRows : colors_.evenRows);
  painter.fillRect(cell, fill);
  painter.fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), Qt::white);
  // Drawn after the white bottom line, so the vertical line owns the corner pixel they share.
  painter.fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), colors_.gridLines);
}

void SkinListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The view uses the same painter for other cells, so font and pen changes must be undone.
  painter->save();
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  PaintCellBackground(*painter, option.rect, index.row(), selected);
  const QString text = index.data(Qt::DisplayRole).toString();
  const QVariant alignment = index.data(Qt::TextAlignmentRole);
  const Qt::Alignment align =
      alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A cell 100 wide leaves 90 for text; the last pixel row is left out because the white line runs
  // there.
  const QRect textRect = option.rect.adjusted(kTextPadding, 0, -kTextPadding, -1);
  painter->setFont(option.font);
  painter->setPen(selected ? kSelectedText : kText);
  // Cutting in the middle keeps both the start of a long file name and its extension visible.
  painter->drawText(textRect, int(align), option.fontMetrics.elidedText(text, Qt::ElideMiddle, textRect.width()));
  painter->restore();
}

// Only the width comes from the base class; the height is the skin's for every row.
QSize SkinListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(colors_.rowHeight);
  return size;
}

SkinHeaderView::SkinHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void SkinHeaderView::SetImages(const QImage& normal, const QImage& pressed) {
  normalImage_ = normal;
  pressedImage_ = pressed;
  viewport()->update();
}

// The fixed height binds the widget itself, while height_ feeds sizeHint(), so both must change
// together.
void SkinHeaderView::SetHeight(int height) {
  height_ = height;
  setFixedHeight(height);
  updateGeometry();
}

QSize SkinHeaderView::sizeHint() const { return QSize(QHeaderView::sizeHint().width(), height_); }

void SkinHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  painter->save();
  // With no section held, pressedSection_ is -1, which matches no logical index.
  const QImage& image = logicalIndex == pressedSection_ ? pressedImage_ : normalImage_;
  if (!image.isNull()) {
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, image);
  }
  // The separator stops one pixel short at top and bottom: 18 high in a section of 20. The lower
  // bound of 0 covers sections under two pixels high.
  painter->fillRect(QRect(rect.right(), rect.top() + 1, 1, std::max(0, rect.height() - 2)), gridColor_);
  const QString caption =
      model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
  const QRect textRect(rect.left() + 5, rect.top() + 3, std::max(0, rect.width() - 6), std::max(0, rect.height() - 3));
  // The caption is not shortened, so clipping keeps a long one out of the next section.
  painter->setClipRect(textRect);
  painter->setPen(kText);
  QFont font = painter->font();
  font.setBold(true);
  painter->setFont(font);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, caption);
  painter->restore();
}

void SkinHeaderView::mousePressEvent(QMouseEvent* event) {
  // A press beyond the last section gives -1, which leaves all sections in their normal look.
  pressedSection_ = logicalIndexAt(event->position().toPoint());
  viewport()->update();
  QHeaderView::mousePressEvent(event);
}

void SkinHeaderView::mouseReleaseEvent(QMouseEvent* event) {
  pressedSection_ = -1;
  viewport()->update();
  QHeaderView::mouseReleaseEvent(event);
}

}  // namespace vela
