#include "ui/page_style.h"

namespace vela {

QString MainPagesStyleSheet() {
  return QStringLiteral(R"(
QLabel { color: #1F2937; }
QLabel[role="caption"] { color: #64748B; }
QLabel[role="heading"] { color: #2F3FA8; font-weight: bold; }
QLabel[role="time"] { color: #1F2937; font-weight: bold; }
QLineEdit {
  border: 1px solid #DCE2EB; border-radius: 5px; padding: 0px 6px;
  background: #F8FAFC; color: #1F2937; selection-background-color: #DBE4FF; selection-color: #2F3FA8;
}
QLineEdit#edtFileName { border: none; background: transparent; padding: 0px; font-weight: bold; color: #2F3FA8; }
QLineEdit#edtOutPath, QLineEdit#edtProfileName { border-color: #CFD7E3; background: #FFFFFF; }
QComboBox {
  border: 1px solid #CFD7E3; border-radius: 6px; padding: 1px 8px;
  background: #FFFFFF; color: #1F2937;
}
QComboBox:hover { border-color: #91A7FF; }
QComboBox:on { border-color: #3B5BDB; }
QComboBox::drop-down { border: none; width: 20px; }
QComboBox::down-arrow {
  width: 0px; height: 0px; border-left: 4px solid transparent; border-right: 4px solid transparent;
  border-top: 5px solid #3B5BDB;
}
QComboBox QAbstractItemView {
  border: 1px solid #CFD7E3; background: #FFFFFF; color: #1F2937; outline: none;
  selection-background-color: #DBE4FF; selection-color: #2F3FA8;
}
QTreeView {
  border: 1px solid #CFD7E3; border-radius: 8px; background: #FFFFFF; color: #1F2937; outline: none;
}
QPlainTextEdit#edtLog {
  border: none; border-radius: 8px; padding: 4px; background: #F8FAFC; color: #1F2937;
  selection-background-color: #DBE4FF; selection-color: #2F3FA8;
}
QCheckBox { color: #1F2937; spacing: 6px; }
QCheckBox::indicator {
  width: 14px; height: 14px; border: 1px solid #CFD7E3; border-radius: 4px; background: #FFFFFF;
}
QCheckBox::indicator:hover { border-color: #91A7FF; }
QCheckBox::indicator:checked { background: #3B5BDB; border-color: #3B5BDB; image: none; }
QWidget#pnlPreview { background: #0F172A; border-radius: 8px; }
QLabel#labPreviewHint { color: #A3ADBE; background: transparent; }
QProgressBar { border: none; border-radius: 4px; background: #E5E9F0; }
QProgressBar::chunk {
  border-radius: 4px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3B5BDB, stop:1 #6741D9);
}
QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }
QScrollBar::handle:vertical { background: #CBD5E1; border-radius: 3px; min-height: 20px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 2px; }
QScrollBar::handle:horizontal { background: #CBD5E1; border-radius: 3px; min-width: 20px; }
)");
}

}  // namespace vela
