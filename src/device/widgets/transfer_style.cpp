/*
 * Joins the shared scroll bar rules and the transfer window's own rules into one Qt style sheet.
 */
#include "device/widgets/transfer_style.h"

#include "skin/widgets/scroll_bar_style.h"

namespace vela {

// Selectors with # match a widget's objectName, so edtSrc, cmbPSPList and ctlPrgSize must be set
// as object names for their rules to apply. An id selector outranks a plain type selector, which
// gives the ctlPrgSize chunk its flat grey while other progress bars keep the gradient.
QString TransferStyleSheet() {
  return ScrollBarStyleSheet() + QStringLiteral(R"(
QLineEdit#edtSrc {
  border: 1px solid #CFD7E3; border-radius: 6px; padding: 1px 6px;
  background: #F8FAFC; color: #1F2937; selection-background-color: #DBE4FF;
}
QComboBox#cmbPSPList {
  border: 1px solid #CFD7E3; border-radius: 6px; padding: 1px 6px;
  background: #FFFFFF; color: #1F2937;
}
QComboBox#cmbPSPList:disabled { color: #94A3B8; background: #F8FAFC; }
QComboBox#cmbPSPList::drop-down { border: none; width: 18px; }
QComboBox#cmbPSPList QAbstractItemView {
  border: 1px solid #CFD7E3; background: #FFFFFF; color: #1F2937;
  selection-background-color: #DBE4FF; selection-color: #2F3FA8;
}
QListWidget {
  border: 1px solid #CFD7E3; border-radius: 8px; padding: 3px;
  background: #FFFFFF; color: #1F2937; outline: none;
}
QListWidget::item { height: 16px; padding-left: 4px; border-radius: 3px; }
QListWidget::item:hover { background: #EDF2FF; }
QListWidget::item:selected { background: #DBE4FF; color: #2F3FA8; }
QProgressBar { border: none; border-radius: 2px; background: #E5E9F0; }
QProgressBar::chunk {
  border-radius: 2px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3B5BDB, stop:1 #6741D9);
}
QProgressBar#ctlPrgSize::chunk { background: #94A3B8; }
)");
}

}  // namespace vela
