#pragma once
// A caption that stands for a command: a click on it reports the button name in its hint.

#include <QLabel>

namespace vela {

class CommandLabel : public QLabel {
  Q_OBJECT

 public:
  CommandLabel(const QString& text, const QString& hint, QWidget* parent);

  const QString& Hint() const { return hint_; }

 signals:
  void Clicked(const QString& hint);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString hint_;
};

}  // namespace vela
