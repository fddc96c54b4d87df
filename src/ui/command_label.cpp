/*
 * Emits Clicked with the stored hint when the left button is released inside the label, so
 * dragging off it first cancels the command.
 */
#include "ui/command_label.h"

#include <QMouseEvent>

namespace vela {

CommandLabel::CommandLabel(const QString& text, const QString& hint, QWidget* parent)
    : QLabel(text, parent), hint_(hint) {
  setTextFormat(Qt::PlainText);
}

void CommandLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked(hint_);
  QLabel::mouseReleaseEvent(event);
}

}  // namespace vela
