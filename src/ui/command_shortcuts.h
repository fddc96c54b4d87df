#pragma once
// The keys of the main window's commands.

#include <QKeySequence>
#include <QList>
#include <string>
#include <vector>

namespace vela {

struct CommandShortcut {
  QList<QKeySequence> keys;
  // The first of these buttons that is visible and enabled is clicked.
  std::vector<std::string> buttons;
  const char* shown;  // as the tool tip names it
};

const std::vector<CommandShortcut>& MainWindowShortcuts();

// The keys of the command `button` as the tool tip names them ("Ctrl+O"); empty for none.
std::string ShortcutShownFor(const std::string& button);

}  // namespace vela
