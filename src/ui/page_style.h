#pragma once
// The look of the wizard pages' controls, in the colours of the default skin.

#include <QString>
#include <string>

namespace vela {

// Draws the glyphs the style sheet shows (the drop-down arrow and the check mark) as picture
// files in `glyphFolder` (ending with "/"), and returns the style sheet that uses them.
QString MainPagesStyleSheet(const std::string& glyphFolder);

}  // namespace vela
