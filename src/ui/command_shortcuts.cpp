/*
 * Holds one table that links key sequences to button names, and searches it backwards from a
 * button name to the key text for its tool tip.
 */
#include "ui/command_shortcuts.h"

#include "core/file_utils.h"

namespace vela {

const std::vector<CommandShortcut>& MainWindowShortcuts() {
  // Built on the first call and shared by later ones, so the returned reference stays usable. Qt
  // tells Return from the keypad's Enter, which is why Ctrl+Enter needs two sequences.
  static const std::vector<CommandShortcut> shortcuts = {
      {{QKeySequence(Qt::CTRL | Qt::Key_O)}, {"BtnAdd"}, "Ctrl+O"},
      {{QKeySequence(Qt::Key_Delete)}, {"BtnDelSel"}, "Delete"},
      {{QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
       {"BtnStartConvert"},
       "Ctrl+Enter"},
      {{QKeySequence(Qt::Key_Escape)}, {"BtnStopConvert"}, "Esc"},
      {{QKeySequence(Qt::ALT | Qt::Key_Left)}, {"BtnPrev"}, "Alt+Left"},
      {{QKeySequence(Qt::ALT | Qt::Key_Right)}, {"BtnNext"}, "Alt+Right"},
      {{QKeySequence(Qt::Key_Space)}, {"BtnPlay", "BtnPause"}, "Space"},
      {{QKeySequence(Qt::Key_I)}, {"BtnSetBegin"}, "I"},
      {{QKeySequence(Qt::Key_O)}, {"BtnSetEnd"}, "O"},
      // F1 reaches help through the window's own key handling.
      {{}, {"BtnHelp", "SysFormHelp"}, "F1"},
  };
  return shortcuts;
}

// The first entry that lists the button wins, letter case ignored: "btnpause" gives "Space".
std::string ShortcutShownFor(const std::string& button) {
  for (const CommandShortcut& shortcut : MainWindowShortcuts()) {
    for (const std::string& name : shortcut.buttons) {
      if (EqualsIgnoringCase(name, button)) return shortcut.shown;
    }
  }
  return {};
}

}  // namespace vela
