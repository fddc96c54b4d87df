#pragma once
// Thin scroll bars in the colours of the default skin, shared by every skinned page.

#include <QString>

namespace vela {

QString ScrollBarStyleSheet();

}  // namespace vela
