/*
 * Builds the log page at fixed design coordinates and then hands it to a GrowingLayout, which
 * places the children again at each resize. Log lines are text blocks of the edit control: they
 * are appended, the last one can be overwritten for running messages, and they can be read back as
 * a list. Both ways of writing end by scrolling to the newest line.
 */
#include "ui/log_page.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace vela {
namespace {

constexpr int kMargin = 8;
constexpr int kWidth = 748 - 2 * kMargin;

// Plain text format keeps Qt from reading a text with angle brackets, such as a file name, as
// markup.
QLabel* Label(QWidget* parent, const char* name, const QString& text, const char* role, const QRect& place) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setProperty("role", role);
  label->setGeometry(place);
  return label;
}

// Starts as a percent bar; a caller that counts in finer steps sets its own maximum. It shows no
// text, so the accessible name is what tells a screen reader which bar it is.
QProgressBar* Bar(QWidget* parent, const char* name, const QString& accessibleName, const QRect& place) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(name);
  bar->setAccessibleName(accessibleName);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setGeometry(place);
  return bar;
}

}  // namespace

LogPage::LogPage(QWidget* parent) : QWidget(parent) {
  setObjectName("pnlStep3");
  labLogCaption = Label(this, "labLogCaption", "  Conversion Log", "heading", QRect(0, 6, kWidth, 18));
  edtLog = new QPlainTextEdit(this);
  edtLog->setObjectName("edtLog");
  edtLog->setAccessibleName("Conversion log");
  edtLog->setReadOnly(true);
  edtLog->setFrameShape(QFrame::NoFrame);
  edtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  edtLog->setGeometry(kMargin, 28, kWidth, 262);

  labProgressCaption = Label(this, "labProgressCaption", "  Conversion Progress", "heading", QRect(0, 302, kWidth, 18));
  labMainInfo = Label(this, "labMainInfo", QString(), "caption", QRect(kMargin, 324, kWidth, 16));
  progMain = Bar(this, "progMain", "Progress of the whole run", QRect(kMargin, 342, kWidth, 8));
  labSubInfo = Label(this, "labSubInfo", QString(), "caption", QRect(kMargin, 358, kWidth, 16));
  pbConverting = Bar(this, "pbConverting", "Progress of this file", QRect(kMargin, 376, kWidth, 8));
  labTimeInfo = Label(this, "labTimeInfo", QString(), "caption", QRect(kMargin, 390, kWidth, 16));
  // In a larger window the log takes the room; the progress keeps to the bottom, as wide.
  layout_ = std::make_unique<GrowingLayout>(*this, QSize(748, 412));
  // At 900 x 500 the extra room is 152 x 88: the log grows from 732 x 262 to 884 x 350 and the
  // progress block moves down by 88.
  layout_->SetRule(edtLog, GrowingLayout::Rule::Grow);
  layout_->SetRule(labLogCaption, GrowingLayout::Rule::Stay);
  for (QWidget* below : std::initializer_list<QWidget*>{labProgressCaption, labMainInfo, progMain, labSubInfo,
                                                        pbConverting, labTimeInfo}) {
    layout_->SetRule(below, GrowingLayout::Rule::MoveDownAndWiden);
  }
}

void LogPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // layout_ is made after the children, since it remembers only those that exist by then.
  layout_->Apply();
}

void LogPage::AppendLog(const std::string& line) {
  edtLog->appendPlainText(QString::fromStdString(line));
  ScrollToEnd();
}

void LogPage::ReplaceLastLog(const std::string& line) {
  // Selects from the end back to the start of the last block and types over it, so the number of
  // lines stays the same. On an empty log this writes the first line. A text with a line break in
  // it would leave more than one block, and the next call would replace only the last of them.
  QTextCursor cursor(edtLog->document());
  cursor.movePosition(QTextCursor::End);
  cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(QString::fromStdString(line));
  ScrollToEnd();
}

void LogPage::ClearLog() {
  edtLog->clear();
  labTimeInfo->clear();
}

std::vector<std::string> LogPage::LogLines() const {
  std::vector<std::string> lines;
  for (QTextBlock block = edtLog->document()->begin(); block.isValid(); block = block.next()) {
    lines.push_back(block.text().toStdString());
  }
  // An empty document still has one empty block, which must not count as a line.
  if (lines.size() == 1 && lines.front().empty()) lines.clear();
  return lines;
}

void LogPage::ScrollToEnd() {
  // Moving the cursor also drops a selection the reader had made in the log.
  edtLog->moveCursor(QTextCursor::End);
  edtLog->verticalScrollBar()->setValue(edtLog->verticalScrollBar()->maximum());
}

}  // namespace vela
