#pragma once
// Page 3 of the wizard: the conversion log and the two progress bars with their labels.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "ui/growing_layout.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace vela {

class LogPage : public QWidget {
  Q_OBJECT

 public:
  explicit LogPage(QWidget* parent);

  void AppendLog(const std::string& line);
  void ReplaceLastLog(const std::string& line);
  void ClearLog();
  std::vector<std::string> LogLines() const;

  QLabel* labLogCaption;
  QPlainTextEdit* edtLog;
  QLabel* labProgressCaption;
  QLabel* labMainInfo;
  QProgressBar* progMain;
  QLabel* labSubInfo;
  QProgressBar* pbConverting;
  QLabel* labTimeInfo;  // elapsed and remaining time of the file and of the run

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ScrollToEnd();

  std::unique_ptr<GrowingLayout> layout_;
};

}  // namespace vela
