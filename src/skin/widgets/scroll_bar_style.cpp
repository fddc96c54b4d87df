/*
 * Gives scroll bars of both directions one look: an 8-pixel transparent track, a rounded handle
 * that stays at least 20 pixels long, and arrow buttons collapsed to zero size.
 */
#include "skin/widgets/scroll_bar_style.h"

namespace vela {

QString ScrollBarStyleSheet() {
  return QStringLiteral(R"(
QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }
QScrollBar::handle:vertical { background: #CBD5E1; border-radius: 3px; min-height: 20px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 2px; }
QScrollBar::handle:horizontal { background: #CBD5E1; border-radius: 3px; min-width: 20px; }
)");
}

}  // namespace vela
